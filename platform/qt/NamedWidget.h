#pragma once

// Makes a widget (or any QObject taking a parent) whose objectName is name, owned by parent.
// Legacy-named controls are made this way, so tests and form storage find them by name.

#include <QLatin1String>

template <typename T, typename Parent> T *named(Parent *parent, const char *name)
{
    auto *object = new T(parent); // owned by parent
    object->setObjectName(QLatin1String(name));
    return object;
}
