#pragma once

// The one bridge between model text (8-bit std::string, byte-exact) and widget text.
// Latin-1 maps every byte to one character and back, so any byte survives a round trip.

#include <QString>

#include <string>

QString toQString(const std::string &text);

// Characters above U+00FF cannot be stored in the model's text; they become '?'.
std::string toStdString(const QString &text);
