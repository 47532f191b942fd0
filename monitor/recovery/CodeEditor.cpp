/*
 * A code editor window: editCode empties the memo and the stored file name, fetches a model's code
 * through the request layer into the memo and shows the window editable. Save sends the memo text
 * back for registration under the file name that fetch returned, and Cancel only hides the window.
 * The file name is the only state kept between the two calls, so Save registers under the model
 * this window itself last fetched.
 */
#include "monitor/recovery/CodeEditor.h"

#include "monitor/console/ConsoleControls.h"
#include "monitor/console/ConsoleGuard.h"
#include "monitor/console/EngineRequest.h"
#include "monitor/console/GuardLabels.h"
#include "platform/qt/SlotGuard.h"

#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>

using namespace ConsoleControls;

TForm2::TForm2(QWidget *parent)
    : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("Form2"));
    setWindowTitle(QStringLiteral("Code Editor"));
    Memo1 = named<QPlainTextEdit>(this, "Memo1");
    // No wrapping, so each memo line stays one code line; the fetch joins lines with "\n" and
    // registration turns them into "\r\n" lines.
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    // Tab inserts a tab character into the code instead of moving the focus to the buttons.
    Memo1->setTabChangesFocus(false);
    Button1 = named<QPushButton>(this, "Button1");
    Button1->setText(QStringLiteral("Cancel"));
    Button1->setAutoDefault(false);
    Button2 = named<QPushButton>(this, "Button2");
    Button2->setText(QStringLiteral("Save"));
    Button2->setAutoDefault(false);
    StatusBar1 = named<QStatusBar>(this, "StatusBar1");
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 0);
    layout->addWidget(Memo1, 1);
    layout->addLayout(buttons);
    layout->addWidget(StatusBar1);
    connect(Button1, &QPushButton::clicked, this, &TForm2::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TForm2::Button2Click);
    resize(606, 490);
}

void TForm2::editCode(const std::string &transName)
{
    // Without a request layer nothing is cleared or shown, and the window keeps what it had.
    if (!engineRequest())
        return;
    Memo1->clear();
    m_fileName.clear();
    // If the fetch throws, m_fileName stays empty, so a Save before a successful fetch is refused
    // by RegisterTransaction's empty-name check.
    guarded(GuardLabel::GetTransCode,
        [&] { m_fileName = engineRequest()->GetTransCode(transName, *Memo1); });
    // The Cancel text, the visible Save button and a writable memo are set again on every open.
    Button1->setText(QStringLiteral("Cancel"));
    Button2->setVisible(true);
    Memo1->setReadOnly(false);
    // Raised and activated as well, so a window already open comes to the front.
    show();
    raise();
    activateWindow();
}

void TForm2::Button1Click()
{
    hide();
}

// Only a registration the engine took hides the window: after an error or a refusal the
// edited text stays on screen, not lost to the next fetch.
void TForm2::Button2Click()
{
    guardSlot([this] {
        if (!engineRequest())
            return;
        bool registered = false;
        guarded(GuardLabel::RegisterTransaction,
            [&] { registered = engineRequest()->RegisterTransaction(*Memo1, m_fileName); });
        if (registered)
            hide();
    });
}
