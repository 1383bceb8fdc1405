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

// The values of a series: SeriesCapacity doubles, all 0 until written, of which only the
// front the bars have reached is stored. Indexing past that front grows it (a read past it
// gives 0); data() and begin() address only the Reach() values stored, and growing moves them.
class SeriesValues {
public:
    SeriesValues() = default;
    SeriesValues(const SeriesValues& other) { *this = other; }
    SeriesValues& operator=(const SeriesValues& other);
    SeriesValues(SeriesValues&&) noexcept = default;
    SeriesValues& operator=(SeriesValues&&) noexcept = default;

    // Values stored; at least the value count of the series.
    int Reach() const { return m_reach; }
    // Stores at least min(count, SeriesCapacity) values.
    void Grow(int count) {
        if (count > m_reach)
            grow(count);
    }
    static constexpr size_t size() { return SeriesCapacity; }
    double* data() { return m_data.get(); }
    const double* data() const { return m_data.get(); }
    double* begin() { return m_data.get(); }
    const double* begin() const { return m_data.get(); }
    double& operator[](size_t i) {
        Grow(static_cast<int>(i) + 1);
        return m_data[i];
    }
    double operator[](size_t i) const { return i < static_cast<size_t>(m_reach) ? m_data[i] : 0.0; }
    // operator[] with the capacity checked: std::out_of_range at or past it.
    double& at(size_t i);
    double at(size_t i) const;

private:
    void grow(int count);
    std::unique_ptr<double[]> m_data;
    int m_reach = 0;
};

// One named series of bar values (index 0 = oldest bar). Only the first ValueCount values are
// valid; the name is kept in lower case by the engine.
class Tbian {
public:
    // A series of `count` values (cut to 0..SeriesCapacity), all 5000 values 0.
    Tbian(QString name, int count);
    Tbian(const Tbian&) = default;
    Tbian& operator=(const Tbian&) = default;

    // ValueCount := count (cut to the capacity and to values.size()), then copies that many
    // values from the front of `values`; values past the count keep what they held.
    void SetData(std::span<const double> values, int count);

    QString SeriesName;
    int ValueCount = 0;
    // The engine's mark of the run that last wrote this series (see NextEngineStamp).
    quint64 WrittenInRun = 0;
    SeriesValues Values;
};

// A number never handed out before (from 1): run marks and series list versions.
quint64 NextEngineStamp();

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
        m_version = NextEngineStamp();
    }
    // Changes whenever a series joins or leaves; no two lists share one.
    quint64 Version() const { return m_version; }

private:
    std::vector<std::unique_ptr<Tbian>> m_items;
    std::unordered_map<QString, Tbian*, NameHash> m_index;
    quint64 m_version = NextEngineStamp();
};
