#pragma once

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <QImage>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QWidget>

#include "formula/primitives.h"
#include "formula/tgs.h"
#include "formula/xxline.h"
#include "platform/canvas.h"
#include "platform/colour.h"
#include "platform/stringlist.h"

class AsyncHttpGet;
class QAction;
class QMenu;
struct AsyncReply;

// Chart period; the chart serves wsMin1 .. wsMonth (1 .. 9).
enum class TWeekStyle {
    wslNone = 0,
    wsMin1 = 1,
    wsMin5 = 2,
    wsMin15 = 3,
    wsMin30 = 4,
    wsMin60 = 5,
    wsMin240 = 6,
    wsDay = 7,
    wsWeek = 8,
    wsMonth = 9,
    wsFenBi = 10,
    wsmins = 11,
    wsdays = 12,
};

// Kind of change reported through OnChange.
enum class TChangeStatus { csTech = 0, csWins = 1, csStkLabel = 2, csZhouQi = 3, csScale = 4 };

// Caption of a period 1..9 ("1分钟线" .. "月线"); '' for any other value.
QString PeriodCaption(TWeekStyle period);
QString PeriodCaption(int period);

// The chart's own records, kept apart from the quote list's record of the same name
// (marketdata/gplistrecord.h): both live in one program.
namespace GP {

// The quote board of a chart. Prices and volumes are single floats, as the board compares them.
struct GPINFO {
    QString MarketType;               // "0904" for a stock
    std::array<char, 13> StockCode{}; // never filled
    float PrevClosePrice = 0.0F;
    float OpenPrice = 0.0F;
    float HighPrice = 0.0F;
    float LowPrice = 0.0F;
    float LastPrice = 0.0F;
    float Volume = 0.0F;
    float ExtraFigure = 0.0F; // quote-line field 10; not shown
    // Buy levels 1..5 (indexes 0..4), then sell levels 1..5 (5..9): price and volume.
    struct Level {
        float Price = 0.0F;
        float Volume = 0.0F;
    };
    std::array<Level, 10> Book{};
};

} // namespace GP
using PGPINFO = GP::GPINFO*;

// One tick of the chart's tick list.
struct gpfblist {
    QString TimeText; // as received (hh:mm:ss or longer)
    float Price = 0.0F;
    float Volume = 0.0F;
    QString Note; // a further element of the broker's tick row; kept, not shown
};

// The chart control: one instrument as a time-share chart (price pane and lower pane) or as a
// K-line chart of one of nine periods with up to ten stacked formula windows, an indicator tab
// bar and an info board. It fetches its own data and composes every frame off screen
// (OffscreenBitmap); paintEvent only copies that image. Runs on the GUI thread only.
class TGP : public QWidget {
    Q_OBJECT
public:
    using GPINFO = GP::GPINFO;
    // Windows of the K-line view, the price window included.
    static constexpr int MaxWindows = 10;
    // Width of the side strips of a pane.
    static constexpr int SideStrip = 40;
    // PrevClose of a chart that has no reference price.
    static constexpr double UnsetPrevClose = -10000000.0;
    // Charts narrower than this paint nothing.
    static constexpr int MinChartWidth = 10;
    // Interval the quote timer is created with, and its refresh intervals (ms).
    static constexpr int QuoteTimerStartMs = 100;
    static constexpr int MakerQuoteMs = 2000;
    static constexpr int StockQuoteMs = 1000;
    static constexpr int RequestTimerMs = 100;
    static constexpr int RepaintTimerMs = 10;
    // Time-out of the chart's blocking GETs, in seconds.
    static constexpr int SyncGetTimeout = 10;
    // Minute slots of a time-share day: stocks trade 240 minutes, the maker's instruments 1440.
    static constexpr int StockMinuteSlots = 240;
    static constexpr int DayMinuteSlots = 1440;

    using TChange =
        std::function<void(TGP* sender, TChangeStatus changeCode, const QString& typeString)>;
    using TDataStyle = std::function<void(TGP* sender, int len, int hex, int type1, int type2)>;
    using TGPINFO = std::function<void(TGP* sender, PGPINFO info)>;
    using TNotifyEvent = std::function<void(TGP* sender)>;

    // Builds the chart in time-share view with period day, its panes, formulas and timers (all
    // disabled). The parent owns it.
    explicit TGP(QWidget* parent = nullptr);
    ~TGP() override;
    TGP(const TGP&) = delete;
    TGP& operator=(const TGP&) = delete;

    // --- properties; every setter that repaints composes the frame at once ---
    // Accepted only for 0 <= value < bar count of KLineData.
    void SetLeftBar(int value);
    double GetScale() const { return Scale; }
    // Accepted only above 1; reports csScale through OnChange.
    void SetScale(double value);
    // 1..10 windows; larger values and the current count change nothing.
    void SetTechWindows(int count);
    double GetPrevClose() const;
    void SetPrevClose(double value);
    bool GetHigh() const;
    void SetHigh(bool value);
    // Sets the name and empties the code.
    void SetStkName(const QString& value);
    // Sets the code and empties the name.
    void SetStkLabel(const QString& value);
    void SetWeek(const QString& value);
    // Switches between time-share (true) and K-line view, repaints and requests data.
    void SetShowFs(bool value);
    void Setdaysfs(bool value);
    bool GetShowCursor() const;
    void SetShowCursor(bool value);
    void SetShowTab(bool value);
    void SetShowBottom(bool value);
    void SetShowTop(bool value);
    void SetShowLeft(bool value);
    void SetShowRight(bool value);
    void SetShowBoard(bool value);
    void SetShowMenu(bool value);
    void SetShowBar3d(bool value);
    void SetLineColor(TColor value);
    void SetFillColor(TColor value);
    void SetFillStyle(BackStyle value);
    void SetKStyle(TKStyple value);
    void SetBoradWidth(int value);
    void SetBoardFont(const TFont& value);
    bool GetFsAll() const;
    void SetFsAll(bool value);
    bool GetFsFull() const;
    void SetFsFull(bool value);
    // Sets the period of every K-line window, empties their data and requests the new bars.
    void SetZhouQi(TWeekStyle value);
    // Code and name together, without a repaint.
    void SetStkNameAndLabel(const QString& name, const QString& code);

    // The window layout rule: time-share split and K-line window heights.
    void LayoutShares();
    // RepaintTimer's handler: forces the windows in use to redraw, then repaints.
    void DeferredRepaint();

    // --- painting ---
    // Composes the frame into OffscreenBitmap and schedules it for the screen.
    void Paint();
    void PaintChart();
    // While one is open, Paint and PaintChart only mark the frame stale; the outermost batch
    // composes it once as it closes, so the repaints of one event make one frame. The chart's
    // timer and reply handlers each run inside one. A zoom or resize re-anchors the view at each
    // composition, so handlers that make several of them do not batch.
    class FrameBatch {
    public:
        explicit FrameBatch(TGP& chart);
        ~FrameBatch();
        FrameBatch(const FrameBatch&) = delete;
        FrameBatch& operator=(const FrameBatch&) = delete;

    private:
        QPointer<TGP> m_chart;
    };
    // QuoteTimer's event: RefreshQuote inside a FrameBatch.
    void QuoteTimerTick();
    // Frames composed into OffscreenBitmap since the chart was made.
    int FramesComposed = 0;
    // Bars that fit the K-line price window at the current Scale and width.
    int VisibleBars() const;

    // --- data requests ---
    // Shows an instrument in the current view and period: clears, sets the board and the
    // time-share formulas, repaints and requests its data.
    void SetStock(const QString& name, const QString& code, int exchange, const QString& marketType,
                  float prevClose, float open, float high, float low, float last);
    // Builds and sends the request for the current view, period and instrument.
    void RequestData();
    // Posts a GET on the chart's own connection; the reply reaches QuoteDataReceived. Throws
    // when the address cannot be posted.
    void HttpGetAsync(const QString& url);
    // Blocking GET of at most SyncGetTimeout seconds; the body, '' on any failure.
    QString HttpGetSync(const QString& url);
    // The reply router: matches a finished reply to the current instrument and period by the
    // address it was sent to and hands it to its parser. Outside the history route an error
    // status counts as an empty body.
    void QuoteDataReceived(const AsyncReply& reply);
    // Time-share view of an index (F3/F4): the chart is emptied under the new code first.
    void ShowIndexTimeShare(const QString& code);

    // --- quote refresh ---
    // QuoteTimer's handler: the current quote from the store (maker) or the broker (stock).
    void RefreshQuote();
    // Rebuilds window 0's signal marks from the main window's signal lines.
    void LoadSignals();

    // --- crosshair ---
    // Puts the last composed frame on the screen with the crosshair drawn over it (lines, scale
    // value, per-cent and clock or date and info line, legend values); composes nothing.
    // Writes the cursor window's CursorPrice. A cursor outside the chart area shows the frame
    // as composed.
    void PaintCursor();

    // --- keyboard and window messages ---
    // A key press: without Alt the key table (F5, F3, F4, Enter, Up, Down, PageUp, PageDown,
    // Left, Right); with Alt a digit sets the window count (0 means 10) and F5 switches the
    // view. `autoRepeat` and `keypad` stand for the key data tests: F3, F4, Enter, PageUp and
    // PageDown act only on the first press of the main keys. Returns true when a key acted.
    bool KeyPressed(int key, Qt::KeyboardModifiers modifiers, bool autoRepeat);
    // Up and Down: Scale times or divided by ZoomStep in the K-line view. False when the key is
    // refused (the bar would not fit or would fall to 1 pixel); with fewer than 20 bars and
    // LeftBar below 20 the key is taken and nothing changes.
    bool ZoomIn();
    bool ZoomOut();
    // Left and Right: the keyboard crosshair one bar further (CursorY -2), scrolling the K-line
    // at either end.
    void CursorLeft();
    void CursorRight();
    // Enter: the K-line view from the time-share view; on the day K-line with the keyboard
    // crosshair, the history window for the day under it.
    void EnterKey();
    // Shows the history window modally for day bar `bar` of window 0: the bar's date and the
    // previous bar's close (the bar's open for the first bar). Nothing for a bar outside the data.
    void OpenHistoryDay(int bar);
    // What follows the mouse handling of a press at (x, y): the left button switches the
    // crosshair in the chart area, either button selects the window under it or a board tab.
    void PressPostProcess(Qt::MouseButton button, int x, int y);
    // A double click of the K-line view: a day bar under the crosshair opens its history day;
    // otherwise the price window alone or back, an indicator window maximised or restored.
    void DoubleClick();
    // The mouse left the control or the focus went: no cursor point, a full repaint. A crosshair
    // that stays on keeps its bar for the next Left or Right.
    void CursorGone();
    // Wheel: a notch of exactly one step fires ONMouseWheelUp / ONMouseWheelDown.
    void MouseWheel(int delta);

    // --- mouse and drawn lines (gp_mouse.cpp) ---
    // Classifies chart point (x, y) into a HitCode (chart/hitregion.h), stores it in HitArea and
    // sets the pointer shape of the region.
    unsigned char HitRegion(int x, int y);
    // A press, for any button: takes the focus, selects a window or a drawn line, or places the
    // first anchor of an armed tool. The press post-processing follows it on every press.
    void MouseDown(Qt::MouseButton button, int x, int y);
    // A move: with the focus only. Drags a splitter, the K-line, an anchor being placed or a
    // selected line; with no button held, hovers over the drawn lines; moves the crosshair.
    void MouseMove(int x, int y);
    // A release: ends any drag; while placing, fixes the next anchor and, after the last one,
    // adds the line to the target window (the text tool asks for its text first).
    void MouseUp(Qt::MouseButton button, int x, int y);
    // Ends the press the chart holds (MouseDownX and MouseDownY -1) as a release does, for a
    // release that went to another window.
    void ForgetPress();
    // The window drawn lines are placed on, hovered and deleted in: the time-share price pane in
    // the time-share view, else the selected window.
    TGS* DrawTarget();
    // Arms drawing tool `kind` (1..24) for placing: crosshair off, lines shown, NewLine reset
    // with the tool's caption and anchor count, yellow pen of width 1, font size 8.
    void ArmDrawingTool(int kind, const QString& caption);
    // Leaves drawing mode (the palette's first button); the default pointer.
    void LeaveDrawingMode();
    // Deletes the selected drawn line of DrawTarget; with none selected, asks and on Yes deletes
    // every drawn line of every window. Repaints.
    void DeleteLinesCommand();
    // Shows or hides the drawn lines of every window; repaints.
    void ShowDrawnLines(bool value);
    // Drops the handle to the line under the mouse: called whenever drawn lines are removed.
    void ForgetSelectedLine();
    // Keys of the zoom: the factor, and the count of bars below which a zoom changes nothing.
    static constexpr double ZoomStep = 1.5;
    static constexpr int ZoomMinBars = 20;
    // Height of the board's tab strip band a press must fall in.
    static constexpr int BoardTabBand = 18;
    // Names of the board's tabs; only the first is a view.
    static const std::array<QString, 3> BoardTabNames;

    // --- fields, in the order the chart's parts use them ---
    int ChartWidth = 0;
    int ChartHeight = 0;
    int LastChartWidth = 0;
    int LayoutHeight = 0;
    int MouseDownX = -1;
    int MouseDownY = -1;
    // Id of the registered "MSWHEEL_ROLLMSG" window message; kept, not used.
    int WheelRollMessage = 0;
    int LeftBar = 0;
    int PaintedLeftBar = 0;
    double Scale = 10.0;
    double PaintedScale = 10.0;
    bool ShowFs = true;
    int CursorX = -1;
    int CursorY = -1;
    // Where the crosshair was when CursorGone took its point: the K-line bar (time-share: the
    // key step) the next Left or Right starts from, in the view of HiddenCursorFs. -1: none.
    int HiddenCursorBar = -1;
    bool HiddenCursorFs = false;
    int TechWindows = 3;
    int SelectedWindow = 0;
    unsigned char HitArea = 0;
    QImage OffscreenBitmap;
    TNotifyEvent ONMouseWheelUp;
    TNotifyEvent ONMouseWheelDown;
    QString TickDetailText;
    XXLine* SelectedLine = nullptr;
    int SelectedAnchor = -1;
    bool ShowBoard = true;
    int BoradWidth = 340;
    TFont BoardFont;
    bool ShowMenu = true;
    bool ShowBar3d = false;
    bool ShowTab = true;
    bool ShowTop = true;
    bool ShowBottom = true;
    bool ShowRight = true;
    bool ShowLeft = true;
    QString StkName;
    QString StkLabel = QStringLiteral("000001");
    QString Week;
    TGS* KLineData = nullptr;                           // = Panes[0]; owns the bar series
    std::unique_ptr<TGS> FsPricePane;                   // owns the time-share series
    std::unique_ptr<TGS> FsLowerPane;                   // shares FsPricePane's series
    std::array<std::unique_ptr<TGS>, MaxWindows> Panes; // [1..9] share KLineData's series
    int FsPriceHeight = 0;
    int FsLowerHeight = 0;
    std::array<int, MaxWindows> WindowHeights{};
    StringList TabList;
    std::array<int, 101> TabWidths{};
    int TabBarHeight = 18;
    QString BoardTab;
    int BoardTabWidth = 0;
    int BoardListTop = 0;
    TColor LineColor = 0x000080;
    TColor FillColor = 0xFF0000;
    BackStyle FillStyle = BackStyle::wNone;
    TKStyple KStyle = TKStyple::ksBar;
    std::vector<gpfblist> TickList; // oldest first
    bool daysfs = false;
    int DaysCount = 1;
    QString PriceFormat;
    unsigned char DrawMode = 0;
    std::unique_ptr<XXLine> NewLine;
    int PlacedPoints = 0;
    bool UrlLogOn = false;
    StringList UrlLog;
    int CursorDrawn = 0;
    TWeekStyle ZhouQi = TWeekStyle::wslNone;
    GPINFO BoardInfo;
    TDataStyle OnDataArrive;
    TGPINFO OnInfoArrive;
    TChange OnChange;
    int RedrawPending = 0;
    int TradeDay = 0;
    int RestoreWindowCount = 3;
    int RestoreIndicatorCount = 0;
    QString RestorePane1Formula;
    QString KLineServer; // host:port of the maker's K-line requests
    QString FsServer;    // host:port of the time-share requests
    QString MarketType;
    int Exchange = 0;
    QImage ImageBitmap;
    QTimer QuoteTimer;
    QTimer RequestTimer;
    QTimer RepaintTimer;
    bool QuotePaused = false;
    QString IndicatorTabText;
    QString TemplateTabText;
    QString TabMode = QStringLiteral("b");
    StringList TechCatalog;
    std::unique_ptr<AsyncHttpGet> HttpClient;
    // The chart's background colour (black at creation) and the font of its panes.
    TColor Color = 0x000000;
    TFont Font;
    // The crosshair pass's copy of OffscreenBitmap; the screen shows it while CursorFrameShown.
    QImage CursorFrame;
    bool CursorFrameShown = false;

    // --- context menu and image commands (gp_menu.cpp, gp_images.cpp) ---
    // Slots of the menu's item table; 70 are used.
    static constexpr int MenuSlots = 201;
    // The context menu, built on first use with every item; the chart owns it.
    QMenu* ContextMenu();
    // Shows the context menu at control point `at` with its check marks set; returns at once.
    // Nothing while ShowMenu is off.
    void PopupContextMenu(const QPoint& at);
    // Runs the command of a menu item, recognised by its caption or its tag (QAction::data).
    // A failed image save throws after the chart is restored; "保存到:" shows only on success.
    void MenuCommand(QAction* item);
    // Sets the check marks of 高清图像, 立体图, 普通K线 and 美国线 from the chart's state.
    void UpdateMenuChecks();
    // The whole chart, without tab bar and crosshair, as a 24-bit bitmap file. The crosshair
    // stays off afterwards; the tab bar comes back whatever happens. Throws std::runtime_error
    // when the file cannot be written.
    void SaveWholeImage(const QString& fileName);
    // The current pane alone, without crosshair, as a 24-bit bitmap file; throws likewise.
    void SavePaneImage(const QString& fileName);
    // The frame on the screen, crosshair included, onto the clipboard.
    void CopyToClipboard();
    // Folder the image commands save into; empty means the program's folder.
    QString ImageFolder;
    QMenu* ChartMenu = nullptr;
    std::array<QAction*, MenuSlots> MenuItems{};

    // --- indicator tab bar and board tabs (gp_tabs.cpp) ---
    // A press at column `x` of the tab bar (only while it is shown): switches between the
    // indicator and template tabs, loads an indicator, applies, manages or saves a template.
    void TabBarPress(int x);
    // A press at column `x` of the board's tab strip: selects board tab 0..2 and repaints;
    // nothing before the tabs were painted.
    void BoardTabPress(int x);
    // The template tabs from the list file ("指标", "模板", "管理", "另存", then the names).
    void ShowTemplateTabs();
    // Applies the first template called `name`: its formulas into windows 0.., then the window
    // count. Nothing when no template has that name.
    void ApplyTemplate(const QString& name);
    // Asks for a name and appends the windows' formulas to the list file under it. A blank name,
    // one holding ',', CR or LF, or an unreadable list file saves nothing.
    void SaveTemplateAs();
    // The template manager, modally; repaints after.
    void ManageTemplates();

#include "chart/gp_data.inc"

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void composeFrame();
    // Paints one area of the frame (`x`, `y`, `width` x `height`) with `draw`, on a canvas of
    // the area's own size that clips as an image of its own would: the frame's own rows when the
    // area lies inside it, else the top rows of ImageBitmap (the one scratch image) copied in.
    void paintArea(ICanvas& frame, int x, int y, int width, int height,
                   const std::function<void(ICanvas&)>& draw);
    int m_frameBatches = 0;
    bool m_framePending = false;
    void prepareWindowImage(ICanvas& canvas) const;
    void paintTimeShare(ICanvas& frame);
    void paintKLine(ICanvas& frame);
    void paintTabBar(ICanvas& frame);
    void paintBoard(ICanvas& frame);
    // The board as last painted, and everything that painting read: a paint that would read
    // the same copies the picture instead of laying out and shaping its text again.
    QImage m_boardImage;
    std::shared_ptr<const struct BoardShown> m_boardShown;
    void paintBoardQuote(ICanvas& canvas, int& y, int rowHeight);
    void paintBoardTicks(ICanvas& canvas, int y, int rowHeight);
    void paintBoardTabs(ICanvas& canvas);
    // The bar the crosshair reports on in the K-line view; nothing outside the data.
    std::optional<int> cursorBar() const;
    void paintCursorKLine(ICanvas& canvas, int lineHeight);
    void paintCursorLegend(ICanvas& canvas, TGS& pane, int x, int y, int bar);
    // Index of the K-line window whose top is the last at or above `y` (0 when none).
    int windowAtY(int y) const;
    void selectWindowAt(int y);
    void paintNewLine(ICanvas& frame);
    // Draws one pane into its window image (the formula pane renderer).
    void drawPane(TGS& pane, ICanvas& image, int firstBar, int cursorY, int minuteSlots);
    void requestStockKLine();
    void forEachPane(const std::function<void(TGS&)>& apply);
    // The time-share asked for again for a quote of a later trading day than the series' last
    // point: once per minute key of that day, and not while a time-share answer is awaited.
    void askForNewDay(double minuteKey);
    // True in the time-share view while its series ends on an earlier trading day than the
    // latest quote's.
    bool showsEarlierDay() const;
    // The view's data asked for again as a reopen does (RequestData); its answer replaces the
    // series whole. A request that cannot be posted goes to the exception sink.
    void askDataAgain();
    // The store's FeedResumptions when the data was last asked for: a higher count means the
    // feed had a break since, and the quote refresh asks for the data again.
    int m_resumptionsSeen = 0;
    // Trading day and minute key of the quote that last asked for a new day's time-share.
    int m_newDayAsked = 0;
    double m_newDayAskedMinute = 0;
};
