// Shared helpers of the pane renderer and the program object's drawing wrappers.
#include "formula/tgs_draw.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include "formula/primitives.h"
#include "platform/rastercanvas.h"

namespace tgsdraw {

// The text before "::" is split at "=" into kind and arguments; the text after "::" becomes the
// attributes. For example, the K-line record gives kind "drawkline" and arguments
// "high,low,open,close".
OutputRecord SplitRecord(const QString& record) {
    const QString sep = QStringLiteral("::");
    const QString rest = TGS::GetField(record, sep, 1);
    return {TGS::GetField(rest, QStringLiteral("="), 1),
            TGS::GetField(rest, QStringLiteral("="), 2), TGS::GetField(record, sep, 2)};
}

QString FormatValue(const QString& format, double value) {
    // One "%[width].[digits]f" directive with literal text around it ("%%" is a percent sign);
    // digits are rounded half away from zero on the decimal value, as the terminal's texts are.
    const auto literal = [](QString text) {
        return text.replace(QLatin1String("%%"), QLatin1String("%"));
    };
    qsizetype at = 0;
    // Leading "%%" pairs are stepped over, so the first real "%" starts the directive.
    while ((at = format.indexOf(u'%', at)) >= 0 && format.mid(at, 2) == QLatin1String("%%"))
        at += 2;
    // With no directive, the format is returned with each "%%" made a single "%".
    if (at < 0)
        return literal(format);
    qsizetype i = at + 1;
    int width = 0;
    // Precision defaults to 6 digits; a "." with no digits after it means 0.
    int digits = 6;
    while (i < format.size() && format[i].isDigit())
        width = width * 10 + format[i++].digitValue();
    if (i < format.size() && format[i] == u'.') {
        digits = 0;
        ++i;
        while (i < format.size() && format[i].isDigit())
            digits = digits * 10 + format[i++].digitValue();
    }
    if (i < format.size() && format[i] == u'f')
        ++i;
    // The number is padded on the left to the width and never cut. Example: "%8.2f" with 3.14159
    // gives four spaces and "3.14". Any later "%" in the tail only has "%%" collapsed.
    const QString number = FloatToStrF(value, digits).rightJustified(width, u' ');
    return literal(format.left(at)) + number + literal(format.mid(i));
}

QString FormatInts(const char* format, int a, int b) {
    // snprintf cuts text to the 64-byte buffer; the result is read as Latin-1.
    char text[64];
    std::snprintf(text, sizeof text, format, a, b);
    return QString::fromLatin1(text);
}

QString FormatInt(const char* format, int a) {
    char text[64];
    std::snprintf(text, sizeof text, format, a);
    return QString::fromLatin1(text);
}

std::optional<double> ValueAt(const Tbian* s, int b) {
    // Negative bars, such as b - 1 at bar 0, and bars past SeriesCapacity yield nothing. Callers
    // rely on this for their first bars.
    if (s == nullptr || b < 0 || b >= SeriesCapacity)
        return std::nullopt;
    const double v = s->Values[static_cast<size_t>(b)];
    if (!Finite(v))
        return std::nullopt;
    return v;
}

QImage BarGradient(int width, TColor color) {
    // At least one pixel wide and two rows high; callers stretch it over each bar's rectangle.
    QImage image(std::max(width, 1), 2, QImage::Format_RGB32);
    RasterCanvas canvas(image);
    GradientFill(&canvas, color, Colors::Black, BackStyle::wLeft);
    return image;
}

} // namespace tgsdraw

bool TGS::ApplyLineStyle(ICanvas& canvas, const QString& attributes) {
    return ::ApplyLineStyle(canvas, attributes, DefaultPenColor);
}

// Passes the program's 3-D setting, so every bar fill follows ShowBar3d.
void TGS::FillBar(ICanvas& canvas, const TRect& rect, TColor color) {
    ::FillBar(canvas, rect, color, ShowBar3d);
}

QString TGS::PeriodName(int zhouQi) {
    static const std::array<QString, 9> names = {
        QStringLiteral("1分钟"),  QStringLiteral("5分钟"),  QStringLiteral("15分钟"),
        QStringLiteral("30分钟"), QStringLiteral("60分钟"), QStringLiteral("240分钟"),
        QStringLiteral("日线"),   QStringLiteral("周线"),   QStringLiteral("月线")};
    // Period numbers 1 to 9 index names[0] to names[8]; any other number gives an empty string.
    return zhouQi >= 1 && zhouQi <= 9 ? names[static_cast<size_t>(zhouQi - 1)] : QString();
}
