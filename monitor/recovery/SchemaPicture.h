#pragma once

// The fixed picture of the recovery window's "Transaction Schema" page: a sample transaction
// diagram (a start node, a transformer, a connector and an end) drawn in the designer's
// colours. Nothing in the program changes it.

#include <QPixmap>

inline constexpr int SchemaPictureWidth = 632;
inline constexpr int SchemaPictureHeight = 272;

// The colours the picture is drawn in, so a test can find them in a screenshot.
namespace SchemaColours
{
inline constexpr unsigned Background = 0xffffffu;
inline constexpr unsigned NodeFill = 0xffffa6u; // the console's light yellow
inline constexpr unsigned Line = 0x000080u; // navy
} // namespace SchemaColours

QPixmap sampleSchemaPicture();
