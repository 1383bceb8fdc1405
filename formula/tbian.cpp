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
    for (const auto& s : m_items) {
        if (s->SeriesName == name)
            return s.get();
    }
    return nullptr;
}

Tbian* SeriesList::Add(std::unique_ptr<Tbian> series) {
    m_items.push_back(std::move(series));
    return m_items.back().get();
}
