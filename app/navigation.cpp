// The navigation bar: its headers and items, and the dispatcher of the item commands.

#include "navigation.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QProcess>
#include <QSettings>
#include <QUrl>

#include <cstdlib>

#include "app/feeds.h"
#include "app/mainwindow.h"
#include "chart/drawline.h"
#include "chart/gp.h"
#include "marketdata/gplist.h"
#include "marketdata/imgss.h"
#include "platform/messagesink.h"

namespace {

// A null widget counts as not shown. isHidden reports only the widget's own hide, so a child of a
// hidden parent still counts as shown.
bool shown(const QWidget* widget) {
    return widget != nullptr && !widget->isHidden();
}

} // namespace

// Lookup is by exact caption, and the first matching row wins. An unknown or empty caption yields
// the default command, None with Value 0 and an empty Path, which lb1Click ignores. Value holds
// the formula set for layouts and featured lines and the period number for periods. For example,
// 15分钟 gives Period with 3, and 精确抄底 gives Featured with 11905.
NavCommand NavCommandFor(const QString& caption) {
    static const struct {
        const char16_t* Caption;
        NavAction Action;
        int Value;
        const char* Path;
    } table[] = {
        {u"公司网站", NavAction::CompanySite, 0, ""},
        {u"在线开户", NavAction::OpenAccount, 0, "/account/register/"},
        {u"电话帮助", NavAction::PhoneHelp, 0, ""},
        {u"关于...", NavAction::About, 0, ""},
        {u"常规分析", NavAction::ClassicLayout, kClassicFormulaSet, ""},
        {u"操盘手分析", NavAction::TraderLayout, kTraderFormulaSet, ""},
        {u"贵金属行情", NavAction::QuoteView, 0, ""},
        {u"支撑压力线", NavAction::Featured, 11901, ""},
        {u"趋势操盘线", NavAction::Featured, 11902, ""},
        {u"操盘提示线", NavAction::Featured, 11903, ""},
        {u"波段共振", NavAction::Featured, 11904, ""},
        {u"精确抄底", NavAction::Featured, 11905, ""},
        {u"多空预警", NavAction::Featured, 11906, ""},
        {u"分时/K线", NavAction::TimeShare, 0, ""},
        {u"委托交易", NavAction::Trade, 0, ""},
        {u"画线工具", NavAction::DrawingTools, 0, ""},
        {u"1分钟", NavAction::Period, 1, ""},
        {u"5分钟", NavAction::Period, 2, ""},
        {u"15分钟", NavAction::Period, 3, ""},
        {u"30分钟", NavAction::Period, 4, ""},
        {u"60分钟", NavAction::Period, 5, ""},
        {u"240分钟", NavAction::Period, 6, ""},
        {u"日线", NavAction::Period, 7, ""},
        {u"周线", NavAction::Period, 8, ""},
        {u"月线", NavAction::Period, 9, ""},
        {u"公司介绍", NavAction::SitePage, 0, "/company/culture/"},
        {u"财经日历", NavAction::SitePage, 0, "/news/calendar/"},
        {u"行情研判", NavAction::SitePage, 0, "/research/analysis/"},
        {u"机构观点", NavAction::SitePage, 0, "/research/institution/"},
        {u"活动", NavAction::SitePage, 0, "/activity/hot/"},
        {u"微博", NavAction::MicroblogPage, 0, ""},
        {u"直播室", NavAction::LiveRoom, 0, "/p/index"},
        {u"公开课", NavAction::OpenClass, 0, "/knowledge/intro/"},
    };
    for (const auto& row : table) {
        if (caption == QStringView(row.Caption))
            return {row.Action, row.Value, QLatin1String(row.Path)};
    }
    return {};
}

// Every key is read in order, and a later non-empty path overwrites an earlier one. For example,
// if only the 2.0 and 2.1 keys have a path, the 2.1 path wins. A null reader gives an empty
// folder.
QString TradingClientFolder(const std::function<QString(const QString&)>& readInstallPath) {
    QString folder;
    if (!readInstallPath)
        return folder;
    for (const QString& key : kTradingClientKeys) {
        const QString path = readInstallPath(key);
        if (!path.isEmpty())
            folder = path;
    }
    return folder;
}

// std::_Exit ends the process at once, without running destructors or atexit handlers.
std::function<void(int)> DefaultEndProcess() {
    return [](int code) { std::_Exit(code); };
}

std::function<void(const QString&)> DefaultOpenUrl() {
    return [](const QString& url) { QDesktopServices::openUrl(QUrl(url)); };
}

// On Windows this reads the InstallPath value under HKEY_CURRENT_USER plus the key. Elsewhere it
// always gives an empty path, so Trade falls back to the company page.
std::function<QString(const QString&)> DefaultReadInstallPath() {
    return [](const QString& key) {
#ifdef Q_OS_WIN
        QSettings settings(QStringLiteral("HKEY_CURRENT_USER\\") % key, QSettings::NativeFormat);
        return settings.value(QStringLiteral("InstallPath")).toString();
#else
        // Only the Windows registry holds the trading client's keys.
        (void)key;
        return QString();
#endif
    };
}

// Starts the program with no arguments, using the folder as its working directory. The result
// tells whether the start succeeded.
std::function<bool(const QString&, const QString&)> DefaultStartProgram() {
    return [](const QString& program, const QString& folder) {
        return QProcess::startDetached(program, {}, folder);
    };
}

// The first call creates the palette, and every call retargets it to the given chart. The QPointer
// becomes null when that chart is destroyed, so the palette's getter then returns null.
std::function<void(TGP&)> DefaultOpenDrawingPalette() {
    return [](TGP& chart) {
        // One tool window for the program, acting on the chart it was last opened over and
        // kept above that chart's window; it has no owner and lives until the program ends.
        static QPointer<TGP> target;
        static TDrawLine* palette = nullptr;
        target = &chart;
        if (palette == nullptr)
            palette = new TDrawLine([] { return target.data(); });
        palette->ShowOver(chart);
    };
}

// Shift plus a press on this header shows the account server in use.
void TForm1::btlb6MouseDown(Qt::KeyboardModifiers modifiers) {
    if (modifiers & Qt::ShiftModifier)
        Messages().ShowMessage(AccountServer);
}

// Swaps the header pictures so that the first group looks selected. The quote list, when it
// exists, switches to group js.
void TForm1::lfl1Click() {
    hb_1->show();
    hb_1b->hide();
    hb_2->hide();
    hb_3->hide();
    hb_2b->show();
    hb_3b->show();
    if (QuoteList != nullptr) {
        QuoteList->Group = QStringLiteral("js");
        QuoteList->SelectGroup();
    }
}

// Each URL remembers the caption it was opened with, so Back can restore the title. Opening the
// same URL again replaces its caption. The panel shows even when there is no Browser.
void TForm1::ShowWebPage(const QString& caption, const QString& url) {
    lbtitle->setText(caption);
    m_webCaptions.insert(url, caption);
    if (Browser)
        Browser->navigate(url);
    webp->show();
    webp->raise();
}

void TForm1::Image5Click() {
    webp->hide();
}

// With no browser, or no page to go back to, the panel is hidden. The title changes only when the
// page reached has a recorded caption.
void TForm1::Image6Click() {
    if (!Browser || !Browser->back()) {
        Image5Click();
        return;
    }
    const QString caption = m_webCaptions.value(Browser->url());
    if (!caption.isEmpty())
        lbtitle->setText(caption);
}

// Only links that IsWebLink accepts, and only when an opener is set, leave the program. Anything
// else is dropped silently.
void TForm1::OpenExternal(const QString& url) {
    if (IsWebLink(url) && m_environment.OpenUrl)
        m_environment.OpenUrl(url);
}

void TForm1::ShowChart() {
    GP1->show();
    if (shown(QuoteList))
        QuoteList->hide();
    ShowQuoteView(false);
}

// Null when there is no product list or no valid selection, for example when ItemIndex is -1.
TStockInfo* TForm1::CurrentProduct() const {
    if (ProductList == nullptr)
        return nullptr;
    const int row = ProductList->ListBox->ItemIndex();
    if (row < 0 || row >= ProductList->ListBox->Count())
        return nullptr;
    return ProductList->ListBox->Object(row);
}

// The caption picks the command. Commands that end in a message box return early, and the rest
// reach HighlightNav at the end.
void TForm1::lb1Click(const QString& caption) {
    const NavCommand command = NavCommandFor(caption);
    const QString site = u"http://" % Site.SiteHost;
    // Every command in this list dereferences GP1 below, so it has to be checked here.
    const bool needsChart =
        command.Action == NavAction::ClassicLayout || command.Action == NavAction::TraderLayout ||
        command.Action == NavAction::QuoteView || command.Action == NavAction::Featured ||
        command.Action == NavAction::TimeShare || command.Action == NavAction::DrawingTools ||
        command.Action == NavAction::Period;
    // Before the login there is no chart for these commands.
    if (needsChart && GP1 == nullptr)
        return;
    switch (command.Action) {
    case NavAction::None:
        return;
    case NavAction::CompanySite:
        OpenExternal(CompanyUrl);
        break;
    case NavAction::OpenAccount:
        OpenExternal(BranchName.isEmpty() ? site % command.Path : CompanyUrl);
        break;
    case NavAction::PhoneHelp:
        // This and About return before HighlightNav, so the highlight stays as it was.
        Messages().ShowMessage(QStringLiteral("请拨打 ") % Site.Hotline);
        return;
    case NavAction::About: {
        QString text = QStringLiteral("版本号") % VersionText;
        if (DebugMode && StoreHost())
            text += u',' % StoreHost()->DataStore().ListServer;
        Messages().ShowMessage(text);
        return;
    }
    case NavAction::ClassicLayout:
    case NavAction::TraderLayout:
        if (!shown(GP1))
            ToolButton7Click();
        if (GP1->ShowFs)
            GP1->SetShowFs(false);
        // Value is 1 for the classic set or 2 for the trader set. Only the trader layout also
        // switches to four technical windows.
        GP1->LoadBuiltinFormulas(command.Value);
        if (command.Action == NavAction::TraderLayout)
            GP1->SetTechWindows(kTraderWindows);
        GP1->setFocus();
        webp->hide();
        break;
    // Shows the quote list in place of the chart, then lays the window out again for the new view.
    case NavAction::QuoteView:
        GP1->hide();
        QuoteList->show();
        ShowQuoteView(true);
        webp->hide();
        FormResize();
        if (shown(StockList))
            StockList->hide();
        break;
    case NavAction::Featured:
        if (GP1->ShowFs)
            GP1->SetShowFs(false);
        // The formulas load before the product check, so when no product is selected they are
        // loaded but the chart stays hidden.
        GP1->LoadBuiltinFormulas(command.Value);
        if (!shown(GP1)) {
            const TStockInfo* record = CurrentProduct();
            if (record == nullptr)
                return;
            SetStockFromRecord(*GP1, *record);
            GP1->SetShowFs(false);
            ShowChart();
            TabSheet4Show();
        } else if (GP1->ShowFs) {
            GP1->SetShowFs(false);
        }
        webp->hide();
        GP1->setFocus();
        break;
    // A hidden chart opens on the selected product, falling back to the first row of the list. A
    // chart that is already shown toggles between time-share and K-line.
    case NavAction::TimeShare:
        if (!shown(GP1)) {
            const TStockInfo* record = CurrentProduct();
            if (record == nullptr && ProductList != nullptr && ProductList->ListBox->Count() > 0)
                record = ProductList->ListBox->Object(0);
            if (record == nullptr)
                return;
            SetStockFromRecord(*GP1, *record);
            ShowChart();
            if (shown(StockList))
                StockList->hide();
        } else {
            GP1->SetShowFs(!GP1->ShowFs);
        }
        webp->hide();
        break;
    case NavAction::Trade: {
        // With no installed client found, the company page opens in the web panel. Otherwise the
        // client's program starts inside its own folder.
        const QString folder = TradingClientFolder(m_environment.ReadInstallPath);
        if (folder.isEmpty()) {
            ShowWebPage(caption, CompanyUrl);
        } else if (m_environment.StartProgram) {
            // Only the program of the folder the settings name is started, never a server's.
            m_environment.StartProgram(QDir(folder).filePath(kTradingClientProgram), folder);
        }
        break;
    }
    case NavAction::DrawingTools:
        if (shown(GP1) && m_environment.OpenDrawingPalette)
            m_environment.OpenDrawingPalette(*GP1);
        break;
    case NavAction::Period:
        // The period is set even when no product is selected and the chart stays hidden. For
        // example, 日线 gives 7.
        GP1->SetZhouQi(static_cast<TWeekStyle>(command.Value));
        if (!shown(GP1)) {
            const TStockInfo* record = CurrentProduct();
            if (record == nullptr)
                return;
            SetStockFromRecord(*GP1, *record);
            ShowChart();
        }
        if (GP1->ShowFs)
            GP1->SetShowFs(false);
        webp->hide();
        break;
    case NavAction::SitePage:
        ShowWebPage(caption, site % command.Path);
        break;
    case NavAction::MicroblogPage:
        ShowWebPage(caption, Site.MicroblogPage);
        break;
    // The live room and the open class open in the outside browser, but they still set the panel
    // title.
    case NavAction::LiveRoom:
        lbtitle->setText(caption);
        OpenExternal(Site.SecondSiteLive);
        break;
    case NavAction::OpenClass:
        lbtitle->setText(caption);
        OpenExternal(site % command.Path);
        break;
    }
    HighlightNav();
}

// This event filter always returns false, so every watched widget still gets its events. Entering
// header i shows group i, in the same order as ShowNavGroup's headers.
bool TForm1::navigationEvent(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type == QEvent::Enter) {
        QLabel* const headers[] = {btlb1, btlb2, btlb3, btlb4, btlb5, btlb6, btlb8};
        for (int group = 0; group < 7; ++group) {
            if (watched == headers[group])
                ShowNavGroup(group);
        }
    }
    if ((watched == Image5 || watched == Image6) && type == QEvent::MouseButtonRelease) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        // A release counts as a click only with the left button and only inside the picture, so
        // dragging off it cancels the click.
        const bool inside =
            static_cast<QWidget*>(watched)->rect().contains(mouse->position().toPoint());
        if (mouse->button() == Qt::LeftButton && inside)
            watched == Image5 ? Image5Click() : Image6Click();
        return false;
    }
    if (watched == btlb6 && type == QEvent::MouseButtonPress)
        btlb6MouseDown(static_cast<QMouseEvent*>(event)->modifiers());
    // A release with any button selects the first group.
    if (watched == lfl1 || watched == hb_1 || watched == hb_1b) {
        if (type == QEvent::MouseButtonRelease)
            lfl1Click();
        return false;
    }
    // Items turn bold on hover. A left release dispatches on the item's current text, so a
    // captionless item does nothing.
    for (QLabel* item : lb) {
        if (watched != item)
            continue;
        if (type == QEvent::Enter || type == QEvent::Leave) {
            QFont font = item->font();
            font.setBold(type == QEvent::Enter);
            item->setFont(font);
        } else if (type == QEvent::MouseButtonRelease &&
                   static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            lb1Click(item->text());
        }
    }
    return false;
}
