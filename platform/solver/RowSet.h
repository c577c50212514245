#pragma once

#include "solver/Row.h"

#include <optional>
#include <unordered_map>
#include <vector>

namespace solver::detail {

// The tableau's rows by basic symbol, kept side by side in one array: every
// substitution walks all rows, and a walk over contiguous rows costs a
// fraction of one over hash-map nodes scattered across the heap. Pointers to
// rows stay valid until the next insertion or removal.
class RowSet {
public:
    struct Entry {
        Symbol basic;
        Row row;
    };

    Row *find(Symbol basic)
    {
        const auto it = m_positions.find(basic);
        return it == m_positions.end() ? nullptr : &m_entries[it->second].row;
    }
    const Row *find(Symbol basic) const { return const_cast<RowSet *>(this)->find(basic); }
    bool contains(Symbol basic) const { return m_positions.count(basic) != 0; }

    // basic must not be present yet.
    void insert(Symbol basic, Row row)
    {
        m_positions.emplace(basic, m_entries.size());
        m_entries.push_back(Entry{basic, std::move(row)});
    }

    // Removes basic's row and hands it over; nothing when it is not basic.
    std::optional<Row> take(Symbol basic)
    {
        const auto it = m_positions.find(basic);
        if (it == m_positions.end())
            return std::nullopt;
        const std::size_t at = it->second;
        m_positions.erase(it);
        std::optional<Row> row(std::move(m_entries[at].row));
        if (at + 1 != m_entries.size()) {
            m_entries[at] = std::move(m_entries.back());
            m_positions[m_entries[at].basic] = at;
        }
        m_entries.pop_back();
        return row;
    }

    void clear()
    {
        m_entries.clear();
        m_positions.clear();
    }

    std::vector<Entry>::iterator begin() { return m_entries.begin(); }
    std::vector<Entry>::iterator end() { return m_entries.end(); }
    std::vector<Entry>::const_iterator begin() const { return m_entries.begin(); }
    std::vector<Entry>::const_iterator end() const { return m_entries.end(); }

private:
    std::vector<Entry> m_entries;
    std::unordered_map<Symbol, std::size_t, SymbolHash> m_positions;
};

} // namespace solver::detail
