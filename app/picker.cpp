// The product picker: its candidate rows, its widgets and their handlers.

#include "picker.h"

#include <stdexcept>

#include <QApplication>
#include <QEvent>
#include <QFocusEvent>
#include <QFontDatabase>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QToolButton>
#include <QValidator>

#include "app/mainwindow.h"
#include "chart/formula_files.h"
#include "marketdata/gplist.h"
#include "platform/delphi.h"
#include "platform/messagesink.h"

namespace {

// Rows for text starting with "."; each number is a period code that PickerPeriod turns into a
// chart period, such as 10015 into wsMin15. addPointRows picks these rows by index, so their order
// matters.
const QList<PickerRow> kPointRows = {
    {QStringLiteral(".1"), QStringLiteral("1分钟"), 10001},
    {QStringLiteral(".5"), QStringLiteral("5分钟"), 10005},
    {QStringLiteral(".15"), QStringLiteral("15分钟"), 10015},
    {QStringLiteral(".30"), QStringLiteral("30分钟"), 10030},
    {QStringLiteral(".60"), QStringLiteral("60分钟"), 10060},
    {QStringLiteral(".240"), QStringLiteral("240分钟"), 10240},
};
// Rows for text starting with "9": 91 to 95 reuse the minute numbers, while 10096 to 10098 give
// the day, week and month periods.
const QList<PickerRow> kNineRows = {
    {QStringLiteral("91"), QStringLiteral("1分钟"), 10001},
    {QStringLiteral("92"), QStringLiteral("5分钟"), 10005},
    {QStringLiteral("93"), QStringLiteral("15分钟"), 10015},
    {QStringLiteral("94"), QStringLiteral("30分钟"), 10030},
    {QStringLiteral("95"), QStringLiteral("60分钟"), 10060},
    {QStringLiteral("96"), QStringLiteral("日线"), 10096},
    {QStringLiteral("97"), QStringLiteral("周线"), 10097},
    {QStringLiteral("98"), QStringLiteral("月线"), 10098},
};

// Where a list item keeps the parts of its row.
constexpr int kShownRole = Qt::UserRole;
constexpr int kCaptionRole = Qt::UserRole + 1;
constexpr int kNumberRole = Qt::UserRole + 2;

// A lone "." lists all six rows. Otherwise the rest of the text, at most 100 characters, is tested
// one substring at a time. So ".15" gives .1, .15, .5, .15 in that order, ".240" gives only .240,
// and ".3" gives nothing.
void addPointRows(const QString& t, QList<PickerRow>& rows) {
    if (t.size() == 1)
        rows += kPointRows;
    const QString r = t.mid(1, kPickerCommandChars);
    // Each test adds on its own, so ".15" lists ".15" twice.
    if (r.contains(u'1')) {
        rows << kPointRows[0] << kPointRows[2];
    }
    if (r.contains(u'5'))
        rows << kPointRows[1];
    if (r.contains(u"15"))
        rows << kPointRows[2];
    if (r.contains(u"30"))
        rows << kPointRows[3];
    if (r.contains(u"60"))
        rows << kPointRows[4];
    if (r.contains(u"240"))
        rows << kPointRows[5];
}

// A lone "9" lists all eight rows. Longer text must equal a shown part exactly, so "93" lists one
// row and "930" lists none.
void addNineRows(const QString& t, QList<PickerRow>& rows) {
    if (t.size() == 1) {
        rows += kNineRows;
        return;
    }
    for (const PickerRow& row : kNineRows)
        if (row.Shown == t)
            rows << row;
}

// `t` is never empty here. Each match is numbered base plus its index in `list`. GplistDblClick
// uses that number to find the same row of the list box again.
void addProductRows(const QString& t, const QList<PickerProduct>& list, int base,
                    QList<PickerRow>& rows) {
    // A text that starts below "A" (a digit) shows codes, a letter shows spells.
    const bool byCode = t.at(0) < QLatin1Char('A');
    // Numbers from 100 on belong to the stock list, so only the first 100 products are listed.
    const int count = base == 0 ? std::min<int>(static_cast<int>(list.size()), kPickerStockBase)
                                : static_cast<int>(list.size());
    for (int k = 0; k < count; ++k) {
        const PickerProduct& p = list[k];
        // Codes and spells may hold lower-case letters (AgTD, Au100g) the typed text never has.
        if (!p.Code.contains(t, Qt::CaseInsensitive) && !p.Spell.contains(t, Qt::CaseInsensitive))
            continue;
        // The cuts count UTF-8 bytes. A spell keeps at most three ASCII letters, and a Chinese
        // name keeps six characters (18 bytes), because a seventh would need 21.
        const QString shown =
            byCode ? LeftBytes(p.Code, kPickerCodeBytes) : LeftBytes(p.Spell, kPickerSpellBytes);
        rows << PickerRow{shown, LeftBytes(p.Name, kPickerNameBytes), base + k};
    }
}

// The row an item of the list was made from; throws std::invalid_argument for an item that
// carries none.
PickerRow pickerRow(const QListWidgetItem* item) {
    // GpcodeChange sets all three roles on each item it makes, so testing the number role alone is
    // enough.
    if (!item->data(kNumberRole).isValid())
        throw std::invalid_argument("picker item without a row: " + item->text().toStdString());
    return {item->data(kShownRole).toString(), item->data(kCaptionRole).toString(),
            item->data(kNumberRole).toInt()};
}

// A null list gives no products. A null record still adds an empty product, which keeps index k
// equal to list-box row k. Its empty code and spell never contain the typed text, so it is never
// listed.
QList<PickerProduct> productsOf(const TGPLIST* list) {
    QList<PickerProduct> products;
    if (list == nullptr)
        return products;
    for (int k = 0; k < list->ListBox->Count(); ++k) {
        const TStockInfo* record = list->ListBox->Object(k);
        if (record == nullptr)
            products.push_back({});
        else
            products.push_back(
                {record->Head.StockCode, record->Head.Spell, record->Head.StockName});
    }
    return products;
}

// Types upper case into the edit as the user types.
class UpperCaseValidator : public QValidator {
public:
    using QValidator::QValidator;
    // Upper-cases the input and then accepts every string, so a typed letter is changed but never
    // refused.
    State validate(QString& input, int&) const override {
        input = input.toUpper();
        return Acceptable;
    }
};

// Hands each row of the list to the main window's row painter.
class PickerRowDelegate : public QStyledItemDelegate {
public:
    using Painter = std::function<void(QPainter&, int, const QRect&, bool)>;
    PickerRowDelegate(QObject* parent, Painter painter)
        : QStyledItemDelegate(parent), m_painter(std::move(painter)) {}
    // Saving and restoring around the callback stops the pen and font that GplistDrawItem leaves
    // set from carrying over to the next item. The item's own text is never drawn.
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        painter->save();
        Guarded([&] {
            m_painter(*painter, index.row(), option.rect,
                      option.state.testFlag(QStyle::State_Selected));
        });
        painter->restore();
    }
    // Every row gets a fixed height of 18 pixels, which matches the list's uniform item sizes; the
    // 137-pixel list shows seven full rows.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override {
        return {option.rect.width(), kPickerRowHeight};
    }

private:
    Painter m_painter;
};

QFont pickerFont() {
    // 宋体 when the system has it; otherwise a CJK font whose Latin letters keep the blank
    // padding of the rows in columns.
    QFont font;
    font.setFamilies({QStringLiteral("宋体"), QStringLiteral("SimSun"), QStringLiteral("NSimSun"),
                      QStringLiteral("Noto Sans Mono CJK SC"),
                      QStringLiteral("WenQuanYi Zen Hei Mono"),
                      QStringLiteral("WenQuanYi Micro Hei Mono"),
                      QFontDatabase::systemFont(QFontDatabase::FixedFont).family()});
    font.setStyleHint(QFont::TypeWriter);
    font.setPixelSize(12);
    return font;
}

// Panel geometry: a 2-pixel sunken border, the inner margin of 3 pixels the list is aligned in.
constexpr int kPickerWidth = 157;
constexpr int kPickerHeight = 172;
constexpr int kPickerFrame = 2;
constexpr int kPickerMargin = 3;
// Example: the list is 157 - 2 * 5 = 147 wide and starts at y = 172 - 5 - 137 = 30, which is four
// pixels under the edit's bottom edge at 26.
constexpr int kPickerListHeight = 137;

} // namespace

// Adds up each character's UTF-8 size (1 byte below 0x80, 2 below 0x800, 3 above that, 4 for a
// surrogate pair) and stops before the first character that would pass `bytes`. For example, "AB"
// plus a Chinese character cut at 3 keeps "AB", since 1 + 1 + 3 = 5. A budget of zero or less
// gives an empty string.
QString LeftBytes(const QString& text, int bytes) {
    int end = 0;
    int used = 0;
    while (end < text.size()) {
        const char32_t c = text.at(end).unicode();
        const bool pair = text.at(end).isHighSurrogate() && end + 1 < text.size() &&
                          text.at(end + 1).isLowSurrogate();
        const int size = pair ? 4 : c < 0x80 ? 1 : c < 0x800 ? 2 : 3;
        if (used + size > bytes)
            break;
        used += size;
        end += pair ? 2 : 1;
    }
    return text.left(end);
}

// Point and nine commands return before SelectFirst is set, so those lists start with nothing
// selected. Product and catalogue results select their first row when there is one.
PickerCandidates PickerRowsFor(const QString& typed, const QList<PickerProduct>& products,
                               const QList<PickerProduct>& stocks, const QStringList& catalogue) {
    PickerCandidates result;
    // The catalogue test below is case-sensitive, so it matches only upper-case text in the lines.
    const QString t = typed.toUpper();
    if (t.isEmpty())
        return result;
    if (t.startsWith(u'.')) {
        addPointRows(t, result.Rows);
        return result;
    }
    if (t.startsWith(u'9')) {
        addNineRows(t, result.Rows);
        return result;
    }
    addProductRows(t, products, 0, result.Rows);
    addProductRows(t, stocks, kPickerStockBase, result.Rows);
    for (const QString& line : catalogue) {
        const qsizetype sign = line.indexOf(u'=');
        // A line "MA=AVG" gives the name "MA" and the caption "AVG". The whole line is searched,
        // so typing "AVG" lists it as well.
        const QString name = sign < 0 ? line : line.left(sign);
        // Choosing the row loads the formula file of that name: one that leaves gs is not listed.
        if (!line.contains(t) || !IsFormulaFileName(name))
            continue;
        result.Rows << PickerRow{name, sign < 0 ? QString() : line.mid(sign + 1), kPickerIndicator};
    }
    result.SelectFirst = !result.Rows.isEmpty();
    return result;
}

// The parts are joined as they are, so an indicator row "MA" with no caption reads "MA==-1". The
// parts themselves are carried in the item's data roles.
QString PickerRow::Text() const {
    return Shown % u'=' % Caption % u'=' % QString::number(Number);
}

// 10001 to 10060 come from both row tables, 10240 only from point rows, and 10096 to 10098 only
// from nine rows. Product, stock and indicator numbers give nullopt.
std::optional<TWeekStyle> PickerPeriod(int number) {
    switch (number) {
    case 10001:
        return TWeekStyle::wsMin1;
    case 10005:
        return TWeekStyle::wsMin5;
    case 10015:
        return TWeekStyle::wsMin15;
    case 10030:
        return TWeekStyle::wsMin30;
    case 10060:
        return TWeekStyle::wsMin60;
    case 10240:
        return TWeekStyle::wsMin240;
    case 10096:
        return TWeekStyle::wsDay;
    case 10097:
        return TWeekStyle::wsWeek;
    case 10098:
        return TWeekStyle::wsMonth;
    default:
        return std::nullopt;
    }
}

// The row number indexes the table directly. Products 0 to 8 get their own colours (2 is red), and
// every other number is black, whether it is a stock, an indicator or a period.
TColor PickerColor(int number) {
    static constexpr TColor colours[] = {Colors::Black,   Colors::Green, Colors::Red,
                                         Colors::Olive,   Colors::Navy,  Colors::Teal,
                                         Colors::Fuchsia, Colors::Aqua,  Colors::Lime};
    if (number < 0 || number >= static_cast<int>(std::size(colours)))
        return Colors::Black;
    return colours[number];
}

// The frame that fills the panel is created first, so the edit, button and list made after it are
// stacked above it.
void TForm1::BuildPicker() {
    kb->setGeometry(0, 0, kPickerWidth, kPickerHeight);
    kb->setAutoFillBackground(true);
    auto* frame = new QFrame(kb);
    frame->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    frame->setLineWidth(kPickerFrame);
    frame->setGeometry(kb->rect());
    const QFont font = pickerFont();

    // Child positions count from inside the border; the list sits inside the margin too.
    Gpcode = new QLineEdit(kb);
    Gpcode->setGeometry(kPickerFrame + 3, kPickerFrame + 4, 124, 20);
    Gpcode->setFont(font);
    Gpcode->setValidator(new UpperCaseValidator(Gpcode));

    SpeedButton1 = new QToolButton(kb);
    SpeedButton1->setAutoRaise(true);
    SpeedButton1->setGeometry(kPickerFrame + 133, kPickerFrame + 4, 20, 20);
    SpeedButton1->setText(QStringLiteral("×"));
    // A button without focus leaves the edit focused when it is clicked, so no FocusOut reaches
    // GpcodeExit.
    SpeedButton1->setFocusPolicy(Qt::NoFocus);

    Gplist = new QListWidget(kb);
    const int inner = kPickerFrame + kPickerMargin;
    Gplist->setGeometry(inner, kPickerHeight - inner - kPickerListHeight, kPickerWidth - 2 * inner,
                        kPickerListHeight);
    Gplist->setFrameShape(QFrame::NoFrame);
    Gplist->setFont(font);
    Gplist->setUniformItemSizes(true);
    Gplist->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Gplist->setItemDelegate(new PickerRowDelegate(
        Gplist, [this](QPainter& painter, int index, const QRect& rect, bool selected) {
            GplistDrawItem(painter, index, rect, selected);
        }));

    connect(Gpcode, &QLineEdit::textChanged, this, [this] { Guarded([this] { GpcodeChange(); }); });
    connect(SpeedButton1, &QToolButton::clicked, this,
            [this] { Guarded([this] { SpeedButton1Click(); }); });
    connect(Gplist, &QListWidget::doubleClicked, this,
            [this] { Guarded([this] { GplistDblClick(); }); });

    // In the edit, every key reaches GpcodeKeyDown before the edit handles it, but only Up, Down,
    // Escape, Return and Enter are swallowed, so other keys still type. The list keeps its own
    // arrow keys and loses only Return and Enter. Focus loss is reported but not consumed, and
    // every other watched widget goes to quoteViewEvent.
    auto* hook = new EventHook(this, [this](QObject* watched, QEvent* event) {
        bool consumed = false;
        Guarded([&] {
            if (watched == Gpcode && event->type() == QEvent::KeyPress) {
                const int key = static_cast<QKeyEvent*>(event)->key();
                consumed = key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_Escape ||
                           key == Qt::Key_Return || key == Qt::Key_Enter;
                GpcodeKeyDown(key);
            } else if (watched == Gpcode && event->type() == QEvent::FocusOut) {
                GpcodeExit();
            } else if (watched == Gplist && event->type() == QEvent::KeyPress) {
                const int key = static_cast<QKeyEvent*>(event)->key();
                consumed = key == Qt::Key_Return || key == Qt::Key_Enter;
                GplistKeyDown(key);
            } else {
                consumed = quoteViewEvent(watched, event);
            }
        });
        return consumed;
    });
    m_widgetHook = hook;
    Gpcode->installEventFilter(hook);
    Gplist->installEventFilter(hook);
    QWidget* const watched[] = {Image8, Image10, Image11, Image12, lfl2,
                                lfl3,   hb_2b,   hb_3b,   topb5,   topb6};
    for (QWidget* widget : watched)
        widget->installEventFilter(hook);

    // Key preview watches every key of the application and keeps those of this window.
    m_keyHook = new EventHook(
        this, [this](QObject* watched, QEvent* event) { return previewKey(watched, event); });
    // As an application filter, it sees the events of every object before that object's own
    // filters do.
    qApp->installEventFilter(m_keyHook);
}

// Empty text closes the panel and restores key preview. Otherwise ProductList, StockList and GP1's
// TechCatalog are read afresh on every call, and a missing GP1 gives no catalogue rows. The list
// is then cleared and refilled.
void TForm1::GpcodeChange() {
    const QString t = Gpcode->text().toUpper();
    if (t.isEmpty()) {
        kb->hide();
        SetKeyPreview(true);
        return;
    }
    QStringList catalogue;
    if (GP1 != nullptr)
        for (int i = 0; i < GP1->TechCatalog.Count(); ++i)
            catalogue << GP1->TechCatalog[i];
    const PickerCandidates candidates =
        PickerRowsFor(t, productsOf(ProductList), productsOf(StockList), catalogue);
    Gplist->clear();
    for (const PickerRow& row : candidates.Rows) {
        auto* item = new QListWidgetItem(row.Text());
        item->setData(kShownRole, row.Shown);
        item->setData(kCaptionRole, row.Caption);
        item->setData(kNumberRole, row.Number);
        Gplist->addItem(item);
    }
    if (candidates.SelectFirst)
        Gplist->setCurrentRow(0);
}

// With no current row, Down moves to row 0 and Up does nothing; both stop at the ends. Enter with
// nothing selected, as after ".", takes row 0, hides the panel and opens that row. On an empty
// list, Enter only hides the panel.
void TForm1::GpcodeKeyDown(int key) {
    const int row = Gplist->currentRow();
    switch (key) {
    case Qt::Key_Down:
        if (row + 1 < Gplist->count())
            Gplist->setCurrentRow(row + 1);
        break;
    case Qt::Key_Up:
        if (row > 0)
            Gplist->setCurrentRow(row - 1);
        break;
    case Qt::Key_Escape:
        kb->hide();
        SetKeyPreview(true);
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (row < 0 && Gplist->count() > 0)
            Gplist->setCurrentRow(0);
        kb->hide();
        SetKeyPreview(true);
        if (Gplist->currentRow() >= 0)
            GplistDblClick();
        break;
    default:
        break;
    }
}

// Losing focus restores key preview but leaves the panel shown.
void TForm1::GpcodeExit() {
    SetKeyPreview(true);
}

// A selected row is drawn in yellow on the palette's highlight; any other row uses PickerColor's
// colour on white. The shown part is padded to 8 characters, so ".15" gets five blanks before its
// caption.
void TForm1::GplistDrawItem(QPainter& painter, int index, const QRect& rect, bool selected) {
    const PickerRow row = pickerRow(Gplist->item(index));
    const QColor ground = selected ? Gplist->palette().color(QPalette::Highlight) : Qt::white;
    painter.fillRect(rect, ground);
    painter.setPen(ToQColor(selected ? Colors::Yellow : PickerColor(row.Number)));
    painter.setFont(Gplist->font());
    const QString text = row.Shown.leftJustified(kPickerShownWidth, u' ') + row.Caption;
    const QRect textRect = rect.adjusted(2, 2, 0, 0);
    painter.drawText(textRect, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, text);
    painter.setPen(ToQColor(Colors::Blue));
}

// The panel is not hidden here; the Enter paths hide it first. Number 105, for example, selects
// and opens stock-list row 5, once the index is checked against the list box's current count.
// Numbers outside 0..9999, other than -1, set a period through PickerPeriod when GP1 exists, or
// otherwise do nothing.
void TForm1::GplistDblClick() {
    const int selected = Gplist->currentRow();
    if (selected < 0)
        return;
    const PickerRow row = pickerRow(Gplist->item(selected));
    if (row.Number == kPickerIndicator) {
        ShowIndicatorChart(row.Shown, 1);
        return;
    }
    if (row.Number >= 0 && row.Number < kPickerStockEnd) {
        const bool stock = row.Number >= kPickerStockBase;
        TGPLIST* list = stock ? StockList : ProductList;
        const int index = stock ? row.Number - kPickerStockBase : row.Number;
        if (list == nullptr || index >= list->ListBox->Count())
            return;
        list->ListBox->SetItemIndex(index);
        openRecord(list->ListBox->Object(index), false);
        return;
    }
    if (const std::optional<TWeekStyle> period = PickerPeriod(row.Number); period && GP1)
        GP1->SetZhouQi(*period);
}

// Unlike the edit's Enter, this never picks row 0 when nothing is current.
void TForm1::GplistKeyDown(int key) {
    if (key != Qt::Key_Return && key != Qt::Key_Enter)
        return;
    kb->hide();
    SetKeyPreview(true);
    if (Gplist->currentRow() >= 0)
        GplistDblClick();
}

// Hides the panel without restoring key preview, unlike the other ways of closing it.
void TForm1::SpeedButton1Click() {
    kb->hide();
}
