/*
 * Maps a point of the chart control to a region code by testing rectangles built from a HitLayout.
 * ClassifyPoint tests the board column first, then either the two time-share panes or the tab bar,
 * the K-line windows and the splitters between them. CursorOfRegion turns a code into a pointer
 * shape, and WindowSplitterAt and WindowTop give the splitter index and window tops used while
 * dragging.
 */
#include "chart/hitregion.h"

#include <algorithm>

#include "platform/rect.h"

namespace {

int strip(bool shown) {
    return shown ? HitLayout::SideStrip : 0;
}

int windowCount(const HitLayout& layout) {
    return std::clamp(layout.TechWindows, 0, HitLayout::MaxWindows);
}

} // namespace

// Windows at or past MaxWindows add nothing, and a zero or negative index gives 0; for example,
// heights {200, 100, 100} with index 2 give 300.
int WindowTop(const HitLayout& layout, int index) {
    int top = 0;
    for (int i = 0; i < std::min(index, HitLayout::MaxWindows); ++i)
        top += layout.WindowHeights[static_cast<size_t>(i)];
    return top;
}

HitResult ClassifyPoint(const HitLayout& layout, int x, int y) {
    HitResult hit;
    const int l = strip(layout.ShowLeft);
    const int r = strip(layout.ShowRight);
    int w = layout.Width;
    const int h = layout.Height;
    const int band = HitLayout::BoardTabBand;

    // The board tests run in order and each match overwrites the last: list, then tab strip, then
    // the edge columns w-b-1 and w-b, which win over all. ClearsCursor, once set by the first two
    // tests, is never reset by a later match.
    if (layout.ShowBoard) {
        const int b = layout.BoardWidth;
        if (PtInRect(Rect(w - b, 0, w, h), x, y)) {
            hit.Code = HitCode::Board;
            hit.ClearsCursor = true;
        }
        if (PtInRect(Rect(w - b, layout.BoardListTop, w, h - band), x, y)) {
            hit.Code = HitCode::BoardList;
            hit.ClearsCursor = true;
        }
        if (PtInRect(Rect(w - b, h - band, w, h), x, y))
            hit.Code = HitCode::BoardTabs;
        if (PtInRect(Rect(w - b - 1, 0, w - b + 1, h), x, y))
            hit.Code = HitCode::BoardEdge;
        // The 2-pixel gap keeps every pane, window and tab rectangle tested below left of the
        // board's edge column, so none of them can overwrite a board code.
        w = w - b - 2;
    }

    if (layout.ShowFs) {
        const int right = w - strip(layout.FsPriceShowRight);
        const int split = layout.FsPriceHeight;
        if (PtInRect(Rect(l, 0, right, split), x, y))
            hit.Code = HitCode::FsPrice;
        if (PtInRect(Rect(l, split, right, h), x, y))
            hit.Code = HitCode::FsLower;
        // The splitter covers rows split-1 and split across the full width from column 0, over
        // either pane's code.
        if (PtInRect(Rect(0, split - 1, w, split + 1), x, y))
            hit.Code = HitCode::FsSplitter;
        return hit;
    }

    if (layout.TechWindows == 1) {
        // One window: everything off the board is the price window.
        if (hit.Code == HitCode::None)
            hit.Code = HitCode::Window0;
        return hit;
    }

    // The tab bar has a code only while it is drawn.
    if (layout.ShowTab && PtInRect(Rect(0, h - band, w - r, h), x, y))
        hit.Code = HitCode::TabBar;
    const int n = windowCount(layout);
    int top = 0;
    // Each window leaves out its top and bottom row, so those rows fall through to the splitter
    // test. The loop also stops after a tab bar hit. With heights {200, 100}, window 0 is rows
    // 1..198 and window 1 is rows 201..298.
    for (int i = 0; i < n && hit.Code == HitCode::None; ++i) {
        const int height = layout.WindowHeights[static_cast<size_t>(i)];
        const int right = w - strip(layout.WindowShowRight[static_cast<size_t>(i)]);
        if (PtInRect(Rect(0, top + 1, right, top + height - 1), x, y))
            hit.Code = static_cast<unsigned char>(HitCode::Window0 + i);
        top += height;
    }
    if (hit.Code == HitCode::None) {
        // Boundary i lies at the summed heights above window i, and rows top-1 and top from the
        // left strip on form its splitter; heights {200, 100} give rows 199 and 200.
        top = layout.WindowHeights[0];
        for (int i = 1; i < n; ++i) {
            const int right = w - strip(layout.WindowShowRight[static_cast<size_t>(i)]);
            if (PtInRect(Rect(l, top - 1, right, top + 1), x, y)) {
                hit.Code = HitCode::WindowSplitter;
                break;
            }
            top += layout.WindowHeights[static_cast<size_t>(i)];
        }
    }
    return hit;
}

HitCursor CursorOfRegion(unsigned char code) {
    if (code == HitCode::FsSplitter || code == HitCode::WindowSplitter)
        return HitCursor::VerticalSplit;
    if (code == HitCode::BoardEdge)
        return HitCursor::HorizontalSplit;
    return HitCursor::Default;
}

// Uses the same boundary rows as ClassifyPoint, but spans column 0 to the full control width,
// ignoring the board; the first matching boundary is returned.
std::optional<int> WindowSplitterAt(const HitLayout& layout, int x, int y) {
    const int n = windowCount(layout);
    int top = n > 0 ? layout.WindowHeights[0] : 0;
    for (int i = 1; i < n; ++i) {
        // The whole control width here: the drag may start where the press classified it.
        const int right = layout.Width - strip(layout.WindowShowRight[static_cast<size_t>(i)]);
        if (PtInRect(Rect(0, top - 1, right, top + 1), x, y))
            return i;
        top += layout.WindowHeights[static_cast<size_t>(i)];
    }
    return std::nullopt;
}
