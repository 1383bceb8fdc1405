// The maker's information server (change stamps, live news, brand news, financial calendar) and
// the microblog widget host, in the formats the terminal reads.
#include <ctime>
#include <string>

#include "peer.h"

namespace peer {

namespace {

// One news item; for brand news, Content holds an address rather than text.
struct Headline {
    const char* Time;
    const char* Title;
    const char* Content;
};

const Headline kLiveNews[] = {
    {"09:30", "美联储维持利率不变，金价小幅走高",
     "美联储宣布维持联邦基金利率不变，现货黄金随后上涨0.6%。"},
    {"09:12", "国内白银T+D早盘震荡", "白银T+D早盘在窄幅区间内震荡，成交量较昨日略有放大。"},
    {"08:55", "美元指数回落至一周低位", "美元指数跌至一周低位，非美货币普遍走强。"},
    {"08:40", "欧元区PMI初值好于预期", "欧元区制造业PMI初值录得51.2，高于市场预期的50.4。"},
    {"08:21", "原油库存意外下降", "美国上周原油库存减少320万桶，油价获得支撑。"},
    {"08:05", "黄金ETF持仓连续三日增加", "全球最大黄金ETF持仓增加4.5吨，至今年以来高位。"},
    {"07:48", "日本央行会议纪要公布", "纪要显示多数委员支持维持宽松政策。"},
    {"07:30", "澳洲联储按兵不动", "澳洲联储维持现金利率不变，澳元短线下挫。"},
    {"07:02", "铂金需求预期上调", "行业机构上调今年铂金工业需求预期。"},
    {"06:45", "隔夜美股三大指数收涨", "道指涨0.4%，纳指涨0.9%，标普500指数涨0.5%。"},
    {"06:30", "伦敦金银定盘价公布", "伦敦金下午定盘价报1326.5美元/盎司。"},
    {"06:10", "上海金交所调整保证金比例", "上海黄金交易所通知调整部分合约保证金比例。"},
};

const Headline kBrandNews[] = {
    {"10:00", "Talvero早盘策略：黄金逢低做多", "http://www.talvero.invalid/news/1"},
    {"09:00", "Talvero白银周报", "http://www.talvero.invalid/news/2"},
    {"08:00", "Talvero操盘手训练营开课通知", "http://www.talvero.invalid/news/3"},
};

// The events are today's (Beijing time): the date column is filled in when the feed is asked for.
const char* const kCalendar[][9] = {
    // date, time, location, period, event, importance, before, after, true
    {"", "21:30", "美国", "2月", "非农就业人口变动(万)", "H", "35.3", "20.0", "27.5"},
    {"", "21:30", "美国", "2月", "失业率(%)", "H", "3.7", "3.7", "3.9"},
    {"", "17:00", "欧元区", "第四季度", "GDP年率终值(%)", "M", "0.1", "0.1", "0.1"},
    {"", "15:00", "德国", "1月", "工业产出月率(%)", "L", "-1.6", "0.5", "1.0"},
    {"", "09:30", "中国", "2月", "CPI年率(%)", "M", "-0.8", "0.3", "0.7"},
    {"", "07:30", "日本", "1月", "家庭支出年率(%)", "L", "-2.5", "-4.1", "-6.3"},
};

// Items are numbered from 1 by position in the array. Title, content and time are inserted as they
// are.
std::string newsXml(const Headline* items, size_t count) {
    std::string xml = "<?xml version=\"1.0\" encoding=\"utf-8\"?><root><newlist>";
    for (size_t i = 0; i < count; ++i) {
        xml += "<news><news_id>" + std::to_string(i + 1) + "</news_id><news_title>" +
               items[i].Title + "</news_title><news_content>" + items[i].Content +
               "</news_content><news_time>" + items[i].Time + "</news_time></news>";
    }
    return xml + "</newlist></root>";
}

// Adding eight hours to the current time and formatting it as UTC gives the date in UTC+8,
// whatever the host's time zone is.
std::string beijingToday() {
    constexpr std::time_t kBeijingOffset = 8 * 3600;
    const std::time_t at = std::time(nullptr) + kBeijingOffset;
    std::tm tm{};
    gmtime_r(&at, &tm);
    char text[16];
    std::strftime(text, sizeof text, "%Y-%m-%d", &tm);
    return text;
}

// Each row becomes one "calendar" element. The date column is replaced by today's date at request
// time, so every event is dated on the day asked.
std::string calendarXml() {
    static const char* const tags[] = {"date",       "time",   "location", "period", "event",
                                       "importance", "before", "after",    "true"};
    const std::string today = beijingToday();
    std::string xml = "<root>";
    for (const auto& row : kCalendar) {
        xml += "<calendar>";
        // Nine columns, matching the nine tags and the nine strings of each kCalendar row.
        for (size_t i = 0; i < 9; ++i) {
            const std::string value = i == 0 ? today : row[i];
            xml += std::string("<") + tags[i] + ">" + value + "</" + tags[i] + ">";
        }
        xml += "</calendar>";
    }
    return xml + "</root>";
}

// The widget page: the newest post stands in the paragraph after the marker.
const char* const kWidgetPage =
    "<html><head><title>weibo</title></head><body><div class=\"weiboShow_mainFeed\">"
    "<p class=\"weiboShow_mainFeed_listContent_txt\">【整点播报】现货黄金报1326.5美元/盎司，"
    "日内上涨0.6%25。详情 http://www.talvero.invalid/live/0930 关注Talvero</p>"
    "<p "
    "class=\"weiboShow_mainFeed_listContent_txt\">【整点播报】前一条播报</p></div></body></html>";

// The site's own pages that the navigation opens in the web panel (path patterns).
const char* const kSitePages[][2] = {
    {"/company/.*", "公司介绍"},
    {"/research/analysis/.*", "行情研判"},
    {"/research/institution/.*", "机构观点"},
    {"/activity/.*", "活动"},
    {"/knowledge/.*", "公开课"},
    {"/account/register/.*", "在线开户"},
    {"/p/index", "直播室"},
    {"/news/calendar/.*", "财经日历"},
};

// A minimal dark HTML page that shows the given title as both window title and heading.
std::string sitePage(const char* title) {
    return std::string("<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>") + title +
           "</title></head><body style=\"background:#101820;color:#e0e0e0;"
           "font-family:sans-serif\"><h2>" +
           title + "</h2><p>演示服务器上的页面。</p></body></html>";
}

} // namespace

void AddInformationRoutes(Peer& peer) {
    // Each pattern becomes one route. Routes match whole paths, so "/company/" pages are answered
    // but "/company" alone gets 404. The captured title points into the static table, which
    // outlives the peer.
    for (const auto& [path, title] : kSitePages) {
        peer.Route(path, [title](const PeerRequest&) {
            // The HTML content type lets the web panel render the page instead of showing text.
            return PeerReply{200, sitePage(title), 0, "text/html; charset=utf-8"};
        });
    }
    // Stamps change only when a test serves other ones.
    peer.Route("/news/newsqorvrenew", [](const PeerRequest&) { return PeerReply{200, "b1"}; });
    // Each stamp is a fixed short string, so a reader that compares stamps sees no change until a
    // test serves other ones.
    peer.Route("/news/newsrenew", [](const PeerRequest&) { return PeerReply{200, "n1"}; });
    peer.Route("/news/newscjrenew", [](const PeerRequest&) { return PeerReply{200, "c1"}; });
    peer.Route("/news/newsqorv", [](const PeerRequest&) {
        return PeerReply{200, newsXml(kBrandNews, std::size(kBrandNews))};
    });
    peer.Route("/news/news", [](const PeerRequest&) {
        return PeerReply{200, newsXml(kLiveNews, std::size(kLiveNews))};
    });
    peer.Route("/news/newscj", [](const PeerRequest&) { return PeerReply{200, calendarXml()}; });
    // The dot is escaped because route paths are regular expressions and must match the whole
    // path.
    peer.Route("/weiboshow/index\\.php", [](const PeerRequest&) {
        return PeerReply{200, kWidgetPage};
    });
}

} // namespace peer
