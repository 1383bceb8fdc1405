#pragma once

#include <QImage>

// Pictures of the drawing-tool palette, drawn in code: one 16 x 16 icon per palette index
// 0..27 on a transparent ground; an empty image for any other index.
inline constexpr int ToolIconSize = 16;
inline constexpr int ToolIconCount = 28;
QImage DrawingToolIcon(int index);
