// The drawing-tool palette and the text dialog: buttons and their icons, arming a tool on the
// target chart, leaving drawing mode, hiding and showing lines, and the dialog's note.
#include <gtest/gtest.h>

#include <set>

#include <QColorDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QToolButton>

#include "chart/addstring.h"
#include "chart/drawline.h"
#include "chart/flatgp.h"
#include "chart/gp.h"
#include "chart/modalrunner.h"
#include "chart/toolicons.h"
#include "chartfixture.h"
#include "platform/messagesink.h"

namespace {

// Each button's Tag property equals its index and its tooltip equals its caption; only the indices
// in the hidden set are invisible, and each visible button must lie inside the palette and overlap
// no earlier one.
TEST(DrawLinePalette, ButtonsCaptionsAndPlaces) {
    TDrawLine palette([] { return nullptr; });
    EXPECT_EQ(palette.windowTitle(), QStringLiteral("画线工具"));
    // Index 27 is hidden yet still has a caption, checked in the caption list below.
    const std::set<int> hidden{13, 14, 15, 22, 23, 27};
    // Every visible button's geometry is added here, so a later button that overlaps any earlier
    // one fails the intersects check.
    QRegion taken;
    for (int i = 0; i < TDrawLine::ButtonCount; ++i) {
        QToolButton* button = palette.Button(i);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->property("Tag").toInt(), i);
        EXPECT_EQ(button->toolTip(), TDrawLine::ButtonCaption(i));
        EXPECT_EQ(button->isVisibleTo(&palette), !hidden.contains(i)) << i;
        // Hidden buttons skip the placement checks.
        if (!button->isVisibleTo(&palette))
            continue;
        EXPECT_TRUE(palette.rect().contains(button->geometry())) << i;
        EXPECT_FALSE(taken.intersects(button->geometry())) << i;
        taken += button->geometry();
    }
    // Index 28 gives an empty caption.
    for (const auto& [i, caption] : std::vector<std::pair<int, const char*>>{{0, "请选定"},
                                                                             {1, "线段"},
                                                                             {17, "费波拉契线"},
                                                                             {24, "文字注释"},
                                                                             {25, "删除画线"},
                                                                             {26, "隐藏画线"},
                                                                             {27, "画线信息浏览"},
                                                                             {28, ""}})
        EXPECT_EQ(TDrawLine::ButtonCaption(i), QString::fromUtf8(caption)) << i;
}

// Each icon must be ToolIconSize square, have more than 8 pixels with alpha above 128, and differ
// from every other icon.
TEST(DrawLinePalette, EveryButtonHasItsOwnPicture) {
    std::set<QByteArray> seen;
    for (int i = 0; i < TDrawLine::ButtonCount; ++i) {
        const QImage icon = DrawingToolIcon(i);
        ASSERT_EQ(icon.size(), QSize(ToolIconSize, ToolIconSize)) << i;
        int inked = 0;
        for (int y = 0; y < icon.height(); ++y)
            for (int x = 0; x < icon.width(); ++x)
                inked += icon.pixelColor(x, y).alpha() > 128 ? 1 : 0;
        EXPECT_GT(inked, 8) << i;
        // The whole pixel buffer is compared, so two icons count as repeats only if every byte
        // matches; insert returning false marks a repeat.
        const QByteArray bytes(reinterpret_cast<const char*>(icon.constBits()), icon.sizeInBytes());
        EXPECT_TRUE(seen.insert(bytes).second) << "icon " << i << " repeats another";
    }
    // Index ButtonCount, one past the last button, gives a null image.
    EXPECT_TRUE(DrawingToolIcon(TDrawLine::ButtonCount).isNull());
}

// Members are initialized in declaration order: fixture first, then the reference to its chart,
// then the palette, whose getter hands back that chart.
class PaletteOnChart : public ::testing::Test {
protected:
    KLineChart fixture;
    TGP& chart = fixture.chart;
    TDrawLine palette{[this] { return &chart; }};
};

TEST_F(PaletteOnChart, ToolButtonArmsTheChart) {
    chart.SetShowCursor(true);
    // Lines are hidden and two points placed beforehand, so the click's effects (lines shown,
    // PlacedPoints back to 0, cursor hidden) are observable.
    chart.ShowDrawnLines(false);
    chart.PlacedPoints = 2;
    // Button 5 arms a three-point tool whose new line starts with pen 0x00FFFF, width 1, font size
    // 8 and an empty note.
    palette.Button(5)->click();
    EXPECT_EQ(chart.DrawMode, 1);
    EXPECT_EQ(chart.PlacedPoints, 0);
    EXPECT_FALSE(chart.GetShowCursor());
    const XXLine& line = *chart.NewLine;
    EXPECT_EQ(line.ToolKind, 5);
    EXPECT_EQ(line.ToolName, QStringLiteral("价格通道线"));
    EXPECT_EQ(line.PointCount, 3);
    EXPECT_EQ(line.PenColor, 0x00FFFFU);
    EXPECT_EQ(line.PenWidth, 1);
    EXPECT_EQ(line.FontSize, 8);
    EXPECT_TRUE(line.NoteText.isEmpty());
    // Arming shows every window's lines without touching the hide button's state.
    EXPECT_TRUE(chart.FsLowerPane->LinesVisible);
    EXPECT_TRUE(chart.Panes[9]->LinesVisible);
    EXPECT_TRUE(palette.LinesShown());
    // Anchor counts by tool.
    for (const auto& [tool, anchors] :
         std::vector<std::pair<int, int>>{{6, 3}, {9, 3}, {17, 1}, {24, 1}, {1, 2}, {21, 2}}) {
        palette.ToolButton2Click(tool);
        EXPECT_EQ(chart.NewLine->PointCount, anchors) << tool;
    }
    // The select button ends drawing: DrawMode 0 and the arrow cursor.
    palette.ToolButton2Click(TDrawLine::SelectButton);
    EXPECT_EQ(chart.DrawMode, 0);
    EXPECT_EQ(chart.cursor().shape(), Qt::ArrowCursor);
    // Line information does nothing.
    palette.ToolButton2Click(27);
    EXPECT_EQ(chart.DrawMode, 0);
}

// The hide button keeps its own shown/hidden state, separate from the panes' visibility that
// arming changes.
TEST_F(PaletteOnChart, HideButtonFlipsAndArmingShowsInBetween) {
    palette.ToolButton2Click(TDrawLine::HideButton);
    EXPECT_FALSE(palette.LinesShown());
    EXPECT_FALSE(chart.FsPricePane->LinesVisible);
    EXPECT_FALSE(chart.Panes[0]->LinesVisible);
    // Arming tool 1 shows pane 0's lines again, yet LinesShown stays false, so the next hide press
    // flips to shown.
    palette.ToolButton2Click(1);
    EXPECT_TRUE(chart.Panes[0]->LinesVisible);
    EXPECT_FALSE(palette.LinesShown());
    // The next press flips the button's own state: shown.
    palette.ToolButton2Click(TDrawLine::HideButton);
    EXPECT_TRUE(palette.LinesShown());
    EXPECT_TRUE(chart.Panes[0]->LinesVisible);
    palette.ToolButton2Click(TDrawLine::HideButton);
    EXPECT_FALSE(chart.Panes[3]->LinesVisible);
}

TEST_F(PaletteOnChart, DeleteButtonRemovesTheSelectedLineOnly) {
    // Any question put to the user lands in the recording sink instead, so an empty Asked list
    // proves deletion asked nothing.
    RecordingMessageSink sink;
    ScopedMessageSink scoped(&sink);
    for (int i = 0; i < 2; ++i)
        chart.Panes[0]->DrawnLines.push_back(std::make_unique<XXLine>());
    // Only the second of the two lines is selected; the first must survive as the same object.
    chart.Panes[0]->DrawnLines[1]->IsSelected = true;
    XXLine* kept = chart.Panes[0]->DrawnLines[0].get();
    palette.ToolButton2Click(TDrawLine::DeleteButton);
    ASSERT_EQ(chart.Panes[0]->DrawnLines.size(), 1U);
    EXPECT_EQ(chart.Panes[0]->DrawnLines[0].get(), kept);
    EXPECT_TRUE(sink.Asked.isEmpty());
}

// With a getter that returns null, neither a tool press nor a hide press changes anything, not
// even the hide button's state.
TEST(DrawLinePalette, NoChartNoAction) {
    TDrawLine palette([] { return nullptr; });
    palette.ToolButton2Click(1);
    palette.ToolButton2Click(TDrawLine::HideButton);
    EXPECT_TRUE(palette.LinesShown()); // nothing to act on: the button's state stays
}

TEST(TextDialog, NoteFromTheControls) {
    TAddStr dialog;
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("添加文字"));
    EXPECT_EQ(dialog.size(), QSize(TAddStr::ClientWidth, TAddStr::ClientHeight));
    // Left alone: size 8 in the dialog's own colour.
    TAddStr::Note note = dialog.Result();
    EXPECT_EQ(note.SizeText, QStringLiteral("8"));
    EXPECT_EQ(note.Color, FromQColor(dialog.palette().color(QPalette::Window)));
    // Size goes 8, 9, 10, then back to 9.
    dialog.UpButton->click();
    dialog.UpButton->click();
    dialog.DownButton->click();
    EXPECT_EQ(dialog.Result().SizeText, QStringLiteral("9"));

    // The swatch takes a confirmed colour and keeps its own otherwise.
    for (const int answer : {int(QDialog::Rejected), int(QDialog::Accepted)}) {
        // The runner answers the modal colour dialog the swatch opens: it picks red, then accepts
        // or rejects and returns that answer.
        ScopedModalRunner runner([answer](QDialog& d) {
            auto& colours = dynamic_cast<QColorDialog&>(d);
            colours.setCurrentColor(QColor(255, 0, 0));
            if (answer == QDialog::Accepted)
                colours.accept();
            else
                colours.reject();
            return answer;
        });
        dialog.FColor->Click();
        EXPECT_EQ(dialog.Result().Color,
                  answer == QDialog::Accepted
                      ? RgbColor(255, 0, 0)
                      : FromQColor(dialog.palette().color(QPalette::Window)));
    }
    dialog.Memo1->setPlainText(QStringLiteral("支撑位"));
    // Clearing the result first makes the Accepted below come from the FlatGP1 click alone.
    dialog.setResult(0);
    dialog.FlatGP1->Click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.Result().Text, QStringLiteral("支撑位"));
}

} // namespace
