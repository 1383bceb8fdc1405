// The output layer of a pane: lines, sticks, candles, icons, texts, tower and reversal bars,
// and the signal marks of a K-line pane.
#include "formula/tgs_draw.h"

#include <algorithm>
#include <exception>
#include <functional>

#include "formula/iconsource.h"
#include "formula/primitives.h"

namespace tgsdraw {

namespace {

struct Segment {
    int x0, y0, x1, y1;
};

// Dispatches one record by kind to its handler. The handlers share the pass's scale and its
// scratch pictures, so a record can overwrite pictures another record left.
class OutputPainter {
public:
    explicit OutputPainter(DrawPass& pass) : p(pass), gs(pass.gs), c(pass.canvas) {}

    void Draw(const OutputRecord& r);

private:
    const Tbian* series(const QString& name) const { return gs.FindSeries(name); }

    // A polyline through the bar middles (x from `base`): `value` gives each bar's value or
    // nothing for a gap; `segment` draws one piece ending at bar b.
    void polyline(int base, const std::function<std::optional<double>(int)>& value,
                  const std::function<void(int b, const Segment&)>& segment);
    void smoothOrPen(const Segment& s, TColor colour);

    void syline(const OutputRecord& r);
    void partline(const OutputRecord& r);
    void fspartline(const OutputRecord& r);
    void drawicon(const OutputRecord& r);
    void drawtext(const OutputRecord& r);
    void stickline(const OutputRecord& r);
    void volstick(const OutputRecord& r);
    void colorstick(const OutputRecord& r);
    void drawkline(const OutputRecord& r) { DrawKLineRecord(p, r); }
    void btx(const OutputRecord& r) { DrawTowerRecord(p, r); }
    void twr(const OutputRecord& r) { DrawReversalRecord(p, r); }

    DrawPass& p;
    TGS& gs;
    ICanvas& c;
};

// The segment callback gets the bar at the segment's end. A gap clears the previous point, so the
// line restarts with a MoveTo at the next value. Each x is the bar's column from base plus half a
// bar width.
void OutputPainter::polyline(int base, const std::function<std::optional<double>(int)>& value,
                             const std::function<void(int, const Segment&)>& segment) {
    std::optional<QPoint> previous;
    for (int b = p.first; b < p.last; ++b) {
        const auto v = value(b);
        if (!v) {
            previous.reset();
            continue;
        }
        const QPoint point(p.Column(b, base) + Trunc(p.barWidth / 2), p.Row(*v));
        if (previous && b > p.first)
            segment(b, {previous->x(), previous->y(), point.x(), point.y()});
        else
            c.MoveTo(point.x(), point.y());
        previous = point;
    }
}

// The smooth path draws on its own and then moves the canvas pen to the segment end. The plain
// path moves only when the pen is not already at the segment start, so consecutive segments join
// into one stroke.
void OutputPainter::smoothOrPen(const Segment& s, TColor colour) {
    if (gs.High) {
        DrawSmoothLine(c, s.x0, s.y0, s.x1, s.y1, colour);
        c.MoveTo(s.x1, s.y1);
        return;
    }
    c.Pen().Color = colour;
    if (c.PenPos() != QPoint(s.x0, s.y0))
        c.MoveTo(s.x0, s.y0);
    c.LineTo(s.x1, s.y1);
}

void OutputPainter::syline(const OutputRecord& r) {
    // The attributes set the pen, and the colour is read back from it for every segment.
    gs.ApplyLineStyle(c, r.Attributes);
    const TColor colour = c.Pen().Color;
    const auto draw = [&](int, const Segment& s) { smoothOrPen(s, colour); };
    // A named series is drawn with entries equal to MissingValue as gaps. Otherwise a finite
    // number gives a horizontal line across the view.
    if (const Tbian* s = series(r.Arg(1))) {
        polyline(
            p.origin,
            [&](int b) -> std::optional<double> {
                const auto v = ValueAt(s, b);
                return v && *v != MissingValue ? v : std::nullopt;
            },
            draw);
        return;
    }
    double number = 0;
    if (gs.TryGetNumber(r.Arg(1), number) && Finite(number))
        polyline(
            p.origin, [&](int) { return std::optional<double>(number); }, draw);
}

void OutputPainter::partline(const OutputRecord& r) {
    gs.ApplyLineStyle(c, r.Attributes);
    const Tbian* price = series(r.Arg(1));
    const Tbian* cond1 = series(r.Arg(2));
    const Tbian* cond2 = series(r.Arg(4));
    if (!price || !cond1 || !cond2)
        return;
    const TColor colour1 = TGS::ColorFromName(r.Arg(3));
    const TColor colour2 = TGS::ColorFromName(r.Arg(5));
    // A missing or non-finite value compares unequal to 1.0, so it counts as false.
    const auto isOne = [](const Tbian* s, int b) { return ValueAt(s, b) == 1.0; };
    polyline(
        p.origin, [&](int b) { return ValueAt(price, b); },
        [&](int b, const Segment& s) {
            // In smooth mode each true condition draws its own segment, with colour2 drawn over
            // colour1. Where neither holds, nothing is drawn, but the pen still moves on.
            if (gs.High) {
                if (isOne(cond1, b))
                    smoothOrPen(s, colour1);
                if (isOne(cond2, b))
                    smoothOrPen(s, colour2);
                c.MoveTo(s.x1, s.y1);
                return;
            }
            // Where neither condition holds the line goes on in the last colour.
            if (isOne(cond1, b))
                c.Pen().Color = colour1;
            // When both conditions hold, the second colour wins.
            if (isOne(cond2, b))
                c.Pen().Color = colour2;
            smoothOrPen(s, c.Pen().Color);
        });
}

void OutputPainter::fspartline(const OutputRecord& r) {
    const Tbian* price = series(r.Arg(1));
    if (!price)
        return;
    const TColor rising = TGS::ColorFromName(r.Arg(2));
    const TColor falling = TGS::ColorFromName(r.Arg(3));
    // The columns start after the left strip on every pane, K-line panes included.
    polyline(
        p.leftStrip, [&](int b) { return ValueAt(price, b); },
        [&](int b, const Segment& s) {
            // The rising colour is used only when the previous value is finite and strictly lower;
            // equal or missing values take the falling colour.
            const auto before = ValueAt(price, b - 1);
            const auto now = ValueAt(price, b);
            smoothOrPen(s, before && now && *before < *now ? rising : falling);
        });
}

// Argument 3 counts icons from 1, so icon 1 is picture 0. Each picture is drawn with its top-left
// corner at the bar's left column and the value's row.
void OutputPainter::drawicon(const OutputRecord& r) {
    const Tbian* cond = series(r.Arg(1));
    const Tbian* price = series(r.Arg(2));
    if (!cond || !price)
        return;
    // A picture that cannot be had leaves the scratch picture as it was.
    if (const auto number = TryStrToInt(r.Arg(3))) {
        QImage icon = IconImage(*number - 1);
        if (!icon.isNull())
            p.scratchA = icon;
    }
    if (p.scratchA.isNull())
        return;
    for (int b = p.first; b < p.last; ++b) {
        const auto v = ValueAt(price, b);
        if (ValueAt(cond, b) == 1.0 && v)
            c.Draw(p.X(b), p.Row(*v), p.scratchA);
    }
}

void OutputPainter::drawtext(const OutputRecord& r) {
    const Tbian* cond = series(r.Arg(1));
    const Tbian* price = series(r.Arg(2));
    if (!cond || !price)
        return;
    const QString text = r.Arg(3);
    c.Font().Color = TGS::ColorFromName(r.Arg(4));
    const int width = c.TextWidth(text);
    for (int b = p.first; b < p.last; ++b) {
        const auto v = ValueAt(price, b);
        if (ValueAt(cond, b) != 1.0 || !v)
            continue;
        // Time-share text starts at the bar's left column. K-line text is centred on the bar, with
        // its column counted from 0 rather than origin.
        const int x = gs.TimeShare
                          ? p.X(b)
                          : Trunc((b - p.first) * p.barWidth + p.drawnWidth / 2 - width / 2.0);
        c.TextOut(x, p.Row(*v), text);
    }
}

void OutputPainter::stickline(const OutputRecord& r) {
    const Tbian* cond = series(r.Arg(1));
    const Tbian* price1 = series(r.Arg(2));
    const Tbian* price2 = series(r.Arg(3));
    if (!cond || !price1 || !price2)
        return;
    const auto width = TryStrToFloat(r.Arg(4));
    const auto hollow = TryStrToInt(r.Arg(5));
    if (!width || !hollow)
        return; // a record whose width or flag is no number is skipped
    // A width between 0 and 2 is a fraction of the bar width, halved: 1.5 with an 8-pixel bar
    // gives 6 pixels. A width of 0 or less gives 1 pixel, and 2 or more is taken as pixels.
    double w = *width;
    if (w > 0 && w < 2)
        w = p.barWidth * w / 2;
    else if (w <= 0)
        w = 1;
    const QString colourText = r.Arg(6);
    const TColor colour =
        TGS::ColorFromName(colourText.isEmpty() ? QStringLiteral("colorred") : colourText);
    for (int b = p.first; b < p.last; ++b) {
        const auto on = ValueAt(cond, b);
        const auto v1 = ValueAt(price1, b);
        const auto v2 = ValueAt(price2, b);
        // Any finite nonzero condition draws, unlike drawicon and drawtext, which need exactly 1.
        if (!on || *on == 0 || !v1 || !v2)
            continue;
        const int y1 = p.Row(*v1);
        int y2 = p.Row(*v2);
        // Equal rows are widened one pixel downwards. Pixel throws if that passes the 32-bit
        // range, which skips the record.
        if (y1 == y2)
            y2 = Pixel(y2 + 1LL);
        c.Pen().Color = colour;
        // A hollow flag of 0 fills the stick with its colour; any other value draws only the
        // outline.
        if (*hollow == 0)
            c.Brush().SetColor(colour);
        else
            c.Brush().SetStyle(TBrushStyle::bsClear);
        const int x = p.X(b);
        c.Rectangle(x, y1, Pixel(static_cast<long long>(x) + Trunc(w)), y2);
    }
}

void OutputPainter::volstick(const OutputRecord& r) {
    const Tbian* volume = series(r.Arg(1));
    const Tbian* s2 = series(r.Arg(2));
    const Tbian* s3 = series(r.Arg(3));
    if (!volume || !s2 || !s3)
        return;
    const TColor colourA = TGS::ColorFromName(r.Arg(4));
    const TColor colourB = TGS::ColorFromName(r.Arg(5));
    // Gradients are built whenever the bar is at least 2 pixels wide, but they are used only when
    // the 3-D setting is on.
    const bool gradient = p.drawnWidth >= 2;
    if (gradient) {
        p.scratchA = BarGradient(p.DrawnWidth(), colourA);
        p.scratchB = BarGradient(p.DrawnWidth(), colourB);
    }
    const int bottom = p.H - p.bottom;
    for (int b = p.first; b < p.last; ++b) {
        const auto v = ValueAt(volume, b);
        if (!v)
            continue;
        // The first colour is used when series 3 is above series 2; a missing value counts as 0.
        const bool a = ValueAt(s3, b).value_or(0) > ValueAt(s2, b).value_or(0);
        const TColor colour = a ? colourA : colourB;
        const int x = p.X(b);
        const int y = p.Row(*v);
        // A bar narrower than one pixel is drawn as a vertical line from the value down to the
        // plot's bottom edge.
        if (p.barWidth < 1) {
            c.Pen().Color = colour;
            c.MoveTo(x, y);
            c.LineTo(x, bottom);
        } else if (gs.ShowBar3d && gradient) {
            c.StretchDraw({x, y, x + p.DrawnWidth(), bottom}, a ? p.scratchA : p.scratchB);
        } else {
            c.Brush().SetColor(colour);
            c.FillRect({x, y, Trunc(x + p.drawnWidth), bottom});
        }
    }
}

void OutputPainter::colorstick(const OutputRecord& r) {
    const Tbian* value = series(r.Arg(1));
    if (!value)
        return;
    const TColor positive = TGS::ColorFromName(r.Arg(2));
    const TColor other = TGS::ColorFromName(r.Arg(3));
    // Under 2 pixels there is no gradient to stretch: plain sticks instead.
    const bool gradient = gs.ShowBar3d && p.drawnWidth >= 2;
    if (gradient) {
        p.scratchA = BarGradient(p.DrawnWidth(), positive);
        p.scratchB = BarGradient(p.DrawnWidth(), other);
    }
    // The zero line runs from leftStrip to innerW on a time-share pane, and from 0 to innerW -
    // leftStrip on a K-line pane.
    const int y0 = p.Row(0);
    c.Pen().Color = Colors::White;
    if (gs.TimeShare) {
        c.MoveTo(p.leftStrip, y0);
        c.LineTo(p.innerW, y0);
    } else {
        c.MoveTo(0, y0);
        c.LineTo(p.innerW - p.leftStrip, y0);
    }
    for (int b = p.first; b < p.last; ++b) {
        const auto v = ValueAt(value, b);
        if (!v)
            continue;
        const int x = p.X(b);
        const int y = p.Row(*v);
        if (gradient) {
            // Positive values use the first picture; zero and negative values use the second. The
            // stick spans from the value row to the zero row.
            c.StretchDraw({x, y, x + p.DrawnWidth(), y0}, *v > 0 ? p.scratchA : p.scratchB);
            continue;
        }
        const int m = x + Trunc(p.drawnWidth / 2);
        c.Pen().Color = *v > 0 ? positive : other;
        c.MoveTo(m, y);
        c.LineTo(m, y0);
    }
}

void OutputPainter::Draw(const OutputRecord& r) {
    // Pen and brush are reset before every record, so one record's style does not carry into the
    // next.
    c.Pen().Style = TPenStyle::psSolid;
    c.Pen().Width = 1;
    c.Brush().SetStyle(TBrushStyle::bsClear);
    using Handler = void (OutputPainter::*)(const OutputRecord&);
    static const struct {
        QLatin1String kind;
        Handler handler;
    } kinds[] = {
        {QLatin1String("syline"), &OutputPainter::syline},
        {QLatin1String("partline"), &OutputPainter::partline},
        {QLatin1String("fspartline"), &OutputPainter::fspartline},
        {QLatin1String("drawicon"), &OutputPainter::drawicon},
        {QLatin1String("drawtext"), &OutputPainter::drawtext},
        {QLatin1String("stickline"), &OutputPainter::stickline},
        {QLatin1String("volstick"), &OutputPainter::volstick},
        {QLatin1String("colorstick"), &OutputPainter::colorstick},
        {QLatin1String("drawkline"), &OutputPainter::drawkline},
        {QLatin1String("btx"), &OutputPainter::btx},
        {QLatin1String("twr"), &OutputPainter::twr},
    };
    // The kind must match exactly; a record of any other kind draws nothing.
    for (const auto& k : kinds) {
        if (r.Kind == k.kind) {
            (this->*k.handler)(r);
            return;
        }
    }
}

} // namespace

void DrawOutputs(DrawPass& pass, bool onlyFirst) {
    OutputPainter painter(pass);
    const StringList& outputs = pass.gs.OutputList;
    // With onlyFirst set, at most one record is drawn; an empty list draws none.
    const int count = onlyFirst ? std::min(outputs.Count(), 1) : outputs.Count();
    for (int i = 0; i < count; ++i) {
        // A record that cannot be drawn (a value beyond the pixel range, say) is skipped; the
        // others still draw.
        try {
            // Any std::exception thrown while drawing ends only that record. Whatever it drew
            // before the throw stays on the canvas.
            painter.Draw(SplitRecord(outputs[i]));
        } catch (const std::exception&) {
        }
    }
}

} // namespace tgsdraw
