#pragma once

// Hints written "short|long": the short part becomes the action's tool tip, the long part
// its status tip. A hint without "|" is both.

class QAction;
class QString;

void setActionHint(QAction *action, const QString &hint);
