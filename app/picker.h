#pragma once

#include <functional>
#include <optional>

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include "chart/gp.h"
#include "platform/colour.h"

// The product picker's rows and their meaning, apart from its widgets. A row has a shown part,
// a caption and a number n that says what choosing the row does; the parts are kept apart, so
// no text of a product (an "=" in its name, say) can change them.

// Row numbers: 0..99 a row of the product list, 100..9999 a stock-list row plus 100, -1 a chart
// indicator, above 10000 a chart period.
inline constexpr int kPickerStockBase = 100;
inline constexpr int kPickerStockEnd = 10000;
inline constexpr int kPickerIndicator = -1;
// Longest typed text the point commands look at, in characters, and the cuts of a product row's
// parts, in UTF-8 bytes.
inline constexpr int kPickerCommandChars = 100;
inline constexpr int kPickerCodeBytes = 12;
inline constexpr int kPickerSpellBytes = 3;
inline constexpr int kPickerNameBytes = 20;
// A row's shown part is padded with blanks to this many characters before the caption.
inline constexpr int kPickerShownWidth = 8;
inline constexpr int kPickerRowHeight = 18;

// One instrument a product search looks through.
struct PickerProduct {
    QString Code;
    QString Spell;
    QString Name;
};

// One row of the picker.
struct PickerRow {
    QString Shown;
    QString Caption;
    int Number = 0;
    // "shown=caption=n", the form the list items carry as their text.
    QString Text() const;
    friend bool operator==(const PickerRow&, const PickerRow&) = default;
};

// What a typed text lists: the rows in order, and whether the first is selected.
struct PickerCandidates {
    QList<PickerRow> Rows;
    bool SelectFirst = false;
};

// The rows for the typed text (taken in upper case): point and nine commands give period rows;
// anything else searches codes and spells, in any letter case, of the first 100 `products`
// (numbers 0..99) and of `stocks` (100..) and the "NAME=caption" lines of `catalogue` (-1; the
// name is the text before the first "=", a line without one is a name without caption; a name
// that is no formula file name is left out). An empty text lists nothing.
PickerCandidates PickerRowsFor(const QString& typed, const QList<PickerProduct>& products,
                               const QList<PickerProduct>& stocks, const QStringList& catalogue);

// The chart period a row number above 10000 sets; nullopt for a number without one.
std::optional<TWeekStyle> PickerPeriod(int number);

// Font colour of an unselected row with number n: nine colours for 0..8, black for the rest.
TColor PickerColor(int number);

// The longest start of `text` whose UTF-8 form has at most `bytes` bytes; a character is never
// split.
QString LeftBytes(const QString& text, int bytes);

// An event filter that hands the events of the objects it watches to `handler`; true from the
// handler consumes the event.
class EventHook : public QObject {
public:
    using Handler = std::function<bool(QObject* watched, QEvent* event)>;
    EventHook(QObject* parent, Handler handler) : QObject(parent), m_handler(std::move(handler)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override { return m_handler(watched, event); }

private:
    Handler m_handler;
};
