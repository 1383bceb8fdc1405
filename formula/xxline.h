#pragma once

#include <array>

#include <QString>

#include "platform/colour.h"

class ICanvas;
class TGS;

// One user-drawn line, level set or text note of a chart window: the tool kind, up to three
// anchors held as bar index and scale value, and its pen and text settings. Pixels come from the
// layout the window's last draw left in its TGS (see xxline_geometry.h).
class XXLine {
public:
    // DrawShape modes: a stored line drawn into its window's own image by the renderer, and the
    // line being placed, drawn by the chart onto its image.
    static constexpr int StoredMode = 0;
    static constexpr int PlacingMode = 1;
    // Tool kinds are 1..LastToolKind.
    static constexpr int LastToolKind = 24;

    // A new line: no tool (-1), yellow pen of width 1, font size 8, no anchors placed.
    XXLine() = default;
    virtual ~XXLine() = default;

    // Palette caption of a tool kind; empty outside 1..24.
    static QString toolCaption(int kind);
    // Anchors a tool kind needs (1..3); 0 outside 1..24.
    static int toolAnchors(int kind);

    // Draws the line onto `canvas`; a null `pane` draws nothing, and so does a window whose last
    // draw left no usable layout. `canvasTop` is the chart row of the canvas's row 0: in
    // StoredMode the window's top in the chart (0 for the first window), in PlacingMode 0.
    // Changes the canvas pen and brush; the font size is restored.
    void DrawShape(const TGS* pane, ICanvas& canvas, int mode, int canvasTop = 0) const;
    // What the chart point (x, y) touches: 1..3 the mark of that anchor, 4 the line's body, -1
    // nothing (also when `pane` has no usable layout).
    int HitTest(const TGS& pane, int x, int y) const;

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
