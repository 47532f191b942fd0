/*
 * Draws and drives the spinner: a basic timer started on show and stopped on hide moves the frame
 * on, and each repaint draws FrameCount dots round a ring, brightest at the current frame.
 */
#include "widgets/BusyAnimation.h"

#include <QPainter>
#include <QTimerEvent>

#include <algorithm>
#include <cmath>
#include <numbers>

BusyAnimation::BusyAnimation(QWidget *parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent, false);
}

void BusyAnimation::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const QPointF centre = QRectF(rect()).center();
    const double side = std::min(width(), height());
    const double ringRadius = side * 0.35;
    const double dotRadius = side * 0.08;
    for (int i = 0; i < FrameCount; ++i) {
        // Dots behind the bright one fade out, like a tail.
        int age = (m_frame - i + FrameCount) % FrameCount;
        QColor colour(30, 70, 140);
        colour.setAlphaF(std::max(0.15, 1.0 - age * 0.12));
        // Taking off a quarter turn puts dot 0 at the top; with y pointing down, higher indices go
        // clockwise.
        double angle = 2 * std::numbers::pi * i / FrameCount - std::numbers::pi / 2;
        QPointF dot(
            centre.x() + ringRadius * std::cos(angle), centre.y() + ringRadius * std::sin(angle));
        painter.setBrush(colour);
        painter.drawEllipse(dot, dotRadius, dotRadius);
    }
}

void BusyAnimation::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    m_timer.start(FrameInterval, this);
}

void BusyAnimation::hideEvent(QHideEvent *event)
{
    m_timer.stop();
    QWidget::hideEvent(event);
}

void BusyAnimation::timerEvent(QTimerEvent *event)
{
    // Events from any other timer go to the base class.
    if (event->timerId() != m_timer.timerId()) {
        QWidget::timerEvent(event);
        return;
    }
    m_frame = (m_frame + 1) % FrameCount;
    update();
}
