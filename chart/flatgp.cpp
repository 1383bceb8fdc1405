/*
 * Implements a self-painted flat button and the gradient fill it uses. Every paint goes through
 * Render, which builds the whole face in an image: background or the parent's background, picture,
 * gradient strip, edges and caption. paintEvent then copies that image onto the widget. Hover uses
 * process-wide state: one QTimer for all buttons, a weak pointer to the lit button that owns it,
 * and a count of live buttons, so the timer is created with the first button and deleted with the
 * last. TrackHover hands the timer from the old lit button to the new one, and each tick turns the
 * owner off once the pointer has left it.
 */
#include "chart/flatgp.h"

#include <algorithm>
#include <array>

#include <QApplication>
#include <QCursor>
#include <QDialog>
#include <QFocusEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QTimer>

#include "platform/delphi.h"
#include "platform/messagesink.h"

namespace {

// Size of a new button.
constexpr int kDefaultWidth = 185;
constexpr int kDefaultHeight = 41;

// The timer shared by all flat buttons, the button that owns it and the count of live buttons
// (the timer goes with the last one).
struct HoverShared {
    // Null while no button exists.
    QTimer* Timer = nullptr;
    // QPointer clears itself when the owner is destroyed, so HoverButton never returns a dead
    // button.
    QPointer<TFlatGP> Button;
    int Count = 0;
    TFlatGP::PointerProbe Probe;
};

HoverShared& shared() {
    static HoverShared s;
    return s;
}

QWidget* controlUnderPointer() {
    // Uses the installed test function when set, otherwise the widget under the real cursor
    // position.
    const auto& probe = shared().Probe.ControlUnderPointer;
    return probe ? probe() : QApplication::widgetAt(QCursor::pos());
}

bool applicationActive() {
    const auto& probe = shared().Probe.ApplicationActive;
    return probe ? probe() : QApplication::activeWindow() != nullptr;
}

// The value t steps away from `from`, clamped to 0..255 so rounding cannot overshoot. Example:
// from 200 to 100 over n = 50 gives step 2.0, and t = 10 gives 180.
int channel(int from, float step, int t) {
    return std::clamp(Round(from - t * static_cast<double>(step)), 0, 255);
}

} // namespace

void FillGradientStrip(QImage& image, TColor from, TColor to, TFlatX direction) {
    const int w = image.width();
    const int h = image.height();
    // An empty image returns before n could be zero in the step division.
    if (w <= 0 || h <= 0)
        return;
    const bool across = direction == TFlatX::FxLeft || direction == TFlatX::FxRight;
    const int n = across ? w : h;
    const std::array<int, 3> f{RedOf(from), GreenOf(from), BlueOf(from)};
    const std::array<int, 3> t{RedOf(to), GreenOf(to), BlueOf(to)};
    std::array<float, 3> step{};
    for (size_t i = 0; i < 3; ++i)
        step[i] = static_cast<float>(f[i] - t[i]) / static_cast<float>(n);
    const auto colourAt = [&](int k) {
        return QColor(channel(f[0], step[0], k), channel(f[1], step[1], k),
                      channel(f[2], step[2], k));
    };
    QPainter p(&image);
    switch (direction) {
    case TFlatX::FxLeft:
        for (int x = 0; x < w; ++x)
            p.fillRect(x, 0, 1, h, colourAt(x));
        break;
    case TFlatX::FxTop:
        for (int y = 0; y < h; ++y)
            p.fillRect(0, y, w, 1, colourAt(y));
        break;
    case TFlatX::FxRight:
        // k counts from 1 at the right edge up to w at the left. With w = 4, columns 3, 2, 1 and 0
        // get k = 1, 2, 3 and 4, and k = 4 gives exactly `to`.
        for (int x = w - 1; x >= 0; --x)
            p.fillRect(x, 0, 1, h, colourAt(w - x));
        break;
    case TFlatX::FxBottom:
        for (int y = h - 1; y >= 0; --y)
            p.fillRect(0, y, w, 1, colourAt(h - y));
        break;
    }
}

TFlatGP::TFlatGP(QWidget* parent) : QWidget(parent) {
    HoverShared& s = shared();
    if (s.Timer == nullptr) {
        // The timer has no parent because it belongs to the shared state, not to any one button,
        // so it outlives the button that made it.
        s.Timer = new QTimer();
        s.Timer->setInterval(HoverTimerMs);
    }
    ++s.Count;
    setGeometry(0, 0, kDefaultWidth, kDefaultHeight);
    // Needed so mouseMoveEvent arrives without a mouse button held, which is what starts hover
    // tracking.
    setMouseTracking(true);
    // Render fills the whole face, so Qt need not erase the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // The unlit face starts as the palette's button colour.
    m_color = FromQColor(palette().color(QPalette::Button));
}

TFlatGP::~TFlatGP() {
    // Releasing first, while the timer still exists, disconnects it from this button before the
    // last button can delete it.
    releaseHoverTimer();
    HoverShared& s = shared();
    if (--s.Count == 0) {
        delete s.Timer;
        s.Timer = nullptr;
    }
}

TFlatGP::PointerProbe TFlatGP::SetPointerProbe(PointerProbe probe) {
    // Returns the old probe so a test can put it back.
    PointerProbe previous = std::move(shared().Probe);
    shared().Probe = std::move(probe);
    return previous;
}

TFlatGP* TFlatGP::HoverButton() {
    return shared().Button.data();
}

bool TFlatGP::HoverTimerActive() {
    return shared().Timer != nullptr && shared().Timer->isActive();
}

void TFlatGP::SetGlyph(const QImage& picture) {
    m_glyph = picture;
    update();
}

void TFlatGP::SetStretch(bool value) {
    m_stretch = value;
    update();
}

void TFlatGP::SetEdgeBorders(EdgeBorders value) {
    m_edges = value;
    update();
}

void TFlatGP::SetTransparent(bool value) {
    m_transparent = value;
    update();
}

void TFlatGP::SetColors(int index, TColor value) {
    if (index == 0)
        m_colorBorder = value;
    else
        m_colorShadow = value;
    update();
}

void TFlatGP::SetBeginColor(TColor value) {
    m_beginColor = value;
    rebuildGradient();
    update();
}

void TFlatGP::SetOverColor(TColor value) {
    m_overColor = value;
    rebuildGradient();
    update();
}

void TFlatGP::SetFlatStyle(TFlatStyle value) {
    m_flatStyle = value;
    rebuildGradient();
    update();
}

void TFlatGP::SetFlatX(TFlatX value) {
    m_flatX = value;
    // Outside fsColor any old strip is dropped; in fsColor it is rebuilt for the new direction.
    if (m_flatStyle == TFlatStyle::fsColor)
        rebuildGradient();
    else
        m_gradient = QImage();
    update();
}

void TFlatGP::SetMouseFlat(bool value) {
    m_mouseFlat = value;
    update();
}

void TFlatGP::SetRound(bool value) {
    m_round = value;
    update();
}

void TFlatGP::SetColor(TColor value) {
    m_color = value;
    update();
}

void TFlatGP::SetCaption(const QString& value) {
    m_caption = value;
    update();
}

void TFlatGP::SetAlignment(Qt::Alignment value) {
    m_alignment = value;
    update();
}

void TFlatGP::rebuildGradient() {
    if (m_flatStyle != TFlatStyle::fsColor)
        return;
    // Built for the size of now; a resize stretches it.
    const bool across = m_flatX == TFlatX::FxLeft || m_flatX == TFlatX::FxRight;
    // Across directions make a strip as wide as the button and StripThickness high; the others
    // make one StripThickness wide and as tall as the button. Render stretches it over the face.
    // Example: a 185 by 41 button with FxLeft gets a 185 by 5 image.
    const int w = across ? width() : StripThickness;
    const int h = across ? StripThickness : height();
    // max(…, 1) keeps a zero-size widget from producing a null image.
    m_gradient = QImage(std::max(w, 1), std::max(h, 1), QImage::Format_RGB32);
    FillGradientStrip(m_gradient, m_beginColor, m_overColor, m_flatX);
    // Turns Stretch on as a side effect, so a picture set alongside the gradient is also drawn
    // over the whole face.
    m_stretch = true;
}

void TFlatGP::Click() {
    // The result is set only when the top window is a QDialog and the button has a parent; done()
    // closes the dialog with m_modalResult, and OnClick still runs afterwards.
    if (auto* dialog = qobject_cast<QDialog*>(window()); dialog != nullptr && parentWidget()) {
        if (m_modalResult != 0)
            dialog->done(m_modalResult);
    }
    if (OnClick)
        OnClick(this);
}

void TFlatGP::TrackHover() {
    HoverShared& s = shared();
    // When this button already owns the timer, or the pointer is over some other widget, nothing
    // changes.
    if (s.Button == this || controlUnderPointer() != this)
        return;
    // The old lit owner goes off even when the application is inactive, so a move onto this button
    // always unlights it.
    if (TFlatGP* old = s.Button.data())
        old->HoverOff();
    // An inactive application leaves this button unlit.
    if (!applicationActive())
        return;
    s.Timer->stop();
    s.Button = this;
    // Disconnecting drops the previous owner's timeout lambda before this button's is connected,
    // so each tick reaches only the current owner.
    s.Timer->disconnect();
    // With this as the receiver context, Qt also drops the connection when the button is
    // destroyed.
    connect(s.Timer, &QTimer::timeout, this, [this] { Guarded([this] { HoverTimerTick(); }); });
    s.Timer->start();
    HoverOn();
}

void TFlatGP::HoverOn() {
    if (m_hovering)
        return;
    m_hovering = true;
    update();
}

void TFlatGP::HoverOff() {
    if (!m_hovering)
        return;
    m_hovering = false;
    releaseHoverTimer();
    update();
}

void TFlatGP::HoverTimerTick() {
    // Runs every HoverTimerMs while this button owns the timer.
    if (controlUnderPointer() != this)
        HoverOff();
}

void TFlatGP::releaseHoverTimer() {
    HoverShared& s = shared();
    // Only the owner touches the timer, so a button going off never stops another button's
    // tracking.
    if (s.Button != this)
        return;
    if (s.Timer != nullptr) {
        s.Timer->stop();
        s.Timer->disconnect();
    }
    s.Button = nullptr;
}

void TFlatGP::paintBackground(QPainter& painter) const {
    const QRect r(0, 0, width(), height());
    // A lit button is always filled, even when transparent. A rounded button fills only its
    // rounded shape and leaves the corners as they were.
    if (!m_transparent || m_hovering) {
        const QColor fill = ToQColor(m_hovering ? m_colorShadow : m_color);
        if (m_round) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(fill);
            painter.drawRoundedRect(r, RoundCorner / 2.0, RoundCorner / 2.0);
        } else {
            painter.fillRect(r, fill);
        }
        return;
    }
    // The parent's own background behind the button, without its other children.
    if (QWidget* parent = parentWidget()) {
        painter.save();
        // DrawWindowBackground without DrawChildren paints only the parent's own background; the
        // part under this button's geometry lands at the image origin.
        parent->render(&painter, QPoint(), QRegion(geometry()), QWidget::DrawWindowBackground);
        painter.restore();
    }
}

QImage TFlatGP::Render() const {
    QImage image(std::max(width(), 1), std::max(height(), 1), QImage::Format_RGB32);
    // Pre-filled with the face colour, so corners outside a rounded shape, and a transparent
    // button without a parent, still get a colour.
    image.fill(ToQColor(m_color));
    QPainter p(&image);
    const QRect r(0, 0, width(), height());
    paintBackground(p);
    if (!m_glyph.isNull()) {
        // Recorded through mutable fields in this const method, so ImageWidth and ImageHeight
        // report the last painted picture.
        m_imageWidth = m_glyph.width();
        m_imageHeight = m_glyph.height();
        if (m_stretch)
            p.drawImage(r, m_glyph);
        else
            p.drawImage(1, 1, m_glyph);
    }
    if (m_flatStyle == TFlatStyle::fsColor && !m_gradient.isNull())
        p.drawImage(r, m_gradient);

    const QColor border = ToQColor(m_colorBorder);
    const bool allEdges = m_edges == (EdgeBorder::ebLeft | EdgeBorder::ebTop | EdgeBorder::ebRight |
                                      EdgeBorder::ebBottom);
    if (m_round && allEdges) {
        // The outline is drawn with the background brush: it covers picture and gradient.
        p.setPen(border);
        p.setBrush(ToQColor(m_hovering ? m_colorShadow : m_color));
        // The half-pixel offset centres the one-pixel pen on the outermost pixels.
        p.drawRoundedRect(QRectF(0.5, 0.5, width() - 1, height() - 1), RoundCorner / 2.0,
                          RoundCorner / 2.0);
    } else {
        // Without rounding, or with some edges off, each chosen edge is a one-pixel line along its
        // side.
        if (m_edges.testFlag(EdgeBorder::ebLeft))
            p.fillRect(0, 0, 1, height(), border);
        if (m_edges.testFlag(EdgeBorder::ebTop))
            p.fillRect(0, 0, width(), 1, border);
        if (m_edges.testFlag(EdgeBorder::ebRight))
            p.fillRect(width() - 1, 0, 1, height(), border);
        if (m_edges.testFlag(EdgeBorder::ebBottom))
            p.fillRect(0, height() - 1, width(), 1, border);
    }

    p.setFont(font());
    const Qt::Alignment horizontal = m_alignment & Qt::AlignHorizontal_Mask;
    // Vertical alignment is always centred. Horizontal alignment becomes centre or right when
    // asked, and left for anything else, justify included.
    const int flags = Qt::TextSingleLine | Qt::AlignVCenter |
                      (horizontal == Qt::AlignHCenter || horizontal == Qt::AlignCenter
                           ? Qt::AlignHCenter
                           : (horizontal == Qt::AlignRight ? Qt::AlignRight : Qt::AlignLeft));
    if (isEnabled()) {
        p.setPen(palette().color(QPalette::ButtonText));
        p.drawText(r, flags, m_caption);
    } else {
        // Disabled text is embossed: a light copy one pixel down and right, then the dark text
        // over it.
        p.setPen(palette().color(QPalette::Light));
        p.drawText(r.translated(1, 1), flags, m_caption);
        p.setPen(palette().color(QPalette::Dark));
        p.drawText(r, flags, m_caption);
    }
    return image;
}

void TFlatGP::paintEvent(QPaintEvent* event) {
    (void)event;
    Guarded([&] {
        // Painting through Render keeps the screen and Render's image identical.
        const QImage image = Render();
        QPainter painter(this);
        painter.drawImage(0, 0, image);
    });
}

void TFlatGP::mouseMoveEvent(QMouseEvent* event) {
    QWidget::mouseMoveEvent(event);
    Guarded([&] { TrackHover(); });
}

void TFlatGP::mouseReleaseEvent(QMouseEvent* event) {
    QWidget::mouseReleaseEvent(event);
    Guarded([&] {
        // A click needs the left button released inside the button, so dragging out before release
        // cancels it.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
            Click();
    });
}

void TFlatGP::focusInEvent(QFocusEvent* event) {
    QWidget::focusInEvent(event);
    Guarded([&] {
        if (isEnabled()) {
            // Focus lights the button without taking the shared timer. It stays lit until focus
            // leaves, or until it becomes the hover owner and the pointer then moves off.
            m_hovering = true;
            update();
        }
    });
}

void TFlatGP::focusOutEvent(QFocusEvent* event) {
    QWidget::focusOutEvent(event);
    Guarded([&] { HoverOff(); });
}

void TFlatGP::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // The caption colours depend on isEnabled, so a change of enabled state needs a repaint.
    if (event->type() == QEvent::EnabledChange)
        update();
}
