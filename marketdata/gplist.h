#pragma once

#include <functional>
#include <vector>

#include <QByteArray>
#include <QList>
#include <QString>
#include <QWidget>

#include "marketdata/gplistbox.h"
#include "marketdata/gplistpaint.h"
#include "marketdata/gplistrecord.h"
#include "platform/colour.h"

class AsyncHttpGet;
struct AsyncReply;
class QTimer;

// Where a quote list takes the maker's quote lines from: GetQuoteLines of a list of codes each
// followed by a comma. Empty: the store of the program-wide store host.
using QuoteLinesSource = std::function<QString(const QString& codes)>;

// Host (and port) of the broker's public quote service that new quote lists start with: the
// built-in placeholder until SetDefaultBrokerHost names another.
QString defaultBrokerHost();
// The built-in placeholder host of the broker's quote service.
QString builtInBrokerHost();
// Host[:port] the quote lists created from now on take as their BrokerHost (GUI thread only).
void SetDefaultBrokerHost(const QString& host);

// The quote list: a header of twelve columns over owner-drawn rows, one per instrument. The
// maker's instruments come from the store by group and refresh every second while visible;
// LoadStockList switches the panel to the broker's stock list. A double-click reports the row
// through OnChange.
class TGPLIST : public QWidget {
    Q_OBJECT
public:
    explicit TGPLIST(QWidget* parent = nullptr, QuoteLinesSource quoteLines = {});
    ~TGPLIST() override;

    TGPChinge OnChange;
    TGPListHeader* Header;
    QTimer* RefreshTimer;
    TGListBox* ListBox;
    QString MarketType;            // "0904" after LoadStockList
    QList<TStockInfo*> RowRecords; // records of the last rebuild, in line order
    QString Group;                 // "", "jstd", "js", "wh", "zhs"
    QString BrokerHost;            // host[:port] of the broker's quote service

    // Record i (0..StockCapacity-1) belongs to line i of the last loaded text.
    TStockInfo& Stocks(int i) { return m_stocks.at(static_cast<size_t>(i)); }
    const TStockInfo& Stocks(int i) const { return m_stocks.at(static_cast<size_t>(i)); }

    // Background of the panel and its rows.
    TColor Color() const { return m_color; }
    void SetColor(TColor color);

    // Rebuilds the rows from the store for Group; the next refresh comes 5 seconds later.
    void SelectGroup();
    // Switches the panel to the broker's stock list and asks for it.
    void LoadStockList();
    // Quote lines of the store: rebuild the rows (AUpdate 0) or update records in place.
    void LoadQuoteLines(const QString& ALines, int AUpdate);
    // The broker's answers: the stock list (AFirst -1) or a grid quote whose first row belongs
    // to record AFirst.
    void ParseStockAnswer(const QByteArray& AText, int AFirst);
    // Sends a GET to the broker on the panel's own client; failures are swallowed.
    virtual void RequestStock(const QString& AURL);
    // Handles an answer of the broker by the request's file name and query.
    void StockResponseReceived(const QString& uri, const QByteArray& body);
    // The refresh timer's tick.
    void RefreshQuotes();
    // Paints row `index` of the list.
    void DrawQuoteRow(QPainter& painter, int index, const QRect& rect, bool selected);
    // Mouse down on the header at x: sorts by a sortable column and marks it with an arrow.
    void SortByColumn(int x);
    // The list's double-click: OnChange with the selected row's record.
    void ListDblClick();
    // The text of a row: the code.
    QString ItemCaption(int AExchange, const QString& ACode) const;

    // Style the rows are painted with (colours, font, section widths, panel width).
    QuoteRowStyle RowStyle() const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void rebuildRows();
    void stockReply(const AsyncReply& reply);

    QuoteLinesSource m_quoteLines;
    AsyncHttpGet* m_stockClient;
    std::vector<TStockInfo> m_stocks;
    TColor m_color;
};
