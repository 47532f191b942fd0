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
