#pragma once

#include <algorithm>

namespace solver {

// How much a constraint matters: a priority from 1 to 1000, where 1000 is
// required (must hold, or adding it fails) and anything below is optional.
//
// Optional priorities are compared lexicographically, not by summing scaled
// numbers: the solver keeps one objective per priority level in use and first
// minimises the errors of the highest level, then, among the solutions that
// are optimal there, those of the next level, and so on. So a priority-750
// constraint beats any number of priority-749 ones exactly, with no weight
// large enough to overflow or to swamp the lower levels' rounding. The weight
// only trades off constraints of the same priority against each other.
class Strength {
public:
    static constexpr int Required = 1000;
    static constexpr int Lowest = 1;

    static constexpr Strength required() { return Strength(Required, 1.0); }
    // Out-of-range priorities are clamped to 1..1000; weights must be positive
    // and fall back to 1 otherwise.
    static constexpr Strength priority(int priority, double weight = 1.0)
    {
        return Strength(std::clamp(priority, Lowest, Required), weight > 0.0 ? weight : 1.0);
    }

    constexpr int priority() const { return m_priority; }
    constexpr double weight() const { return m_weight; }
    constexpr bool isRequired() const { return m_priority == Required; }

    constexpr bool operator==(const Strength &) const = default;

private:
    constexpr Strength(int priority, double weight) : m_priority(priority), m_weight(weight) {}

    int m_priority;
    double m_weight;
};

} // namespace solver
