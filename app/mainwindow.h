#pragma once

#include <array>
#include <functional>
#include <memory>

#include <QCoreApplication>
#include <QHash>
#include <QStringList>

#include "app/alignpanel.h"
#include "app/sitesettings.h"
#include "app/webpanel.h"
#include "marketdata/debuglog.h"
#include "platform/stringlist.h"

class AsyncHttpGet;
struct AsyncReply;
class MainWindowHooks;
class QAction;
class QFileDialog;
class QLabel;
class QLineEdit;
class QListWidget;
class QPainter;
class QToolButton;
class QMenu;
class QMenuBar;
class QProgressBar;
class QPushButton;
class QTabWidget;
class QTableWidget;
class QTimer;
class QWindow;

// Created at login by the working screen; null before it.
class TGPLIST;
class TGP;
class TPopupNotifier;
struct TStockInfo;

// The defaults of MainWindowEnvironment.
std::function<void(int)> DefaultEndProcess();
std::function<void(const QString&)> DefaultOpenUrl();
std::function<QString(const QString&)> DefaultReadInstallPath();
std::function<bool(const QString&, const QString&)> DefaultStartProgram();
std::function<void(TGP&)> DefaultOpenDrawingPalette();
std::function<void(QWindow&, Qt::Edges)> DefaultStartMoveResize();

// What the main window takes from its surroundings: the command line and the folder of the
// program file (where error files go). Tests give their own.
struct MainWindowEnvironment {
    QStringList Arguments = QCoreApplication::arguments();
    QString ProgramFolder = QCoreApplication::applicationDirPath();
    // Makes the web panel the working screen attaches to pwebp.
    WebPanelFactory WebPanels = DefaultWebPanelFactory();
    // Ends the process at once with the exit code (the close after login); tests record it.
    std::function<void(int)> EndProcess = DefaultEndProcess();
    // Opens a web address with the system's browser.
    std::function<void(const QString&)> OpenUrl = DefaultOpenUrl();
    // The trading client's settings: the InstallPath value under a key such as
    // SOFTWARE\Microsoft\TJPMEc2.0 of the user's settings, '' when the key is missing.
    std::function<QString(const QString& key)> ReadInstallPath = DefaultReadInstallPath();
    // Starts `program` with `folder` as its working folder; false when it cannot start.
    std::function<bool(const QString& program, const QString& folder)> StartProgram =
        DefaultStartProgram();
    // Opens the drawing-tool palette over the main chart.
    std::function<void(TGP& chart)> OpenDrawingPalette = DefaultOpenDrawingPalette();
    // Hands the press being handled to the window system: a move of `window` when `edges` is
    // empty, otherwise a resize at those edges.
    std::function<void(QWindow& window, Qt::Edges edges)> StartMoveResize =
        DefaultStartMoveResize();
};

// Opens `record` in `chart` through SetStock with the values the chart takes.
void SetStockFromRecord(TGP& chart, const TStockInfo& record);

// The main window: a borderless window that starts as the login panel and becomes the working
// screen after login. Its areas: the design (containers and controls), set-up and local files,
// layout, navigation groups; each in its own file.
class TForm1 : public AlignPanel {
    Q_OBJECT
public:
    // Builds the design and runs FormCreate.
    explicit TForm1(MainWindowEnvironment environment = {}, QWidget* parent = nullptr);
    ~TForm1() override;

    // Set-up at creation: exception handler, debug switch, local files, settings, size.
    void FormCreate();
    // Set-up at each real show: service texts, remembered login, first navigation group, the
    // market-data store's servers and first quote-list request.
    void FormShow();
    // The application's exception handler: in debug mode the message goes to a file in the
    // folder err beside the program; nothing is shown.
    void AppException(const QString& message);
    // Stops the timers of the post-login objects that exist; the close is always allowed.
    bool FormCloseQuery();
    // Frees the news lists.
    void FormClose();
    // Places the title picture and window buttons and halves the quote view.
    void FormResize();
    // Shows navigation group `group`: 0..5 the headers btlb1..btlb6, 6 btlb8.
    void ShowNavGroup(int group);
    void btlb1MouseEnter() { ShowNavGroup(0); }
    void btlb2MouseEnter() { ShowNavGroup(1); }
    void btlb3MouseEnter() { ShowNavGroup(2); }
    void btlb4MouseEnter() { ShowNavGroup(3); }
    void btlb5MouseEnter() { ShowNavGroup(4); }
    void btlb6MouseEnter() { ShowNavGroup(5); }
    void btlb8MouseEnter() { ShowNavGroup(6); }
    // A press on 帮助 with Shift held shows the account server in force.
    void btlb6MouseDown(Qt::KeyboardModifiers modifiers);
    // The dispatcher of the item labels: runs the command captioned `caption`, then highlights.
    void lb1Click(const QString& caption);
    // The quote-list tab 贵金属.
    void lfl1Click();
    // Item labels white, the one captioned `SelectedNav` yellow.
    void HighlightNav();
    // The login panel's close picture: the application ends in the ordinary way.
    void simgclose1Click();
    // A second copy asked this window to come to the front.
    void ComeForward();

    // ---- Server requests and heartbeat ----
    // Blocking GET of at most SyncGetTimeoutSeconds; the gzip-decoded body, '' on failure.
    QString HttpGetSync(const QString& url);
    // Posts a GET on hc1 and returns at once; the answer reaches rdr1DataReceived.
    void HttpGetAsync(const QString& url);
    // Keeps AccountServer when it answers "ok"; otherwise doubles the heartbeat interval (up to
    // kMaxHeartbeatMs) and switches to the first address of AccountServers that answers "ok".
    void ProbeServers();
    // The presence heartbeat: asks the information server for the number of users online.
    void tm_serverTimer();
    int SyncGetTimeoutSeconds = 10;

    // ---- News and calendar feeds ----
    // The feed poll: each feed's stamp, and the feed itself when its stamp changed.
    void newslistTimer();
    void ParseBrandNews(const QString& body);
    void ParseLiveNews(const QString& body);
    void StoreCalendar(const QString& body);
    // Tab 2 (live) or 1 (brand) into the grid; rebuilds the ticker's text.
    void FillNewsGrid(int tab);
    void Label7Click();
    void Label4Click();
    void Label5Click();
    void news_listDblClick(int row);
    // The hint of a news row: the live item's content, '' on the calendar or when none.
    QString news_listGetCellHint(int row) const;
    // Per feed slot, the contents of the last answer's items (kContentSlotTexts texts).
    std::array<QStringList, 11> ContentSlots;
    QString ReadNews;
    int UnreadCount = 0;
    QString CurrentTab;
    QString TickerText;
    QString CalendarText;
    QString BrandStamp;
    QString LiveStamp;
    QString CalendarStamp;

    // ---- Broadcast ticker and popup notifier ----
    // The widget poll.
    void Timer1Timer();
    void ParseBroadcast(const QByteArray& body);
    // One step: a pending broadcast pops up, the ticker moves a pixel.
    void timer_newsbuttomTimer();
    void buttom_newsMouseEnter();
    void buttom_newsMouseLeave();
    QString BroadcastText;
    QString PendingBroadcast;
    int BroadcastPending = 0;
    int TickerWidth = 0;

    // ---- Window frame ----
    // Starts the system's move of the window (the title strip's press).
    void Image1MouseDown();
    void simgmin3Click();
    // Maximise to the work area or restore to 0.6 of the screen.
    void simgmax2Click();
    // The shut-down after login: stops the timers and ends the process.
    void simgcloseClick();

    // ---- Login and SMS registration ----
    // The login: checks the fields, asks the account server (three tries with probes between
    // them) and builds the working screen on success.
    void Button1Click();
    // The verification code: generates it, has the account server send it and registers.
    void Button3Click();
    // The last generated verification code; '' when none.
    QString SmsCode;
    // Draws a verification code 0..9999; tests replace it.
    std::function<int()> NewSmsCode;

    // ---- Working screen ----
    // Everything a successful login builds, in order; runs once.
    void BuildWorkingScreen();
    // The wait for the first quote list: at most this many checks, this far apart.
    int ProductWaitTries = 60;
    int ProductWaitMs = 1000;
    // Product numbers (rows of ProductList) of MiniChart1..MiniChart4.
    std::array<int, 4> MiniProducts{0, 1, 7, 4};
    // The mini charts in the order of the table, null before login.
    std::array<TGP*, 4> MiniCharts() const {
        return {MiniChart1, MiniChart2, MiniChart3, MiniChart4};
    }
    // The web panel on pwebp; null before login.
    std::unique_ptr<WebPanel> Browser;
    // The web panel's header: × (Image5) closes the panel, uncovering the view beneath; ←
    // (Image6) goes back one page, and closes the panel when there is none.
    void Image5Click();
    void Image6Click();

    // ---- Quote view and product picker ----
    // Quote view (true) or chart view (false).
    void ShowQuoteView(bool AShow);
    // Opens row AIndex of ProductList in GP1; a number that is no row does nothing.
    void ShowProduct(int AIndex);
    // Shows GP1 with indicator AName in its selected window (APane when none is selected).
    void ShowIndicatorChart(const QString& AName, int APane);
    void SelectPrevProduct();
    void SelectNextProduct();
    void GplDblClick();
    void GplKeyDown(int& key);
    void GplgpDblClick();
    // The window's key handlers while KeyPreview is on; true when the key was consumed.
    bool FormKeyPress(const QString& text);
    bool FormKeyDown(int key);
    void GpcodeChange();
    void GpcodeKeyDown(int key);
    void GpcodeExit();
    void GplistDrawItem(QPainter& painter, int index, const QRect& rect, bool selected);
    void GplistDblClick();
    void GplistKeyDown(int key);
    void SpeedButton1Click();
    // Mini-chart menus: chart 0..3 (menuclick .. menuclick4) takes product p.
    void MiniChartMenuClick(int chart, int product);
    void menuclick(int product) { MiniChartMenuClick(0, product); }
    void menuclick2(int product) { MiniChartMenuClick(1, product); }
    void menuclick3(int product) { MiniChartMenuClick(2, product); }
    void menuclick4(int product) { MiniChartMenuClick(3, product); }
    // Clicks on the mini-chart pictures: ShowProduct with the picture's tag.
    void Image8Click();
    void Image10Click();
    void Image11Click();
    void Image12Click();
    void lfl2Click();
    void lfl3Click();
    void TabSheet4Show();
    void ToolButton7Click();
    void topb5MouseEnter();
    void topb5MouseLeave();
    // Whether the window's key handlers see keys before the focused control.
    bool KeyPreview() const { return m_keyPreview; }
    void SetKeyPreview(bool on);
    // The product numbers the mini-chart pictures carry (their tags), Image8, Image10, Image11,
    // Image12 in this order.
    std::array<int, 4> OverlayTags{0, 1, 7, 4};
    // Whether TabSheet4 has become the active page.
    bool TabSheet4Active = false;

    // ---- Fields used across the main window's areas ----
    QString VersionText;
    QString AccountServer;
    bool HeartbeatOn = false;
    bool DebugMode = false;
    QString UserPhone;
    int WindowMaximized = 0;
    QString SignalText;
    TGPLIST* QuoteList = nullptr;
    TGPLIST* ProductList = nullptr;
    TGPLIST* StockList = nullptr;
    TGP* GP1 = nullptr;
    TGP* MiniChart1 = nullptr;
    TGP* MiniChart2 = nullptr;
    TGP* MiniChart3 = nullptr;
    TGP* MiniChart4 = nullptr;
    std::unique_ptr<StringList> SettingLines;
    std::unique_ptr<StringList> AccountServers;
    // News lists per feed slot 0..10, and the brand links.
    std::array<std::unique_ptr<StringList>, 11> NewsContents;
    std::array<std::unique_ptr<StringList>, 11> NewsLines;
    std::unique_ptr<StringList> BrandLinks;
    QString BranchName;
    QString CompanyUrl;
    QString ServicePhone;
    TPopupNotifier* Notifier = nullptr;
    QString InfoServer;
    // Only in debug mode: the URL list, installed as the program's debug log.
    std::unique_ptr<DebugUrlList> DebugUrls;
    int StockEdition = 0;
    // Caption of the navigation item to highlight; nothing assigns it.
    QString SelectedNav;
    // Line 11 of "setting.plx", kept; nothing uses it.
    QString SettingLine11;
    // The built-in addresses with the working folder's overrides.
    SiteSettings Site;

    // ---- Navigation bar ----
    AlignPanel* Panel1;
    QLabel* Image1;
    QLabel* Image3;
    QLabel *btlb1, *btlb2, *btlb3, *btlb4, *btlb5, *btlb6, *btlb8;
    QLabel *topb1, *topb2, *topb3, *topb4, *topb5, *topb6, *topb8;
    std::array<QLabel*, 10> lb;   // lb1..lb10
    std::array<QLabel*, 10> bimg; // bimg1..bimg10
    QLabel *simgclose, *simgmax2, *simgmin3, *imgtitle, *lbonline;

    // ---- Login panel ----
    AlignPanel* Panel3;
    QLabel* Image9;
    QLabel* le_userphoneLabel;
    QLineEdit* le_userphone;
    QLabel* le_phoneyzLabel;
    QLineEdit* le_phoneyz;
    QPushButton* Button1;
    QPushButton* Button3;
    QLabel *Label1, *Label2, *Label3;
    QProgressBar* ProgressBar1;
    QLabel* simgclose1;

    // ---- Quote view ----
    AlignPanel* mainp;
    AlignPanel* main_up;
    AlignPanel *main4, *main1, *main5, *main2;
    QLabel *Image11, *Image8, *Image12, *Image10;
    AlignPanel* main_down;
    AlignPanel* main3;
    QLabel *hb_1, *hb_1b, *hb_2, *hb_2b, *hb_3, *hb_3b;
    QLabel *lfl1, *lfl2, *lfl3;
    AlignPanel* main6;
    QLabel *nb_1b, *nb_1s, *nb_2b, *nb_2s, *nb_3b, *nb_3s;
    QLabel *Label7, *Label4, *Label5;
    QTableWidget* news_list;

    // ---- Web panel, bottom bar, borders, hidden parts ----
    AlignPanel* webp;
    AlignPanel* Panel4;
    QLabel *Image2, *Image6, *Image5, *lbtitle, *lbonline1;
    QWidget* pwebp;
    AlignPanel* butomp;
    QLabel *sb1, *buttom_news;
    QLabel *Image7, *Image13;
    QWidget* kb;
    QLineEdit* Gpcode = nullptr;
    QListWidget* Gplist = nullptr;
    QToolButton* SpeedButton1 = nullptr;
    QWidget* TB;
    QTabWidget* PageControl1;
    QWidget* pkmenu;

    // ---- Timers (all stopped in the design) and mini-chart menus ----
    QTimer *tm_server, *Timer1, *Timer2, *Timer3, *timer_newsbuttom, *newslist, *httptimeout1;
    QMenu *pmenufs1, *pmenufs2, *pmenufs3, *pmenufs4;

    // ---- Non-visual components ----
    // The main menu: every top-level item hidden and the bar itself never shown, so none of its
    // commands can be reached. System holds Login, ChangePassword and Exit.
    QMenuBar* MainMenu1;
    struct MainMenuItems {
        QMenu* System;           // 系统管理
        QAction* Login;          // 登陆
        QAction* ChangePassword; // 修改密码
        QAction* Exit;           // 退出
        QMenu* News;             // Mervish资讯
        QMenu* Periods;          // 分析周期
        QMenu* Analysis;         // 技术分析
        QMenu* Help;             // 帮助
    } MainMenu;
    // Chooses a formula file (filter "公式|*.wfc"); never shown.
    QFileDialog* OpenDialog1;
    // The window's asynchronous client: one for every asynchronous request of the main window,
    // whatever its host; the connection is kept open. Replies go to rdr1DataReceived.
    AsyncHttpGet* hc1;
    // The reply handler of hc1 (on the GUI thread; its failures go to the exception handler).
    void rdr1DataReceived(const AsyncReply& reply);

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildNavigationBar();
    void BuildLoginPanel();
    void BuildQuoteView();
    void BuildWebPanelAndFrame();
    void BuildTimersAndMenus();
    void BuildComponents();
    void BuildPicker();
    // True once the window was closed or the application asked to end.
    bool Closing() const;
    void MaximizeToWorkArea();
    void PlaceOnlineCount();
    void ShowBottomBar();
    void LayoutLoginPanel();
    void RunFormCreate();
    void openRecord(TStockInfo* record, bool viaQuoteList);
    bool previewKey(QObject* watched, QEvent* event);
    // Clicks and hovers of the quote view's pictures and labels; true consumes.
    bool quoteViewEvent(QObject* watched, QEvent* event);
    // Mouse events of the frame, navigation bar, news panel and ticker; true consumes.
    bool frameEvent(QObject* watched, QEvent* event);
    // True for the window's own area (null) and the panels and pictures that only show its
    // background: a press on them drags the window.
    bool isBackdrop(const QWidget* widget) const;
    bool navigationEvent(QObject* watched, QEvent* event);
    bool newsEvent(QObject* watched, QEvent* event);
    void BuildFeedsAndFrame();
    // The web panel: lbtitle takes `caption`, the browser opens `url` and the panel shows.
    void ShowWebPage(const QString& caption, const QString& url);
    // Opens `url` with the system's browser when it is a web address.
    void OpenExternal(const QString& url);
    // Shows GP1 instead of the quote view.
    void ShowChart();
    // The caption each web page was opened under, by address: ← gives it back to lbtitle.
    QHash<QString, QString> m_webCaptions;
    // ProductList's selected record; null when none.
    TStockInfo* CurrentProduct() const;
    QObject* m_frameHook = nullptr;

    MainWindowEnvironment m_environment;
    bool m_keyPreview = false;
    // The event filters of the picker and the key preview; removed first when the window goes,
    // so no event reaches a half-destroyed window.
    QObject* m_keyHook = nullptr;
    QObject* m_widgetHook = nullptr;
    // What the charts reach of this window (Page Up/Down, signal lines), installed with the
    // working screen and removed with the window.
    std::unique_ptr<MainWindowHooks> m_hooks;
    // Set once the window has been closed: waits and retries of the login end.
    bool m_closing = false;
    bool m_workingScreenBuilt = false;
};

// The designed size of the main window, and its size before login.
inline constexpr int kDesignWidth = 1175;
inline constexpr int kDesignHeight = 688;
inline constexpr int kLoginWidth = 950;
inline constexpr int kLoginHeight = 500;
// Texts per feed slot of ContentSlots.
inline constexpr int kContentSlotTexts = 51;
// The longest heartbeat interval the server probe doubles it to.
inline constexpr int kMaxHeartbeatMs = 600000;
