#pragma once

// A window manager draws a window's caption between the title bar's icon and buttons, and
// cuts it short ("Comm…ettings", or nothing at all) when the window is narrower. Small
// windows and boxes ask here how wide they must be to show their caption in full.

#include <QString>

// The narrowest window width that shows caption whole beside a title bar's icon and buttons.
int widthForCaption(const QString &caption);
