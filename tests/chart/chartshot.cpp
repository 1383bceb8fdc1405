// Saves pictures of the chart for a person to look at, from the loopback peer's data:
//   chartshot [folder]   (default: the folder of this program)
// chart-kline.png: a maker instrument's day K-line with the built-in windows; chart-fs.png: its
// time-share with the board and its ticks; chart-fs-cursor.png and chart-kline-cursor.png: the
// same with the crosshair on a minute and on a bar; chart-stock.png: a stock's week K-line;
// chart-stock-fs.png: its time-share with the five-level book and the crosshair;
// chart-drawing.png: the day K-line with drawn lines (trend line, golden section, Fibonacci
// verticals, a selected line and a text note) and the drawing-tool palette open over it;
// palette.png and text-dialog.png: the palette and the text tool's dialog on their own;
// chart-menu.png: the day K-line with its context menu and the indicator sub-menu open;
// chart-templates.png: the tab bar with the template tabs; chart-template-manager.png: the
// template manager.

#include <cstdio>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QTemporaryDir>

#include "chart/addstring.h"
#include "chart/chartrequests.h"
#include "chart/dialogs/zhibiaomb.h"
#include "chart/drawline.h"
#include "chart/modalrunner.h"
#include "chart/gp.h"
#include "chart/templatelist.h"
#include "chartsupport.h"
#include "marketdata/imgss.h"
#include "peer.h"

namespace {

QString text(QByteArrayView bytes) {
    return QString::fromUtf8(bytes);
}

// Places tool `kind` with a press at the first point, moves and releases at the others (one
// more press for a three-anchor tool), as a user drags it.
void place(TGP& chart, TDrawLine& palette, int kind, std::initializer_list<QPoint> points) {
    palette.ToolButton2Click(kind);
    const QPoint* p = points.begin();
    chart.MouseDown(Qt::LeftButton, p[0].x(), p[0].y());
    for (size_t i = 1; i < points.size(); ++i) {
        chart.MouseMove(p[i].x(), p[i].y());
        chart.MouseUp(Qt::LeftButton, p[i].x(), p[i].y());
        if (i + 1 < points.size())
            chart.MouseDown(Qt::LeftButton, p[i].x(), p[i].y());
    }
    if (points.size() == 1)
        chart.MouseUp(Qt::LeftButton, p[0].x(), p[0].y());
}

// The K-line with drawn lines and the palette pasted over its top right, as it floats there.
bool drawingShots(TGP& chart, const QDir& out) {
    chart.activateWindow();
    chart.setFocus();
    WaitFor([&chart] { return chart.hasFocus(); });
    TDrawLine palette([&chart] { return &chart; });
    const TRect plot = chart.Panes[0]->PlotRect;
    const auto pt = [&plot](double fx, double fy) {
        return QPoint(plot.Left + static_cast<int>(plot.Width() * fx),
                      plot.Top + static_cast<int>(plot.Height() * fy));
    };
    place(chart, palette, 1, {pt(0.08, 0.80), pt(0.45, 0.25)});
    place(chart, palette, 10, {pt(0.50, 0.20), pt(0.70, 0.75)});
    place(chart, palette, 17, {pt(0.30, 0.5)});
    QImage dialogShot;
    {
        ScopedModalRunner runner([&dialogShot](QDialog& dialog) {
            auto& note = dynamic_cast<TAddStr&>(dialog);
            note.Memo1->setPlainText(QStringLiteral("突破前高"));
            note.Edit1->setText(QStringLiteral("12"));
            dialogShot = note.grab().toImage();
            return int(QDialog::Accepted);
        });
        place(chart, palette, 24, {pt(0.46, 0.14)});
    }
    // The trend line selected: hover over its middle and press.
    const QPoint middle = (pt(0.08, 0.80) + pt(0.45, 0.25)) / 2;
    chart.MouseMove(middle.x(), middle.y());
    chart.MouseDown(Qt::LeftButton, middle.x(), middle.y());
    chart.MouseUp(Qt::LeftButton, middle.x(), middle.y());
    chart.MouseMove(pt(0.9, 0.9).x(), pt(0.9, 0.9).y());
    palette.show();
    QApplication::processEvents();
    const QImage tools = palette.grab().toImage();
    QImage shot = chart.OffscreenBitmap.copy();
    {
        QPainter p(&shot);
        const QPoint at(chart.ChartWidth - tools.width() - 120, chart.WindowHeights[0] + 40);
        p.fillRect(QRect(at - QPoint(1, 19), QSize(tools.width() + 2, tools.height() + 20)),
                   QColor(0x3C, 0x4A, 0x5C));
        p.setPen(Qt::white);
        p.drawText(QRect(at - QPoint(-4, 18), QSize(tools.width(), 18)), Qt::AlignVCenter,
                   palette.windowTitle());
        p.drawImage(at, tools);
    }
    bool ok = shot.save(out.filePath(QStringLiteral("chart-drawing.png")));
    ok = tools.save(out.filePath(QStringLiteral("palette.png"))) && ok;
    ok = !dialogShot.isNull() && dialogShot.save(out.filePath(QStringLiteral("text-dialog.png"))) &&
         ok;
    palette.hide();
    chart.ShowDrawnLines(true);
    return ok;
}

// The chart's screen with its open menus drawn over it, where they stand.
QImage withMenus(TGP& chart, std::initializer_list<QMenu*> menus) {
    QImage shot = chart.OffscreenBitmap.copy();
    QPainter painter(&shot);
    for (QMenu* menu : menus) {
        if (menu == nullptr || !menu->isVisible())
            continue;
        painter.drawImage(chart.mapFromGlobal(menu->pos()), menu->grab().toImage());
    }
    return shot;
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QDir out(QDir(argc > 1 ? QString::fromLocal8Bit(argv[1])
                                 : QCoreApplication::applicationDirPath())
                       .absolutePath());
    if (!out.mkpath(QStringLiteral("."))) {
        std::fprintf(stderr, "chartshot: cannot make %s\n", qPrintable(out.path()));
        return 1;
    }
    QTemporaryDir work;
    QDir::setCurrent(work.path());
    QDir().mkdir(QStringLiteral("data"));

    peer::Peer server;
    if (server.Start() <= 0) {
        std::fprintf(stderr, "chartshot: the peer cannot start\n");
        return 1;
    }
    const QString address = QString::fromStdString(server.Address());
    SetPublicHosts(PublicHosts{address, address, address});
    Timgsl host;
    SetStoreHost(&host);
    Tcpdata& store = host.DataStore();
    store.ListServer = store.DataServer = address;
    store.RequestQuoteList();
    if (!WaitFor([&store] { return store.ItemCount > 0; }))
        return 1;

    TGP chart;
    chart.KLineServer = address;
    chart.resize(1366, 728);
    chart.show();
    const QuoteItem& item = store.Items[0];
    const QString code = text(item.FieldView(0));
    const auto f = [&item](int k) { return text(item.FieldView(k)).toFloat(); };
    chart.SetStock(text(item.FieldView(1)), code, 0, text(item.FieldView(33)), f(3), f(2), f(5),
                   f(6), f(4));
    WaitFor([&chart] { return chart.FsPricePane->BarCount() > 0; });
    chart.RefreshQuote();
    WaitFor([&chart] { return !chart.TickList.empty(); });
    chart.Paint();
    QApplication::processEvents();
    bool ok = chart.OffscreenBitmap.save(out.filePath(QStringLiteral("chart-fs.png")));
    // The crosshair over a minute of the morning, a third down the price pane.
    chart.CursorX = chart.ChartWidth / 3;
    chart.CursorY = chart.FsPriceHeight / 3;
    chart.SetShowCursor(true);
    ok = chart.CursorFrame.save(out.filePath(QStringLiteral("chart-fs-cursor.png"))) && ok;
    chart.SetShowCursor(false);

    chart.ShowFs = false;
    chart.SetZhouQi(TWeekStyle::wsDay);
    // The first answer shows the recent bars while the store fetches the history; the second
    // one is merged with it.
    WaitFor([&] { return QFile::exists(Tcpdata::HistoryCachePath(code.toUtf8() + "d1")); });
    chart.SetZhouQi(TWeekStyle::wsDay);
    WaitFor([&chart] { return chart.KLineData->BarCount() > 150; });
    ok = chart.OffscreenBitmap.save(out.filePath(QStringLiteral("chart-kline.png"))) && ok;
    // The crosshair on a bar two thirds across, at the middle of the price window.
    chart.CursorX = chart.ChartWidth * 2 / 3;
    chart.CursorY = chart.WindowHeights[0] / 2;
    chart.SetShowCursor(true);
    ok = chart.CursorFrame.save(out.filePath(QStringLiteral("chart-kline-cursor.png"))) && ok;
    chart.SetShowCursor(false);
    ok = drawingShots(chart, out) && ok;

    // The context menu over the K-line, with the indicator sub-menu open.
    chart.PopupContextMenu(QPoint(chart.ChartWidth / 3, chart.WindowHeights[0] / 3));
    QApplication::processEvents();
    QMenu* indicators = nullptr;
    for (QAction* item : chart.MenuItems)
        if (item != nullptr && item->text() == QStringLiteral("技术指标"))
            indicators = item->menu();
    if (indicators != nullptr) {
        chart.ChartMenu->setActiveAction(indicators->menuAction());
        // Beside its item, moved up as a screen edge would move it so that it fits the chart.
        const QPoint item = chart.ChartMenu->pos() +
                            QPoint(chart.ChartMenu->width(),
                                   chart.ChartMenu->actionGeometry(indicators->menuAction()).top());
        const int bottom = chart.mapToGlobal(QPoint(0, chart.height())).y();
        indicators->popup(
            QPoint(item.x(), std::min(item.y(), bottom - indicators->sizeHint().height())));
        QApplication::processEvents();
    }
    ok = withMenus(chart, {chart.ChartMenu, indicators})
             .save(out.filePath(QStringLiteral("chart-menu.png"))) &&
         ok;
    if (indicators != nullptr)
        indicators->close();
    chart.ChartMenu->close();

    // Two saved templates, the template tabs, and their manager.
    QDir().mkdir(QStringLiteral("gs"));
    WriteTemplateFile(QStringLiteral("趋势,ma,macd,kdj\r\n短线,ma,kdj,rsi,wr\r\n"));
    {
        int x = 0;
        for (int i = 0; i < chart.TabList.Count(); ++i) {
            if (chart.TabList[i] == QStringLiteral("模板")) {
                chart.TabBarPress(x + chart.TabWidths[static_cast<size_t>(i)] / 2);
                break;
            }
            x += chart.TabWidths[static_cast<size_t>(i)];
        }
    }
    ok = chart.OffscreenBitmap.save(out.filePath(QStringLiteral("chart-templates.png"))) && ok;
    {
        ScopedModalRunner runner([&](QDialog& dialog) {
            dialog.show();
            QApplication::processEvents();
            ok = dialog.grab().save(out.filePath(QStringLiteral("chart-template-manager.png"))) &&
                 ok;
            return static_cast<int>(QDialog::Rejected);
        });
        chart.ManageTemplates();
    }

    chart.SetZhouQi(TWeekStyle::wsWeek);
    chart.SetStock(QStringLiteral("浦发银行"), QStringLiteral("600000"), 1, QStringLiteral("0904"),
                   7.55F, 7.65F, 7.81F, 7.45F, 7.61F);
    ok = chart.OffscreenBitmap.save(out.filePath(QStringLiteral("chart-stock.png"))) && ok;
    chart.SetShowFs(true);
    WaitFor([&chart] { return chart.FsPricePane->BarCount() > 0; });
    chart.RefreshQuote();
    WaitFor([&chart] { return !chart.TickList.empty(); });
    chart.CursorX = chart.ChartWidth / 4;
    chart.CursorY = chart.FsPriceHeight / 2;
    chart.SetShowCursor(true);
    ok = chart.CursorFrame.save(out.filePath(QStringLiteral("chart-stock-fs.png"))) && ok;
    SetStoreHost(nullptr);
    std::printf("chartshot: pictures in %s\n", qPrintable(out.absolutePath()));
    return ok ? 0 : 1;
}
