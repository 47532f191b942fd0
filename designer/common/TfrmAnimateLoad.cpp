#include "designer/common/TfrmAnimateLoad.h"

#include "designer/common/StepAsideForModals.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QPixmap>
#include <QTimer>

#include <algorithm>

namespace
{

constexpr int ClientWidth = 266;
constexpr int ClientHeight = 55;
constexpr int FrameSize = 50;
constexpr int LabelLeft = 60;
constexpr int LabelMargin = 3; // between the label and the panel's edges

const QPixmap &animationStrip()
{
    static const QPixmap strip(QStringLiteral(":/designer/busy.png"));
    return strip;
}

bool isUserInput(const QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::NonClientAreaMouseButtonPress:
    case QEvent::NonClientAreaMouseButtonRelease:
    case QEvent::NonClientAreaMouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
    case QEvent::TabletMove:
        return true;
    case QEvent::Close:
        return event->spontaneous(); // the window manager's close button
    default:
        return false;
    }
}

// Watches every object of the application and drops user input while no modal window is
// open; with one open, Qt itself keeps the input to the box.
class InputDropper : public QObject
{
public:
    explicit InputDropper(QObject *parent)
        : QObject(parent)
    {
        qApp->installEventFilter(this);
    }
    ~InputDropper() override { qApp->removeEventFilter(this); }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (!isUserInput(event) || QApplication::activeModalWidget())
            return false;
        // A close refused; any other input taken, so nothing passes it on to a parent.
        event->setAccepted(event->type() != QEvent::Close);
        return true;
    }
};

} // namespace

QPointer<TfrmAnimateLoad> &frmAnimateLoad()
{
    static QPointer<TfrmAnimateLoad> window;
    return window;
}

TfrmAnimateLoad::TfrmAnimateLoad(QWidget *owner)
    : QDialog(owner, Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("frmAnimateLoad"));
    setFixedSize(ClientWidth, ClientHeight);
    createPanel();
    createAnimation();
    createLabel();
    // Always on top, it would cover the boxes shown while it is up (a failed exchange's
    // "DEBUG" box) and take their clicks.
    new StepAsideForModals(this, [this] { show(); }); // owned by this window
    m_inputDropper = new InputDropper(this);
    frmAnimateLoad() = this;
}

// Input stops being dropped before the window's children go.
TfrmAnimateLoad::~TfrmAnimateLoad()
{
    delete m_inputDropper;
}

void TfrmAnimateLoad::dropPendingInput()
{
    QCoreApplication::processEvents();
}

void TfrmAnimateLoad::createPanel()
{
    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Raised);
    Panel1->setLineWidth(3);
    Panel1->setGeometry(0, 0, ClientWidth, ClientHeight);
}

void TfrmAnimateLoad::createAnimation()
{
    Animator1 = new QLabel(Panel1);
    Animator1->setObjectName(QStringLiteral("Animator1"));
    Animator1->setGeometry(3, 3, FrameSize, FrameSize - 1);
    m_timer = new QTimer(this);
    m_timer->setInterval(100);
    connect(m_timer, &QTimer::timeout, this, &TfrmAnimateLoad::showNextFrame);
    m_frame = FrameCount - 1;
    showNextFrame();
    m_timer->start();
}

void TfrmAnimateLoad::createLabel()
{
    Label1 = new QLabel(QStringLiteral("Loading data from host..."), Panel1);
    Label1->setObjectName(QStringLiteral("Label1"));
    QFont bold = Label1->font();
    bold.setBold(true);
    Label1->setFont(bold);
    Label1->setGeometry(LabelLeft, LabelMargin, ClientWidth - LabelLeft - 2 * LabelMargin,
        ClientHeight - 2 * LabelMargin);
}

void TfrmAnimateLoad::showNextFrame()
{
    m_frame = (m_frame + 1) % FrameCount;
    Animator1->setPixmap(animationStrip().copy(m_frame * FrameSize, 0, FrameSize, FrameSize));
}

void TfrmAnimateLoad::showEvent(QShowEvent *event)
{
    fitText();
    centreOnOwner();
    QDialog::showEvent(event);
}

// The window keeps its size unless the text needs more: at the desktop's font
// "Registering Business Process..." would otherwise lose its end.
void TfrmAnimateLoad::fitText()
{
    const QSize text = Label1->sizeHint();
    const QSize size(std::max(ClientWidth, LabelLeft + text.width() + 2 * LabelMargin),
        std::max(ClientHeight, text.height() + 2 * LabelMargin));
    setFixedSize(size);
    Panel1->resize(size);
    Label1->resize(size.width() - LabelLeft - 2 * LabelMargin, size.height() - 2 * LabelMargin);
}

void TfrmAnimateLoad::centreOnOwner()
{
    QWidget *owner = parentWidget();
    if (!owner)
        return;
    QRect frame = owner->window()->frameGeometry();
    move(frame.center() - QPoint(width() / 2, height() / 2));
}
