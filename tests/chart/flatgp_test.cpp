// The flat button: its gradient strip, the click's dialog result, hover tracking with the shared
// timer, and what its states paint (transparent, lit, rounded, disabled).
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDialog>
#include <QFocusEvent>

#include "chart/flatgp.h"

namespace {

// Each case fills a strip four pixels long and reads the red channel pixel by pixel along the
// gradient's axis; for example, going from 200 to 0 over four pixels steps by 50, so from the left
// the pixels read 200, 150, 100, 50, and the end colour 0 never appears at the last pixel.
TEST(FlatGradient, StripStepsPerChannelFromTheBeginEdge) {
    struct Case {
        TFlatX direction;
        TColor from, to;
        std::vector<int> red; // red channel along the direction's axis, from x or y = 0
    };
    const Case cases[] = {
        {TFlatX::FxLeft, RgbColor(200, 0, 0), RgbColor(0, 0, 0), {200, 150, 100, 50}},
        {TFlatX::FxTop, RgbColor(200, 0, 0), RgbColor(0, 0, 0), {200, 150, 100, 50}},
        // From the far edge, one step in: the begin colour itself is never drawn.
        {TFlatX::FxRight, RgbColor(200, 0, 0), RgbColor(0, 0, 0), {0, 50, 100, 150}},
        {TFlatX::FxBottom, RgbColor(200, 0, 0), RgbColor(0, 0, 0), {0, 50, 100, 150}},
        // Steps of 2.5 round half to even: 10, 7.5, 5, 2.5.
        {TFlatX::FxLeft, RgbColor(10, 0, 0), RgbColor(0, 0, 0), {10, 8, 5, 2}},
        {TFlatX::FxLeft, RgbColor(0, 0, 0), RgbColor(100, 0, 0), {0, 25, 50, 75}},
    };
    for (const Case& c : cases) {
        const bool across = c.direction == TFlatX::FxLeft || c.direction == TFlatX::FxRight;
        // The strip is two pixels thick across the axis, and the reads use row or column 1, so the
        // check also covers fill beyond the first line.
        QImage strip(across ? 4 : 2, across ? 2 : 4, QImage::Format_RGB32);
        FillGradientStrip(strip, c.from, c.to, c.direction);
        for (int k = 0; k < 4; ++k) {
            const QColor pixel = across ? strip.pixelColor(k, 1) : strip.pixelColor(1, k);
            EXPECT_EQ(pixel.red(), c.red[static_cast<size_t>(k)])
                << static_cast<int>(c.direction) << " at " << k;
        }
    }
}

// The colours are compared as raw integer values, not as QColor, so channel order matters in these
// constants.
TEST(FlatButton, StartsAsDesigned) {
    TFlatGP button;
    EXPECT_EQ(button.size(), QSize(185, 41));
    EXPECT_EQ(button.ColorShadow(), 0x8396A0U);
    EXPECT_EQ(button.ColorBorder(), 0x008000U);
    EXPECT_EQ(button.FlatStyle(), TFlatStyle::fsNone);
    EXPECT_EQ(button.FlatX(), TFlatX::FxTop);
    EXPECT_FALSE(button.Stretch());
    EXPECT_FALSE(button.Hovering());
}

// Setting a colour alone neither stretches nor builds a bitmap; once the style is fsColor, the
// gradient bitmap is StripThickness across the axis and the button's full length along it, so 41
// high for FxTop and 185 wide for FxLeft, and a later colour setter turns Stretch back on.
TEST(FlatButton, GradientSettersStretchOnlyWithTheColourStyle) {
    TFlatGP button;
    button.SetBeginColor(0x0000FF);
    EXPECT_FALSE(button.Stretch());
    EXPECT_TRUE(button.GradientBitmap().isNull());
    button.SetFlatStyle(TFlatStyle::fsColor);
    EXPECT_TRUE(button.Stretch());
    EXPECT_EQ(button.GradientBitmap().size(), QSize(TFlatGP::StripThickness, 41));
    button.SetFlatX(TFlatX::FxLeft);
    EXPECT_EQ(button.GradientBitmap().size(), QSize(185, TFlatGP::StripThickness));
    button.SetStretch(false);
    button.SetOverColor(0x00FF00);
    EXPECT_TRUE(button.Stretch());
}

// The dialog's result is preset to -1: a modal result of 0 leaves it untouched, while 1 is written
// through; OnClick counts exactly one call in both cases.
TEST(FlatButton, ClickSetsTheDialogsResultThenFiresOnClick) {
    for (const int modalResult : {0, 1}) {
        QDialog dialog;
        TFlatGP button(&dialog);
        int clicks = 0;
        button.OnClick = [&](TFlatGP*) { ++clicks; };
        button.SetModalResult(modalResult);
        dialog.setResult(-1);
        button.Click();
        EXPECT_EQ(dialog.result(), modalResult == 0 ? -1 : modalResult) << modalResult;
        EXPECT_EQ(clicks, 1);
    }
}

// The pointer probe is static and shared by every button, so the fixture swaps in lambdas that
// report the widget under the pointer and whether the application is active, and TearDown puts
// back the previous probe for later tests.
class FlatHover : public ::testing::Test {
protected:
    void SetUp() override {
        m_previous =
            TFlatGP::SetPointerProbe({[this] { return under; }, [this] { return active; }});
    }
    void TearDown() override { TFlatGP::SetPointerProbe(m_previous); }
    QWidget* under = nullptr;
    bool active = true;

private:
    TFlatGP::PointerProbe m_previous;
};

// Only one button is lit at a time: tracking a second button turns the first off, and the shared
// timer stops once a tick finds no button under the pointer.
TEST_F(FlatHover, OneLitButtonOwnsTheTimer) {
    TFlatGP a;
    TFlatGP b;
    under = &a;
    a.TrackHover();
    EXPECT_TRUE(a.Hovering());
    EXPECT_EQ(TFlatGP::HoverButton(), &a);
    EXPECT_TRUE(TFlatGP::HoverTimerActive());
    // Straight onto the next button: the first goes off as the second lights up.
    under = &b;
    b.TrackHover();
    EXPECT_FALSE(a.Hovering());
    EXPECT_TRUE(b.Hovering());
    EXPECT_EQ(TFlatGP::HoverButton(), &b);
    // The timer sees the pointer elsewhere.
    under = nullptr;
    b.HoverTimerTick();
    EXPECT_FALSE(b.Hovering());
    EXPECT_EQ(TFlatGP::HoverButton(), nullptr);
    EXPECT_FALSE(TFlatGP::HoverTimerActive());
    // While none of the program's windows is active nothing lights up.
    active = false;
    under = &a;
    a.TrackHover();
    EXPECT_FALSE(a.Hovering());
}

// The lit button goes out of scope while it still holds the timer; afterwards no button is lit,
// and a newly built button finds the timer stopped.
TEST_F(FlatHover, ADestroyedButtonGivesTheTimerUp) {
    under = nullptr;
    {
        TFlatGP a;
        under = &a;
        a.TrackHover();
        ASSERT_EQ(TFlatGP::HoverButton(), &a);
        under = nullptr;
    }
    EXPECT_EQ(TFlatGP::HoverButton(), nullptr);
    TFlatGP b;
    EXPECT_FALSE(TFlatGP::HoverTimerActive());
}

// Samples row 3 at the horizontal middle of an offscreen render, so the result does not depend on
// the widget being shown.
QColor centre(const TFlatGP& button) {
    const QImage image = button.Render();
    return image.pixelColor(image.width() / 2, 3);
}

// The parent fills its background with a green palette colour; while transparent and unlit, the
// button's own grey does not appear, and lighting it fills the sample with the shadow colour.
TEST(FlatButton, TransparentShowsTheParentUntilLit) {
    QWidget parent;
    QPalette palette = parent.palette();
    palette.setColor(QPalette::Window, QColor(10, 120, 30));
    parent.setPalette(palette);
    parent.setAutoFillBackground(true);
    parent.resize(300, 100);
    TFlatGP button(&parent);
    button.setGeometry(20, 20, 60, 23);
    button.SetColor(RgbColor(200, 200, 200));
    button.SetTransparent(true);
    EXPECT_EQ(centre(button), QColor(10, 120, 30));
    button.HoverOn();
    EXPECT_EQ(centre(button), ToQColor(button.ColorShadow()));
}

// With stretch on, the 8-by-8 red glyph covers the sampled pixel; the round outline paints the
// button colour over it, but only while all four edges are set.
TEST(FlatButton, RoundOutlineCoversPictureAndGradient) {
    TFlatGP button;
    button.resize(60, 23);
    button.SetColor(RgbColor(200, 200, 200));
    QImage glyph(8, 8, QImage::Format_RGB32);
    glyph.fill(Qt::red);
    button.SetGlyph(glyph);
    button.SetStretch(true);
    EXPECT_EQ(centre(button), QColor(Qt::red));
    EXPECT_EQ(button.ImageWidth(), 8);
    button.SetRound(true);
    EXPECT_EQ(centre(button), QColor(200, 200, 200));
    // With an edge missing the outline is not drawn and the picture shows.
    button.SetEdgeBorders(EdgeBorder::ebLeft | EdgeBorder::ebTop);
    EXPECT_EQ(centre(button), QColor(Qt::red));
}

// Disabling the button draws a copy of the caption in the palette's Light colour, so more pixels
// match it; a focus-in event lights the button only while it is enabled.
TEST(FlatButton, DisabledButtonEmbossesItsCaptionAndIsNotLitByTheFocus) {
    TFlatGP button;
    button.resize(60, 23);
    button.SetCaption(QStringLiteral("确定"));
    const QImage enabled = button.Render();
    button.setEnabled(false);
    const QImage disabled = button.Render();
    EXPECT_NE(enabled, disabled);
    const QColor light = button.palette().color(QPalette::Light);
    const auto lightPixels = [&light](const QImage& image) {
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                n += image.pixelColor(x, y) == light ? 1 : 0;
        return n;
    };
    // The highlight copy one pixel down and right.
    EXPECT_GT(lightPixels(disabled), lightPixels(enabled));
    QFocusEvent in(QEvent::FocusIn);
    QCoreApplication::sendEvent(&button, &in);
    EXPECT_FALSE(button.Hovering());
    button.setEnabled(true);
    QCoreApplication::sendEvent(&button, &in);
    EXPECT_TRUE(button.Hovering());
}

} // namespace
