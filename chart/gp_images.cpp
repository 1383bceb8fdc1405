// The chart's image commands: a pane or the whole chart as a bitmap file, the screen to the
// clipboard.
#include <stdexcept>

#include <QClipboard>
#include <QGuiApplication>
#include <QPainter>

#include <algorithm>

#include "chart/gp.h"
#include "platform/messagesink.h"
#include "platform/rastercanvas.h"

namespace {

// The saved images are 24 bits per pixel.
constexpr QImage::Format kImageFormat = QImage::Format_RGB888;
const char* const kBitmap = "BMP";

void saveBitmap(const QImage& image, const QString& fileName) {
    if (!image.save(fileName, kBitmap))
        throw std::runtime_error("cannot write image file " + fileName.toStdString());
}

} // namespace

void TGP::SaveWholeImage(const QString& fileName) {
    const bool showTab = ShowTab;
    // The tab bar comes back, and is painted again, whatever happens below.
    struct Restore {
        TGP* chart;
        bool showTab;
        ~Restore() {
            chart->ShowTab = showTab;
            Guarded([this] { chart->PaintChart(); });
        }
    } restore{this, showTab};
    ShowTab = false;
    CursorX = -1;
    CursorY = -1;
    PaintChart();
    ImageBitmap = QImage(std::max(width(), 1), std::max(height(), 1), kImageFormat);
    ImageBitmap.fill(ToQColor(Color));
    {
        QPainter painter(&ImageBitmap);
        painter.drawImage(0, 0, OffscreenBitmap);
    }
    saveBitmap(ImageBitmap, fileName);
}

void TGP::SavePaneImage(const QString& fileName) {
    TGS* pane = nullptr;
    int paneHeight = 0;
    int firstBar = 0;
    int minutes = DaysCount * DayMinuteSlots;
    if (ShowFs) {
        pane = FsPricePane->IsCurrentPane ? FsPricePane.get() : FsLowerPane.get();
        paneHeight = FsPricePane->IsCurrentPane ? FsPriceHeight : FsLowerHeight;
        // The same minute slots as the screen, so a stock's day fills the image.
        minutes = MarketType == QLatin1String("0904") ? StockMinuteSlots : DayMinuteSlots;
        if (daysfs)
            minutes *= DaysCount;
    } else {
        const int window = std::clamp(SelectedWindow, 0, MaxWindows - 1);
        pane = Panes[static_cast<size_t>(window)].get();
        paneHeight = WindowHeights[static_cast<size_t>(window)];
        firstBar = LeftBar;
    }
    // Drawing writes the image's layout into the pane; the next frame puts the screen's back.
    struct Relayout {
        TGP* chart;
        ~Relayout() {
            Guarded([this] { chart->PaintChart(); });
        }
    } relayout{this};
    QImage image(std::max(width(), 1), std::max(paneHeight, 1), QImage::Format_RGB32);
    {
        RasterCanvas canvas(image);
        prepareWindowImage(canvas);
        pane->PlotRect.Left = 0;
        pane->PlotRect.Top = 0;
        pane->Draw(canvas, firstBar, Scale, -1, -1, minutes, MarketType);
    }
    ImageBitmap = image.convertToFormat(kImageFormat);
    saveBitmap(ImageBitmap, fileName);
}

void TGP::CopyToClipboard() {
    const QImage& screen = CursorFrameShown ? CursorFrame : OffscreenBitmap;
    ImageBitmap = QImage(std::max(width(), 1), std::max(height(), 1), kImageFormat);
    ImageBitmap.fill(ToQColor(Color));
    {
        QPainter painter(&ImageBitmap);
        painter.drawImage(0, 0, screen);
    }
    QGuiApplication::clipboard()->setImage(ImageBitmap);
}
