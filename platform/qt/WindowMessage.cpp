/*
 * Carries window messages as one registered QEvent subclass. sendMessage and postMessage build the
 * event, and a receiver's MessageMap picks the handler by message number and runs it under
 * guardSlot.
 */
#include "platform/qt/WindowMessage.h"

#include "platform/qt/SlotGuard.h"

#include <QCoreApplication>
#include <QObject>

WindowMessageEvent::WindowMessageEvent(int message, std::intptr_t wParam, std::any lParam)
    : QEvent(eventType())
    , m_message(message)
    , m_wParam(wParam)
    , m_lParam(std::move(lParam))
{
}

QEvent::Type WindowMessageEvent::eventType()
{
    // The function-local static registers the type once, on first use, so every later call returns
    // the same type.
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

void sendMessage(QObject *receiver, int message, std::intptr_t wParam, std::any lParam)
{
    if (!receiver)
        return;
    // The event can live on the stack because sendEvent delivers it synchronously and returns only
    // after the handler has run.
    WindowMessageEvent event(message, wParam, std::move(lParam));
    QCoreApplication::sendEvent(receiver, &event);
}

void postMessage(QObject *receiver, int message, std::intptr_t wParam, std::any lParam)
{
    if (!receiver)
        return;
    // The event queue owns the event from here on.
    QCoreApplication::postEvent(
        receiver, new WindowMessageEvent(message, wParam, std::move(lParam)));
}

void MessageMap::add(int message, Handler handler)
{
    // Adding a number a second time replaces its earlier handler.
    m_handlers[message] = std::move(handler);
}

bool MessageMap::dispatch(QEvent *event) const
{
    if (event->type() != WindowMessageEvent::eventType())
        return false;
    const auto &message = static_cast<const WindowMessageEvent &>(*event);
    auto found = m_handlers.find(message.message());
    if (found == m_handlers.end())
        return false;
    const Handler &handler = found->second;
    // Returns true even when the handler threw, because guardSlot has already shown the error and
    // the message counts as handled.
    guardSlot([&] { handler(message); });
    return true;
}
