#pragma once

// A message box answered the way a person answers it from the keyboard: the press of Enter
// goes to the box and closes it; the release then goes, as the window system sends it, to the
// control that has the focus in the window underneath. Both keys travel through the windows,
// not straight into a widget.

#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <QWidget>

// Shows the box over window, closes it with the press of Enter and lets the release land in
// window. Returns whether the press closed the box.
inline bool closeBoxWithEnter(QWidget &window)
{
    QMessageBox box(QMessageBox::NoIcon, QStringLiteral("Here"), QStringLiteral("Hello1"),
        QMessageBox::Ok, &window);
    QTimer::singleShot(0, &box, [&box] { QTest::keyPress(box.windowHandle(), Qt::Key_Return); });
    const bool closed = box.exec() == QMessageBox::Ok;
    QTest::keyRelease(window.window()->windowHandle(), Qt::Key_Return);
    return closed;
}
