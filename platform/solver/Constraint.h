#pragma once

#include "solver/Expression.h"
#include "solver/Strength.h"

#include <cstdint>
#include <memory>

namespace solver {

enum class Relation { Equal, LessOrEqual, GreaterOrEqual };

// `lhs relation rhs` at a strength, held as `expression relation 0` with
// expression = lhs - rhs. A constraint is immutable; changing its constant or
// strength makes a new one (see withConstant, withStrength and
// Solver::replaceConstraint). Copies are the same constraint to a solver.
class Constraint {
public:
    Constraint(const Expression &lhs, Relation relation, const Expression &rhs,
               Strength strength = Strength::required());

    const Expression &expression() const { return m_data->expression; }
    Relation relation() const { return m_data->relation; }
    Strength strength() const { return m_data->strength; }

    // The constant when the constraint is written as `terms relation constant`:
    // for `a.left == b.right + 8` it is 8.
    double constant() const { return -m_data->expression.constant(); }
    // Whether the variables' current values satisfy it, within tolerance.
    bool isSatisfied(double tolerance = 1e-6) const;

    Constraint withConstant(double constant) const;
    Constraint withStrength(Strength strength) const;

    using Id = std::uintptr_t;
    Id id() const { return reinterpret_cast<Id>(m_data.get()); }
    bool operator==(const Constraint &other) const { return m_data == other.m_data; }

private:
    struct Data {
        Expression expression;
        Relation relation;
        Strength strength;
    };
    explicit Constraint(std::shared_ptr<const Data> data) : m_data(std::move(data)) {}

    std::shared_ptr<const Data> m_data;
};

// `x == y + 10`, `w >= 0.5 * parent`: required constraints; give them another
// strength with withStrength.
Constraint operator==(const Expression &lhs, const Expression &rhs);
Constraint operator<=(const Expression &lhs, const Expression &rhs);
Constraint operator>=(const Expression &lhs, const Expression &rhs);

} // namespace solver
