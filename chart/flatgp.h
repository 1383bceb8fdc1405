#pragma once

#include <functional>

#include <QImage>
#include <QWidget>

#include "platform/colour.h"

// Direction of a flat button's gradient: the begin colour starts at this edge.
enum class TFlatX { FxLeft, FxTop, FxRight, FxBottom };
enum class TFlatStyle { fsNone, fsColor };

// Edges a flat button draws.
enum class EdgeBorder { ebLeft = 1, ebTop = 2, ebRight = 4, ebBottom = 8 };
Q_DECLARE_FLAGS(EdgeBorders, EdgeBorder)
Q_DECLARE_OPERATORS_FOR_FLAGS(EdgeBorders)

// Fills `image` with the gradient strip from `from` to `to` along `direction`: one line per
// column (FxLeft, FxRight) or row (FxTop, FxBottom), each channel stepping by (from - to) / n in
// single precision and rounded. FxLeft and FxTop start with `from` at their edge; FxRight and
// FxBottom one step from it.
void FillGradientStrip(QImage& image, TColor from, TColor to, TFlatX direction);

// A flat button: background or two-colour gradient, optional picture, edge lines and caption;
// lit while the mouse is over it or it has the focus. A click sets the holding dialog's result to
// ModalResult (0 leaves it open), then fires OnClick. All flat buttons share one 100 ms timer
// that notices the mouse leaving the lit button.
class TFlatGP : public QWidget {
    Q_OBJECT
public:
    // Corner size of the rounded shape.
    static constexpr int RoundCorner = 8;
    static constexpr int HoverTimerMs = 100;
    // Width or height of the gradient strip across its direction.
    static constexpr int StripThickness = 5;

    explicit TFlatGP(QWidget* parent = nullptr);
    ~TFlatGP() override;
    TFlatGP(const TFlatGP&) = delete;
    TFlatGP& operator=(const TFlatGP&) = delete;

    // --- properties; every setter stores its value and repaints ---
    const QImage& Glyph() const { return m_glyph; }
    void SetGlyph(const QImage& picture);
    bool Stretch() const { return m_stretch; }
    void SetStretch(bool value);
    EdgeBorders Edges() const { return m_edges; }
    void SetEdgeBorders(EdgeBorders value);
    bool Transparent() const { return m_transparent; }
    void SetTransparent(bool value);
    TColor ColorShadow() const { return m_colorShadow; }
    TColor ColorBorder() const { return m_colorBorder; }
    // Index 0 the border colour, 1 the lit background.
    void SetColors(int index, TColor value);
    TColor BeginColor() const { return m_beginColor; }
    void SetBeginColor(TColor value);
    TColor OverColor() const { return m_overColor; }
    void SetOverColor(TColor value);
    TFlatStyle FlatStyle() const { return m_flatStyle; }
    void SetFlatStyle(TFlatStyle value);
    TFlatX FlatX() const { return m_flatX; }
    void SetFlatX(TFlatX value);
    bool MouseFlat() const { return m_mouseFlat; }
    void SetMouseFlat(bool value);
    bool Round() const { return m_round; }
    void SetRound(bool value);
    int ModalResult() const { return m_modalResult; }
    void SetModalResult(int value) { m_modalResult = value; }
    // Size of the picture as of the last paint.
    int ImageWidth() const { return m_imageWidth; }
    int ImageHeight() const { return m_imageHeight; }
    // The button face when not lit.
    TColor Color() const { return m_color; }
    void SetColor(TColor value);
    const QString& Caption() const { return m_caption; }
    void SetCaption(const QString& value);
    Qt::Alignment Alignment() const { return m_alignment; }
    void SetAlignment(Qt::Alignment value);

    bool Hovering() const { return m_hovering; }
    const QImage& GradientBitmap() const { return m_gradient; }
    std::function<void(TFlatGP*)> OnClick;

    // The click: the holding dialog's result, then OnClick.
    void Click();
    // Hover tracking of a mouse move over the button.
    void TrackHover();
    void HoverOn();
    void HoverOff();
    // The shared timer's tick: off when the pointer left the lit button.
    void HoverTimerTick();
    // The whole button as Paint draws it.
    QImage Render() const;

    // The control under the mouse pointer and whether one of the program's windows is active;
    // tests replace them. Empty functions restore the pointer's real position and window.
    struct PointerProbe {
        std::function<QWidget*()> ControlUnderPointer;
        std::function<bool()> ApplicationActive;
    };
    static PointerProbe SetPointerProbe(PointerProbe probe);
    // The lit button that owns the shared timer; nullptr when none.
    static TFlatGP* HoverButton();
    static bool HoverTimerActive();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void rebuildGradient();
    void releaseHoverTimer();
    void paintBackground(QPainter& painter) const;

    QImage m_glyph;
    bool m_stretch = false;
    EdgeBorders m_edges =
        EdgeBorder::ebLeft | EdgeBorder::ebTop | EdgeBorder::ebRight | EdgeBorder::ebBottom;
    bool m_transparent = false;
    TColor m_colorShadow = 0x8396A0;
    TColor m_colorBorder = 0x008000;
    TColor m_beginColor = 0x808080;
    TColor m_overColor = 0xFFFFFF;
    TFlatStyle m_flatStyle = TFlatStyle::fsNone;
    TFlatX m_flatX = TFlatX::FxTop;
    bool m_mouseFlat = false;
    bool m_round = false;
    int m_modalResult = 0;
    mutable int m_imageWidth = 0;
    mutable int m_imageHeight = 0;
    TColor m_color = 0;
    QString m_caption;
    Qt::Alignment m_alignment = Qt::AlignHCenter;
    QImage m_gradient;
    bool m_hovering = false;
};
