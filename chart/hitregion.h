#pragma once

#include <array>
#include <optional>

// Classification of a point of the chart control into the region codes the mouse handling acts
// on; pure arithmetic over the layout of the last paint, free of any widget.

// Region codes of a chart point.
namespace HitCode {
constexpr unsigned char None = 0;
constexpr unsigned char FsPrice = 1;         // time-share price pane
constexpr unsigned char FsLower = 2;         // lower time-share pane
constexpr unsigned char Window0 = 4;         // K-line window i is Window0 + i (4..13)
constexpr unsigned char FsSplitter = 14;     // between the two time-share panes
constexpr unsigned char WindowSplitter = 15; // between two K-line windows
constexpr unsigned char Board = 16;
constexpr unsigned char BoardList = 17; // the board's lower list area
constexpr unsigned char BoardTabs = 18; // the board's tab strip
constexpr unsigned char BoardEdge = 19; // splitter at the board's left edge
constexpr unsigned char TabBar = 20;    // the indicator tab bar
} // namespace HitCode

// Mouse pointer shape a region asks for.
enum class HitCursor { Default, VerticalSplit, HorizontalSplit };

// What the classification reads of a chart. Heights and flags of windows past TechWindows are
// not read.
struct HitLayout {
    static constexpr int MaxWindows = 10;
    static constexpr int SideStrip = 40;
    static constexpr int BoardTabBand = 18; // the board's tab strip and the tab bar are this high

    int Width = 0;
    int Height = 0;
    bool ShowLeft = false;  // the chart's left strip
    bool ShowRight = false; // the chart's right strip
    bool ShowBoard = false;
    int BoardWidth = 0;
    int BoardListTop = 0;
    bool ShowFs = false;
    bool FsPriceShowRight = false;
    int FsPriceHeight = 0;
    bool ShowTab = false;
    int TechWindows = 1;
    std::array<int, MaxWindows> WindowHeights{};
    std::array<bool, MaxWindows> WindowShowRight{};
};

struct HitResult {
    unsigned char Code = HitCode::None;
    // The point lies on the board above its tab strip: the crosshair point is dropped.
    bool ClearsCursor = false;
};

// The region of chart point (x, y). Rectangles are half-open (left and top inclusive); a later
// match overwrites an earlier one, and the window and splitter tests take the first match.
HitResult ClassifyPoint(const HitLayout& layout, int x, int y);
HitCursor CursorOfRegion(unsigned char code);
// The window splitter containing (x, y): the index i (1..TechWindows-1) of the window below it.
std::optional<int> WindowSplitterAt(const HitLayout& layout, int x, int y);
// Top row of K-line window `index`: the heights of the windows above it summed.
int WindowTop(const HitLayout& layout, int index);
