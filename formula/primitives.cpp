#include "primitives.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <optional>

#include <QImage>
#include <QStringList>

#include "formula/tgs.h"
#include "platform/delphi.h"
#include "platform/rastercanvas.h"

namespace {

// Distance reported for a point outside a segment's bounding box.
constexpr float FarDistance = 100000.0f;
// Longest integer part of an axis value that a divisor is chosen for.
constexpr int MaxAxisDigits = 12;

int clampChannel(long double v) {
    return static_cast<int>(std::clamp(v, 0.0L, 255.0L));
}

// Truncation that saturates at the 32-bit range; for finite values only.
int saturatingTrunc(double v) {
    if (const auto t = TryTrunc(v))
        return *t;
    return v < 0 ? INT_MIN : INT_MAX;
}

// Items of a delimited attribute text: separated by "," or blanks (control characters count
// as blanks), blanks around a "," ignored; an empty item stands between two commas and after a
// trailing one.
QStringList attributeItems(const QString& text) {
    QStringList items;
    const auto blank = [&](qsizetype i) { return i < text.size() && text[i].unicode() <= u' '; };
    qsizetype i = 0;
    while (blank(i))
        ++i;
    while (i < text.size()) {
        const qsizetype start = i;
        while (i < text.size() && !blank(i) && text[i] != u',')
            ++i;
        items.append(text.mid(start, i - start));
        while (blank(i))
            ++i;
        if (i < text.size() && text[i] == u',') {
            if (i + 1 == text.size())
                items.append(QString());
            do {
                ++i;
            } while (blank(i));
        }
    }
    return items;
}

// One colour of a gradient: each channel at distance k from the start, with the step per unit
// distance held in single precision as the fill defines it.
class GradientSteps {
public:
    GradientSteps(TColor from, TColor to, double length)
        : m_from(SplitColor(from)), m_red(step(m_from.Red, SplitColor(to).Red, length)),
          m_green(step(m_from.Green, SplitColor(to).Green, length)),
          m_blue(step(m_from.Blue, SplitColor(to).Blue, length)) {}

    TColor At(double k) const {
        return RgbColor(channel(m_from.Red, m_red, k), channel(m_from.Green, m_green, k),
                        channel(m_from.Blue, m_blue, k));
    }

private:
    static float step(int from, int to, double length) {
        return static_cast<float>((from - to) / length);
    }
    // Round half to even; a value past the ends (the centre style's half step) is capped.
    static int channel(int from, float step, double k) {
        return std::clamp(Round(from - k * static_cast<double>(step)), 0, 255);
    }

    ColorChannels m_from;
    float m_red;
    float m_green;
    float m_blue;
};

void penLine(ICanvas& canvas, TColor color, int x0, int y0, int x1, int y1) {
    canvas.Pen().Color = color;
    canvas.MoveTo(x0, y0);
    canvas.LineTo(x1, y1);
}

void diagonalFill(ICanvas& canvas, TColor from, TColor to, BackStyle style) {
    const int w = canvas.Width();
    const int h = canvas.Height();
    // The sum of squares is whole; beyond 2^24 a float would round it before the root.
    const float d =
        static_cast<float>(std::sqrt(static_cast<double>(w) * w + static_cast<double>(h) * h));
    const GradientSteps steps(from, to, d);
    const bool flipX = style == BackStyle::wRightTop || style == BackStyle::wRightBottom;
    const bool flipY = style == BackStyle::wLeftBottom || style == BackStyle::wRightBottom;
    const double halfD = static_cast<double>(d) * 0.5;
    for (int y = 0; y < h; ++y) {
        const double rowShare = static_cast<double>(w) * y / h;
        for (int x = 0; x < w; ++x) {
            const double k = (x + rowShare) * halfD / w;
            canvas.SetPixels(flipX ? w - 1 - x : x, flipY ? h - 1 - y : y, steps.At(k));
        }
    }
}

void centreFill(ICanvas& canvas, TColor from, TColor to) {
    const int w = canvas.Width();
    const int h = canvas.Height();
    const double halfW = w / 2.0;
    const double halfH = h / 2.0;
    const GradientSteps columns(from, to, halfW);
    const int mx = Round(halfW);
    for (int x = 0; x <= mx; ++x) {
        const int d = Round(static_cast<double>(h) * x / w);
        const TColor c = columns.At(halfW - x);
        penLine(canvas, c, x, d, x, h - d);
        penLine(canvas, c, w - 1 - x, d, w - 1 - x, h - d);
    }
    const GradientSteps rows(from, to, halfH);
    const int my = Round(halfH);
    for (int y = 0; y <= my; ++y) {
        const int d = Round(static_cast<double>(w) * y / h);
        const TColor c = rows.At(halfH - y);
        penLine(canvas, c, d, y, w - d, y);
        penLine(canvas, c, d, h - 1 - y, w - d, h - 1 - y);
    }
}

} // namespace

ColorChannels SplitColor(TColor color) {
    return {static_cast<int>(color & 0xFF), static_cast<int>((color >> 8) & 0xFF),
            static_cast<int>((color >> 16) & 0xFF)};
}

void BlendPixel(ICanvas& canvas, int x, int y, double backWeight, double colorWeight,
                TColor color) {
    if (!std::isfinite(backWeight) || !std::isfinite(colorWeight))
        return;
    const ColorChannels c = SplitColor(color);
    const ColorChannels p = SplitColor(canvas.Pixels(x, y));
    const auto mix = [&](int pixel, int colour) {
        const long double v = static_cast<long double>(pixel) * backWeight +
                              static_cast<long double>(colour) * colorWeight + 0.5L;
        // Clamped before the cast, which truncates like Trunc on 0..255.
        return clampChannel(v);
    };
    canvas.SetPixels(x, y, RgbColor(mix(p.Red, c.Red), mix(p.Green, c.Green), mix(p.Blue, c.Blue)));
}

void PlotSmoothPoint(ICanvas& canvas, TColor color, double x, double y) {
    if (!std::isfinite(x) || !std::isfinite(y))
        return;
    const auto fx = TryTrunc(std::floor(x));
    const auto fy = TryTrunc(std::floor(y));
    const auto cx = TryTrunc(std::ceil(x));
    const auto cy = TryTrunc(std::ceil(y));
    if (!fx || !fy || !cx || !cy)
        return; // far beyond any canvas
    if (*fx == *cx && *fy == *cy) {
        BlendPixel(canvas, *fx, *fy, 0, 1, color);
        return;
    }
    const double dx0 = x - *fx;
    const double dx1 = *cx - x;
    const double dy0 = y - *fy;
    const double dy1 = *cy - y;
    BlendPixel(canvas, *fx, *fy, dy0 + dx0, dy1 + dx1, color);
    if (*cy != *fy)
        BlendPixel(canvas, *fx, *cy, dy1 + dx0, dy0 + dx1, color);
    if (*cx != *fx) {
        BlendPixel(canvas, *cx, *fy, dy0 + dx1, dy1 + dx0, color);
        if (*cy != *fy)
            BlendPixel(canvas, *cx, *cy, dy1 + dx1, dy0 + dx0, color);
    }
}

void DrawSmoothLine(ICanvas& canvas, int x1, int y1, int x2, int y2, TColor color) {
    if (x1 == x2) {
        penLine(canvas, color, x1, y1, x2, y2);
        return;
    }
    const double dx = static_cast<double>(x2) - x1;
    const double dy = static_cast<double>(y2) - y1;
    if (std::fabs(dx) > std::fabs(dy)) {
        const double k = dy / dx;
        const double b = y1 - x1 * k;
        // A column outside the canvas gets no pixel, so the walk stays on the canvas.
        const long long first = std::max<long long>(std::min(x1, x2), 0);
        const long long last = std::min<long long>(std::max(x1, x2), canvas.Width() - 1LL);
        for (long long i = first; i <= last; ++i)
            PlotSmoothPoint(canvas, color, static_cast<double>(i), b + k * static_cast<double>(i));
    } else {
        const double k = dx / dy;
        const double b = x1 - y1 * k;
        const long long first = std::max<long long>(std::min(y1, y2), 0);
        const long long last = std::min<long long>(std::max(y1, y2), canvas.Height() - 1LL);
        for (long long j = first; j <= last; ++j)
            PlotSmoothPoint(canvas, color, b + k * static_cast<double>(j), static_cast<double>(j));
    }
}

void DrawLabel(ICanvas& canvas, int x, int y, const QString& text) {
    canvas.TextOut(x, y, text);
}

bool ApplyLineStyle(ICanvas& canvas, const QString& attributes, TColor defaultPenColor) {
    TPen& pen = canvas.Pen();
    pen.Style = TPenStyle::psSolid;
    pen.Color = defaultPenColor;
    pen.Width = 1;
    canvas.Brush().SetStyle(TBrushStyle::bsClear);
    // Every keyword is tested in this order, so "linedashdotdot" passes through psDash and
    // psDashDot before it ends as psDashDotDot.
    static const struct {
        QLatin1String keyword;
        TPenStyle style;
    } styles[] = {
        {QLatin1String("linedash"), TPenStyle::psDash},
        {QLatin1String("linedot"), TPenStyle::psDot},
        {QLatin1String("linedashdot"), TPenStyle::psDashDot},
        {QLatin1String("pointdot"), TPenStyle::psDot},
        {QLatin1String("linedashdotdot"), TPenStyle::psDashDotDot},
    };
    for (const QString& item : attributeItems(attributes)) {
        if (item.isEmpty())
            break;
        for (const auto& s : styles) {
            if (item.startsWith(s.keyword))
                pen.Style = s.style;
        }
        if (item.startsWith(QLatin1String("color"))) {
            pen.Color = TGS::ColorFromName(item);
            canvas.Font().Color = pen.Color;
        }
        if (item.startsWith(QLatin1String("linethick")) && item.size() >= 10) {
            const QChar digit = item[9];
            if (digit >= u'1' && digit <= u'9')
                pen.Width = digit.unicode() - u'0';
        }
    }
    return true;
}

void GradientFill(ICanvas* bitmap, TColor fromColor, TColor toColor, BackStyle style) {
    if (!bitmap)
        return;
    ICanvas& canvas = *bitmap;
    const int w = canvas.Width();
    const int h = canvas.Height();
    // The directions divide by the width or height; an empty surface has nothing to fill.
    if (w <= 0 || h <= 0)
        return;
    canvas.Pen().Mode = TPenMode::pmCopy;
    switch (style) {
    case BackStyle::wNone:
        canvas.Brush().SetColor(fromColor);
        canvas.FillRect({0, 0, w, h});
        break;
    case BackStyle::wLeft:
    case BackStyle::wRight: {
        // The same pixels as one vertical line per column, but drawn row-wise through a strip
        // stretched down: column after column is several times slower on a large image.
        const GradientSteps steps(fromColor, toColor, w);
        QImage strip(w, 1, QImage::Format_RGB32);
        auto* row = reinterpret_cast<QRgb*>(strip.scanLine(0));
        TColor last = 0;
        for (int x = 0; x < w; ++x) {
            const int column = style == BackStyle::wLeft ? x : w - 1 - x;
            last = steps.At(style == BackStyle::wLeft ? x : x + 1);
            row[column] = ToQColor(last).rgb();
        }
        if (h == 1) { // a bar's one-row scratch image: no painter needed
            for (int x = 0; x < w; ++x)
                canvas.SetPixels(x, 0, FromQColor(QColor(row[x])));
        } else {
            canvas.StretchDraw({0, 0, w, h}, strip);
        }
        canvas.Pen().Color = last; // as the last column's line leaves it
        break;
    }
    case BackStyle::wTop:
    case BackStyle::wBottom: {
        const GradientSteps steps(fromColor, toColor, h);
        for (int y = 0; y < h; ++y) {
            const int row = style == BackStyle::wTop ? y : h - 1 - y;
            penLine(canvas, steps.At(style == BackStyle::wTop ? y : y + 1), 0, row, w, row);
        }
        break;
    }
    case BackStyle::wLeftTop:
    case BackStyle::wLeftBottom:
    case BackStyle::wRightTop:
    case BackStyle::wRightBottom:
        diagonalFill(canvas, fromColor, toColor, style);
        break;
    case BackStyle::wCenter:
        centreFill(canvas, fromColor, toColor);
        break;
    }
}

void FillBar(ICanvas& canvas, const TRect& rect, TColor color, bool showBar3d) {
    TRect r = rect;
    if (r.Bottom == r.Top)
        r.Top -= 2;
    const long long width = static_cast<long long>(r.Right) - r.Left;
    if (showBar3d && width >= 2 && width <= INT_MAX) {
        QImage gradient(static_cast<int>(width), 1, QImage::Format_RGB32);
        {
            RasterCanvas bar(gradient);
            GradientFill(&bar, color, Colors::Black, BackStyle::wLeft);
        }
        canvas.StretchDraw(r, gradient);
        penLine(canvas, color, rect.Left, rect.Bottom, rect.Right - 1, rect.Bottom);
        return;
    }
    canvas.FillRect(r);
}

float PointSegmentDistance(int x1, int y1, int x2, int y2, int px, int py) {
    if (px < std::min(x1, x2) || px > std::max(x1, x2) || py < std::min(y1, y2) ||
        py > std::max(y1, y2))
        return FarDistance;
    if (x1 == x2)
        return static_cast<float>(std::llabs(static_cast<long long>(px) - x1));
    const float k =
        static_cast<float>((static_cast<double>(y2) - y1) / (static_cast<double>(x2) - x1));
    const float b = static_cast<float>(y1 - x1 * static_cast<double>(k));
    const long double kk = k;
    return static_cast<float>(std::fabs(px * kk - py + b) / std::sqrt(kk * kk + 1));
}

bool ClipLineToRect(int x1, int y1, int x2, int y2, const TRect& rect, int& x, int& y) {
    if (x2 == x1 || y2 == y1)
        return false;
    const float k =
        static_cast<float>((static_cast<double>(y2) - y1) / (static_cast<double>(x2) - x1));
    const float b = static_cast<float>(y1 - x1 * static_cast<double>(k));
    // Far beyond the rectangle a truncation may leave the 32-bit range; it saturates, which the
    // edge tests below then replace.
    const auto rowAt = [&](int column) {
        return saturatingTrunc(column * static_cast<double>(k) + b);
    };
    y = y2 < y1 ? rect.Top : rect.Bottom;
    x = saturatingTrunc((y - static_cast<double>(b)) / k);
    if (x < rect.Left) {
        x = rect.Left;
        y = rowAt(x);
    }
    if (x > rect.Right) {
        x = rect.Right;
        y = rowAt(x);
    }
    return true;
}

void AxisFormat(int width, int& divisor, double value) {
    divisor = 1;
    if (!std::isfinite(value))
        return;
    // Counted as the renderer writes the value: half away from zero on its 15-digit decimal.
    const qsizetype length = FloatToStrF(value, 0).size();
    if (length > width && length <= MaxAxisDigits)
        divisor = Trunc(std::pow(10.0, length - width));
}
