#include "platform/qt/DisplayCheck.h"

#include <QString>
#include <QtGlobal>

#include <cstdlib>
#include <cstring>
#include <iostream>
#include <utility>
#include <vector>

namespace
{

// A QMessageLogContext cannot be copied; its strings live in the binary, so they are kept
// as they are and only the text is copied.
struct HeldMessage
{
    QtMsgType type;
    const char *file;
    int line;
    const char *function;
    const char *category;
    QString text;
};

// One start-up at a time: the report is made once, in main, before the application.
std::string reportedProgram;
QtMessageHandler handlerBefore = nullptr;
std::vector<HeldMessage> heldMessages;

// Qt hands back its own handler when none was installed before, so there always is one.
void passOn(const HeldMessage &message)
{
    const QMessageLogContext context(message.file, message.line, message.function,
                                     message.category);
    handlerBefore(message.type, context, message.text);
}

// Qt says what went wrong with its platform plugin in the qt.qpa categories, then gives up
// with a fatal message: that pair is the unreachable display.
void handleStartMessage(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    const bool aboutThePlatform = context.category && std::strncmp(context.category, "qt.qpa", 6) == 0;
    if (type == QtFatalMsg && !heldMessages.empty()) {
        std::cerr << unreachableDisplayMessage(reportedProgram) << std::endl;
        std::_Exit(1);
    }
    if (aboutThePlatform && type != QtFatalMsg)
        heldMessages.push_back({ type, context.file, context.line, context.function,
                                 context.category, text });
    else
        handlerBefore(type, context, text);
}

bool variableSet(const char *name)
{
    const char *value = std::getenv(name);
    return value && *value;
}

} // namespace

bool displayNamed(int argc, char **argv)
{
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "-platform") == 0 || std::strcmp(argv[i], "--platform") == 0)
            return true;
    return variableSet("DISPLAY") || variableSet("WAYLAND_DISPLAY")
        || variableSet("QT_QPA_PLATFORM");
}

std::string unreachableDisplayMessage(const std::string &programName)
{
    const char *display = std::getenv("DISPLAY");
    const char *wayland = std::getenv("WAYLAND_DISPLAY");
    const std::string named = display && *display ? std::string("DISPLAY=") + display
        : wayland && *wayland                      ? std::string("WAYLAND_DISPLAY=") + wayland
                                                   : std::string("the display named");
    return programName + " cannot open its display (" + named
        + "): check that the desktop session (or the ssh -X connection) is still there.";
}

UnreachableDisplayReport::UnreachableDisplayReport(std::string programName)
{
    reportedProgram = std::move(programName);
    heldMessages.clear();
    handlerBefore = qInstallMessageHandler(handleStartMessage);
}

void UnreachableDisplayReport::displayOpened()
{
    if (!std::exchange(m_watching, false))
        return;
    qInstallMessageHandler(handlerBefore);
    for (const HeldMessage &message : std::exchange(heldMessages, {}))
        passOn(message);
}

std::string noDisplayMessage(const std::string &programName)
{
    return programName
        + " is a window program and needs a display: start it in a desktop session (or over "
          "ssh -X).";
}
