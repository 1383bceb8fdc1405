// Draws the terminal's window pictures: a dark navy ground, gold accents, light glyphs.
// Usage: talvero_artwork <folder> <name>...; writes <folder>/<name>.png for each name.

#include <cmath>
#include <cstdio>
#include <functional>
#include <map>

#include <QDir>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

namespace {

// Navy pair for gradient grounds, gold for accents and rules, kGlyph for glyph strokes, kRise for
// candles closing at or above open and kFall for the rest.
const QColor kNavyTop(0x10, 0x22, 0x3C);
const QColor kNavyBottom(0x04, 0x0A, 0x16);
const QColor kGold(0xD9, 0xA4, 0x41);
const QColor kGoldLight(0xF3, 0xD3, 0x8C);
const QColor kGlyph(0xE6, 0xEA, 0xF0);
const QColor kRise(0xE0, 0x4B, 0x4B);
const QColor kFall(0x2E, 0xB8, 0x72);

// Every picture starts fully transparent, so unpainted pixels stay see-through in the saved PNG.
QImage Blank(int w, int h) {
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

void Ground(QPainter& p, const QRect& r, const QColor& top = kNavyTop,
            const QColor& bottom = kNavyBottom) {
    // The gradient runs from the top edge to the bottom edge, so colour changes only vertically.
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, top);
    g.setColorAt(1, bottom);
    p.fillRect(r, g);
}

// The brand mark: a gold rounded square holding a rising bar pattern.
void BrandMark(QPainter& p, const QRectF& r) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(r.topLeft(), r.bottomRight());
    g.setColorAt(0, kGoldLight);
    g.setColorAt(1, kGold);
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    // The corner radius is a fifth of the width.
    p.drawRoundedRect(r, r.width() * 0.2, r.width() * 0.2);
    p.setBrush(kNavyBottom);
    // The width is split into seven columns, and bars fill columns 1, 3 and 5. Their heights are
    // 25%, 43% and 61% of the square, each ending 15% above its bottom. For a 32-wide mark, w is
    // about 4.57.
    const double w = r.width() / 7;
    for (int i = 0; i < 3; ++i) {
        const double h = r.height() * (0.25 + 0.18 * i);
        p.drawRect(QRectF(r.left() + w * (1 + 2 * i), r.bottom() - r.height() * 0.15 - h, w, h));
    }
    p.restore();
}

void Wordmark(QPainter& p, const QRectF& r, int pixelSize, const QColor& colour,
              int flags = Qt::AlignLeft | Qt::AlignVCenter) {
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(pixelSize);
    font.setBold(true);
    // 112% letter spacing spreads the wordmark wider than the font's normal advance.
    font.setLetterSpacing(QFont::PercentageSpacing, 112);
    p.setFont(font);
    p.setPen(colour);
    p.drawText(r, flags, QStringLiteral("TALVERO"));
}

// Faint grid and a candlestick run across the lower part of `r`.
void ChartDecor(QPainter& p, const QRect& r, int count, double alpha) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    QColor grid(0x3A, 0x5A, 0x80);
    grid.setAlphaF(0.25 * alpha);
    p.setPen(QPen(grid, 1));
    // Grid lines repeat every 48 pixels in both directions, at the given alpha scale.
    for (int x = r.left(); x < r.right(); x += 48)
        p.drawLine(x, r.top(), x, r.bottom());
    for (int y = r.top(); y < r.bottom(); y += 48)
        p.drawLine(r.left(), y, r.right(), y);
    // Each candle gets an equal slot and is centred in it at step*(i+0.5), with a body 60% of the
    // slot wide.
    const double step = double(r.width()) / count;
    // Price is in units of half of r's height: y maps 0 to r's bottom and 1 to its middle. The sin
    // and cos terms give the same candles on every run.
    double price = 0.45;
    QPainterPath trend;
    for (int i = 0; i < count; ++i) {
        const double open = price + 0.02 * std::cos(i * 2.3);
        price += 0.09 * std::sin(i * 0.7) + 0.01;
        const double close = price;
        const double hi = std::max(open, close) + 0.025 + 0.02 * std::abs(std::sin(i * 1.7));
        const double lo = std::min(open, close) - 0.025 - 0.02 * std::abs(std::cos(i * 1.3));
        auto y = [&](double v) { return r.bottom() - v * r.height() * 0.5; };
        QColor c = close >= open ? kRise : kFall;
        c.setAlphaF(0.7 * alpha);
        const double x = r.left() + step * (i + 0.5);
        p.setPen(QPen(c, 1));
        p.drawLine(QPointF(x, y(hi)), QPointF(x, y(lo)));
        // The body is at least one pixel high, so a candle with open equal to close still shows.
        p.fillRect(QRectF(x - step * 0.3, y(std::max(open, close)), step * 0.6,
                          std::max(1.0, std::abs(y(open) - y(close)))),
                   c);
        // The gold trend line joins each candle's body midpoint.
        if (i == 0)
            trend.moveTo(x, y((open + close) / 2));
        else
            trend.lineTo(x, y((open + close) / 2));
    }
    QColor line = kGold;
    line.setAlphaF(0.5 * alpha);
    p.setPen(QPen(line, 2));
    p.setBrush(Qt::NoBrush);
    p.drawPath(trend);
    p.restore();
}

QImage LoginBack() {
    // Shown centred and unscaled: the card in the middle lines up with the login controls.
    QImage image = Blank(1600, 900);
    QPainter p(&image);
    Ground(p, image.rect());
    // The glow is centred just above the image centre and fades to transparent at radius 700.
    QRadialGradient glow(800, 420, 700);
    glow.setColorAt(0, QColor(0x1E, 0x3C, 0x64, 160));
    glow.setColorAt(1, QColor(0, 0, 0, 0));
    p.fillRect(image.rect(), glow);
    ChartDecor(p, QRect(0, 400, 1600, 290), 60, 0.6);
    p.setRenderHint(QPainter::Antialiasing);
    // The card is 380x320, centred on the image centre (800,450), so its top-left is (610,290).
    const QRectF card(800 - 190, 450 - 160, 380, 320);
    p.setPen(QPen(QColor(0xD9, 0xA4, 0x41, 200), 1.2));
    p.setBrush(QColor(0x08, 0x12, 0x22, 225));
    p.drawRoundedRect(card, 10, 10);
    BrandMark(p, QRectF(card.left() + 30, card.top() + 18, 32, 32));
    Wordmark(p, QRectF(card.left() + 74, card.top() + 14, 260, 40), 22, kGoldLight);
    p.setPen(QPen(QColor(0xD9, 0xA4, 0x41, 90), 1));
    p.drawLine(QPointF(card.left() + 30, card.top() + 60),
               QPointF(card.right() - 30, card.top() + 60));
    return image;
}

QImage Splash() {
    QImage image = Blank(777, 503);
    QPainter p(&image);
    Ground(p, image.rect());
    ChartDecor(p, QRect(0, 230, 777, 273), 36, 1.0);
    BrandMark(p, QRectF(70, 110, 72, 72));
    Wordmark(p, QRectF(160, 104, 560, 84), 62, kGoldLight);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(16);
    p.setFont(font);
    p.setPen(kGlyph);
    p.drawText(QRectF(164, 188, 560, 28), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("Market analysis terminal"));
    // A 4-pixel gold band runs along the top edge.
    p.fillRect(QRect(0, 0, 777, 4), kGold);
    return image;
}

// A strip to be stretched sideways: a gradient with a thin gold rule at row `ruleRow`.
QImage Strip(int height, const QColor& top, const QColor& bottom, int ruleRow) {
    QImage image = Blank(64, height);
    QPainter p(&image);
    Ground(p, image.rect(), top, bottom);
    p.fillRect(QRect(0, ruleRow, 64, 1), QColor(0xD9, 0xA4, 0x41, 140));
    return image;
}

QImage TitleStrip() {
    // The rule falls on the last row (34) of the 35-high strip. NavRow uses row 56 of 57, and
    // BottomBar uses row 0.
    return Strip(35, QColor(0x18, 0x30, 0x50), QColor(0x0A, 0x16, 0x28), 34);
}

QImage TitleLogo() {
    QImage image = Blank(240, 35);
    QPainter p(&image);
    BrandMark(p, QRectF(6, 6, 23, 23));
    Wordmark(p, QRectF(38, 0, 200, 35), 17, kGoldLight);
    return image;
}

// The application icon: the brand mark alone.
QImage AppIcon() {
    QImage image = Blank(32, 32);
    QPainter p(&image);
    BrandMark(p, QRectF(1, 1, 30, 30));
    return image;
}

// The stroke width is size/8 but at least 1.4: 1.5 at size 12, 1.875 at 15, 2.5 at 20.
QImage Glyph(int size, const std::function<void(QPainter&, double)>& draw) {
    QImage image = Blank(size, size);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(kGlyph, std::max(1.4, size / 8.0), Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    draw(p, size);
    return image;
}

// m is the margin from each edge; the two diagonals cross at the centre.
void Cross(QPainter& p, double s, double m) {
    p.drawLine(QPointF(m, m), QPointF(s - m, s - m));
    p.drawLine(QPointF(s - m, m), QPointF(m, s - m));
}

QImage LoginClose() {
    return Glyph(20, [](QPainter& p, double s) {
        // This glyph replaces Glyph's default pen with a faint gold disc and a fixed 2-pixel cross
        // 6 pixels in.
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0xD9, 0xA4, 0x41, 60));
        p.drawEllipse(QRectF(0.5, 0.5, s - 1, s - 1));
        p.setPen(QPen(kGlyph, 2, Qt::SolidLine, Qt::RoundCap));
        Cross(p, s, 6);
    });
}

QImage Tab(bool on) {
    QImage image = Blank(90, 28);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    // The shape is 34 high in a 28-high image, so its lower corners are clipped and only the top
    // corners show rounded.
    path.addRoundedRect(QRectF(0.5, 0.5, 89, 34), 5, 5);
    if (on) {
        QLinearGradient g(0, 0, 0, 28);
        g.setColorAt(0, QColor(0x2A, 0x46, 0x6C));
        g.setColorAt(1, QColor(0x12, 0x22, 0x38));
        p.fillPath(path, g);
        // The active tab gets a gold line along its top, inset 6 pixels on each side.
        p.fillRect(QRectF(6, 0, 78, 2), kGold);
    } else {
        p.fillPath(path, QColor(0x0C, 0x16, 0x26));
        p.setPen(QColor(0x2A, 0x3C, 0x58));
        p.drawPath(path);
    }
    return image;
}

QImage GroupOn() {
    QImage image = Blank(107, 30);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, 0, 30);
    g.setColorAt(0, QColor(0xD9, 0xA4, 0x41, 200));
    g.setColorAt(1, QColor(0x9A, 0x6E, 0x1E, 200));
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    // The shape starts at y 2.5, leaving the top two rows transparent.
    p.drawRoundedRect(QRectF(0.5, 2.5, 106, 27), 6, 6);
    return image;
}

QImage ItemBack() {
    QImage image = Blank(115, 43);
    QPainter p(&image);
    Ground(p, image.rect(), QColor(0x14, 0x26, 0x40), QColor(0x0B, 0x17, 0x2A));
    // A 1-pixel divider sits in the last column, rows 10 to 32.
    p.fillRect(QRect(114, 10, 1, 23), QColor(0x3A, 0x52, 0x72));
    return image;
}

QImage MiniOverlay() {
    return Glyph(18, [](QPainter& p, double s) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0xD9, 0xA4, 0x41, 170));
        p.drawRoundedRect(QRectF(0.5, 0.5, s - 1, s - 1), 3, 3);
        p.setPen(QPen(kNavyBottom, 1.6, Qt::SolidLine, Qt::RoundCap));
        // Three bars at y 5.5, 9 and 12.5 span the square minus 4.5 on each side.
        for (int i = 0; i < 3; ++i)
            p.drawLine(QPointF(4.5, 5.5 + 3.5 * i), QPointF(s - 4.5, 5.5 + 3.5 * i));
    });
}

QImage NavRow() {
    return Strip(57, QColor(0x14, 0x26, 0x40), QColor(0x0B, 0x17, 0x2A), 56);
}

QImage BottomBar() {
    return Strip(26, QColor(0x10, 0x1E, 0x34), QColor(0x06, 0x0E, 0x1C), 0);
}

QImage Border() {
    QImage image = Blank(3, 3);
    // An opaque fill replaces the transparent start, giving a solid 3x3 tile.
    image.fill(QColor(0x5A, 0x46, 0x1E));
    return image;
}

QImage PkMenu() {
    QImage image = Blank(200, 184);
    QPainter p(&image);
    Ground(p, image.rect());
    p.setPen(QPen(kGold, 1));
    // The half-pixel offset puts the 1-pixel frame exactly on the outer pixel rows and columns.
    p.drawRect(QRectF(0.5, 0.5, 199, 183));
    ChartDecor(p, QRect(8, 40, 184, 136), 14, 0.9);
    BrandMark(p, QRectF(10, 10, 20, 20));
    return image;
}

} // namespace

int main(int argc, char** argv) {
    // The application object must exist before fonts and text drawing are used.
    QGuiApplication app(argc, argv);
    // Exit code 2 means bad usage; code 1 means an unknown name or a failed write.
    if (argc < 3) {
        std::fprintf(stderr, "usage: talvero_artwork <folder> <name>...\n");
        return 2;
    }
    // Each name maps to a function that draws its picture on demand; web_head reuses TitleStrip.
    const std::map<QString, std::function<QImage()>> pictures = {
        {QStringLiteral("login_back"), LoginBack},
        {QStringLiteral("splash"), Splash},
        {QStringLiteral("title_strip"), TitleStrip},
        {QStringLiteral("title_logo"), TitleLogo},
        {QStringLiteral("app_icon"), AppIcon},
        {QStringLiteral("nav_row"), NavRow},
        {QStringLiteral("win_min"),
         [] {
             return Glyph(12, [](QPainter& p, double s) {
                 p.drawLine(QPointF(2, s - 3), QPointF(s - 2, s - 3));
             });
         }},
        {QStringLiteral("win_max"),
         [] {
             return Glyph(12,
                          [](QPainter& p, double s) { p.drawRect(QRectF(2, 2, s - 4, s - 4)); });
         }},
        {QStringLiteral("win_close"),
         [] { return Glyph(15, [](QPainter& p, double s) { Cross(p, s, 3); }); }},
        {QStringLiteral("login_close"), LoginClose},
        {QStringLiteral("group_on"), GroupOn},
        {QStringLiteral("item_back"), ItemBack},
        {QStringLiteral("tab_on"), [] { return Tab(true); }},
        {QStringLiteral("tab_off"), [] { return Tab(false); }},
        {QStringLiteral("mini_overlay"), MiniOverlay},
        {QStringLiteral("bottom_bar"), BottomBar},
        {QStringLiteral("border"), Border},
        {QStringLiteral("web_head"), TitleStrip},
        {QStringLiteral("web_back"),
         [] {
             return Glyph(20, [](QPainter& p, double s) {
                 p.drawLine(QPointF(s * 0.6, 4), QPointF(s * 0.3, s / 2));
                 p.drawLine(QPointF(s * 0.3, s / 2), QPointF(s * 0.6, s - 4));
             });
         }},
        {QStringLiteral("web_close"),
         [] { return Glyph(20, [](QPainter& p, double s) { Cross(p, s, 5); }); }},
        {QStringLiteral("pk_menu"), PkMenu},
    };
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    // Names are handled in argument order, and the first unknown name or failed save stops the
    // run, with earlier pictures already written.
    for (int i = 2; i < argc; ++i) {
        const QString name = QString::fromLocal8Bit(argv[i]);
        const auto found = pictures.find(name);
        if (found == pictures.end()) {
            std::fprintf(stderr, "unknown picture %s\n", argv[i]);
            return 1;
        }
        // The image format comes from the .png suffix, and the file is named after the argument.
        if (!found->second().save(folder.filePath(name + QStringLiteral(".png")))) {
            std::fprintf(stderr, "cannot write %s\n", argv[i]);
            return 1;
        }
    }
    return 0;
}
