// The series store: feeding, clearing and resolving names to series or numbers.
#include "formula/tgs.h"

#include <algorithm>

#include "platform/delphi.h"

namespace {

// The one-letter data aliases of the formula language.
QString expandAlias(const QString& lowerName) {
    if (lowerName.size() != 1)
        return lowerName;
    switch (lowerName.at(0).unicode()) {
    case 'h':
        return QStringLiteral("high");
    case 'l':
        return QStringLiteral("low");
    case 'o':
        return QStringLiteral("open");
    case 'c':
        return QStringLiteral("close");
    case 'v':
        return QStringLiteral("vol");
    default:
        return lowerName;
    }
}

bool isPlainDecimal(const QString& text) {
    return std::all_of(text.begin(), text.end(), [](QChar ch) {
        return ch == QLatin1Char('-') || ch == QLatin1Char('.') ||
               (ch >= QLatin1Char('0') && ch <= QLatin1Char('9'));
    });
}

} // namespace

int TGS::BarCount() const {
    return DataList->IsEmpty() ? 0 : ClampCount(DataList->At(0)->ValueCount);
}

Tbian* TGS::findVariable(const QString& lowerName, bool includeStale) const {
    if (Tbian* data = DataList->Find(lowerName))
        return data;
    Tbian* var = VarList.Find(lowerName);
    if (var != nullptr && !includeStale && m_running && !m_written.contains(var))
        return nullptr;
    return var;
}

Tbian* TGS::FindVariable(const QString& name) const {
    return findVariable(AsciiLower(name), false);
}

Tbian* TGS::findSeries(const QString& name, bool includeStale) const {
    const QString lower = AsciiLower(name);
    if (Tbian* found = findVariable(lower, includeStale))
        return found;
    const QString expanded = expandAlias(lower);
    if (expanded != lower) {
        if (Tbian* found = findVariable(expanded, includeStale))
            return found;
    }
    if (expanded == QLatin1String("high") || expanded == QLatin1String("low") ||
        expanded == QLatin1String("open"))
        return findVariable(QStringLiteral("close"), includeStale);
    return nullptr;
}

Tbian* TGS::FindSeries(const QString& name) const {
    // A statement without a name writes the empty name; a missing operand must not read it.
    return name.isEmpty() ? nullptr : findSeries(name, false);
}

bool TGS::TryGetNumber(const QString& text, double& value) const {
    if (const Tbian* series = FindSeries(text)) {
        value = series->Values[0];
        return true;
    }
    value = 0.0;
    QString number = ParamList.Values(AsciiLower(text));
    if (number.isEmpty())
        number = text;
    if (!isPlainDecimal(number))
        return false;
    const auto parsed = TryStrToFloat(number);
    if (!parsed)
        return false;
    value = *parsed;
    return true;
}

Tbian* TGS::NewSeries(const QString& name, int count) {
    const QString lower = AsciiLower(name);
    Tbian* series = findSeries(lower, true);
    if (series == nullptr) {
        series = VarList.Add(std::make_unique<Tbian>(lower, count));
    } else if (m_running && !m_written.contains(series) && VarList.Find(series->SeriesName)) {
        // A variable left from an earlier run starts this run as a new series.
        series->Values.fill(0.0);
    }
    if (m_running)
        m_written.insert(series);
    series->ValueCount = ClampCount(count);
    return series;
}

Tbian* TGS::AddSeriesData(const QString& name, std::span<const double> values, int count) {
    const int n = std::clamp(count, 0, static_cast<int>(values.size()));
    const QString lower = AsciiLower(name);
    Tbian* series = FindVariable(lower);
    if (series == nullptr) {
        auto created = std::make_unique<Tbian>(lower, 0);
        created->SetData(values, n);
        return DataList->Add(std::move(created));
    }
    if (count > MaxFeedBlock)
        return series;
    const int start = ClampCount(series->ValueCount);
    const int copied = std::min(n, SeriesCapacity - start);
    std::copy_n(values.begin(), copied, series->Values.begin() + start);
    series->ValueCount = start + copied;
    return series;
}

Tbian* TGS::AddSeriesValue(const QString& name, bool append, double value) {
    const QString lower = AsciiLower(name);
    Tbian* series = FindVariable(lower);
    if (series == nullptr)
        series = DataList->Add(std::make_unique<Tbian>(lower, 0));
    const int count = ClampCount(series->ValueCount);
    if (count >= MaxFedValues)
        return series;
    if (append || count == 0) {
        series->Values[static_cast<size_t>(count)] = value;
        series->ValueCount = count + 1;
    } else {
        series->Values[static_cast<size_t>(count - 1)] = value;
    }
    return series;
}

void TGS::ClearAll() {
    // The data list owns its series jointly with every object sharing it, so emptying it here
    // frees them whichever object is cleared first.
    DataList->Clear();
    VarList.Clear();
    m_written.clear();
    OutputList.Clear();
    DrawKFlag = -1;
    TechName.clear();
    TechTitle.clear();
    StkName.clear();
    StkLabel.clear();
    Week.clear();
}

float TGS::LastValue(const QString& name) const {
    const Tbian* series = FindSeries(name);
    if (series == nullptr || series->ValueCount <= 0)
        return static_cast<float>(NoValue);
    return static_cast<float>(
        series->Values[static_cast<size_t>(ClampCount(series->ValueCount) - 1)]);
}
