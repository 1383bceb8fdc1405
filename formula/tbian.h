#pragma once

#include <array>
#include <memory>
#include <span>
#include <unordered_map>
#include <vector>

#include <QHashFunctions>
#include <QString>

// Values a series can hold; counts above it are cut, never written past.
constexpr int SeriesCapacity = 5000;
// The formula language's missing value; stored and computed like any other number.
constexpr double MissingValue = 99999.0;

// One named series of bar values (index 0 = oldest bar). Only the first ValueCount values are
// valid; the name is kept in lower case by the engine.
class Tbian {
public:
    // A series of `count` values (cut to 0..SeriesCapacity), all 5000 values 0.
    Tbian(QString name, int count);

    // ValueCount := count (cut to the capacity and to values.size()), then copies that many
    // values from the front of `values`; values past the count keep what they held.
    void SetData(std::span<const double> values, int count);

    std::array<double, SeriesCapacity> Values{};
    QString SeriesName;
    int ValueCount = 0;
};

// Hash of a series name for the standard containers.
struct NameHash {
    size_t operator()(const QString& name) const noexcept { return qHash(name); }
};

// Cuts a value count into 0..SeriesCapacity.
constexpr int ClampCount(int count) {
    return count < 0 ? 0 : (count > SeriesCapacity ? SeriesCapacity : count);
}

// An ordered list of series that owns them, searched by exact (lower-case) name through an index
// of the first series of each name. Names are not changed once a series is in the list.
class SeriesList {
public:
    int Count() const { return static_cast<int>(m_items.size()); }
    bool IsEmpty() const { return m_items.empty(); }
    Tbian* At(int i) const { return m_items.at(static_cast<size_t>(i)).get(); }
    // The first series named `name`, nullptr when none.
    Tbian* Find(const QString& name) const;
    // Appends `series` and returns it; the list owns it from now on.
    Tbian* Add(std::unique_ptr<Tbian> series);
    // Frees every series.
    void Clear() {
        m_items.clear();
        m_index.clear();
    }

private:
    std::vector<std::unique_ptr<Tbian>> m_items;
    std::unordered_map<QString, Tbian*, NameHash> m_index;
};
