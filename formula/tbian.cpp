#include "formula/tbian.h"

#include <algorithm>
#include <utility>

Tbian::Tbian(QString name, int count)
    : SeriesName(std::move(name)), ValueCount(ClampCount(count)) {}

void Tbian::SetData(std::span<const double> values, int count) {
    ValueCount = std::min(ClampCount(count), static_cast<int>(values.size()));
    std::copy_n(values.begin(), ValueCount, Values.begin());
}

Tbian* SeriesList::Find(const QString& name) const {
    const auto found = m_index.find(name);
    return found == m_index.end() ? nullptr : found->second;
}

Tbian* SeriesList::Add(std::unique_ptr<Tbian> series) {
    m_items.push_back(std::move(series));
    Tbian* added = m_items.back().get();
    // A later series of the same name stays behind the first one.
    m_index.try_emplace(added->SeriesName, added);
    return added;
}
