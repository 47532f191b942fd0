/*
 * A small tool window, 64 by 64 pixels, whose only child is a busy animation in a vertical layout.
 */
#include "monitor/console/SpinGlobe.h"

#include "widgets/BusyAnimation.h"

#include <QVBoxLayout>

TFRMSpinGlobe::TFRMSpinGlobe(QWidget *parent)
    : QWidget(parent, Qt::Tool)
{
    setObjectName(QStringLiteral("FRMSpinGlobe"));
    (new QVBoxLayout(this))->addWidget(new BusyAnimation(this));
    resize(64, 64);
}
