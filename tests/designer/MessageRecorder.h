#pragma once

// A window that stands in for the transaction editor as the receiver of the designer's
// window messages: it keeps every message it gets, in order, with its wParam and the model
// object its lParam carries (null for none), and can run a hook when one arrives.

#include "platform/qt/WindowMessage.h"

#include <QWidget>

#include <cstdint>
#include <functional>
#include <vector>

class TPersistentEx;

struct RecordedMessage {
    int message = 0;
    std::intptr_t wParam = 0;
    const void *object = nullptr;

    bool operator==(const RecordedMessage &) const = default;
};

class MessageRecorder : public QWidget
{
public:
    explicit MessageRecorder(QWidget *parent = nullptr)
        : QWidget(parent)
    {
    }

    void onMessage(std::function<void(const RecordedMessage &)> hook) { m_hook = std::move(hook); }
    const std::vector<RecordedMessage> &messages() const { return m_messages; }
    std::vector<int> numbers() const
    {
        std::vector<int> numbers;
        for (const RecordedMessage &message : m_messages)
            numbers.push_back(message.message);
        return numbers;
    }
    void clear() { m_messages.clear(); }

protected:
    bool event(QEvent *event) override
    {
        if (event->type() != WindowMessageEvent::eventType())
            return QWidget::event(event);
        const auto &message = static_cast<const WindowMessageEvent &>(*event);
        const void *object = nullptr;
        if (auto *node = message.lParamAs<TPersistentEx *>())
            object = *node;
        m_messages.push_back({ message.message(), message.wParam(), object });
        if (m_hook)
            m_hook(m_messages.back());
        return true;
    }

private:
    std::vector<RecordedMessage> m_messages;
    std::function<void(const RecordedMessage &)> m_hook;
};
