#include "solver/Solver.h"

#include "solver/Tableau.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <unordered_map>
#include <vector>

namespace solver {

using detail::Row;
using detail::Symbol;
using detail::SymbolType;

namespace {

// The symbols a constraint put into the tableau: marker finds its equation on
// removal (slack, dummy or error); other is the second error symbol of an
// optional constraint.
struct Tag {
    Symbol marker;
    Symbol other;
};

struct ConstraintEntry {
    Constraint constraint;
    Tag tag;
};

struct EditEntry {
    Constraint constraint;
    Tag tag;
    double value;
};

struct VariableEntry {
    Variable variable;
    Symbol symbol;
    int users; // terms of constraints in the solver; the entry goes at zero
};

// Same terms, relation and strength: what Constraint::withConstant makes.
bool differsOnlyInConstant(const Constraint &a, const Constraint &b)
{
    if (a.relation() != b.relation() || !(a.strength() == b.strength()))
        return false;
    const std::vector<Term> &x = a.expression().terms();
    const std::vector<Term> &y = b.expression().terms();
    return std::equal(x.begin(), x.end(), y.begin(), y.end(), [](const Term &s, const Term &t) {
        return s.variable.isSameAs(t.variable) && s.coefficient == t.coefficient;
    });
}

} // namespace

struct Solver::Impl {
    detail::Tableau tableau;
    std::unordered_map<Constraint::Id, ConstraintEntry> constraints;
    std::unordered_map<Variable::Id, EditEntry> edits;
    std::unordered_map<Variable::Id, VariableEntry> variables;
    // Symbols of the variables that the constraint being added brought in:
    // they appear in no row yet, so solving for one costs no substitution.
    std::vector<Symbol> fresh;

    Status add(const Constraint &constraint);
    Status remove(const Constraint &constraint);
    std::optional<Status> moveConstant(const Constraint &current, const Constraint &replacement);
    Row createRow(const Constraint &constraint, Tag &tag);
    Symbol chooseSubject(const Row &row, const Tag &tag) const;
    Symbol retainVariable(const Variable &variable);
    void releaseVariables(const Constraint &constraint);
    void forget(const Constraint &constraint);
};

Status Solver::Impl::add(const Constraint &constraint)
{
    if (constraints.count(constraint.id()))
        return Status::DuplicateConstraint;

    Tag tag;
    Row row = createRow(constraint, tag);
    Symbol subject = chooseSubject(row, tag);
    if (!subject.isValid()) {
        const bool onlyDummies =
            std::all_of(row.cells().begin(), row.cells().end(), [&](const Row::Cell &c) {
                return c.symbol.isDummy() || row.isNegligible(c.coefficient);
            });
        if (onlyDummies) {
            // A combination of required equalities already present: either it
            // restates them (kept, so it can be removed later) or contradicts them.
            if (std::abs(row.constant()) > detail::FeasibilityTolerance) {
                forget(constraint);
                return Status::UnsatisfiableConstraint;
            }
            subject = tag.marker;
        }
    }
    if (subject.isValid()) {
        // The constraint's own markers and the variables it brought in appear
        // in no row yet, which spares the pass over the tableau.
        const bool isNew = !subject.isExternal() ||
                           std::find(fresh.begin(), fresh.end(), subject) != fresh.end();
        row.solveFor(subject);
        if (isNew)
            tableau.enterNewBasis(subject, std::move(row));
        else
            tableau.enterBasis(subject, std::move(row));
    } else if (!tableau.addWithArtificial(std::move(row))) {
        forget(constraint);
        return Status::UnsatisfiableConstraint;
    }
    constraints.emplace(constraint.id(), ConstraintEntry{constraint, tag});
    return Status::Ok;
}

Status Solver::Impl::remove(const Constraint &constraint)
{
    const auto it = constraints.find(constraint.id());
    if (it == constraints.end())
        return Status::UnknownConstraint;
    const Tag tag = it->second.tag;
    constraints.erase(it);

    const Strength strength = constraint.strength();
    for (Symbol error : {tag.marker, tag.other}) {
        if (error.type == SymbolType::Error)
            tableau.addToObjective(strength.priority(), error, -strength.weight());
    }
    tableau.removeMarker(tag.marker);
    forget(constraint);
    return Status::Ok;
}

std::optional<Status> Solver::Impl::moveConstant(const Constraint &current,
                                                 const Constraint &replacement)
{
    // The row was built as `expression + a * marker = 0`, a = +1 or -1, so
    // the expression's constant moved by d is the same row with the marker
    // standing for (marker - d / a): a shift, as when an edit is suggested a
    // new value, and nothing is taken out or rebuilt.
    const auto it = constraints.find(current.id());
    const Tag tag = it->second.tag;
    Symbol marker = tag.marker;
    double a = 1.0;
    if (current.relation() == Relation::GreaterOrEqual) {
        a = -1.0;
    } else if (current.relation() == Relation::Equal && !current.strength().isRequired()) {
        // `expression - plus + minus`: whichever error is basic is one row.
        const bool useMinus = !tableau.isBasic(tag.marker) && tableau.isBasic(tag.other);
        marker = useMinus ? tag.other : tag.marker;
        a = useMinus ? 1.0 : -1.0;
    }
    // A restatement of others: only a fresh addition can tell whether the new
    // constant contradicts them. And within a batch of changes not yet
    // optimised the shift would optimise half-way; removal and addition leave
    // that to the read-back, as for any other change.
    if ((marker.isDummy() && tableau.isBasic(marker)) || !tableau.isOptimal())
        return std::nullopt;
    const double shift = -(replacement.expression().constant() - current.expression().constant()) / a;
    if (!tableau.shiftMarker(marker, shift)) {
        (void)tableau.shiftMarker(marker, -shift);
        return Status::UnsatisfiableConstraint;
    }
    constraints.erase(it);
    constraints.emplace(replacement.id(), ConstraintEntry{replacement, tag});
    return Status::Ok;
}

Row Solver::Impl::createRow(const Constraint &constraint, Tag &tag)
{
    const Expression &expression = constraint.expression();
    Row row(expression.constant());
    fresh.clear();
    for (const Term &term : expression.terms()) {
        const Symbol symbol = retainVariable(term.variable);
        if (const Row *basic = tableau.rowFor(symbol))
            row.insert(*basic, term.coefficient);
        else
            row.insert(symbol, term.coefficient);
    }

    const Strength strength = constraint.strength();
    const bool optional = !strength.isRequired();
    if (optional)
        tableau.retainLevel(strength.priority());
    auto addError = [&](Symbol &slot, double coefficient) {
        slot = tableau.newSymbol(SymbolType::Error);
        row.insert(slot, coefficient);
        tableau.addToObjective(strength.priority(), slot, strength.weight());
    };

    switch (constraint.relation()) {
    case Relation::LessOrEqual:
    case Relation::GreaterOrEqual: {
        // e <= 0 becomes e + slack = 0; an optional one may overshoot by an
        // error the objective charges for: e + slack - error = 0.
        const double sign = constraint.relation() == Relation::LessOrEqual ? 1.0 : -1.0;
        tag.marker = tableau.newSymbol(SymbolType::Slack);
        row.insert(tag.marker, sign);
        if (optional)
            addError(tag.other, -sign);
        break;
    }
    case Relation::Equal:
        if (optional) {
            // e = plus - minus, both errors >= 0 and charged.
            addError(tag.marker, -1.0);
            addError(tag.other, 1.0);
        } else {
            tag.marker = tableau.newSymbol(SymbolType::Dummy);
            row.insert(tag.marker);
        }
        break;
    }
    // Restricted subjects need a constant >= 0 to start out feasible.
    if (row.constant() < 0.0)
        row.reverseSign();
    return row;
}

Symbol Solver::Impl::chooseSubject(const Row &row, const Tag &tag) const
{
    // An external symbol is unrestricted, so solving for it keeps every row
    // feasible; otherwise a marker or error with a negative coefficient, whose
    // value then comes out as constant / -coefficient >= 0. A fresh external
    // first: the others are parametric in rows that would all have to be
    // rewritten, and grow, when it became basic. Never a cell at rounding
    // level (terms that cancel leave one behind): solving for it would divide
    // the row by noise.
    for (Symbol symbol : fresh)
        if (const double c = row.coefficientFor(symbol); c != 0.0 && !row.isNegligible(c))
            return symbol;
    for (const Row::Cell &cell : row.cells())
        if (cell.symbol.isExternal() && !row.isNegligible(cell.coefficient))
            return cell.symbol;
    for (Symbol candidate : {tag.marker, tag.other})
        if (candidate.isPivotable() && row.coefficientFor(candidate) < 0.0)
            return candidate;
    return Symbol();
}

Symbol Solver::Impl::retainVariable(const Variable &variable)
{
    auto [it, inserted] = variables.try_emplace(variable.id(), VariableEntry{variable, Symbol(), 0});
    if (inserted) {
        it->second.symbol = tableau.newSymbol(SymbolType::External);
        fresh.push_back(it->second.symbol);
    }
    ++it->second.users;
    return it->second.symbol;
}

void Solver::Impl::releaseVariables(const Constraint &constraint)
{
    for (const Term &term : constraint.expression().terms()) {
        const auto it = variables.find(term.variable.id());
        if (it == variables.end() || --it->second.users > 0)
            continue;
        // No constraint mentions it any more, so it appears nowhere in the
        // tableau and can be dropped without a trace.
        variables.erase(it);
    }
}

void Solver::Impl::forget(const Constraint &constraint)
{
    releaseVariables(constraint);
    if (!constraint.strength().isRequired())
        tableau.releaseLevel(constraint.strength().priority());
}

Solver::Solver() : m_impl(std::make_unique<Impl>()) {}
Solver::~Solver() = default;
Solver::Solver(Solver &&) noexcept = default;
Solver &Solver::operator=(Solver &&) noexcept = default;

Status Solver::addConstraint(const Constraint &constraint) { return m_impl->add(constraint); }

Status Solver::removeConstraint(const Constraint &constraint) { return m_impl->remove(constraint); }

bool Solver::hasConstraint(const Constraint &constraint) const
{
    return m_impl->constraints.count(constraint.id()) != 0;
}

Status Solver::replaceConstraint(const Constraint &current, const Constraint &replacement)
{
    if (!hasConstraint(current))
        return Status::UnknownConstraint;
    if (current == replacement)
        return Status::Ok;
    if (hasConstraint(replacement))
        return Status::DuplicateConstraint;
    if (differsOnlyInConstant(current, replacement)) {
        if (const std::optional<Status> status = m_impl->moveConstant(current, replacement))
            return *status;
    }
    (void)m_impl->remove(current);
    const Status status = m_impl->add(replacement);
    if (status != Status::Ok)
        (void)m_impl->add(current); // held before with the same others, so it fits again
    return status;
}

Status Solver::addEditVariable(const Variable &variable, Strength strength)
{
    if (hasEditVariable(variable))
        return Status::DuplicateEditVariable;
    if (strength.isRequired())
        return Status::RequiredEditStrength;
    // Starting at the current value keeps the first edit from pulling the
    // variable anywhere until a value is suggested.
    const double value = variable.value();
    const Constraint constraint(variable, Relation::Equal, value, strength);
    const Status status = m_impl->add(constraint);
    if (status != Status::Ok)
        return status;
    const Tag tag = m_impl->constraints.at(constraint.id()).tag;
    m_impl->edits.emplace(variable.id(), EditEntry{constraint, tag, value});
    return Status::Ok;
}

Status Solver::removeEditVariable(const Variable &variable)
{
    const auto it = m_impl->edits.find(variable.id());
    if (it == m_impl->edits.end())
        return Status::UnknownEditVariable;
    const Constraint constraint = it->second.constraint;
    m_impl->edits.erase(it);
    return m_impl->remove(constraint);
}

bool Solver::hasEditVariable(const Variable &variable) const
{
    return m_impl->edits.count(variable.id()) != 0;
}

Status Solver::suggestValue(const Variable &variable, double value)
{
    const auto it = m_impl->edits.find(variable.id());
    if (it == m_impl->edits.end())
        return Status::UnknownEditVariable;
    EditEntry &edit = it->second;
    const double delta = value - edit.value;
    edit.value = value;
    m_impl->tableau.shiftEdit(edit.tag.marker, edit.tag.other, delta);
    return Status::Ok;
}

void Solver::updateVariables()
{
    m_impl->tableau.optimize();
    for (auto &[id, entry] : m_impl->variables)
        entry.variable.setValue(m_impl->tableau.valueOf(entry.symbol));
}

void Solver::reset()
{
    m_impl->constraints.clear();
    m_impl->edits.clear();
    m_impl->variables.clear();
    m_impl->tableau.clear();
}

} // namespace solver
