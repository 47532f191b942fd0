#include "platform/qt/PressedKeys.h"

#include <QKeyEvent>

#include <algorithm>

namespace
{

// A key is known by its scan code, which Shift does not change ("1" is pressed, "!" may come
// up); events made by a program carry none and are known by their key code.
int keyIdentity(const QKeyEvent &event)
{
    return event.nativeScanCode() != 0 ? static_cast<int>(event.nativeScanCode()) : -event.key();
}

} // namespace

bool PressedKeys::ownRelease(const QEvent &event)
{
    switch (event.type()) {
    case QEvent::KeyPress: {
        const int key = keyIdentity(static_cast<const QKeyEvent &>(event));
        if (std::find(m_pressed.begin(), m_pressed.end(), key) == m_pressed.end())
            m_pressed.push_back(key);
        return false;
    }
    case QEvent::KeyRelease: {
        const auto found = std::find(
            m_pressed.begin(), m_pressed.end(), keyIdentity(static_cast<const QKeyEvent &>(event)));
        if (found == m_pressed.end())
            return false;
        m_pressed.erase(found);
        return true;
    }
    case QEvent::FocusOut:
    case QEvent::Hide:
        // Once the focus went elsewhere (a box opened), a press seen before may have come up
        // there; the next release here would be counted for a press long gone.
        m_pressed.clear();
        return false;
    default:
        return false;
    }
}
