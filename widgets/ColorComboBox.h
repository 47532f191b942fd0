#pragma once

// A drop-down of the sixteen standard colours, each with a swatch and its name; its value
// is a TColor. Setting a colour that is not in the list adds it as "Custom" so the box
// always shows the value it holds. colorChanged is emitted for every change of the
// selection, whether made by a person or by setColor.

#include "widgets/ColorConversion.h"

#include <QComboBox>

class ColorComboBox : public QComboBox
{
    Q_OBJECT

public:
    explicit ColorComboBox(QWidget *parent = nullptr);

    TColor color() const;
    void setColor(TColor color);

Q_SIGNALS:
    void colorChanged(TColor color);

private:
    void addColor(TColor color, const QString &name);
};
