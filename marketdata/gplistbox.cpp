/*
 * Implements the quote list's two widgets: a row list that holds its rows, selection and first
 * visible row but leaves each row's drawing to OnDrawItem, and a header that paints its sections
 * and passes a mouse press on as an x. Selection and scrolling go through SetItemIndex and
 * SetTopIndex, which keep both in range, while mouse, keys and wheel only turn input into these
 * calls. Each event handler runs its body inside Guarded.
 */
#include "marketdata/gplistbox.h"

#include <algorithm>

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include "platform/delphi.h"
#include "platform/messagesink.h"

namespace {
// Low bytes of the wheel delta of one notch up (120) and one notch down (-120).
constexpr int WheelNotchUp = 120;
constexpr int WheelNotchDown = 136;
} // namespace

TGListBox::TGListBox(QWidget* parent) : QWidget(parent) {
    setFocusPolicy(Qt::StrongFocus);
    setAutoFillBackground(true);
}

// Selection and first row are reset along with the rows, so no index is left pointing past an
// empty list.
void TGListBox::Clear() {
    m_rows.clear();
    m_itemIndex = -1;
    m_topIndex = 0;
    update();
}

void TGListBox::AddItem(const QString& text, TStockInfo* object) {
    m_rows.emplace_back(text, object);
    update();
}

const QString& TGListBox::Text(int i) const {
    return m_rows.at(static_cast<size_t>(i)).first;
}

TStockInfo* TGListBox::Object(int i) const {
    return m_rows.at(static_cast<size_t>(i)).second;
}

void TGListBox::SetObject(int i, TStockInfo* object) {
    m_rows.at(static_cast<size_t>(i)).second = object;
}

void TGListBox::SetItemIndex(int i) {
    if (i < -1 || i >= Count())
        return;
    m_itemIndex = i;
    if (i >= 0) {
        // page is at least 1, so a list lower than one row still scrolls to its selection; with
        // page 10 and top 0, selecting row 14 sets top 5.
        const int page = std::max(1, PageRows());
        if (i < m_topIndex)
            SetTopIndex(i);
        else if (i >= m_topIndex + page)
            SetTopIndex(i - page + 1);
    }
    update();
}

void TGListBox::SetTopIndex(int i) {
    // With 30 rows and a page of 10, last is 20; fewer rows than a page give 0, so the top stays
    // at the first row.
    const int last = std::max(0, Count() - std::max(1, PageRows()));
    m_topIndex = std::clamp(i, 0, last);
    update();
}

void TGListBox::WMMouseWheel(int delta) {
    const int page = PageRows();
    const int oldTop = m_topIndex;
    // Only the low byte counts: -120 gives 136, while a two-notch delta of 240 matches neither
    // case and is ignored.
    switch (delta & 0xFF) {
    case WheelNotchUp:
        if (m_topIndex == 0)
            return;
        SetTopIndex(std::max(0, m_topIndex - page));
        break;
    case WheelNotchDown:
        // With 30 rows, page 10 and top 15, 25 is under 30 so 25 is asked for and SetTopIndex
        // clamps it to 20; the selection then moves by the 5 rows scrolled, e.g. from 17 to 22.
        SetTopIndex(m_topIndex + page < Count() ? m_topIndex + page : Count() - page);
        break;
    default:
        return;
    }
    const int moved = m_topIndex - oldTop;
    if (m_itemIndex >= 0 && moved != 0)
        m_itemIndex = std::clamp(m_itemIndex + moved, 0, Count() - 1);
    update();
}

int TGListBox::rowAt(int y) const {
    if (y < 0)
        return -1;
    const int row = m_topIndex + y / QuoteRowHeight;
    return row < Count() ? row : -1;
}

void TGListBox::paintEvent(QPaintEvent*) {
    Guarded([&] {
        if (!OnDrawItem)
            return;
        QPainter painter(this);
        // Drawing continues while y is inside the height, so a row only partly visible at the
        // bottom is painted too, though PageRows does not count it.
        for (int row = m_topIndex, y = 0; row < Count() && y < height(); ++row, y += QuoteRowHeight)
            OnDrawItem(painter, row, QRect(0, y, width(), QuoteRowHeight), row == m_itemIndex);
    });
}

void TGListBox::mousePressEvent(QMouseEvent* event) {
    Guarded([&] {
        const int row = rowAt(Trunc(event->position().y()));
        if (row >= 0)
            SetItemIndex(row);
    });
}

void TGListBox::mouseDoubleClickEvent(QMouseEvent*) {
    Guarded([&] {
        if (OnDblClick)
            OnDblClick();
    });
}

void TGListBox::keyPressEvent(QKeyEvent* event) {
    Guarded([&] {
        int key = event->key();
        // key is passed by reference: a handler that changes it to a key not listed below stops
        // the navigation.
        if (OnKeyDown)
            OnKeyDown(key, event->modifiers());
        const int page = std::max(1, PageRows());
        switch (key) {
        case Qt::Key_Up:
            SetItemIndex(std::max(0, m_itemIndex - 1));
            break;
        case Qt::Key_Down:
            // On an empty list min gives -1, which clears the selection; Key_Up there asks for row
            // 0, which SetItemIndex ignores.
            SetItemIndex(std::min(Count() - 1, m_itemIndex + 1));
            break;
        case Qt::Key_PageUp:
            SetItemIndex(std::max(0, m_itemIndex - page));
            break;
        case Qt::Key_PageDown:
            SetItemIndex(std::min(Count() - 1, m_itemIndex + page));
            break;
        case Qt::Key_Home:
            SetItemIndex(Count() > 0 ? 0 : -1);
            break;
        case Qt::Key_End:
            SetItemIndex(Count() - 1);
            break;
        default:
            break;
        }
    });
}

void TGListBox::wheelEvent(QWheelEvent* event) {
    Guarded([&] { WMMouseWheel(event->angleDelta().y()); });
    event->accept();
}

TGPListHeader::TGPListHeader(QWidget* parent) : QWidget(parent) {
    setAutoFillBackground(true);
}

void TGPListHeader::paintEvent(QPaintEvent*) {
    Guarded([&] {
        QPainter painter(this);
        const QPalette& colours = palette();
        int left = 0;
        for (qsizetype i = 0; i < Captions.size() && i < Widths.size(); ++i) {
            const QRect section(left, 0, Widths[i], height());
            painter.fillRect(section, colours.button());
            painter.setPen(colours.color(QPalette::Light));
            painter.drawLine(section.topLeft(), section.topRight());
            painter.drawLine(section.topLeft(), section.bottomLeft());
            painter.setPen(colours.color(QPalette::Dark));
            painter.drawLine(section.bottomLeft(), section.bottomRight());
            painter.drawLine(section.topRight(), section.bottomRight());
            painter.setPen(colours.color(QPalette::ButtonText));
            painter.drawText(section, Qt::AlignCenter, Captions[i]);
            left += Widths[i];
        }
    });
}

void TGPListHeader::mousePressEvent(QMouseEvent* event) {
    Guarded([&] {
        if (OnMouseDown)
            OnMouseDown(Trunc(event->position().x()));
    });
}
