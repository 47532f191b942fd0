#pragma once

// The application's title ("Zarnith Orvanel"): the caption of the boxes that have none of
// their own and of the exception display. It is kept apart from Qt's application display
// name on purpose: Qt appends that name to every window title on X11, and each window must
// show exactly its own caption.

#include <QString>

void setApplicationTitle(const QString &title);
// Empty until a program sets it.
QString applicationTitle();

// Sets the title for its lifetime and puts back the earlier one (for tests).
class ScopedApplicationTitle
{
public:
    explicit ScopedApplicationTitle(const QString &title);
    ~ScopedApplicationTitle();
    ScopedApplicationTitle(const ScopedApplicationTitle &) = delete;
    ScopedApplicationTitle &operator=(const ScopedApplicationTitle &) = delete;

private:
    QString m_previous;
};
