// Canvas operations on a full 1920 x 1080 frame, to judge the renderer's frame budget.

#include <random>
#include <vector>

#include <benchmark/benchmark.h>

#include <QGuiApplication>

#include "platform/rastercanvas.h"
#include "bench/benchmain.h"

namespace {

// Every canvas benchmark works on a frame of this size.
constexpr int FrameWidth = 1920;
constexpr int FrameHeight = 1080;
// Bars of a 1920-pixel pane at a bar width of 6.
constexpr int VisibleBars = FrameWidth / 6;

// A black frame made fresh for each benchmark, so no drawing from one benchmark carries into
// another.
QImage frame() {
    QImage image(FrameWidth, FrameHeight, QImage::Format_RGB32);
    image.fill(Qt::black);
    return image;
}

// The fixed seed 42 gives every run the same points, each within the frame.
std::vector<QPoint> randomPoints(int n) {
    std::mt19937 rng(42);
    std::uniform_int_distribution<int> x(0, FrameWidth - 1), y(0, FrameHeight - 1);
    std::vector<QPoint> points;
    for (int i = 0; i < n; ++i)
        points.emplace_back(x(rng), y(rng));
    return points;
}

// One indicator line: a point per visible bar, moving by a few pixels.
std::vector<QPoint> seriesPoints() {
    // A random walk with seed 7: y starts at 540 and moves by -12 to 12 per bar, clamped to the
    // frame. x = b * 6 + 3 centres each point in its 6-pixel slot, so b = 0 gives 3 and b = 319
    // gives 1917.
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> step(-12, 12);
    std::vector<QPoint> points;
    int y = FrameHeight / 2;
    for (int b = 0; b < VisibleBars; ++b) {
        y = std::clamp(y + step(rng), 0, FrameHeight - 1);
        points.emplace_back(b * 6 + 3, y);
    }
    return points;
}

// The 1000 points are taken in pairs as 500 separate segments, each a MoveTo then a LineTo.
// ClobberMemory keeps the writes to the image from being dropped.
void randomLines(benchmark::State& state, TPenStyle style, int width) {
    QImage image = frame();
    RasterCanvas canvas(image);
    canvas.Pen().Color = 0x00FFFF;
    canvas.Pen().Style = style;
    canvas.Pen().Width = width;
    const auto points = randomPoints(1000);
    for (auto _ : state) {
        for (size_t i = 0; i + 1 < points.size(); i += 2) {
            canvas.MoveTo(points[i].x(), points[i].y());
            canvas.LineTo(points[i + 1].x(), points[i + 1].y());
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * 500);
}

// These three differ only in pen style and width.
void BM_LinesSolid(benchmark::State& state) { randomLines(state, TPenStyle::psSolid, 1); }
void BM_LinesDotted(benchmark::State& state) { randomLines(state, TPenStyle::psDot, 1); }
void BM_LinesWidth2(benchmark::State& state) { randomLines(state, TPenStyle::psSolid, 2); }

// After MoveTo to the first point, LineTo runs over every point including the first, so the first
// segment has zero length.
void BM_SeriesLine(benchmark::State& state) {
    QImage image = frame();
    RasterCanvas canvas(image);
    canvas.Pen().Color = 0xFFFFFF;
    const auto points = seriesPoints();
    for (auto _ : state) {
        canvas.MoveTo(points[0].x(), points[0].y());
        for (const QPoint& p : points)
            canvas.LineTo(p.x(), p.y());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * VisibleBars);
}

// Stepping by 54 draws 20 dotted lines (y = 0 to 1026), each ending at x = 1920.
void BM_GridLines(benchmark::State& state) {
    QImage image = frame();
    RasterCanvas canvas(image);
    canvas.Pen().Color = 0x808080;
    canvas.Pen().Style = TPenStyle::psDot;
    for (auto _ : state) {
        for (int y = 0; y < FrameHeight; y += 54) {
            canvas.MoveTo(0, y);
            canvas.LineTo(FrameWidth, y);
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * (FrameHeight / 54));
}

// Each candle spans x - 3 to x + 2 and 80 pixels of height, with pen and brush in the same colour.
void BM_CandleRectangles(benchmark::State& state) {
    QImage image = frame();
    RasterCanvas canvas(image);
    canvas.Pen().Color = 0x0000FF;
    canvas.Brush().SetColor(0x0000FF);
    const auto points = seriesPoints();
    for (auto _ : state) {
        for (const QPoint& p : points)
            canvas.Rectangle(p.x() - 3, p.y() - 40, p.x() + 2, p.y() + 40);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * VisibleBars);
}

// Each bar is filled from its series point down to the frame's bottom.
void BM_VolumeFillRects(benchmark::State& state) {
    QImage image = frame();
    RasterCanvas canvas(image);
    canvas.Brush().SetColor(0xFFFF00);
    const auto points = seriesPoints();
    for (auto _ : state) {
        for (const QPoint& p : points)
            canvas.FillRect({p.x() - 3, p.y(), p.x() + 2, FrameHeight});
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * VisibleBars);
}

void BM_FillFrame(benchmark::State& state) {
    QImage image = frame();
    RasterCanvas canvas(image);
    canvas.Brush().SetColor(0x202020);
    for (auto _ : state) {
        canvas.FillRect({0, 0, FrameWidth, FrameHeight});
        benchmark::ClobberMemory();
    }
}

// The call goes through the ICanvas interface rather than RasterCanvas. x ^ y gives each pixel its
// own value, 2,073,600 per iteration.
void BM_SetPixelsFrame(benchmark::State& state) {
    QImage image = frame();
    RasterCanvas canvas(image);
    ICanvas& c = canvas;
    for (auto _ : state) {
        for (int y = 0; y < FrameHeight; ++y)
            for (int x = 0; x < FrameWidth; ++x)
                c.SetPixels(x, y, static_cast<TColor>(x ^ y));
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * FrameWidth * FrameHeight);
}

// The same rectangle is used as both source and destination, starting 20 rows down and leaving the
// last 40 columns out.
void BM_CopyRectFrame(benchmark::State& state) {
    QImage image = frame();
    const QImage cached = frame();
    RasterCanvas canvas(image);
    for (auto _ : state) {
        canvas.CopyRect({0, 20, FrameWidth - 40, FrameHeight}, cached,
                        {0, 20, FrameWidth - 40, FrameHeight});
        benchmark::ClobberMemory();
    }
}

// Draws 100 strings at x = 1882, 10 pixels apart. With solid false the brush is set to bsClear
// before drawing.
void textOut(benchmark::State& state, const QString& text, bool solid) {
    QImage image = frame();
    RasterCanvas canvas(image);
    canvas.Font().Color = 0x0000FF;
    canvas.Brush().SetColor(0x000000);
    if (!solid)
        canvas.Brush().SetStyle(TBrushStyle::bsClear);
    for (auto _ : state) {
        for (int i = 0; i < 100; ++i)
            canvas.TextOut(FrameWidth - 38, i * 10, text);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * 100);
}

void BM_TextOutNumber(benchmark::State& state) {
    textOut(state, QStringLiteral("1234.56"), false);
}
// Unlike the number case, this draws the mixed Chinese label over the solid black brush.
void BM_TextOutChinese(benchmark::State& state) {
    textOut(state, QStringLiteral("收盘:1234.56"), true);
}

// Only measures the text; nothing is drawn.
void BM_TextWidth(benchmark::State& state) {
    QImage image = frame();
    RasterCanvas canvas(image);
    const QString text = QStringLiteral("MA5:1234.56");
    for (auto _ : state)
        benchmark::DoNotOptimize(canvas.TextWidth(text));
}

} // namespace

BENCHMARK(BM_LinesSolid);
BENCHMARK(BM_LinesDotted);
BENCHMARK(BM_LinesWidth2);
BENCHMARK(BM_SeriesLine);
BENCHMARK(BM_GridLines);
BENCHMARK(BM_CandleRectangles);
BENCHMARK(BM_VolumeFillRects);
BENCHMARK(BM_FillFrame);
BENCHMARK(BM_SetPixelsFrame);
BENCHMARK(BM_CopyRectFrame);
BENCHMARK(BM_TextOutNumber);
BENCHMARK(BM_TextOutChinese);
BENCHMARK(BM_TextWidth);

// QGuiApplication is the type passed here, as no widget is created.
int main(int argc, char** argv) {
    return RunBenchmarks<QGuiApplication>(argc, argv);
}
