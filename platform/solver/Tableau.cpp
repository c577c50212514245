#include "solver/Tableau.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <limits>
#include <optional>

namespace solver::detail {

namespace {

// Lexicographic comparison of two objective-coefficient vectors (most
// important level first), with the tableau's tolerance.
int compareLexicographic(const std::vector<double> &a, const std::vector<double> &b)
{
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (!nearlyEqual(a[i], b[i]))
            return a[i] < b[i] ? -1 : 1;
    }
    return 0;
}

// Between two pivots that are equally good for the objective: a sound pivot
// element before a suspect one, then the lower id.
bool betterTie(Symbol candidate, double coefficient, Symbol best, double bestCoefficient)
{
    const bool sound = std::abs(coefficient) >= PivotTolerance;
    const bool bestSound = std::abs(bestCoefficient) >= PivotTolerance;
    if (sound != bestSound)
        return sound;
    return candidate.id < best.id;
}

// The running minimum of a primal ratio test.
struct PivotChoice {
    Symbol symbol;
    double ratio = std::numeric_limits<double>::infinity();
    double coefficient = 0.0;

    void offer(Symbol candidate, double candidateRatio, double candidateCoefficient)
    {
        const bool tie = symbol.isValid() && nearlyEqual(candidateRatio, ratio);
        if (tie ? betterTie(candidate, candidateCoefficient, symbol, coefficient)
                : candidateRatio < ratio) {
            symbol = candidate;
            ratio = candidateRatio;
            coefficient = candidateCoefficient;
        }
    }
};

} // namespace

Symbol Tableau::newSymbol(SymbolType type) { return Symbol{m_nextId++, type}; }

const Row *Tableau::rowFor(Symbol basic) const
{
    return m_rows.find(basic);
}

double Tableau::valueOf(Symbol symbol) const
{
    const Row *row = rowFor(symbol);
    return row ? row->constant() : 0.0;
}

void Tableau::enterBasis(Symbol basic, Row row)
{
    m_optimal = false;
    substitute(basic, row);
    m_rows.insert(basic, std::move(row));
}

void Tableau::enterNewBasis(Symbol basic, Row row)
{
    m_optimal = false;
    substituteObjectives(basic, row);
    m_rows.insert(basic, std::move(row));
}

bool Tableau::addWithArtificial(Row row)
{
    // Phase one: art = row with art >= 0; the row holds if art can reach 0.
    m_optimal = false;
    const Symbol art = newSymbol(SymbolType::Slack);
    Row artificial = row;
    m_rows.insert(art, std::move(row));
    m_artificial = &artificial;
    optimize({&artificial});
    m_artificial = nullptr;
    const bool satisfiable = std::abs(artificial.constant()) <= FeasibilityTolerance;

    if (!satisfiable) {
        // Drop art's equation, which is the new one, leaving the constraints
        // already present (optimised when next needed).
        removeMarker(art);
        erase(art);
        return false;
    }
    // Keep the equation with art fixed at 0: pivot art out of the basis if it
    // is still there. A row left with only dummies restates required
    // equalities already present; it stays, under one of its dummies, for the
    // day those are removed (see settleDummies).
    if (std::optional<Row> taken = m_rows.take(art)) {
        Row &r = *taken;
        const Symbol subject = artificialExit(r);
        if (subject.isValid()) {
            r.solveFor(art, subject);
            substitute(subject, r);
            m_rows.insert(subject, std::move(r));
        }
    }
    erase(art);
    return true;
}

Symbol Tableau::artificialExit(const Row &row) const
{
    // The row's constant is 0, so any cell keeps the others feasible; the
    // largest is taken because a cell at rounding level, divided by, would
    // blow the whole tableau's coefficients up. Slack and error symbols come
    // before dummies, which must not become basic over real symbols.
    Symbol best;
    double bestSize = 0.0;
    for (const Row::Cell &cell : row.cells()) {
        if (row.isNegligible(cell.coefficient))
            continue;
        const double size = std::abs(cell.coefficient);
        const bool better = !best.isValid() ||
                            (cell.symbol.isPivotable() != best.isPivotable()
                                 ? cell.symbol.isPivotable()
                                 : size > bestSize);
        if (better) {
            best = cell.symbol;
            bestSize = size;
        }
    }
    return best;
}

void Tableau::removeMarker(Symbol marker)
{
    m_optimal = false;
    if (m_rows.take(marker))
        return;
    const Symbol leaving = markerLeavingSymbol(marker);
    if (!leaving.isValid()) {
        // The marker's equation restated others and is gone already; what
        // may be left of the marker is rounding.
        erase(marker);
        return;
    }
    Row row = *m_rows.take(leaving);
    row.solveFor(leaving, marker);
    substitute(marker, row);
    if (marker.isDummy())
        settleDummies();
}

void Tableau::settleDummies()
{
    // A required equality that restated others is held as `dummy = other
    // dummies`. When one it leaned on goes, real symbols are substituted in and
    // the dummy, which must stay 0, would take their value: its equation is no
    // longer implied and has to be entered for real, as an addition would,
    // dummy included: an equation without its marker belongs to no constraint,
    // so removing that constraint later would leave it pinning its variables.
    auto unsettled = [](const Row &row) {
        return !std::all_of(row.cells().begin(), row.cells().end(), [&](const Row::Cell &c) {
            return c.symbol.isDummy() || row.isNegligible(c.coefficient);
        });
    };
    std::vector<Symbol> dummies;
    for (const auto &[basic, row] : m_rows) {
        if (basic.isDummy() && unsettled(row))
            dummies.push_back(basic);
    }
    std::sort(dummies.begin(), dummies.end()); // the same pivots on every run
    for (Symbol dummy : dummies) {
        // Settling one may pivot another out of the basis or settle it.
        const Row *current = m_rows.find(dummy);
        if (!current || !unsettled(*current))
            continue;
        Row row = *m_rows.take(dummy);
        row.insert(dummy, -1.0); // 0 = row - dummy, the constraint's own equation
        const auto &cells = row.cells();
        const auto external = std::find_if(cells.begin(), cells.end(), [](const Row::Cell &c) {
            return c.symbol.isExternal();
        });
        if (external != cells.end()) {
            const Symbol subject = external->symbol;
            row.solveFor(subject);
            enterBasis(subject, std::move(row));
            continue;
        }
        if (row.constant() < 0.0)
            row.reverseSign();
        // Satisfiable, since the constraints left are a subset of a feasible set.
        addWithArtificial(std::move(row));
    }
}

Tableau::Level *Tableau::level(int priority)
{
    for (Level &l : m_levels)
        if (l.priority == priority)
            return &l;
    return nullptr;
}

void Tableau::retainLevel(int priority)
{
    if (Level *l = level(priority)) {
        ++l->users;
        return;
    }
    const auto at = std::find_if(m_levels.begin(), m_levels.end(),
                                 [&](const Level &l) { return l.priority < priority; });
    m_levels.insert(at, Level{priority, 1, Row()});
}

void Tableau::releaseLevel(int priority)
{
    // The level's objective is a sum over its constraints' errors, so with the
    // last one gone it is zero (up to rounding) and can go with it.
    const auto it = std::find_if(m_levels.begin(), m_levels.end(),
                                 [&](const Level &l) { return l.priority == priority; });
    if (it != m_levels.end() && --it->users == 0)
        m_levels.erase(it);
}

void Tableau::addToObjective(int priority, Symbol symbol, double weight)
{
    m_optimal = false;
    Level *l = level(priority);
    assert(l);
    if (const Row *row = rowFor(symbol))
        l->objective.insert(*row, weight);
    else
        l->objective.insert(symbol, weight);
}

void Tableau::shiftEdit(Symbol plus, Symbol minus, double delta)
{
    // The edit row reads `v - value - plus + minus = 0`; for value + delta the
    // new plus is the old one less delta, or the new minus the old plus delta.
    if (!isBasic(plus) && isBasic(minus))
        (void)shiftMarker(minus, delta);
    else
        (void)shiftMarker(plus, -delta);
}

bool Tableau::shiftMarker(Symbol marker, double delta)
{
    optimize();
    // marker = shifted - delta, substituted wherever marker stands.
    if (Row *row = m_rows.find(marker)) {
        if (row->add(delta) < 0.0)
            m_infeasible.push_back(marker);
    } else {
        for (auto &[basic, row] : m_rows) {
            const double coefficient = row.coefficientFor(marker);
            if (coefficient != 0.0 && row.add(-delta * coefficient) < 0.0 && !basic.isExternal())
                m_infeasible.push_back(basic);
        }
    }
    return dualOptimize();
}

void Tableau::optimize()
{
    if (m_optimal)
        return;
    optimize(objectives());
    m_optimal = true;
}

void Tableau::clear()
{
    m_rows.clear();
    m_levels.clear();
    m_infeasible.clear();
    m_artificial = nullptr;
    m_nextId = 1;
}

std::vector<Row *> Tableau::objectives()
{
    std::vector<Row *> result;
    result.reserve(m_levels.size());
    for (Level &l : m_levels)
        result.push_back(&l.objective);
    return result;
}

void Tableau::optimize(const std::vector<Row *> &objectives)
{
    // The objectives are weighted sums of errors, bounded below by zero, so a
    // truly improving symbol always meets a bounding row. One that meets none
    // owes its coefficient to rounding and is passed over until the next pivot.
    std::vector<Symbol> passedOver;
    for (;;) {
        const Symbol entering = enteringSymbol(objectives, passedOver);
        if (!entering.isValid())
            break;
        const Symbol leaving = leavingSymbol(entering);
        if (!leaving.isValid()) {
            passedOver.push_back(entering);
            continue;
        }
        pivot(leaving, entering);
        passedOver.clear();
    }
    // Primal pivots keep every row feasible; anything noted is rounding noise.
    m_infeasible.clear();
}

bool Tableau::dualOptimize()
{
    // Bland's rule here too: of the rows below zero the lowest id leaves
    // first. Taking them in any other order can wander through long runs of
    // degenerate pivots, losing precision with each.
    const std::vector<Row *> levels = objectives();
    bool feasible = true;
    for (;;) {
        Symbol leaving;
        auto kept = m_infeasible.begin();
        for (Symbol candidate : m_infeasible) {
            const Row *row = rowFor(candidate);
            if (!row || row->constant() >= -Epsilon)
                continue;
            *kept++ = candidate;
            if (!leaving.isValid() || candidate.id < leaving.id)
                leaving = candidate;
        }
        m_infeasible.erase(kept, m_infeasible.end());
        if (!leaving.isValid())
            break;
        const Symbol entering = dualEnteringSymbol(*rowFor(leaving), levels);
        if (!entering.isValid()) {
            // Nothing can raise the row: an edit's error symbols always could,
            // so after a suggestion this is rounding, but a required bound
            // moved past another is a contradiction.
            feasible = feasible && rowFor(leaving)->constant() >= -FeasibilityTolerance;
            m_infeasible.erase(std::remove(m_infeasible.begin(), m_infeasible.end(), leaving),
                               m_infeasible.end());
            continue;
        }
        pivot(leaving, entering);
    }
    return feasible;
}

void Tableau::pivot(Symbol leaving, Symbol entering)
{
    Row row = *m_rows.take(leaving);
    row.solveFor(leaving, entering);
    substitute(entering, row);
    m_rows.insert(entering, std::move(row));
}

void Tableau::substitute(Symbol symbol, const Row &row)
{
    for (auto &[basic, r] : m_rows) {
        if (r.substitute(symbol, row) && !basic.isExternal() && r.constant() < 0.0)
            m_infeasible.push_back(basic);
    }
    substituteObjectives(symbol, row);
}

void Tableau::substituteObjectives(Symbol symbol, const Row &row)
{
    for (Level &l : m_levels)
        l.objective.substitute(symbol, row);
    if (m_artificial)
        m_artificial->substitute(symbol, row);
}

void Tableau::erase(Symbol symbol)
{
    for (auto &[basic, r] : m_rows)
        r.remove(symbol);
    for (Level &l : m_levels)
        l.objective.remove(symbol);
}

Symbol Tableau::enteringSymbol(const std::vector<Row *> &objectives,
                               const std::vector<Symbol> &passedOver) const
{
    // A symbol improves the objectives when its coefficient vector is
    // lexicographically negative: zero at every more important level and
    // negative at this one. Among those the lowest id enters (Bland's rule),
    // which keeps degenerate pivots from cycling.
    Symbol best;
    std::vector<double> magnitudes;
    for (const Row *objective : objectives)
        magnitudes.push_back(objective->magnitude());
    for (std::size_t i = 0; i < objectives.size(); ++i) {
        for (const Row::Cell &cell : objectives[i]->cells()) {
            if (cell.coefficient >= -Epsilon * magnitudes[i] || cell.symbol.isDummy())
                continue;
            if (best.isValid() && best.id <= cell.symbol.id)
                continue;
            if (std::find(passedOver.begin(), passedOver.end(), cell.symbol) != passedOver.end())
                continue;
            bool decidedAbove = false;
            for (std::size_t j = 0; j < i && !decidedAbove; ++j)
                decidedAbove = std::abs(objectives[j]->coefficientFor(cell.symbol)) >
                               Epsilon * magnitudes[j];
            if (!decidedAbove)
                best = cell.symbol;
        }
    }
    return best;
}

Symbol Tableau::leavingSymbol(Symbol entering) const
{
    // The restricted row that first hits zero as entering grows; among rows
    // that tie, a sound pivot element first, then the lowest id (the other
    // half of Bland's rule).
    PivotChoice best;
    for (const auto &[basic, row] : m_rows) {
        if (basic.isExternal())
            continue;
        const double coefficient = row.coefficientFor(entering);
        if (coefficient < 0.0 && !row.isNegligible(coefficient))
            best.offer(basic, -row.constant() / coefficient, coefficient);
    }
    return best.symbol;
}

Symbol Tableau::dualEnteringSymbol(const Row &row, const std::vector<Row *> &objectives) const
{
    // The dual ratio test over the cells that can raise the row: the smallest
    // objective-coefficient vector per unit keeps the objectives optimal.
    // Objective coefficients at rounding level count as zero before dividing:
    // divided by a small cell, a residue of -1e-12 becomes a ratio that beats
    // the true zeros, and the pivot it picks breaks the lower levels'
    // optimality, from where the dual simplex can cycle.
    Symbol best;
    double bestCoefficient = 0.0;
    std::vector<double> bestRatio;
    std::vector<double> ratio(objectives.size());
    std::vector<double> negligibleCost(objectives.size());
    for (std::size_t i = 0; i < objectives.size(); ++i)
        negligibleCost[i] = Epsilon * objectives[i]->magnitude();
    const double negligible = Epsilon * row.magnitude();
    for (const Row::Cell &cell : row.cells()) {
        if (cell.coefficient <= negligible || cell.symbol.isDummy())
            continue;
        for (std::size_t i = 0; i < objectives.size(); ++i) {
            const double cost = objectives[i]->coefficientFor(cell.symbol);
            ratio[i] = std::abs(cost) <= negligibleCost[i] ? 0.0 : cost / cell.coefficient;
        }
        const int order = best.isValid() ? compareLexicographic(ratio, bestRatio) : -1;
        if (order < 0 || (order == 0 && betterTie(cell.symbol, cell.coefficient, best, bestCoefficient))) {
            bestCoefficient = cell.coefficient;
            best = cell.symbol;
            bestRatio = ratio;
        }
    }
    return best;
}

Symbol Tableau::markerLeavingSymbol(Symbol marker) const
{
    // Prefer a restricted row where the marker has a negative coefficient,
    // then one where it is positive, each by the smallest ratio so the other
    // rows stay >= 0 after the pivot; an external row only as a last resort.
    PivotChoice negative, positive;
    Symbol external;
    for (const auto &[basic, row] : m_rows) {
        const double coefficient = row.coefficientFor(marker);
        if (coefficient == 0.0 || row.isNegligible(coefficient))
            continue;
        if (basic.isExternal()) {
            if (!external.isValid() || basic.id < external.id)
                external = basic;
        } else if (coefficient < 0.0) {
            negative.offer(basic, -row.constant() / coefficient, coefficient);
        } else {
            positive.offer(basic, row.constant() / coefficient, coefficient);
        }
    }
    if (negative.symbol.isValid())
        return negative.symbol;
    if (positive.symbol.isValid())
        return positive.symbol;
    return external;
}

} // namespace solver::detail
