/*
 * Checks the window-message layer on plain QObjects: sendMessage delivers at once, postMessage
 * queues for the event loop, and each receiver's MessageMap picks the handler for a message
 * number. ReceiverWindow asks its map first and passes whatever the map does not handle to
 * BaseWindow, so the log shows which one saw each message. The lParam travels as a std::any and is
 * read back by type.
 */
#include "platform/qt/WindowMessage.h"

#include "platform/LibraryError.h"
#include "tests/support/RecordingPrompter.h"

#include <QCoreApplication>
#include <QObject>
#include <QPointer>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{

// One entry per handled message, compared whole so a test can state the exact sequence.
struct Delivery {
    std::string by; // which handler saw it
    int message = 0;
    std::intptr_t wParam = 0;

    bool operator==(const Delivery &) const = default;
};

struct RenameRecord {
    QObject *object = nullptr;
    std::string newName;
};

// Stands for a receiver's base class: sees whatever the receiver's own map does not list.
class BaseWindow : public QObject
{
public:
    std::vector<Delivery> *log = nullptr;

    bool event(QEvent *event) override
    {
        if (event->type() == WindowMessageEvent::eventType()) {
            const auto &message = static_cast<const WindowMessageEvent &>(*event);
            log->push_back({ "base", message.message(), message.wParam() });
        }
        return QObject::event(event);
    }
};

class ReceiverWindow : public BaseWindow
{
public:
    ReceiverWindow(std::vector<Delivery> *deliveries, std::string name, int listed)
    {
        log = deliveries;
        // The handler logs under the receiver's name and keeps lParam so a test can read it after
        // delivery. name is copied into the lambda because the argument ends with the constructor.
        m_messages.add(listed, [this, name](const WindowMessageEvent &message) {
            log->push_back({ name, message.message(), message.wParam() });
            lastLParam = message.lParam();
        });
    }

    std::any lastLParam;
    MessageMap &messages() { return m_messages; }

    bool event(QEvent *event) override
    {
        // dispatch reports whether the map handled the event. Only when it did not does BaseWindow
        // see it, as the unlisted-number test shows.
        return m_messages.dispatch(event) || BaseWindow::event(event);
    }

private:
    MessageMap m_messages;
};

} // namespace

TEST(WindowMessageTest, SentMessageIsHandledBeforeSendReturns)
{
    std::vector<Delivery> log;
    ReceiverWindow editor(&log, "editor", 1024);

    sendMessage(&editor, 1024, 7);

    EXPECT_EQ(log, (std::vector<Delivery> { { "editor", 1024, 7 } }));
}

TEST(WindowMessageTest, PostedMessageWaitsForTheEventLoop)
{
    std::vector<Delivery> log;
    ReceiverWindow editor(&log, "editor", 1033);

    postMessage(&editor, 1033, 0x0000FF);
    EXPECT_TRUE(log.empty());
    QCoreApplication::sendPostedEvents(&editor);

    EXPECT_EQ(log, (std::vector<Delivery> { { "editor", 1033, 0x0000FF } }));
}

TEST(WindowMessageTest, UnlistedNumberGoesToTheBaseClass)
{
    std::vector<Delivery> log;
    ReceiverWindow editor(&log, "editor", 1024);

    sendMessage(&editor, 1030);

    EXPECT_EQ(log, (std::vector<Delivery> { { "base", 1030, 0 } }));
}

TEST(WindowMessageTest, SameNumberMeansWhatEachReceiverListsItFor)
{
    std::vector<Delivery> log;
    ReceiverWindow editor(&log, "editor", 1025);
    ReceiverWindow grip(&log, "grip", 1025);
    // Adding 1025 again on grip takes the place of the handler from the constructor, since the log
    // below has only the repaint entry for grip.
    grip.messages().add(1025, [&log](const WindowMessageEvent &) {
        log.push_back({ "grip repaint", 1025, 0 });
    });

    sendMessage(&editor, 1025, 1);
    sendMessage(&grip, 1025, 0);

    EXPECT_EQ(log, (std::vector<Delivery> { { "editor", 1025, 1 }, { "grip repaint", 1025, 0 } }));
}

TEST(WindowMessageTest, MessagePostedToAWindowDestroyedBeforeTheLoopIsDropped)
{
    std::vector<Delivery> log;
    auto editor = std::make_unique<ReceiverWindow>(&log, "editor", 1034);

    postMessage(editor.get(), 1034);
    // Qt discards an object's posted events when the object is deleted, so nothing reaches the
    // handler.
    editor.reset();
    QCoreApplication::sendPostedEvents();

    EXPECT_TRUE(log.empty());
}

namespace
{

// Collects what Qt reports through its message handler while it exists.
class QtMessageLog
{
public:
    // The handler is a plain function pointer, so collected text goes into a static vector. The
    // destructor restores the previous handler and empties the vector for the next test. Copying
    // is deleted so the previous handler is restored only once.
    QtMessageLog() { m_previous = qInstallMessageHandler(&QtMessageLog::keep); }
    ~QtMessageLog()
    {
        qInstallMessageHandler(m_previous);
        messages().clear();
    }
    QtMessageLog(const QtMessageLog &) = delete;
    QtMessageLog &operator=(const QtMessageLog &) = delete;

    static std::vector<std::string> &messages()
    {
        static std::vector<std::string> kept;
        return kept;
    }

private:
    static void keep(QtMsgType, const QMessageLogContext &, const QString &text)
    {
        messages().push_back(text.toStdString());
    }

    QtMessageHandler m_previous = nullptr;
};

} // namespace

TEST(WindowMessageTest, NullReceiverIsIgnored)
{
    QtMessageLog log;
    QPointer<QObject> gone;
    // A default QPointer is null. The log must stay empty, so neither call may lead Qt to report
    // anything.
    sendMessage(gone, 1024);
    postMessage(gone, 1024);
    QCoreApplication::sendPostedEvents();
    EXPECT_TRUE(gone.isNull());
    EXPECT_EQ(QtMessageLog::messages(), std::vector<std::string> {})
        << "Qt is never handed a null receiver";
}

TEST(WindowMessageTest, WindowInLParamReadsNullOnceItIsGone)
{
    std::vector<Delivery> log;
    ReceiverWindow editor(&log, "editor", 1029);
    auto inspector = std::make_unique<QWidget>();

    // The inspector is wrapped in a QPointer, which becomes null when the inspector is deleted
    // before the posted message is delivered.
    postMessage(&editor, 1029, 0, QPointer<QObject>(inspector.get()));
    inspector.reset();
    QCoreApplication::sendPostedEvents(&editor);

    ASSERT_EQ(log.size(), 1u);
    const auto *window = std::any_cast<QPointer<QObject>>(&editor.lastLParam);
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isNull());
}

TEST(WindowMessageTest, RecordTravelsByValueAndIsReadAsItsType)
{
    std::vector<Delivery> log;
    ReceiverWindow editor(&log, "editor", 1028);
    QObject node;
    RenameRecord record { &node, "Invoice" };

    sendMessage(&editor, 1028, 0, record);
    // sendMessage has already run the handler, so lastLParam holds its own copy and the change
    // here must not show in it.
    record.newName = "changed after sending";

    const auto *received = std::any_cast<RenameRecord>(&editor.lastLParam);
    ASSERT_NE(received, nullptr);
    EXPECT_EQ(received->object, &node);
    EXPECT_EQ(received->newName, "Invoice");
}

TEST(WindowMessageTest, LParamOfAnotherTypeReadsAsNull)
{
    WindowMessageEvent message(1028, 0, std::string("not a record"));
    EXPECT_EQ(message.lParamAs<RenameRecord>(), nullptr);
    ASSERT_NE(message.lParamAs<std::string>(), nullptr);
    EXPECT_EQ(*message.lParamAs<std::string>(), "not a record");
}

TEST(WindowMessageTest, ErrorInAHandlerIsShownAndStaysInsideTheHandler)
{
    ScopedPrompter prompts;
    std::vector<Delivery> log;
    ReceiverWindow editor(&log, "editor", 1024);
    editor.messages().add(1027,
        [](const WindowMessageEvent &) { throw LibraryError("List index out of bounds (3)"); });

    // The first posted message throws. The second must still be delivered, and the error is shown
    // once as a box.
    postMessage(&editor, 1027);
    postMessage(&editor, 1024);
    QCoreApplication::sendPostedEvents(&editor);

    EXPECT_EQ(prompts->texts(), std::vector<std::string> { "List index out of bounds (3)" });
    EXPECT_EQ(log, (std::vector<Delivery> { { "editor", 1024, 0 } }));
}
