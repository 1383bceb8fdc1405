#pragma once

#include <optional>

#include <QByteArray>
#include <QList>
#include <QString>

#include "chart/parse_maker.h"

#include "chart/parse_text.h"

class TGP;
class TGS;

// Helpers the chart's parsers share for handing data to its panes.

// The tag and payload of a reply meant for the chart's instrument `current`; nullopt for
// another code, a blank text or a text of one line.
std::optional<TaggedText> TextForChart(const QByteArray& text, const QString& code,
                                       const QString& current);
// The newest stored value of a data series as held (not narrowed); nullopt when it is missing
// or empty.
std::optional<double> LastStoredValue(const TGS& data, const QString& name);
// Drops the `count` oldest values of every data series of `data` (all its windows see it).
void DropOldestValues(TGS& data, int count);
// Replaces the K-line series of `chart` by `bars`: the old ones are emptied, the period caption
// set, then date, time, high, low, open, close, amount (zeros) and vol are fed, recalculating
// once after the last.
void ReplaceBars(TGP& chart, const BarColumns& bars);
// In debug mode: `fields` one a line into err/<fileName>; a failing write is ignored.
void WriteDebugFields(const QString& fileName, const QList<QByteArray>& fields);
