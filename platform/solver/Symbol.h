#pragma once

#include <cstdint>
#include <algorithm>
#include <functional>

namespace solver::detail {

// The tableau's columns. External symbols stand for the caller's variables and
// may take any value; the others are the algorithm's own and are kept >= 0.
// Slack: the gap of an inequality. Error: how far an optional constraint is
// from holding, the quantity the objective minimises. Dummy: marks a required
// equality so it can be found again on removal; always 0, never pivoted in.
enum class SymbolType : std::uint8_t { Invalid, External, Slack, Error, Dummy };

struct Symbol {
    std::uint32_t id = 0;
    SymbolType type = SymbolType::Invalid;

    bool isValid() const { return type != SymbolType::Invalid; }
    bool isExternal() const { return type == SymbolType::External; }
    bool isDummy() const { return type == SymbolType::Dummy; }
    // May be chosen to enter the basis when a row is solved for it.
    bool isPivotable() const { return type == SymbolType::Slack || type == SymbolType::Error; }

    bool operator==(const Symbol &other) const { return id == other.id; }
    bool operator<(const Symbol &other) const { return id < other.id; }
};

struct SymbolHash {
    std::size_t operator()(const Symbol &s) const { return std::hash<std::uint32_t>()(s.id); }
};

// Two thresholds, kept well apart. Cells smaller than Residue are dropped:
// what is left of a true zero after cancelling sums of layout-sized numbers.
// Dropping more would itself perturb every equation by up to the threshold,
// and those perturbations add up in later eliminations. Decisions (is this
// objective coefficient negative, do these ratios tie, may this element be
// pivoted on) use Epsilon relative to the numbers involved, far above the
// noise that remains: below it a coefficient is zero for every choice the
// algorithm makes. Relative, because the noise grows with the magnitudes a
// tableau reaches (long scrolling contents are tens of thousands of points).
inline constexpr double Residue = 1.0e-12;
inline constexpr double Epsilon = 1.0e-9;

inline bool isResidue(double value) { return value < Residue && value > -Residue; }
inline bool nearZero(double value) { return value < Epsilon && value > -Epsilon; }
// a and b are equal up to Epsilon relative to their size.
inline bool nearlyEqual(double a, double b)
{
    const double scale = std::max({1.0, a < 0 ? -a : a, b < 0 ? -b : b});
    const double d = a - b;
    return d < Epsilon * scale && d > -Epsilon * scale;
}

// A pivot element smaller than this is suspect: usually the rounding residue
// of a true zero, which, divided by, multiplies the tableau's rounding errors
// by its inverse. Where candidates tie, a larger element is taken instead.
inline constexpr double PivotTolerance = 1.0e-7;

// How far a required constraint may miss and still count as satisfied.
inline constexpr double FeasibilityTolerance = 1.0e-7;

} // namespace solver::detail
