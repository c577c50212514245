#pragma once

// Internal: how index paths move when sections and rows (items) are deleted
// and inserted together: deletions count in the old numbering, insertions in
// the new one, as tables and grids take them.

#include "ui/table/IndexPath.h"

#include <algorithm>
#include <optional>
#include <vector>

namespace ui {

struct IndexPathRenumbering {
    // Each sorted and without repeats (normalize() does it).
    std::vector<int> deletedSections, insertedSections;
    std::vector<IndexPath> deletedRows, insertedRows;

    void normalize()
    {
        auto sortUnique = [](auto &v) {
            std::sort(v.begin(), v.end());
            v.erase(std::unique(v.begin(), v.end()), v.end());
        };
        sortUnique(deletedSections);
        sortUnique(insertedSections);
        sortUnique(deletedRows);
        sortUnique(insertedRows);
    }

    // The new number of an old section, or -1 when it was deleted.
    int section(int old) const
    {
        if (std::binary_search(deletedSections.begin(), deletedSections.end(), old))
            return -1;
        int s = old - int(std::lower_bound(deletedSections.begin(), deletedSections.end(), old)
                          - deletedSections.begin());
        for (int inserted : insertedSections)
            if (inserted <= s)
                ++s;
        return s;
    }

    // Where an old row is now, or nothing when it (or its section) was deleted.
    std::optional<IndexPath> row(const IndexPath &old) const
    {
        const int s = section(old.section);
        if (s < 0 || std::binary_search(deletedRows.begin(), deletedRows.end(), old))
            return std::nullopt;
        int r = old.row;
        for (const IndexPath &d : deletedRows)
            if (d.section == old.section && d.row < old.row)
                --r;
        for (const IndexPath &i : insertedRows)
            if (i.section == s && i.row <= r)
                ++r;
        return IndexPath::forRow(r, s);
    }

    // Whether the new counts are the old ones changed as announced.
    template <class OldCount, class NewCount>
    bool consistent(int oldSections, OldCount oldRows, int newSections, NewCount newRows) const
    {
        if (newSections != oldSections - int(deletedSections.size()) + int(insertedSections.size()))
            return false;
        for (int s : deletedSections)
            if (s < 0 || s >= oldSections)
                return false;
        for (const IndexPath &p : deletedRows)
            if (p.section < 0 || p.section >= oldSections || p.row < 0 || p.row >= oldRows(p.section))
                return false;
        std::vector<int> expected(size_t(std::max(0, newSections)), -1);
        for (int s = 0; s < oldSections; ++s) {
            const int ns = section(s);
            if (ns < 0 || ns >= newSections)
                continue;
            expected[size_t(ns)] = oldRows(s) - int(std::count_if(deletedRows.begin(), deletedRows.end(),
                                                                 [s](const IndexPath &p) { return p.section == s; }));
        }
        for (const IndexPath &p : insertedRows) {
            if (p.section < 0 || p.section >= newSections)
                return false;
            if (expected[size_t(p.section)] >= 0)
                ++expected[size_t(p.section)];
        }
        for (int s = 0; s < newSections; ++s)
            if (expected[size_t(s)] >= 0 && expected[size_t(s)] != newRows(s))
                return false;
        for (const IndexPath &p : insertedRows)
            if (p.row < 0 || p.row >= newRows(p.section))
                return false;
        return true;
    }
};

} // namespace ui
