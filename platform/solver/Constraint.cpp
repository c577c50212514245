#include "solver/Constraint.h"

#include <cmath>

namespace solver {

Constraint::Constraint(const Expression &lhs, Relation relation, const Expression &rhs,
                       Strength strength)
    : m_data(std::make_shared<const Data>(Data{lhs - rhs, relation, strength}))
{
}

bool Constraint::isSatisfied(double tolerance) const
{
    const double value = m_data->expression.value();
    switch (m_data->relation) {
    case Relation::Equal:
        return std::abs(value) <= tolerance;
    case Relation::LessOrEqual:
        return value <= tolerance;
    case Relation::GreaterOrEqual:
        return value >= -tolerance;
    }
    return false;
}

Constraint Constraint::withConstant(double constant) const
{
    const Expression &e = m_data->expression;
    return Constraint(std::make_shared<const Data>(
        Data{Expression(e.terms(), -constant), m_data->relation, m_data->strength}));
}

Constraint Constraint::withStrength(Strength strength) const
{
    return Constraint(
        std::make_shared<const Data>(Data{m_data->expression, m_data->relation, strength}));
}

Constraint operator==(const Expression &lhs, const Expression &rhs)
{
    return Constraint(lhs, Relation::Equal, rhs);
}

Constraint operator<=(const Expression &lhs, const Expression &rhs)
{
    return Constraint(lhs, Relation::LessOrEqual, rhs);
}

Constraint operator>=(const Expression &lhs, const Expression &rhs)
{
    return Constraint(lhs, Relation::GreaterOrEqual, rhs);
}

} // namespace solver
