#include "solver/Expression.h"

namespace solver {

double Expression::value() const
{
    double sum = m_constant;
    for (const Term &term : m_terms)
        sum += term.coefficient * term.variable.value();
    return sum;
}

Expression &Expression::operator+=(const Expression &other)
{
    m_terms.insert(m_terms.end(), other.m_terms.begin(), other.m_terms.end());
    m_constant += other.m_constant;
    return *this;
}

Expression &Expression::operator-=(const Expression &other)
{
    m_terms.reserve(m_terms.size() + other.m_terms.size());
    for (const Term &term : other.m_terms)
        m_terms.push_back(Term{term.variable, -term.coefficient});
    m_constant -= other.m_constant;
    return *this;
}

Expression &Expression::operator*=(double factor)
{
    for (Term &term : m_terms)
        term.coefficient *= factor;
    m_constant *= factor;
    return *this;
}

Expression operator+(Expression lhs, const Expression &rhs) { return lhs += rhs; }
Expression operator-(Expression lhs, const Expression &rhs) { return lhs -= rhs; }
Expression operator-(Expression expression) { return expression *= -1.0; }
Expression operator*(Expression expression, double factor) { return expression *= factor; }
Expression operator*(double factor, Expression expression) { return expression *= factor; }
Expression operator/(Expression expression, double divisor) { return expression /= divisor; }

} // namespace solver
