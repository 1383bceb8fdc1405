/*
 * Maps a header caption to the field it sorts by, and sorts the quote list's row pointers by that
 * field. quickSortRows reads each row's key into a vector of values once, then quickSort reorders
 * that vector and the rows together.
 */
#include "marketdata/gplistsort.h"

#include <algorithm>
#include <utility>

// The words are tried in this order and the first match wins, so a caption holding both 最新 and 涨幅
// sorts by LastPrice.
std::optional<SortField> sortFieldOfCaption(const QString& caption) {
    if (caption.contains(u"最新"))
        return SortField::LastPrice;
    if (caption.contains(u"最高"))
        return SortField::HighPrice;
    if (caption.contains(u"最低"))
        return SortField::LowPrice;
    if (caption.contains(u"涨幅"))
        return SortField::ChangePercent;
    if (caption.contains(u"昨收"))
        return SortField::PrevClosePrice;
    return std::nullopt;
}

float sortValue(const TStockInfo& record, SortField field) {
    switch (field) {
    case SortField::LastPrice:
        return record.Quote.LastPrice;
    case SortField::HighPrice:
        return record.Quote.HighPrice;
    case SortField::LowPrice:
        return record.Quote.LowPrice;
    case SortField::ChangePercent:
        return record.Quote.ChangePercent;
    case SortField::PrevClosePrice:
        return record.Quote.PrevClosePrice;
    }
    return 0;
}

namespace {

// Hoare partition on the middle value; recursion on the left part, a loop on the right.
void quickSort(QList<TStockInfo*>& rows, std::vector<float>& values, qsizetype left,
               qsizetype right, bool descending) {
    const auto before = [descending](float a, float b) { return descending ? a > b : a < b; };
    qsizetype i = left;
    do {
        i = left;
        qsizetype j = right;
        // The pivot is copied by value, so later swaps cannot change it.
        const float pivot = values[static_cast<size_t>((left + right) / 2)];
        do {
            while (before(values[static_cast<size_t>(i)], pivot))
                ++i;
            while (before(pivot, values[static_cast<size_t>(j)]))
                --j;
            if (i <= j) {
                // Rows and values swap together, so values[k] stays the key of rows[k].
                std::swap(values[static_cast<size_t>(i)], values[static_cast<size_t>(j)]);
                std::swap(rows[i], rows[j]);
                ++i;
                --j;
            }
        } while (i <= j);
        if (left < j)
            quickSort(rows, values, left, j, descending);
        // The right part is sorted by looping again. For example, {3,1,2} ascending becomes
        // {1,3,2}, then {1,2,3}, and stops when i reaches right.
        left = i;
    } while (i < right);
}

} // namespace

void quickSortRows(QList<TStockInfo*>& rows, qsizetype count, SortField field, bool descending) {
    // A count past the list is cut to its size; under two rows there is nothing to order.
    count = std::min(count, rows.size());
    if (count < 2)
        return;
    std::vector<float> values(static_cast<size_t>(count));
    for (qsizetype k = 0; k < count; ++k)
        values[static_cast<size_t>(k)] = sortValue(*rows[k], field);
    quickSort(rows, values, 0, count - 1, descending);
}
