/*
 * Keeps the title in a function-local static. The scoped class saves the current title and
 * restores it on destruction, so nested scopes unwind in order.
 */
#include "platform/qt/ApplicationTitle.h"

namespace
{

QString &storedTitle()
{
    static QString title;
    return title;
}

} // namespace

void setApplicationTitle(const QString &title)
{
    storedTitle() = title;
}

QString applicationTitle()
{
    return storedTitle();
}

ScopedApplicationTitle::ScopedApplicationTitle(const QString &title)
    : m_previous(applicationTitle())
{
    setApplicationTitle(title);
}

ScopedApplicationTitle::~ScopedApplicationTitle()
{
    setApplicationTitle(m_previous);
}
