#pragma once

// The keys pressed in one control and not yet released there. A control that acts on key
// releases passes its key and focus events through ownRelease() and acts only on the releases
// it confirms: a release counts when its press reached the same control. A box closed by the
// press of Enter gives the focus back before the key comes up, and that release is the box's,
// not the control's.

#include <vector>

class QEvent;

class PressedKeys
{
public:
    // Notes presses, forgets them all when the control loses the focus, and returns true for
    // a release whose press it noted (forgetting that press).
    bool ownRelease(const QEvent &event);

private:
    std::vector<int> m_pressed; // hardware scan codes, or key codes where there is none
};
