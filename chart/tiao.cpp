#include "chart/tiao.h"

#include <algorithm>

#include <QLabel>
#include <QScrollArea>
#include <QSpinBox>
#include <QVBoxLayout>

#include "chart/modalrunner.h"
#include "chart/tiaotext.h"
#include "platform/messagesink.h"

namespace {

constexpr int kNameLeft = 24;
constexpr int kEditLeft = 56;
// The value edit (48 pixels) and its up-down (15 pixels, one pixel apart) are one spin box.
constexpr int kEditWidth = 48 + 1 + 15;
constexpr int kEditHeight = 21;
constexpr int kRangeLeft = 125;
constexpr int kRowTop = 20;
constexpr int kLabelTop = 23;
constexpr int kFontPixels = 12;
// Space kept below the last row.
constexpr int kBottomMargin = 4;

} // namespace

TTTiao::TTTiao(QWidget* owner) : QDialog(owner) {
    setWindowTitle(QStringLiteral("指标参数调整"));
    setFont(DialogFont(kFontPixels));
    resize(ClientWidth, ClientHeight);

    // Rows past the designed height stay reachable by scrolling.
    auto* scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_area = new QWidget;
    m_area->resize(ClientWidth, ClientHeight);
    scroll->setWidget(m_area);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scroll);

    auto* title = new QLabel(QStringLiteral("指标参数"), m_area);
    title->move(4, 4);
}

void TTTiao::AddParamRow(const QString& name, int min, int max, int defaultValue, int current,
                         int index) {
    if (index < 0 || index >= TGS::MaxParams)
        return;
    Row& r = m_rows[static_cast<size_t>(index)];
    delete r.name;
    delete r.edit;
    delete r.range;
    const int top = RowPitch * index;

    r.name = new QLabel(name + u':', m_area);
    r.name->move(kNameLeft, top + kLabelTop);

    r.min = min;
    r.max = max;
    r.defaultValue = defaultValue;
    r.edit = new QSpinBox(m_area);
    r.edit->setGeometry(kEditLeft, top + kRowTop, kEditWidth, kEditHeight);
    // The up-down holds 16 bits; the formula's own bounds are what a change writes back. An
    // up-down with its minimum above its maximum counts the other way round.
    r.edit->setRange(UpDownValue(std::min(min, max)), UpDownValue(std::max(min, max)));
    r.edit->setValue(UpDownValue(current));
    // Connected only now, so building the row rewrites nothing.
    connect(r.edit, &QSpinBox::valueChanged, this,
            [this, index](int) { Guarded([&] { edChange(index); }); });

    r.range =
        new QLabel(QString::number(min) + QStringLiteral("--") + QString::number(max), m_area);
    r.range->move(kRangeLeft, top + kLabelTop);

    for (QWidget* w : {static_cast<QWidget*>(r.name), static_cast<QWidget*>(r.edit),
                       static_cast<QWidget*>(r.range)})
        w->show();
    const int bottom = top + kRowTop + kEditHeight + kBottomMargin;
    m_area->resize(ClientWidth, std::max({m_area->height(), bottom, ClientHeight}));
}

const TTTiao::Row* TTTiao::row(int index) const {
    if (index < 0 || index >= TGS::MaxParams)
        return nullptr;
    return &m_rows[static_cast<size_t>(index)];
}

QLabel* TTTiao::NameLabel(int index) const {
    const Row* r = row(index);
    return r != nullptr ? r->name : nullptr;
}

QSpinBox* TTTiao::ValueEdit(int index) const {
    const Row* r = row(index);
    return r != nullptr ? r->edit : nullptr;
}

QLabel* TTTiao::RangeLabel(int index) const {
    const Row* r = row(index);
    return r != nullptr ? r->range : nullptr;
}

void TTTiao::edChange(int index) {
    const Row& r = m_rows[static_cast<size_t>(index)];
    // The name label's caption without its ":" is the parameter's name.
    QString name = r.name->text();
    name.chop(1);
    m_text = RewriteParamLine(m_text, name, r.min, r.max, r.defaultValue, r.edit->value());
    if (OnFormulaChanged)
        OnFormulaChanged(m_text);
}
