#pragma once

namespace solver {

// What a Solver operation reports instead of throwing. Every failing call
// leaves the solver as it was before the call.
enum class Status {
    Ok,
    DuplicateConstraint,     // the constraint is already in the solver
    UnknownConstraint,       // removing or replacing a constraint that is not in it
    UnsatisfiableConstraint, // a required constraint contradicts the required ones present
    DuplicateEditVariable,
    UnknownEditVariable,
    RequiredEditStrength,    // edit variables must be optional so suggestions can yield
};

const char *describe(Status status);

} // namespace solver
