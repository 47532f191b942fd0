#pragma once

// Decoding of JPEG pictures with libjpeg, for the windows that show one (the about box and
// splash). Greyscale and colour pictures decode to RGB; anything libjpeg cannot read cleanly
// (corrupt or truncated data, CMYK, a picture of more than 256 MiB once decoded) gives a null
// image, never a crash or a half-grey picture.

#include <QImage>

class QByteArray;
class QString;

QImage loadJpeg(const QByteArray &bytes);
// Reads the file (a resource path works too); a missing file gives a null image.
QImage loadJpegFile(const QString &path);
