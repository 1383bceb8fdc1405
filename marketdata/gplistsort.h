#pragma once

#include <optional>

#include <QList>
#include <QString>

#include "marketdata/gplistrecord.h"

// The header sort of the quote list.

// Record fields a header section sorts by.
enum class SortField { LastPrice, HighPrice, LowPrice, ChangePercent, PrevClosePrice };

// The field of a caption holding one of the sortable words (最新, 最高, 最低, 涨幅, 昨收);
// nullopt for the other columns.
std::optional<SortField> sortFieldOfCaption(const QString& caption);

// The value a record is sorted by (the quote's previous close for PrevClosePrice).
float sortValue(const TStockInfo& record, SortField field);

// Quicksort of the first `count` rows (at most rows.size()) by a field, middle element as pivot,
// not stable.
void quickSortRows(QList<TStockInfo*>& rows, qsizetype count, SortField field, bool descending);
