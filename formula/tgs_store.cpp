// The series store: feeding, clearing and resolving names to series or numbers.
#include "formula/tgs.h"

#include <algorithm>

#include "formula/argref.h"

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

ArgRef ArgRef::From(const QString& text) {
    ArgRef ref;
    ref.Text = text;
    ref.Key = AsciiLower(text);
    const QString expanded = expandAlias(ref.Key);
    if (expanded != ref.Key)
        ref.Alias = expanded;
    ref.CloseFallback = expanded == QLatin1String("high") || expanded == QLatin1String("low") ||
                        expanded == QLatin1String("open");
    if (isPlainDecimal(text)) {
        if (const auto parsed = TryStrToFloat(text)) {
            ref.IsLiteral = true;
            ref.Literal = *parsed;
        }
    }
    return ref;
}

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

Tbian* TGS::findSeries(const ArgRef& ref, bool includeStale) const {
    if (Tbian* found = findVariable(ref.Key, includeStale))
        return found;
    if (!ref.Alias.isEmpty()) {
        if (Tbian* found = findVariable(ref.Alias, includeStale))
            return found;
    }
    if (ref.CloseFallback)
        return findVariable(QStringLiteral("close"), includeStale);
    return nullptr;
}

Tbian* TGS::SeriesOf(const ArgRef& ref) const {
    // A statement without a name writes the empty name; a missing operand must not read it.
    return ref.IsEmpty() ? nullptr : findSeries(ref, false);
}

Tbian* TGS::FindSeries(const QString& name) const {
    return name.isEmpty() ? nullptr : findSeries(ArgRef::From(name), false);
}

bool TGS::NumberOf(const ArgRef& ref, double& value) const {
    if (const Tbian* series = SeriesOf(ref)) {
        value = series->Values[0];
        return true;
    }
    value = 0.0;
    if (m_running) {
        // During a run the parameter entries are indexed as they are added.
        const auto entry = m_paramIndex.find(ref.Key);
        if (entry != m_paramIndex.end() && !entry->second.Empty) {
            value = entry->second.Ok ? entry->second.Value : 0.0;
            return entry->second.Ok;
        }
    } else {
        const QString number = ParamList.Values(ref.Key);
        if (!number.isEmpty()) {
            const ParamValue parsed = parseParamValue(number);
            value = parsed.Ok ? parsed.Value : 0.0;
            return parsed.Ok;
        }
    }
    if (!ref.IsLiteral)
        return false;
    value = ref.Literal;
    return true;
}

bool TGS::TryGetNumber(const QString& text, double& value) const {
    return NumberOf(ArgRef::From(text), value);
}

TGS::ParamValue TGS::parseParamValue(const QString& text) {
    ParamValue parsed;
    parsed.Empty = text.isEmpty();
    if (!parsed.Empty && isPlainDecimal(text)) {
        if (const auto number = TryStrToFloat(text)) {
            parsed.Ok = true;
            parsed.Value = *number;
        }
    }
    return parsed;
}

void TGS::AddParam(const QString& name, const QString& value) {
    ParamList.Add(name + QLatin1Char('=') + value);
    // Lookups read the first entry of a name, as ParamList.Values does.
    if (m_running) {
        m_paramIndex.try_emplace(AsciiLower(name), parseParamValue(value));
    }
}

Tbian* TGS::ResultSeries(const ArgRef& name, int count, int written) {
    Tbian* series = findSeries(name, true);
    const int n = ClampCount(count);
    if (series == nullptr) {
        // A new series is all zeros already.
        series = VarList.Add(std::make_unique<Tbian>(name.Key, count));
    } else if (m_running && !m_written.contains(series) && VarList.Find(series->SeriesName)) {
        // A variable left from an earlier run starts this run as a new series: the bars its
        // function does not write read 0, up to every bar any reader of it may read.
        const int end = std::max(n, ClampCount(BarCount()));
        const int from = std::clamp(written, 0, end);
        std::fill(series->Values.begin() + from, series->Values.begin() + end, 0.0);
    }
    if (m_running)
        m_written.insert(series);
    series->ValueCount = n;
    return series;
}

Tbian* TGS::NewSeries(const QString& name, int count) {
    return ResultSeries(ArgRef::From(name), count, 0);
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
