#include "solver/Row.h"

#include <algorithm>
#include <cassert>
#include <cmath>

namespace solver::detail {

namespace {
bool cellBefore(const Row::Cell &cell, Symbol symbol) { return cell.symbol < symbol; }
} // namespace

std::vector<Row::Cell>::iterator Row::find(Symbol symbol)
{
    return std::lower_bound(m_cells.begin(), m_cells.end(), symbol, cellBefore);
}

std::vector<Row::Cell>::const_iterator Row::find(Symbol symbol) const
{
    return std::lower_bound(m_cells.begin(), m_cells.end(), symbol, cellBefore);
}

double Row::magnitude() const
{
    double largest = 1.0;
    for (const Cell &cell : m_cells)
        largest = std::max(largest, std::abs(cell.coefficient));
    return largest;
}

bool Row::isNegligible(double coefficient) const
{
    return std::abs(coefficient) <= Epsilon * magnitude();
}

double Row::coefficientFor(Symbol symbol) const
{
    if (!mayContain(symbol))
        return 0.0;
    const auto it = find(symbol);
    return it != m_cells.end() && it->symbol == symbol ? it->coefficient : 0.0;
}

void Row::insert(Symbol symbol, double coefficient)
{
    const auto it = find(symbol);
    if (it != m_cells.end() && it->symbol == symbol) {
        it->coefficient += coefficient;
        if (isResidue(it->coefficient))
            m_cells.erase(it);
    } else if (!isResidue(coefficient)) {
        m_cells.insert(it, Cell{symbol, coefficient});
        m_signature |= bit(symbol);
    }
}

void Row::insert(const Row &other, double coefficient)
{
    m_constant += other.m_constant * coefficient;
    if (other.m_cells.empty())
        return;
    // Merging into a reused buffer keeps pivots free of allocations once the
    // buffer and the rows have grown to the tableau's row sizes.
    thread_local std::vector<Cell> merged;
    merged.clear();
    merged.reserve(m_cells.size() + other.m_cells.size());
    std::uint64_t signature = 0;
    auto keep = [&](Symbol symbol, double c) {
        if (!isResidue(c)) {
            merged.push_back(Cell{symbol, c});
            signature |= bit(symbol);
        }
    };
    auto a = m_cells.begin();
    auto b = other.m_cells.begin();
    while (a != m_cells.end() || b != other.m_cells.end()) {
        if (b == other.m_cells.end() || (a != m_cells.end() && a->symbol < b->symbol)) {
            keep(a->symbol, a->coefficient);
            ++a;
        } else if (a == m_cells.end() || b->symbol < a->symbol) {
            keep(b->symbol, b->coefficient * coefficient);
            ++b;
        } else {
            keep(a->symbol, a->coefficient + b->coefficient * coefficient);
            ++a;
            ++b;
        }
    }
    // Copied back rather than swapped: a swap would hand the buffer the row's
    // old, smaller storage and the next merge would allocate again.
    if (merged.size() > m_cells.capacity())
        m_cells.reserve(std::max(merged.size(), 2 * m_cells.capacity()));
    m_cells.assign(merged.begin(), merged.end());
    m_signature = signature;
}

void Row::remove(Symbol symbol)
{
    if (!mayContain(symbol))
        return;
    const auto it = find(symbol);
    if (it != m_cells.end() && it->symbol == symbol)
        m_cells.erase(it);
}

void Row::reverseSign()
{
    m_constant = -m_constant;
    for (Cell &cell : m_cells)
        cell.coefficient = -cell.coefficient;
}

void Row::solveFor(Symbol symbol)
{
    const auto it = find(symbol);
    assert(it != m_cells.end() && it->symbol == symbol);
    const double factor = -1.0 / it->coefficient;
    m_cells.erase(it);
    m_constant *= factor;
    for (Cell &cell : m_cells)
        cell.coefficient *= factor;
}

void Row::solveFor(Symbol lhs, Symbol rhs)
{
    insert(lhs, -1.0);
    solveFor(rhs);
}

bool Row::substitute(Symbol symbol, const Row &row)
{
    if (!mayContain(symbol))
        return false;
    const auto it = find(symbol);
    if (it == m_cells.end() || !(it->symbol == symbol))
        return false;
    const double coefficient = it->coefficient;
    m_cells.erase(it);
    insert(row, coefficient);
    return true;
}

} // namespace solver::detail
