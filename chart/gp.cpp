/*
 * Builds the chart control and keeps its display properties. The constructor gives every field its
 * default, creates the two time-share panes and all ten K-line windows, and connects the HTTP
 * reply and the three timers (left stopped). The reply handler and the request and repaint ticks
 * each run inside a FrameBatch, so a handler makes one frame. Most setters write the chart field,
 * often into the panes as well through forEachPane, then call Paint; some also call RequestData.
 * LayoutShares splits the control's height among the windows in use.
 */
#include "chart/gp.h"

#include <QResizeEvent>

#include "chart/timeshareformulas.h"
#include "marketdata/asyncget.h"
#include "platform/delphi.h"
#include "platform/messagesink.h"
#include "platform/windowmessage.h"

namespace {

// Indexed by period minus one: TWeekStyle wsMin1 (1) through wsMonth (9).
const char* const kPeriodCaptions[] = {"1分钟线", "5分钟线", "15分钟线", "30分钟线", "60分钟线",
                                       "240分钟", "日线",    "周线",     "月线"};

// Entries of the form code=caption, copied line by line into TechCatalog by the constructor.
const char* const kTechCatalog[] = {"GMMA=顾比均线",
                                    "MACD=平滑异同平均",
                                    "KDJ=随机指标",
                                    "MIKE=麦克支撑压力",
                                    "RSI=相对强弱平均线",
                                    "EXPMA=指数平均数",
                                    "EMV=简易波动指标",
                                    "DMI=动向指标",
                                    "DMA=平行线差指标",
                                    "CR=中间意愿指标",
                                    "CCI=顺势指标",
                                    "BTX=宝塔线",
                                    "BRAR=情绪指标",
                                    "BIAS=乖离率",
                                    "BBI=多空指数",
                                    "ASI=振动升降指标",
                                    "BOLL=布林线",
                                    "FSL=分水岭",
                                    "TRIX=三重指数平滑移动平均",
                                    "OBV=能量潮",
                                    "WR=威廉",
                                    "ROC=变动率指标",
                                    "BDT=波段图",
                                    "MTM=动量指标",
                                    "PBX=瀑布线"};

// Captions of the indicator tab bar, joined by crlfLines into IndicatorTabText; the template set
// below starts with the same two tabs.
const char* const kIndicatorTabs[] = {"指标", "模板", "MACD",  "FSL", "DMI", "DMA",  "TRIX",
                                      "BRAR", "CR",   "OBV",   "ASI", "RSI", "WR",   "KDJ",
                                      "CCI",  "ROC",  "BDT",   "BBI", "BTX", "BOLL", "MTM",
                                      "BIAS", "MIKE", "EXPMA", "PBX"};
const char* const kTemplateTabs[] = {"指标", "模板", "管理", "另存", "MACD基本"};

// Lines each followed by CR LF.
template <size_t N> QString crlfLines(const char* const (&lines)[N]) {
    QString text;
    // The last line also gets CR LF, e.g. {"a", "b"} gives "a\r\nb\r\n".
    for (const char* line : lines)
        text += QString::fromUtf8(line) + QStringLiteral("\r\n");
    return text;
}

} // namespace

QString PeriodCaption(int period) {
    if (period < 1 || period > 9)
        return {};
    return QString::fromUtf8(kPeriodCaptions[period - 1]);
}

QString PeriodCaption(TWeekStyle period) {
    return PeriodCaption(static_cast<int>(period));
}

TGP::TGP(QWidget* parent) : QWidget(parent) {
    setFocusPolicy(Qt::StrongFocus);
    // The crosshair follows the mouse with no button held.
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
    RestoreWindowCount = 3;
    BoradWidth = 340;
    TabBarHeight = 18;
    FsPriceHeight = 0;
    FsLowerHeight = 0;
    UrlLogOn = false;
    QuotePaused = false;
    for (const char* line : kTechCatalog)
        TechCatalog.Add(QString::fromUtf8(line));

    HttpClient = std::make_unique<AsyncHttpGet>();
    HttpClient->SetCloseConnection(true);
    // QuoteDataReceived runs inside a FrameBatch, so all the repaints one reply causes compose a
    // single frame.
    HttpClient->OnReply = [this](const AsyncReply& reply) {
        FrameBatch batch(*this);
        QuoteDataReceived(reply);
    };

    DaysCount = 1;
    WindowHeights.fill(0);
    TabWidths.fill(0);
    IndicatorTabText = crlfLines(kIndicatorTabs);
    TemplateTabText = crlfLines(kTemplateTabs);
    TabMode = QStringLiteral("b");
    TabList.SetText(IndicatorTabText);

    StkName.clear();
    StkLabel = QStringLiteral("000001");
    Week.clear();
    ShowTab = ShowBottom = ShowTop = ShowLeft = ShowRight = ShowMenu = ShowFs = ShowBoard = true;
    ShowBar3d = false;
    LineColor = 0x000080;
    FillColor = 0xFF0000;
    FillStyle = BackStyle::wNone;
    BoardTab = QStringLiteral("分笔");
    BoardTabWidth = 0;
    Color = Colors::Black;

    CursorX = -1;
    CursorY = -1;
    LastChartWidth = width();

    FsPricePane = std::make_unique<TGS>();
    FsPricePane->SetFrameFlags(true, true, true, true);
    FsPricePane->TimeShare = true;
    FsPricePane->IsCurrentPane = true;
    FsPricePane->IsMainPane = true;
    // Built from FsPricePane, so the lower pane shares the price pane's time-share series.
    FsLowerPane = std::make_unique<TGS>(FsPricePane.get());
    FsLowerPane->SetFrameFlags(false, true, true, true);
    FsLowerPane->TimeShare = true;
    FsLowerPane->ShowTop = true;

    LeftBar = 0;
    PaintedLeftBar = 0;
    Scale = 10.0;
    PaintedScale = 10.0;
    TechWindows = 3;

    // Window 0 owns the bar series; KLineData is a plain alias, and the windows built from it
    // below share that series.
    Panes[0] = std::make_unique<TGS>();
    KLineData = Panes[0].get();
    KLineData->ZhouQi = static_cast<int>(ZhouQi);
    KLineData->SetFrameFlags(true, false, true, false);
    KLineData->TimeShare = false;
    KLineData->IsCurrentPane = true;
    KLineData->IsMainPane = true;
    KLineData->ShowBar3d = false;
    SelectedWindow = 0;
    // All ten windows are built now, although only TechWindows (3) are in use; SetTechWindows
    // later brings more into use.
    for (int i = 1; i < MaxWindows; ++i) {
        Panes[i] = std::make_unique<TGS>(KLineData);
        Panes[i]->ZhouQi = 0;
        Panes[i]->TimeShare = false;
        Panes[i]->SetFrameFlags(true, false, true, false);
    }

    LoadBuiltinFormulas(1);
    FsPricePane->SetFormula(AveragePriceFormula());
    FsLowerPane->SetFormula(InitialVolumeFormula());
    // Only the last window in use shows the bottom strip; SetTechWindows and SetShowBottom move
    // the flag to keep this so.
    Panes[TechWindows - 1]->ShowBottom = true;
    // Gives every pane UnsetPrevClose; through Paint this also composes the first frame.
    SetPrevClose(UnsetPrevClose);
    WheelRollMessage = RegisterWindowMessage(QStringLiteral("MSWHEEL_ROLLMSG"));

    SelectedLine = nullptr;
    NewLine = std::make_unique<XXLine>();
    RedrawPending = 0;
    ZhouQi = TWeekStyle::wsDay;
    BoardInfo = GPINFO();
    CursorDrawn = 0;
    MouseDownX = -1;
    MouseDownY = -1;

    RequestTimer.setInterval(RequestTimerMs);
    RepaintTimer.setInterval(RepaintTimerMs);
    QuoteTimer.setInterval(QuoteTimerStartMs);
    // The request and repaint ticks run in a FrameBatch and under Guarded; the quote tick gets the
    // same through QuoteTimerTick.
    connect(&RequestTimer, &QTimer::timeout, this, [this] {
        FrameBatch batch(*this);
        Guarded([this] { RequestData(); });
    });
    connect(&RepaintTimer, &QTimer::timeout, this, [this] {
        FrameBatch batch(*this);
        Guarded([this] { DeferredRepaint(); });
    });
    connect(&QuoteTimer, &QTimer::timeout, this, [this] { QuoteTimerTick(); });
}

TGP::~TGP() {
    // Timers stop first, so no tick runs while the members are torn down.
    RequestTimer.stop();
    QuoteTimer.stop();
    RepaintTimer.stop();
    // The connection goes first so no reply reaches a half-destroyed chart.
    HttpClient.reset();
}

// Order: time-share price pane, lower pane, then all ten K-line windows, including those not in
// use.
void TGP::forEachPane(const std::function<void(TGS&)>& apply) {
    apply(*FsPricePane);
    apply(*FsLowerPane);
    for (auto& pane : Panes)
        apply(*pane);
}

// With 500 bars, 499 is accepted and 500 refused; with no bars every value is refused.
void TGP::SetLeftBar(int value) {
    if (value < 0 || value >= KLineData->BarCount())
        return;
    LeftBar = value;
    Paint();
}

void TGP::SetScale(double value) {
    // The negated test also refuses NaN; 1.0 itself is refused.
    if (!(value > 1.0))
        return;
    Scale = value;
    // OnChange hears the new value as text before the frame is composed.
    if (OnChange)
        OnChange(this, TChangeStatus::csScale, FloatToStr(value));
    Paint();
}

double TGP::GetPrevClose() const {
    // Window 0 stands for all panes, since SetPrevClose writes the same value into each.
    return KLineData->PrevClose;
}

void TGP::SetPrevClose(double value) {
    forEachPane([value](TGS& pane) { pane.PrevClose = value; });
    Paint();
}

bool TGP::GetHigh() const {
    // Read from the selected window, while SetHigh writes every pane.
    return Panes[SelectedWindow]->High;
}

void TGP::SetHigh(bool value) {
    forEachPane([value](TGS& pane) { pane.High = value; });
    Paint();
}

void TGP::SetStkNameAndLabel(const QString& name, const QString& code) {
    StkLabel = code;
    StkName = name;
}

void TGP::SetStkName(const QString& value) {
    SetStkNameAndLabel(value, QString());
    Paint();
}

void TGP::SetStkLabel(const QString& value) {
    SetStkNameAndLabel(QString(), value);
    Paint();
}

void TGP::SetWeek(const QString& value) {
    Week = value;
    Paint();
}

void TGP::SetShowFs(bool value) {
    ShowFs = value;
    // Paint comes before RequestData, so the new view shows at once with the data already held.
    Paint();
    RequestData();
}

void TGP::Setdaysfs(bool value) {
    // Always switches to the time-share view, whatever `value` is.
    ShowFs = true;
    daysfs = value;
    Paint();
    RequestData();
}

bool TGP::GetShowCursor() const {
    return FsPricePane->ShowCursor;
}

void TGP::SetShowCursor(bool value) {
    forEachPane([value](TGS& pane) { pane.ShowCursor = value; });
    Paint();
}

void TGP::SetShowTab(bool value) {
    ShowTab = value;
    // In the time-share view nothing is composed; the change shows at the next Paint.
    if (!ShowFs)
        Paint();
}

void TGP::SetShowBottom(bool value) {
    ShowBottom = value;
    FsLowerPane->ShowBottom = value;
    Panes[TechWindows - 1]->ShowBottom = value;
    if (!ShowFs)
        Paint();
}

void TGP::SetShowTop(bool value) {
    ShowTop = value;
    FsPricePane->ShowTop = value;
    KLineData->ShowTop = value;
    if (!ShowFs)
        Paint();
}

void TGP::SetShowLeft(bool value) {
    ShowLeft = value;
    FsPricePane->ShowLeft = value;
    FsLowerPane->ShowLeft = value;
    // Only windows in use get the flag; windows beyond TechWindows keep their earlier value.
    for (int i = 0; i < TechWindows; ++i)
        Panes[i]->ShowLeft = value;
    Paint();
}

void TGP::SetShowRight(bool value) {
    ShowRight = value;
    FsPricePane->ShowRight = value;
    FsLowerPane->ShowRight = value;
    Paint();
}

void TGP::SetShowBoard(bool value) {
    ShowBoard = value;
    Paint();
}

void TGP::SetShowMenu(bool value) {
    // The context menu is attached by the menu commands' code; here only the switch is kept.
    ShowMenu = value;
}

void TGP::SetShowBar3d(bool value) {
    ShowBar3d = value;
    forEachPane([value](TGS& pane) { pane.ShowBar3d = value; });
    Paint();
}

void TGP::SetLineColor(TColor value) {
    LineColor = value;
    forEachPane([value](TGS& pane) { pane.LineColor = value; });
    Paint();
}

void TGP::SetFillColor(TColor value) {
    FillColor = value;
    Paint();
}

void TGP::SetFillStyle(BackStyle value) {
    FillStyle = value;
    Paint();
}

void TGP::SetKStyle(TKStyple value) {
    KStyle = value;
    forEachPane([value](TGS& pane) { pane.KStyle = value; });
    Paint();
}

void TGP::SetBoradWidth(int value) {
    BoradWidth = value;
    Paint();
}

void TGP::SetBoardFont(const TFont& value) {
    BoardFont = value;
    // A paint event only shows the last frame; the new font needs a composed one.
    Paint();
}

bool TGP::GetFsAll() const {
    return FsPricePane->FsAll;
}

void TGP::SetFsAll(bool value) {
    FsPricePane->FsAll = value;
    Paint();
}

bool TGP::GetFsFull() const {
    return FsPricePane->FsFull;
}

void TGP::SetFsFull(bool value) {
    FsPricePane->FsFull = value;
    Paint();
}

void TGP::LayoutShares() {
    // The K-line windows share the height minus the tab bar, while the time-share split below uses
    // the full height.
    const int h = ShowTab ? height() - TabBarHeight : height();
    if (TechWindows > 1) {
        // Example: height 400 gives FsPriceHeight 266 and FsLowerHeight 134. With one window, the
        // price pane takes all and FsLowerHeight keeps its last value.
        FsPriceHeight = (2 * height()) / 3;
        FsLowerHeight = height() - FsPriceHeight;
    } else {
        FsPriceHeight = height();
    }
    // Window 0 gets two shares, every other window one. Example: height 400, tab bar 18, three
    // windows: h 382, share 95, heights 190, 95, 95; the sum is 380, so the last window gets the 2
    // left over and becomes 97.
    const int share = h / (TechWindows + 1);
    WindowHeights[0] = 2 * share;
    int sum = WindowHeights[0];
    for (int i = 1; i < TechWindows; ++i) {
        WindowHeights[i] = share;
        sum += share;
    }
    if (sum < h)
        WindowHeights[TechWindows - 1] += h - sum;
    LayoutHeight = h;
}

void TGP::SetTechWindows(int count) {
    if (count > MaxWindows || count == TechWindows || count < 1)
        return;
    // The old selection and the old last window lose their flags before the count changes; both
    // are set again below for the new count.
    Panes[SelectedWindow]->IsCurrentPane = false;
    Panes[TechWindows - 1]->ShowBottom = false;
    // Growing from 3 to 5 runs windows 3 and 4; shrinking runs none.
    for (int i = TechWindows; i < count; ++i)
        Panes[i]->Run();
    TechWindows = count;
    Panes[count - 1]->ShowBottom = ShowBottom;
    // Example: window 4 selected and count 2 selects window 1.
    if (SelectedWindow >= count)
        SelectedWindow = count - 1;
    Panes[SelectedWindow]->IsCurrentPane = true;
    LayoutShares();
    Paint();
}

void TGP::SetZhouQi(TWeekStyle value) {
    Week.clear();
    ZhouQi = value;
    // Only the K-line windows are emptied; the time-share panes keep their series.
    for (auto& pane : Panes) {
        pane->ZhouQi = static_cast<int>(value);
        pane->ClearAll();
    }
    // A period outside 1..9 leaves Week empty.
    Week = PeriodCaption(value);
    Paint();
    RequestData();
}

void TGP::DeferredRepaint() {
    // Stopping the timer makes each start of it give one repaint.
    RepaintTimer.stop();
    if (RedrawPending == 1)
        for (int i = 0; i < TechWindows; ++i)
            Panes[i]->ForceRedraw = 1;
    Paint();
}

void TGP::QuoteTimerTick() {
    FrameBatch batch(*this);
    Guarded([this] { RefreshQuote(); });
}

void TGP::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Runs under Guarded but not in a FrameBatch: a resize re-anchors the view at each
    // composition.
    Guarded([this] { Paint(); });
}
