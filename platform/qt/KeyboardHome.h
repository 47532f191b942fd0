#pragma once

// The window and control that have the keyboard when a modal window (a message box, a file
// dialog, a modal dialog) opens, and that get it back when the modal window has closed.
// Left to itself, the window system picks which window to activate once a modal window is
// gone, and it may pick another of the program's windows than the one the person was typing
// in (window managers pass over tool windows such as the designer's inspectors); the next
// keys would then land there.
// Hold one on the stack around the modal window's run, declared before the modal window so
// that it gives the keyboard back after the modal window is gone. It points to no window it
// owns, and gives the keyboard to nothing that has gone or been hidden meanwhile.

#include <QPointer>
#include <QWidget>

class KeyboardHome
{
public:
    // Starts following which window the person works in, for a box that opens when that
    // window no longer has the keyboard (a busy window took it, or it just went). The first
    // KeyboardHome starts it too; a program calls it at start-up, before any box.
    static void followActivations();

    KeyboardHome();
    ~KeyboardHome();
    KeyboardHome(const KeyboardHome &) = delete;
    KeyboardHome &operator=(const KeyboardHome &) = delete;

    // The window the modal window belongs over, or null when none had the keyboard.
    QWidget *window() const { return m_window; }

private:
    QPointer<QWidget> m_window;
    QPointer<QWidget> m_control;
};
