#include "platform/qt/CaptionRoom.h"

#include <QApplication>
#include <QFontMetrics>

namespace
{

// The icon, the three buttons and the margins of common title bars.
constexpr int TitleBarAllowance = 130;

} // namespace

int widthForCaption(const QString &caption)
{
    // Title bars mostly draw their caption bold.
    QFont captionFont = QApplication::font();
    captionFont.setBold(true);
    return QFontMetrics(captionFont).horizontalAdvance(caption) + TitleBarAllowance;
}
