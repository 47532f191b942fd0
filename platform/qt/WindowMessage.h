#pragma once

// Window messages between the program's own windows: a number (the first user message, 1024,
// and up) with a whole-number wParam and a typed lParam, carried by one custom QEvent type.
// sendMessage() runs the receiver's handler before it returns; postMessage() queues the
// message, and Qt drops it when the receiver is destroyed first.
//
// A receiver keeps a MessageMap and asks it first in its event(): a number the map lists is
// handled there, any other event goes on to the receiver's base class. The lParam travels by
// value (a window as QPointer, a rename record as a struct), so nothing in a message needs
// freeing and a window that is gone reads as null.

#include <QEvent>
#include <QPointer>

#include <any>
#include <cstdint>
#include <functional>
#include <map>

class QObject;

class WindowMessageEvent final : public QEvent
{
public:
    WindowMessageEvent(int message, std::intptr_t wParam, std::any lParam);

    // The one event type of every window message, registered with Qt on first use.
    static QEvent::Type eventType();

    int message() const { return m_message; }
    std::intptr_t wParam() const { return m_wParam; }
    const std::any &lParam() const { return m_lParam; }
    // The lParam as a T, or null when it holds something else (or nothing).
    template <typename T> const T *lParamAs() const { return std::any_cast<T>(&m_lParam); }

private:
    int m_message;
    std::intptr_t m_wParam;
    std::any m_lParam;
};

// Runs the receiver's handler now; nothing happens when the receiver is null.
void sendMessage(QObject *receiver, int message, std::intptr_t wParam = 0, std::any lParam = {});
// Queues the message for the event loop; nothing happens when the receiver is null.
void postMessage(QObject *receiver, int message, std::intptr_t wParam = 0, std::any lParam = {});

// One receiver's numbers and handlers. A handler runs inside the slot guard, so an error it
// raises is shown and never reaches Qt's event loop.
class MessageMap
{
public:
    using Handler = std::function<void(const WindowMessageEvent &message)>;

    void add(int message, Handler handler);
    // True when event is a window message this map lists (its handler has then run).
    bool dispatch(QEvent *event) const;

private:
    std::map<int, Handler> m_handlers;
};
