#pragma once

#include "solver/Variable.h"

#include <vector>

namespace solver {

// One variable times a coefficient.
struct Term {
    Variable variable;
    double coefficient = 1.0;
};

// A linear expression: sum of terms plus a constant, built with the usual
// operators (`view.left * 2 + 10`). A variable may appear in several terms;
// the solver adds them up.
class Expression {
public:
    Expression() = default;
    Expression(double constant) : m_constant(constant) {}
    Expression(const Variable &variable) : m_terms{Term{variable, 1.0}} {}
    Expression(std::vector<Term> terms, double constant = 0.0)
        : m_terms(std::move(terms)), m_constant(constant) {}

    const std::vector<Term> &terms() const { return m_terms; }
    double constant() const { return m_constant; }

    // The expression's value from the variables' current values.
    double value() const;

    Expression &operator+=(const Expression &other);
    Expression &operator-=(const Expression &other);
    Expression &operator*=(double factor);
    Expression &operator/=(double divisor) { return *this *= 1.0 / divisor; }

private:
    std::vector<Term> m_terms;
    double m_constant = 0.0;
};

Expression operator+(Expression lhs, const Expression &rhs);
Expression operator-(Expression lhs, const Expression &rhs);
Expression operator-(Expression expression);
Expression operator*(Expression expression, double factor);
Expression operator*(double factor, Expression expression);
Expression operator/(Expression expression, double divisor);

} // namespace solver
