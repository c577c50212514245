#pragma once

#include <QDebug>

#include <compare>
#include <ostream>

namespace ui {

// A row of a table (or an item of a grid) within its section. Ordered by
// section, then row.
struct IndexPath {
    int section = 0;
    int row = 0;

    static constexpr IndexPath forRow(int row, int section) { return {section, row}; }
    static constexpr IndexPath forItem(int item, int section) { return {section, item}; }

    // Grids call the row an item.
    constexpr int item() const { return row; }

    constexpr auto operator<=>(const IndexPath &) const = default;
    constexpr bool operator==(const IndexPath &) const = default;
};

inline std::ostream &operator<<(std::ostream &os, const IndexPath &p)
{
    return os << "[" << p.section << ", " << p.row << "]";
}

inline QDebug operator<<(QDebug debug, const IndexPath &p)
{
    QDebugStateSaver saver(debug);
    debug.nospace() << "[" << p.section << ", " << p.row << "]";
    return debug;
}

} // namespace ui
