#pragma once

// Qt ends a widget program with a core dump when no window system is named at all. The
// programs ask here before they make their QApplication, so a person who starts one where
// there is no display (a plain ssh session, a service) reads why instead.

#include <string>

// True when the environment or the command line names a window system: DISPLAY (X11),
// WAYLAND_DISPLAY, QT_QPA_PLATFORM (the tests' offscreen) or Qt's -platform argument.
bool displayNamed(int argc, char **argv);

// The one line a window program prints when it is started without a display.
std::string noDisplayMessage(const std::string &programName);

// The one line a window program prints when the display it names cannot be reached.
std::string unreachableDisplayMessage(const std::string &programName);

// Made just before the program makes its QApplication. A display that is named but cannot be
// reached (DISPLAY=:9 with no server there, a closed ssh -X tunnel) makes Qt end the program
// with a core dump after several lines of advice about plugins; while this lives, the
// program says so in one line and exits with status 1 instead. What Qt says about its
// platform plugin meanwhile is held back, and passed on only if the display opens.
class UnreachableDisplayReport
{
public:
    explicit UnreachableDisplayReport(std::string programName);
    ~UnreachableDisplayReport() { displayOpened(); }
    // The application is made: Qt's messages go their usual way again.
    void displayOpened();
    UnreachableDisplayReport(const UnreachableDisplayReport &) = delete;
    UnreachableDisplayReport &operator=(const UnreachableDisplayReport &) = delete;

private:
    bool m_watching = true;
};
