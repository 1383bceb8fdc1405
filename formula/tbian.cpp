/*
 * Implements the storage behind series values, series construction and loading, a counter of
 * unique stamps, and the name-indexed series list. SeriesValues stores only a front part of its
 * SeriesCapacity values, grown in blocks of 256 and capped at the capacity. Tbian::SetData grows
 * that front before copying into begin(), since growing can move the storage. SeriesList::Add
 * takes ownership, indexes the first series of each name and gives the list a new version from
 * NextEngineStamp.
 */
#include "formula/tbian.h"

#include <algorithm>
#include <atomic>
#include <stdexcept>
#include <utility>

namespace {

// Stored values grow by whole blocks, so a series fed one bar at a time moves rarely.
constexpr int kGrowthBlock = 256;

} // namespace

SeriesValues& SeriesValues::operator=(const SeriesValues& other) {
    if (this == &other)
        return *this;
    // With the storage dropped and the reach at 0, grow copies nothing old and allocates afresh.
    // Since the other reach is already a block multiple or the capacity, the copy gets the same
    // reach.
    m_data.reset();
    m_reach = 0;
    grow(other.m_reach);
    std::copy_n(other.m_data.get(), other.m_reach, m_data.get());
    return *this;
}

void SeriesValues::grow(int count) {
    const int wanted = std::min(ClampCount(count), SeriesCapacity);
    if (wanted <= m_reach)
        return;
    // Rounds up to a whole block, capped at the capacity: 300 wanted gives 512; 4900 gives 5120,
    // cut to 5000.
    const int reach =
        std::min(SeriesCapacity, (wanted + kGrowthBlock - 1) / kGrowthBlock * kGrowthBlock);
    auto data = std::make_unique<double[]>(static_cast<size_t>(reach));
    std::copy_n(m_data.get(), m_reach, data.get());
    m_data = std::move(data);
    m_reach = reach;
}

double& SeriesValues::at(size_t i) {
    if (i >= size())
        throw std::out_of_range("series index past its capacity");
    return (*this)[i];
}

double SeriesValues::at(size_t i) const {
    if (i >= size())
        throw std::out_of_range("series index past its capacity");
    return (*this)[i];
}

Tbian::Tbian(QString name, int count) : SeriesName(std::move(name)), ValueCount(ClampCount(count)) {
    Values.Grow(ValueCount);
}

void Tbian::SetData(std::span<const double> values, int count) {
    // Never more than `values` holds: a count of 6000 with 10 values gives 10.
    ValueCount = std::min(ClampCount(count), static_cast<int>(values.size()));
    // Must come before the copy, as growing may move the storage that begin() addresses.
    Values.Grow(ValueCount);
    std::copy_n(values.begin(), ValueCount, Values.begin());
}

quint64 NextEngineStamp() {
    // Shared by every caller; the atomic increment keeps stamps distinct across threads, starting
    // at 1.
    static std::atomic<quint64> last{0};
    return ++last;
}

Tbian* SeriesList::Find(const QString& name) const {
    const auto found = m_index.find(name);
    return found == m_index.end() ? nullptr : found->second;
}

Tbian* SeriesList::Add(std::unique_ptr<Tbian> series) {
    m_items.push_back(std::move(series));
    m_version = NextEngineStamp();
    Tbian* added = m_items.back().get();
    // A later series of the same name stays behind the first one.
    m_index.try_emplace(added->SeriesName, added);
    return added;
}
