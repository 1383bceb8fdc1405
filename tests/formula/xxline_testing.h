#pragma once

#include <memory>
#include <vector>

#include "formula/tgs.h"
#include "formula/xxline.h"

// Layout of a window's last draw, as the renderer leaves it in the TGS.
struct DrawnLayout {
    TRect Plot{0, 10, 400, 110};
    int FirstBar = 0;
    float BarWidth = 10;
    float ScaleMax = 100;
    float ScaleMin = 0;
};

// The standard test window: plot rows 10..110 for values 100..0 (one pixel per unit), bar
// width 10, so an anchor on bar b at value v lies at (10·b + 4, 110 - v).
inline std::unique_ptr<TGS> DrawnPane(const DrawnLayout& layout = {}) {
    auto pane = std::make_unique<TGS>();
    pane->PlotRect = layout.Plot;
    pane->DrawnFirstBar = layout.FirstBar;
    pane->DrawnBarWidth = layout.BarWidth;
    pane->ScaleMax = layout.ScaleMax;
    pane->ScaleMin = layout.ScaleMin;
    return pane;
}

struct Anchor {
    int Bar = 0;
    float Price = 0;
};

// A finished line of `kind` with the given anchors (PointCount and PointsPlaced from them).
inline XXLine MakeLine(int kind, const std::vector<Anchor>& anchors) {
    XXLine line;
    line.ToolKind = kind;
    line.ToolName = XXLine::toolCaption(kind);
    line.PointCount = static_cast<int>(anchors.size());
    line.PointsPlaced = line.PointCount;
    for (size_t i = 0; i < anchors.size() && i < 3; ++i) {
        line.Bars[i] = anchors[i].Bar;
        line.Prices[i] = anchors[i].Price;
    }
    return line;
}
