#pragma once

// ShellServices: what the main window lends the windows below it, so that none of them looks
// for the main window: the socket every designer request goes through, and the command that
// offers the scripting environment options while a script viewer exists. The main window owns
// both and outlives every window it lends them to; a holder never deletes them. A window made
// without a main window gets neither: it has no server to ask and no command to offer.

#include <QPointer>

class ClientSocket;
class QAction;

struct ShellServices {
    ClientSocket *socket = nullptr; // owned by the main window
    QPointer<QAction> scriptOptionsCommand;
};
