// The series store: feeding, clearing and resolving names to series or numbers.
#include "formula/tgs.h"

#include <algorithm>

#include "formula/argref.h"
#include "formula/tgs_plan.h"

#include "platform/delphi.h"

namespace {

// The one-letter data aliases of the formula language.
QString expandAlias(const QString& lowerName) {
    // Only single-letter names can be aliases: "c" becomes "close", while "x" or "close" come back
    // unchanged.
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

// True when every character is a digit, minus sign or point, so "1e3" or "+2" are refused before
// parsing; the order of the characters is left to TryStrToFloat, and empty text also passes
// because all_of over nothing is true.
bool isPlainDecimal(const QString& text) {
    return std::all_of(text.begin(), text.end(), [](QChar ch) {
        return ch == QLatin1Char('-') || ch == QLatin1Char('.') ||
               (ch >= QLatin1Char('0') && ch <= QLatin1Char('9'));
    });
}

} // namespace

// Worked once per operand text: "H" gives Key "h", Alias "high" and CloseFallback true, while
// "12.5" keeps Key "12.5" and also gets Literal 12.5.
ArgRef ArgRef::From(const QString& text) {
    ArgRef ref;
    ref.Text = text;
    ref.Key = AsciiLower(text);
    const QString expanded = expandAlias(ref.Key);
    if (expanded != ref.Key)
        ref.Alias = expanded;
    // These names let findSeries try "close" as a third name when neither the key nor the alias is
    // found.
    ref.CloseFallback = expanded == QLatin1String("high") || expanded == QLatin1String("low") ||
                        expanded == QLatin1String("open");
    // A number keeps its Key, so NumberOf still looks for a series or parameter of that name
    // before using the literal.
    if (isPlainDecimal(text)) {
        if (const auto parsed = TryStrToFloat(text)) {
            ref.IsLiteral = true;
            ref.Literal = *parsed;
        }
    }
    return ref;
}

// The bar count is the first data series' clamped value count; with no data it is 0.
int TGS::BarCount() const {
    return DataList->IsEmpty() ? 0 : ClampCount(DataList->At(0)->ValueCount);
}

// Data series win over variables of the same name; during a run a variable not written in this run
// is hidden unless includeStale is set, so no statement reads a value left from an earlier run.
Tbian* TGS::findVariable(const QString& lowerName, bool includeStale) const {
    if (Tbian* data = DataList->Find(lowerName))
        return data;
    Tbian* var = VarList.Find(lowerName);
    if (var != nullptr && !includeStale && m_running && var->WrittenInRun != m_runId)
        return nullptr;
    return var;
}

Tbian* TGS::FindVariable(const QString& name) const {
    return findVariable(AsciiLower(name), false);
}

// Tries key, alias and close in that order, data before variable for each; varNamed tells whether
// the name where the search stopped has a variable entry, even when the data series is returned.
Tbian* TGS::findSeries(const ArgRef& ref, bool includeStale, bool* varNamed) const {
    ArgRef::Lookup& c = ref.Cached;
    // The lookups live in the reference itself, so a plan step's ArgRef resolves its names again
    // only after a list change, not on each call.
    if (c.Data != DataList.get() || c.DataVersion != DataList->Version() ||
        c.VarVersion != VarList.Version()) {
        // Looked up again only when a series joined or left a list since.
        c.Data = DataList.get();
        c.DataVersion = DataList->Version();
        c.VarVersion = VarList.Version();
        // Only the found series are kept in the cache, never the names, so this local string need
        // not outlive the block.
        const QString close = QStringLiteral("close");
        const std::array<const QString*, 3> names{&ref.Key,
                                                  ref.Alias.isEmpty() ? nullptr : &ref.Alias,
                                                  ref.CloseFallback ? &close : nullptr};
        for (size_t i = 0; i < names.size(); ++i) {
            c.InData[i] = names[i] != nullptr ? DataList->Find(*names[i]) : nullptr;
            c.InVars[i] = names[i] != nullptr ? VarList.Find(*names[i]) : nullptr;
        }
    }
    for (size_t i = 0; i < c.InData.size(); ++i) {
        Tbian* var = c.InVars[i];
        if (varNamed != nullptr)
            *varNamed = var != nullptr;
        if (c.InData[i] != nullptr)
            return c.InData[i];
        // Staleness is checked at each read rather than cached, since WrittenInRun changes without
        // any list version changing.
        if (var != nullptr && (includeStale || !m_running || var->WrittenInRun == m_runId))
            return var;
    }
    return nullptr;
}

Tbian* TGS::SeriesOf(const ArgRef& ref) const {
    // A statement without a name writes the empty name; a missing operand must not read it.
    Tbian* series = ref.IsEmpty() ? nullptr : findSeries(ref, false);
    // An operand is read over every bar of the data, whatever its own count.
    if (series != nullptr)
        series->Values.Grow(BarCount());
    return series;
}

Tbian* TGS::FindSeries(const QString& name) const {
    return name.isEmpty() ? nullptr : findSeries(ArgRef::From(name), false);
}

// Order: a series gives its first bar's value, then a parameter entry, then the literal; "5" with
// neither gives 5 and true, while a parameter whose text is not a plain decimal gives 0 and false
// without reaching the literal.
bool TGS::NumberOf(const ArgRef& ref, double& value) const {
    if (const Tbian* series = SeriesOf(ref)) {
        value = series->Values[0];
        return true;
    }
    value = 0.0;
    if (m_running) {
        // During a run the parameter entries are indexed as they are added.
        const IndexedParam* entry = paramSlot(ref, false);
        // An entry of an earlier run, or one with empty text, is passed over, so the literal may
        // still answer.
        if (entry != nullptr && entry->Run == m_runId && !entry->Value.Empty) {
            const ParamValue& p = entry->Value;
            value = p.Ok ? p.Value : 0.0;
            return p.Ok;
        }
    } else {
        // Outside a run the parameter text is found and parsed again on every call.
        const QString number = ParamList.Values(ref.Key);
        if (!number.isEmpty()) {
            const ParamValue parsed = parseParamValue(number);
            value = parsed.Ok ? parsed.Value : 0.0;
            return parsed.Ok;
        }
    }
    // A name that resolves to nothing leaves value 0 and returns false.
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

// The record is kept as "name=value".
void TGS::AddParam(const QString& name, const QString& value) {
    ParamList.Add(name + QLatin1Char('=') + value);
    // Lookups read the first entry of a name, as ParamList.Values does.
    if (m_running) {
        indexParam(AsciiLower(name), parseParamValue(value));
    }
}

// Does what AddParam does, but with the record and its parsed value worked out in advance by the
// plan.
void TGS::addParamEntry(const PlanStep& step) {
    ParamList.Add(step.ParamRecord);
    if (m_running) {
        IndexedParam& entry = *paramSlot(step.Name, true);
        // An entry of an earlier run is replaced; within a run the first of a name stays.
        if (entry.Run != m_runId)
            entry = {step.ParamParsed, m_runId};
    }
}

void TGS::indexParam(const QString& key, const ParamValue& value) {
    const auto [slot, made] = m_paramIndex.try_emplace(key);
    // A new key changes m_paramVersion, so misses cached by paramSlot are looked up again.
    if (made)
        m_paramVersion = NextEngineStamp();
    if (slot->second.Run != m_runId)
        slot->second = {value, m_runId};
}

// A cached slot is returned as it is; a cached miss is trusted only while m_paramVersion is
// unchanged and make is not set.
TGS::IndexedParam* TGS::paramSlot(const ArgRef& ref, bool make) const {
    ArgRef::Lookup& c = ref.Cached;
    if (c.ParamOwner == this &&
        (c.ParamSlot != nullptr || (!make && c.ParamVersion == m_paramVersion)))
        return static_cast<IndexedParam*>(c.ParamSlot);
    IndexedParam* slot = nullptr;
    if (make) {
        const auto [at, made] = m_paramIndex.try_emplace(ref.Key);
        if (made)
            m_paramVersion = NextEngineStamp();
        slot = &at->second;
    } else if (const auto found = m_paramIndex.find(ref.Key); found != m_paramIndex.end()) {
        slot = &found->second;
    }
    // Misses are cached too, so a name never indexed costs no map lookup until some new key is
    // added.
    c.ParamOwner = this;
    c.ParamSlot = slot;
    c.ParamVersion = m_paramVersion;
    return slot;
}

// count becomes the series' value count; written is how many leading bars the caller writes.
// Example: count 100, 250 bars, written 100 on a stale variable gives 250 values with bars 100 to
// 249 set to 0 and ValueCount 100.
Tbian* TGS::ResultSeries(const ArgRef& name, int count, int written) {
    bool varNamed = false;
    Tbian* series = findSeries(name, true, &varNamed);
    const int n = ClampCount(count);
    // Stored up to every bar any reader of it may read.
    const int end = std::max(n, ClampCount(BarCount()));
    if (series == nullptr) {
        // A new series is all zeros already.
        series = VarList.Add(std::make_unique<Tbian>(name.Key, count));
        series->Values.Grow(end);
    } else if (m_running && series->WrittenInRun != m_runId && varNamed) {
        // A variable left from an earlier run starts this run as a new series: the bars its
        // function does not write read 0, up to every bar any reader of it may read.
        series->Values.Grow(end);
        const int from = std::clamp(written, 0, end);
        std::fill(series->Values.begin() + from, series->Values.begin() + end, 0.0);
    }
    if (m_running)
        series->WrittenInRun = m_runId;
    // Also grows a series found current in this run, so every returned series holds at least end
    // values.
    series->Values.Grow(end);
    series->ValueCount = n;
    return series;
}

// With written 0, a stale variable of this name is zeroed over all its end values.
Tbian* TGS::NewSeries(const QString& name, int count) {
    return ResultSeries(ArgRef::From(name), count, 0);
}

// An unknown name becomes a new data series copied from values; a known one gets them appended
// after its count. A count of 10 with 6 values copies 6.
Tbian* TGS::AddSeriesData(const QString& name, std::span<const double> values, int count) {
    const int n = std::clamp(count, 0, static_cast<int>(values.size()));
    const QString lower = AsciiLower(name);
    Tbian* series = FindVariable(lower);
    if (series == nullptr) {
        auto created = std::make_unique<Tbian>(lower, 0);
        created->SetData(values, n);
        return DataList->Add(std::move(created));
    }
    // Over-large blocks leave an existing series unchanged.
    if (count > MaxFeedBlock)
        return series;
    const int start = ClampCount(series->ValueCount);
    // Appends stop at SeriesCapacity: with start at capacity minus 2 and n = 5, only 2 values are
    // copied.
    const int copied = std::min(n, SeriesCapacity - start);
    series->Values.Grow(start + copied);
    std::copy_n(values.begin(), copied, series->Values.begin() + start);
    series->ValueCount = start + copied;
    return series;
}

// Appending adds a bar after the last, otherwise the last bar is overwritten; an empty series
// always gets a first value, and once MaxFedValues values are held the value is dropped.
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
    OutputList.Clear();
    DrawKFlag = -1;
    TechName.clear();
    TechTitle.clear();
    StkName.clear();
    StkLabel.clear();
    Week.clear();
}

// Returns the last counted value, or NoValue for a missing or empty series.
float TGS::LastValue(const QString& name) const {
    const Tbian* series = FindSeries(name);
    if (series == nullptr || series->ValueCount <= 0)
        return static_cast<float>(NoValue);
    return static_cast<float>(
        series->Values[static_cast<size_t>(ClampCount(series->ValueCount) - 1)]);
}
