#pragma once

#include "solver/Symbol.h"

#include <cstdint>
#include <vector>

namespace solver::detail {

// One tableau row, `basic = constant + sum(coefficient * symbol)`, or an
// objective. Cells are kept sorted by symbol id so two rows merge in one pass.
class Row {
public:
    struct Cell {
        Symbol symbol;
        double coefficient;
    };

    Row() = default;
    explicit Row(double constant) : m_constant(constant) {}

    double constant() const { return m_constant; }
    const std::vector<Cell> &cells() const { return m_cells; }
    bool isConstant() const { return m_cells.empty(); }
    // The row's largest coefficient, at least 1: the scale against which one
    // of its coefficients is told apart from rounding.
    double magnitude() const;
    bool isNegligible(double coefficient) const;
    double coefficientFor(Symbol symbol) const;
    // False when the row certainly does not mention symbol; a cheap test
    // before looking, since most rows of a tableau miss any given symbol.
    bool mayContain(Symbol symbol) const { return (m_signature & bit(symbol)) != 0; }

    // Returns the new constant.
    double add(double value) { return m_constant += value; }
    // Adds coefficient * symbol; a cell that cancels to zero is dropped.
    void insert(Symbol symbol, double coefficient = 1.0);
    // Adds coefficient * other, constant included.
    void insert(const Row &other, double coefficient = 1.0);
    void remove(Symbol symbol);
    void reverseSign();

    // For `0 = this`, makes the row `symbol = ...` (symbol leaves the cells).
    void solveFor(Symbol symbol);
    // For `lhs = this`, makes the row `rhs = ...` in terms of lhs and the rest.
    void solveFor(Symbol lhs, Symbol rhs);
    // Replaces symbol by the right-hand side of `symbol = row`; false if the
    // row did not mention it.
    bool substitute(Symbol symbol, const Row &row);

private:
    // One bit per symbol, hashed from the id. Removals leave bits set (a
    // superset is still a correct filter); merges rebuild it exactly.
    static std::uint64_t bit(Symbol symbol)
    {
        return std::uint64_t(1) << ((symbol.id * 0x9E3779B97F4A7C15ull) >> 58);
    }

    std::vector<Cell>::iterator find(Symbol symbol);
    std::vector<Cell>::const_iterator find(Symbol symbol) const;

    std::vector<Cell> m_cells;
    double m_constant = 0.0;
    std::uint64_t m_signature = 0;
};

} // namespace solver::detail
