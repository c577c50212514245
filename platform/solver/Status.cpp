#include "solver/Status.h"

namespace solver {

const char *describe(Status status)
{
    switch (status) {
    case Status::Ok:
        return "ok";
    case Status::DuplicateConstraint:
        return "the constraint was already added";
    case Status::UnknownConstraint:
        return "the constraint is not in the solver";
    case Status::UnsatisfiableConstraint:
        return "the required constraint cannot be satisfied";
    case Status::DuplicateEditVariable:
        return "the variable is already being edited";
    case Status::UnknownEditVariable:
        return "the variable is not being edited";
    case Status::RequiredEditStrength:
        return "an edit variable cannot be required";
    }
    return "unknown status";
}

} // namespace solver
