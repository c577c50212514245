#pragma once

#include "solver/Constraint.h"
#include "solver/Status.h"
#include "solver/Strength.h"
#include "solver/Variable.h"

#include <memory>

namespace solver {

// An incremental solver for systems of linear equalities and inequalities with
// required and optional constraints (the Cassowary algorithm: a tableau kept
// in solved form, primal simplex on each change of constraints, dual simplex
// when an edited variable is given a new value). Each call does only the work
// its change needs; nothing is ever rebuilt from scratch.
//
// Values are written to the variables by updateVariables(), not by every call,
// so a batch of changes costs one read-back.
class Solver {
public:
    Solver();
    ~Solver();
    Solver(Solver &&) noexcept;
    Solver &operator=(Solver &&) noexcept;

    [[nodiscard]] Status addConstraint(const Constraint &constraint);
    [[nodiscard]] Status removeConstraint(const Constraint &constraint);
    bool hasConstraint(const Constraint &constraint) const;
    // Swaps one constraint for another, typically the same one with a new
    // constant or strength (Constraint::withConstant/withStrength). Done as an
    // incremental removal and addition; if the replacement cannot be added the
    // original is put back and the solver holds what it held before.
    [[nodiscard]] Status replaceConstraint(const Constraint &current, const Constraint &replacement);

    // A variable the caller moves (a drag, a window size): it is pulled to the
    // suggested values at the given optional strength.
    [[nodiscard]] Status addEditVariable(const Variable &variable, Strength strength);
    [[nodiscard]] Status removeEditVariable(const Variable &variable);
    bool hasEditVariable(const Variable &variable) const;
    [[nodiscard]] Status suggestValue(const Variable &variable, double value);

    // Writes the current solution into every variable the solver knows.
    void updateVariables();
    // Forgets every constraint and edit; variables keep their last values.
    void reset();

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace solver
