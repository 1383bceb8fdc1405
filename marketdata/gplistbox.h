#pragma once

#include <functional>
#include <vector>

#include <QList>
#include <QString>
#include <QWidget>

#include "marketdata/gplistrecord.h"

// The widgets of the quote list panel: its header and its owner-drawn rows.

// Fixed height of a quote-list row, in pixels.
inline constexpr int QuoteRowHeight = 25;

// A list of rows without a scroll bar, each a text and the record it shows, drawn by its owner
// in rows of QuoteRowHeight. The wheel turns a page per notch. ItemIndex -1 means no selection.
class TGListBox : public QWidget {
    Q_OBJECT
public:
    explicit TGListBox(QWidget* parent = nullptr);

    int Count() const { return static_cast<int>(m_rows.size()); }
    void Clear();
    void AddItem(const QString& text, TStockInfo* object);
    // Row i's text and record; i must be a row.
    const QString& Text(int i) const;
    TStockInfo* Object(int i) const;
    void SetObject(int i, TStockInfo* object);

    int ItemIndex() const { return m_itemIndex; }
    // Selects row i (-1 clears the selection; other values outside the rows are ignored) and
    // scrolls it onto the page.
    void SetItemIndex(int i);
    int TopIndex() const { return m_topIndex; }
    // Sets the first visible row, kept within 0..Count() - PageRows() like a list box does.
    void SetTopIndex(int i);
    // Whole rows that fit into the list's height.
    int PageRows() const { return height() / QuoteRowHeight; }

    // One wheel notch: the low byte of `delta` 120 pages up, 136 pages down; the selection keeps
    // its place on the page. Other deltas do nothing.
    void WMMouseWheel(int delta);

    // Paints row `index` into `rect` (set by the owner).
    std::function<void(QPainter& painter, int index, const QRect& rect, bool selected)> OnDrawItem;
    // Double-click on a row and key-down handlers; the main window replaces them.
    std::function<void()> OnDblClick;
    std::function<void(int& key, Qt::KeyboardModifiers modifiers)> OnKeyDown;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    int rowAt(int y) const;

    std::vector<std::pair<QString, TStockInfo*>> m_rows;
    int m_itemIndex = -1;
    int m_topIndex = 0;
};

// A header of fixed-width sections with centred captions; a mouse press reports its x.
class TGPListHeader : public QWidget {
    Q_OBJECT
public:
    explicit TGPListHeader(QWidget* parent = nullptr);

    QList<QString> Captions;
    QList<int> Widths;
    std::function<void(int x)> OnMouseDown;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
};
