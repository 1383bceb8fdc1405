#pragma once

#include <functional>

#include <QString>

// What a navigation item does, by its caption: the pure half of the dispatcher lb1Click.
enum class NavAction {
    None,
    CompanySite,   // 公司网站: CompanyUrl in the browser
    OpenAccount,   // 在线开户
    PhoneHelp,     // 电话帮助
    About,         // 关于...
    ClassicLayout, // 常规分析: built-in set 1
    TraderLayout,  // 操盘手分析: built-in set 2 and four windows
    QuoteView,     // 贵金属行情
    Featured,      // 支撑压力线 .. 多空预警: built-in set Value
    TimeShare,     // 分时/K线
    Trade,         // 委托交易
    DrawingTools,  // 画线工具
    Period,        // 1分钟 .. 月线: period Value (1..9)
    SitePage,      // a page of the maker's site (Path) in the web panel
    MicroblogPage, // 微博
    LiveRoom,      // 直播室: the second site's /p/index in the browser
    OpenClass,     // 公开课: the site's /knowledge/intro/ in the browser
};

struct NavCommand {
    NavAction Action = NavAction::None;
    int Value = 0;
    QString Path;
};

NavCommand NavCommandFor(const QString& caption);

// Built-in formula sets of the layouts.
inline constexpr int kClassicFormulaSet = 1;
inline constexpr int kTraderFormulaSet = 2;
inline constexpr int kTraderWindows = 4;

// The trading client's settings keys, read in this order; the last one found wins.
inline const QString kTradingClientKeys[] = {
    QStringLiteral("SOFTWARE\\Microsoft\\TJPMEc2.0"),
    QStringLiteral("SOFTWARE\\Microsoft\\TJPMEc2.1"),
    QStringLiteral("SOFTWARE\\Microsoft\\TJPMEc2.6"),
};
inline const QString kTradingClientProgram = QStringLiteral("SysFrame.exe");

// The trading client's folder: the InstallPath of the last key that has one; '' when none.
QString TradingClientFolder(const std::function<QString(const QString& key)>& readInstallPath);
