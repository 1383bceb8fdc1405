/*
 * A quote list panel: a header of column captions over an owner-drawn list box, whose items point
 * at fixed records in m_stocks, refreshed by a timer. Outside the stock market type, rows come
 * from a quote-line source, by default the store's GetQuoteLines. For the stock market type, the
 * broker host serves the stock list and grid quotes of the visible rows through one asynchronous
 * client. Header clicks sort the rows, and a double click reports the selected row through
 * OnChange.
 */
#include "marketdata/gplist.h"

#include <algorithm>

#include <QFile>
#include <QPainter>
#include <QSaveFile>
#include <QTimer>

#include "marketdata/asyncget.h"
#include "marketdata/gplistparse.h"
#include "marketdata/gplistsort.h"
#include "marketdata/imgss.h"
#include "platform/delphi.h"
#include "platform/messagesink.h"

namespace {

constexpr int HeaderHeight = 21;
constexpr int FirstSectionWidth = 40;
constexpr int SectionWidth = 70;
// Interval of a new panel, of the tick after a group change, and of every later tick.
constexpr int InitialRefreshMs = 500;
constexpr int GroupChangeRefreshMs = 5000;
constexpr int RefreshMs = 1000;
// Rows from the top of the page whose stocks one grid-quote request asks for.
constexpr int StockRefreshRows = 50;

// Without a store host there are no lines, so the panel gets nothing new.
QString storeQuoteLines(const QString& codes) {
    Timgsl* host = StoreHost();
    return host ? host->DataStore().GetQuoteLines(codes) : QString();
}

const QString& stockListCacheFile() {
    static const QString path = QStringLiteral("data/gplist.dat");
    return path;
}

// One host for every panel built later, starting as builtInBrokerHost; each panel copies it into
// BrokerHost on construction, so a change does not reach existing panels.
QString& brokerHostInForce() {
    static QString host = builtInBrokerHost();
    return host;
}

} // namespace

QString builtInBrokerHost() {
    return QStringLiteral("hq.broker.example");
}

QString defaultBrokerHost() {
    return brokerHostInForce();
}

void SetDefaultBrokerHost(const QString& host) {
    brokerHostInForce() = host;
}

// A null source falls back to the store. The timer first fires after InitialRefreshMs, and each
// tick then sets the RefreshMs interval.
TGPLIST::TGPLIST(QWidget* parent, QuoteLinesSource quoteLines)
    : QWidget(parent), Header(new TGPListHeader(this)), RefreshTimer(new QTimer(this)),
      ListBox(new TGListBox(this)), BrokerHost(defaultBrokerHost()),
      m_quoteLines(quoteLines ? std::move(quoteLines) : storeQuoteLines),
      m_stockClient(new AsyncHttpGet(this)), m_stocks(StockCapacity),
      m_color(FromQColor(palette().color(QPalette::Button))) {
    Header->Captions = {QStringLiteral(" "),    QStringLiteral("代码"), QStringLiteral("名称"),
                        QStringLiteral("涨幅"), QStringLiteral("昨收"), QStringLiteral("最新"),
                        QStringLiteral("今开"), QStringLiteral("最高"), QStringLiteral("最低"),
                        QStringLiteral("现手"), QStringLiteral("买入"), QStringLiteral("卖出")};
    // The first column is 40 wide and each of the other QuoteColumns - 1 is 70; SortByColumn adds
    // these widths up to find the clicked column.
    Header->Widths = {FirstSectionWidth};
    for (int i = 1; i < QuoteColumns; ++i)
        Header->Widths.append(SectionWidth);
    Header->OnMouseDown = [this](int x) { SortByColumn(x); };
    Header->setGeometry(0, 0, width(), HeaderHeight);

    ListBox->setGeometry(0, 20, width(), std::max(0, height() - 25));
    ListBox->OnDrawItem = [this](QPainter& painter, int index, const QRect& rect, bool selected) {
        DrawQuoteRow(painter, index, rect, selected);
    };
    ListBox->OnDblClick = [this] { ListDblClick(); };

    m_stockClient->OnReply = [this](const AsyncReply& reply) { stockReply(reply); };

    RefreshTimer->setInterval(InitialRefreshMs);
    connect(RefreshTimer, &QTimer::timeout, this, [this] { Guarded([this] { RefreshQuotes(); }); });
    RefreshTimer->start();
    SetColor(m_color);
}

TGPLIST::~TGPLIST() {
    RefreshTimer->stop();
}

// The list box and the panel both take the colour as their window background, and RowStyle hands
// it to the row painter.
void TGPLIST::SetColor(TColor color) {
    m_color = color;
    QPalette colours = ListBox->palette();
    colours.setColor(QPalette::Window, ToQColor(color));
    ListBox->setPalette(colours);
    setAutoFillBackground(true);
    QPalette own = palette();
    own.setColor(QPalette::Window, ToQColor(color));
    setPalette(own);
    ListBox->update();
}

void TGPLIST::resizeEvent(QResizeEvent*) {
    Guarded([this] {
        Header->setGeometry(0, 0, width(), HeaderHeight);
        ListBox->setGeometry(1, 20, std::max(0, width() - 2), std::max(0, height() - 45));
        ListBox->SetTopIndex(ListBox->TopIndex());
    });
}

// A group change reloads all rows from scratch and puts off the next tick to GroupChangeRefreshMs;
// the tick after it goes back to RefreshMs.
void TGPLIST::SelectGroup() {
    RefreshTimer->stop();
    RefreshTimer->setInterval(GroupChangeRefreshMs);
    const QString codes = groupCodes(Group, GroupUse::Select);
    LoadQuoteLines(m_quoteLines(codes), 0);
    RefreshTimer->start();
}

// Line i of the answer always goes into m_stocks[i]. A full load (AUpdate 0) rebuilds RowRecords
// and sets market types. An update only rewrites codes, names and prices, so it relies on the
// answer listing codes in the order of the last full load. A blank text changes nothing.
void TGPLIST::LoadQuoteLines(const QString& ALines, int AUpdate) {
    if (TrimBlanks(ALines).isEmpty())
        return;
    const bool update = AUpdate != 0;
    const QuoteLinesResult result = parseQuoteLines(ALines, update);
    if (!update)
        RowRecords.clear();
    for (size_t i = 0; i < result.Records.size(); ++i) {
        const QuoteLineRecord& line = result.Records[i];
        TStockInfo& record = m_stocks[i];
        record.Head.StockCode = line.Code;
        record.Head.StockName = line.Name;
        record.Quote.StockCode = line.Code;
        applyPrices(record, line.Prices);
        if (!update) {
            record.Head.MarketType = line.MarketType;
            RowRecords.append(&record);
        }
    }
    // A failed line ends the load where it happened: the rows are neither rebuilt nor repainted.
    if (!result.Complete)
        return;
    if (update)
        ListBox->update();
    else
        rebuildRows();
}

// The list box items are the RowRecords pointers in order, captioned by ItemCaption, and the first
// row is selected when there is one.
void TGPLIST::rebuildRows() {
    ListBox->Clear();
    for (TStockInfo* record : std::as_const(RowRecords))
        ListBox->AddItem(ItemCaption(record->Head.Exchange, record->Head.StockCode), record);
    if (ListBox->Count() > 0)
        ListBox->SetItemIndex(0);
}

QString TGPLIST::ItemCaption(int, const QString& ACode) const {
    return ACode;
}

// A hidden panel returns before the timer is stopped, so ticks keep coming and do nothing.
// Otherwise the timer is stopped for the tick and Restart starts it again on every return.
void TGPLIST::RefreshQuotes() {
    if (!isVisible())
        return;
    RefreshTimer->stop();
    // The timer runs again whatever happens during the tick.
    struct Restart {
        QTimer* timer;
        ~Restart() { timer->start(); }
    } restart{RefreshTimer};
    RefreshTimer->setInterval(RefreshMs);
    // Other market types refresh their group as an update, so the rows stay and only their prices
    // change.
    if (MarketType != StockMarketType) {
        const QString lines = m_quoteLines(groupCodes(Group, GroupUse::Refresh));
        if (!lines.isEmpty())
            LoadQuoteLines(lines, 1);
        return;
    }
    // Stock rows: up to StockRefreshRows records from position TopIndex, skipping records whose
    // exchange text is not an integer. With top 30 and 45 rows, positions 30..44 are asked for.
    QStringList codes;
    const int top = ListBox->TopIndex();
    const int end = std::min(ListBox->Count(), top + StockRefreshRows);
    for (int k = top; k < end; ++k) {
        const TStockInfo& record = m_stocks[static_cast<size_t>(k)];
        const auto exchange = TryStrToInt(record.Quote.ExchangeText);
        if (exchange)
            codes.append(exchangePrefix(*exchange) + record.Quote.StockCode.text());
    }
    // The previous grid quote still on its way: this tick sends nothing.
    if (m_stockClient->IsPending(QStringLiteral("/cssweb"), QStringLiteral("GET_GRID_QUOTE")))
        return;
    RequestStock(u"http://" + BrokerHost + u"/cssweb?type=GET_GRID_QUOTE&stockcode=" +
                 codes.join(QLatin1Char(',')) + u"&radom=" + randomSuffix());
}

// Setting MarketType to the stock type makes later ticks ask for grid quotes.
void TGPLIST::LoadStockList() {
    MarketType = StockMarketType.toString();
    RequestStock(u"http://" + BrokerHost + u"/allstock?ram" + randomSuffix());
}

void TGPLIST::RequestStock(const QString& AURL) {
    try {
        m_stockClient->Get(AURL);
    } catch (const std::exception&) {
        // An address that cannot be posted sends nothing.
    }
}

void TGPLIST::stockReply(const AsyncReply& reply) {
    // No answer at all changes nothing; an error status counts as an empty answer, so the stock
    // list falls back to its saved copy instead of overwriting it with an error page.
    if (reply.Status == 0)
        return;
    StockResponseReceived(reply.Request.Uri(), reply.Ok ? reply.Body : QByteArray());
}

// The stock list answer is parsed once just to test it. An answer with at least one entry is saved
// through QSaveFile, which replaces the file only on commit; any other answer is replaced by the
// saved copy. A grid quote is applied from the record findGridQuoteFirst locates, and is ignored
// when it finds none.
void TGPLIST::StockResponseReceived(const QString& uri, const QByteArray& body) {
    if (uri.contains(u"allstock")) {
        // Only an answer that lists a stock replaces the saved copy.
        QByteArray text = parseStockList(body).Entries.empty() ? QByteArray() : body;
        if (!text.isEmpty()) {
            QSaveFile file(stockListCacheFile());
            if (file.open(QIODevice::WriteOnly)) {
                file.write(text);
                file.commit();
            }
        } else {
            QFile file(stockListCacheFile());
            if (file.open(QIODevice::ReadOnly))
                text = file.readAll();
        }
        ParseStockAnswer(text, -1);
    } else if (uri.contains(u"type=GET_GRID_QUOTE")) {
        const int first = findGridQuoteFirst(body, m_stocks);
        if (first >= 0)
            ParseStockAnswer(body, first);
    }
}

// A negative AFirst means a stock list: records 0..n-1 are refilled, and the rows are rebuilt only
// when the parse completed. Otherwise grid rows fill consecutive records from AFirst, stop at the
// end of m_stocks, and are followed by a repaint only.
void TGPLIST::ParseStockAnswer(const QByteArray& AText, int AFirst) {
    if (TrimBlanks(QString::fromUtf8(AText)).isEmpty())
        return;
    if (AFirst < 0) {
        const StockListResult result = parseStockList(AText);
        RowRecords.clear();
        for (size_t k = 0; k < result.Entries.size(); ++k) {
            const StockListEntry& entry = result.Entries[k];
            TStockInfo& record = m_stocks[k];
            record.Head.StockCode = entry.Code;
            record.Head.StockName = entry.Name;
            record.Head.Spell = entry.Spell;
            record.Head.Exchange = entry.Exchange;
            record.Quote.StockCode = entry.Code;
            record.Quote.ExchangeText = entry.ExchangeText;
            record.Head.MarketType = StockMarketType.toString();
            RowRecords.append(&record);
        }
        if (result.Complete)
            rebuildRows();
        return;
    }
    const GridQuoteResult result = parseGridQuote(AText);
    auto k = static_cast<size_t>(AFirst);
    for (const GridQuoteRow& row : result.Rows) {
        if (k >= m_stocks.size())
            break;
        TStockInfo& record = m_stocks[k++];
        record.Quote.StockCode = row.Code;
        applyPrices(record, row.Prices);
        record.Quote.Volume = row.Volume;
        record.Quote.Ask = row.Ask;
        record.Quote.Bid = row.Bid;
    }
    ListBox->update();
}

QuoteRowStyle TGPLIST::RowStyle() const {
    QuoteRowStyle style;
    style.Background = m_color;
    style.Shadow = palette().color(QPalette::Dark);
    style.Font = font();
    style.Widths = Header->Widths;
    style.PanelWidth = width();
    return style;
}

void TGPLIST::DrawQuoteRow(QPainter& painter, int index, const QRect& rect, bool selected) {
    const TStockInfo* record = ListBox->Object(index);
    if (record)
        paintQuoteRow(painter, rect, *record, index, selected, RowStyle());
}

// The clicked column is the first whose running width sum passes x: with widths 40, 70, 70, x =
// 100 gives 40, then 110, so column 1. Every other caption is cut to two characters, which drops
// its arrow. A click right of the last column only clears the arrows.
void TGPLIST::SortByColumn(int x) {
    QList<QString>& captions = Header->Captions;
    qsizetype section = -1;
    int right = 0;
    for (qsizetype i = 0; i < Header->Widths.size(); ++i) {
        right += Header->Widths[i];
        if (right > x) {
            section = i;
            break;
        }
    }
    for (qsizetype i = 0; i < captions.size(); ++i)
        if (i != section)
            captions[i] = captions[i].left(2);
    Header->update();
    if (section < 0 || section >= captions.size())
        return;
    const auto field = sortFieldOfCaption(captions[section]);
    if (!field)
        return;
    // The arrow toggles. A caption without ↑ (the first click, or after ↓) sorts ascending and
    // shows ↑; a caption with ↑ sorts descending and shows ↓.
    const bool descending = captions[section].contains(u"↑");
    captions[section] = captions[section].left(2) + (descending ? u" ↓" : u" ↑");

    QList<TStockInfo*> rows;
    rows.reserve(ListBox->Count());
    for (int r = 0; r < ListBox->Count(); ++r)
        rows.append(ListBox->Object(r));
    // Rows past the sort's capacity keep their places.
    const auto sorted = std::min<qsizetype>(rows.size(), SortCapacity);
    quickSortRows(rows, sorted, *field, descending);
    for (int r = 0; r < sorted; ++r)
        ListBox->SetObject(r, rows[r]);
    ListBox->update();
}

// Nothing is reported without a selected row, a handler, or a record behind the row.
void TGPLIST::ListDblClick() {
    const int index = ListBox->ItemIndex();
    if (index < 0 || !OnChange)
        return;
    const TStockInfo* record = ListBox->Object(index);
    if (!record)
        return;
    OnChange(this, record->Head.StockName, record->Head.StockCode, record->Head.Exchange,
             record->Head.MarketType);
}
