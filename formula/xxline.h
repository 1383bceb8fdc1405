#pragma once

#include <array>

#include <QString>

#include "platform/colour.h"

// One user-drawn line, level set or text note of a chart window: the tool kind, up to three
// anchors held as bar index and scale value, and its pen and text settings.
class XXLine {
public:
    virtual ~XXLine() = default;

    bool IsSelected = false;
    int ToolKind = -1;
    QString ToolName;
    TColor PenColor = 0x00FFFF;
    int PointsPlaced = 0;
    int PointCount = 0;
    int PenStyle = 0;
    int PenWidth = 1;
    int FontSize = 8;
    QString NoteText;
    std::array<int, 3> Bars{};
    std::array<float, 3> Prices{};
};
