#pragma once

#include "solver/Row.h"
#include "solver/RowSet.h"

#include <vector>

namespace solver::detail {

// The simplex tableau in solved form with its objectives: the rows, one
// objective row per optional priority in use (most important first), and the
// pivoting that keeps every restricted symbol >= 0 (primal simplex after a
// constraint is added or removed, dual simplex after an edit's value moves).
//
// Invariant the algorithm relies on: external symbols that are parametric
// appear only in rows of external basics, never in restricted rows or in an
// objective, so pivots choose among slack, error and dummy symbols only.
class Tableau {
public:
    Symbol newSymbol(SymbolType type);

    bool isBasic(Symbol symbol) const { return m_rows.contains(symbol); }
    const Row *rowFor(Symbol basic) const;
    double valueOf(Symbol symbol) const;

    // Adds `basic = row`, first substituting it wherever basic was parametric.
    void enterBasis(Symbol basic, Row row);
    // The same for a symbol that appears in no row yet (an objective may
    // hold it).
    void enterNewBasis(Symbol basic, Row row);
    // Adds a row that has no subject of its own by minimising an artificial
    // variable standing for it; false (and the tableau unchanged in meaning)
    // when the row cannot be made to hold.
    bool addWithArtificial(Row row);
    // Removes the one equation that mentions marker: pivots marker into the
    // basis by a choice that keeps the other rows feasible, then drops its row.
    void removeMarker(Symbol marker);

    // Objective levels, one per optional priority, created on first use.
    void retainLevel(int priority);
    void releaseLevel(int priority);
    void addToObjective(int priority, Symbol symbol, double weight);

    // The edit of a pair of error symbols (plus - minus = old value - target)
    // moved by delta: shifts the rows and restores feasibility.
    void shiftEdit(Symbol plus, Symbol minus, double delta);
    // Moves the constant of the constraint that marker marks by letting the
    // marker absorb the change (its new value is the old one plus delta), and
    // restores feasibility; false when the constraints can no longer all hold
    // (shifting back by -delta then restores the tableau). Not for a basic
    // dummy, whose equation restates others and would contradict them.
    [[nodiscard]] bool shiftMarker(Symbol marker, double delta);

    // Minimises the objectives lexicographically. Changes only keep the
    // tableau feasible and leave this until the solution is read or an edit
    // moves, so a batch of additions and removals is optimised once.
    void optimize();
    bool isOptimal() const { return m_optimal; }
    void clear();

private:
    struct Level {
        int priority;
        int users;
        Row objective;
    };

    Level *level(int priority);
    void optimize(const std::vector<Row *> &objectives);
    bool dualOptimize();
    void pivot(Symbol leaving, Symbol entering);
    void substitute(Symbol symbol, const Row &row);
    void substituteObjectives(Symbol symbol, const Row &row);
    void erase(Symbol symbol);
    void settleDummies();
    std::vector<Row *> objectives();

    Symbol enteringSymbol(const std::vector<Row *> &objectives,
                          const std::vector<Symbol> &passedOver) const;
    Symbol leavingSymbol(Symbol entering) const;
    Symbol dualEnteringSymbol(const Row &row, const std::vector<Row *> &objectives) const;
    Symbol markerLeavingSymbol(Symbol marker) const;
    Symbol artificialExit(const Row &row) const;

    RowSet m_rows;
    std::vector<Level> m_levels; // highest priority first
    std::vector<Symbol> m_infeasible;
    Row *m_artificial = nullptr;
    bool m_optimal = true;
    std::uint32_t m_nextId = 1;
};

} // namespace solver::detail
