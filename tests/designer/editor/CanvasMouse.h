#pragma once

// The mouse on the transaction editor's canvas as a user drives it: one mouse event sent to
// a widget, and a left-button drag that starts and ends on one widget.

#include <QCoreApplication>
#include <QMouseEvent>
#include <QWidget>

inline void sendMouse(QWidget *target, QEvent::Type type, QPoint local, Qt::MouseButton button,
    Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QMouseEvent event(
        type, QPointF(local), QPointF(target->mapToGlobal(local)), button, buttons, modifiers);
    QCoreApplication::sendEvent(target, &event);
}

// The drag keeps the mouse on target (as Qt's grab does); from and to are in the canvas's
// coordinates.
inline void dragOnCanvas(QWidget *canvas, QWidget *target, QPoint from, QPoint to,
    Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QPoint offset = target == canvas ? QPoint() : target->mapTo(canvas, QPoint());
    sendMouse(
        target, QEvent::MouseButtonPress, from - offset, Qt::LeftButton, Qt::LeftButton, modifiers);
    sendMouse(target, QEvent::MouseMove, (from + to) / 2 - offset, Qt::NoButton, Qt::LeftButton,
        modifiers);
    sendMouse(target, QEvent::MouseMove, to - offset, Qt::NoButton, Qt::LeftButton, modifiers);
    sendMouse(
        target, QEvent::MouseButtonRelease, to - offset, Qt::LeftButton, Qt::NoButton, modifiers);
}
