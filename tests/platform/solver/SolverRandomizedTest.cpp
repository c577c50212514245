#include "solver/Solver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <random>
#include <string>
#include <vector>

using namespace solver;

namespace {

constexpr double kTolerance = 1e-6;

// Random systems built around a hidden point, so every required constraint is
// satisfiable together; the optional ones pull anywhere.
class RandomSystem {
public:
    RandomSystem(unsigned seed, int variableCount) : m_random(seed)
    {
        for (int i = 0; i < variableCount; ++i) {
            m_variables.emplace_back("x" + std::to_string(i));
            m_hidden.push_back(uniform(10, 90));
        }
    }

    const std::vector<Variable> &variables() const { return m_variables; }
    std::mt19937 &random() { return m_random; }
    double uniform(double lo, double hi) { return std::uniform_real_distribution<>(lo, hi)(m_random); }
    int pick(int n) { return std::uniform_int_distribution<>(0, n - 1)(m_random); }

    // A random combination of one to three variables with small coefficients.
    Expression combination()
    {
        static const double coefficients[] = {-2, -1, -0.5, 0.5, 1, 1.5, 3};
        Expression e;
        const int terms = 1 + pick(std::min<int>(3, int(m_variables.size())));
        for (int i = 0; i < terms; ++i)
            e += m_variables[pick(int(m_variables.size()))] * coefficients[pick(7)];
        return e;
    }

    Constraint required(bool allowEquality)
    {
        // A quarter of the inequalities are tight at the hidden point: the
        // degenerate systems (pinned edges, touching bounds) layouts are full of.
        const Expression e = combination();
        const double atHidden = valueAtHidden(e);
        const double slack = pick(4) == 0 ? 0.0 : uniform(0, 30);
        switch (pick(allowEquality ? 3 : 2)) {
        case 0:
            return e <= atHidden + slack;
        case 1:
            return e >= atHidden - slack;
        default:
            return e == atHidden;
        }
    }

    Constraint optional()
    {
        static const int priorities[] = {250, 500, 750};
        const Expression e = combination();
        const Strength strength = Strength::priority(priorities[pick(3)], 1 + pick(3));
        const double target = uniform(-50, 150);
        const Relation relation = Relation(pick(3));
        return Constraint(e, relation, target, strength);
    }

private:
    double valueAtHidden(const Expression &e) const
    {
        double sum = e.constant();
        for (const Term &t : e.terms()) {
            for (std::size_t i = 0; i < m_variables.size(); ++i)
                if (t.variable.isSameAs(m_variables[i]))
                    sum += t.coefficient * m_hidden[i];
        }
        return sum;
    }

    std::mt19937 m_random;
    std::vector<Variable> m_variables;
    std::vector<double> m_hidden;
};

// How far the variables' current values leave a constraint from holding.
double violation(const Constraint &c)
{
    const double v = c.expression().value();
    switch (c.relation()) {
    case Relation::Equal:
        return std::abs(v);
    case Relation::LessOrEqual:
        return std::max(0.0, v);
    case Relation::GreaterOrEqual:
        return std::max(0.0, -v);
    }
    return 0.0;
}

// The weighted error of each optional priority at the current values, most
// important first: the vector the solver minimises lexicographically.
std::vector<double> errorsByPriority(const std::vector<Constraint> &constraints)
{
    std::map<int, double, std::greater<int>> levels;
    for (const Constraint &c : constraints) {
        if (!c.strength().isRequired())
            levels[c.strength().priority()] += c.strength().weight() * violation(c);
    }
    std::vector<double> result;
    for (const auto &[priority, error] : levels)
        result.push_back(error);
    return result;
}

bool allRequiredHold(const std::vector<Constraint> &constraints, double tolerance)
{
    return std::all_of(constraints.begin(), constraints.end(), [&](const Constraint &c) {
        return !c.strength().isRequired() || violation(c) <= tolerance;
    });
}

// Rounding noise at one level must not decide over a real difference below it.
bool lexicographicallyLess(const std::vector<double> &a, const std::vector<double> &b)
{
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (std::abs(a[i] - b[i]) > 1e-9 * std::max(1.0, std::abs(b[i])))
            return a[i] < b[i];
    }
    return false;
}

// The lexicographic optimum of a two-variable system found without a solver:
// the optimum of a piecewise-linear convex objective over a bounded polygon
// lies on a vertex of the arrangement of all constraint lines, so trying every
// pairwise intersection finds it. Leaves x and y at the best point.
std::vector<double> bruteForceOptimum(Variable x, Variable y,
                                      const std::vector<Constraint> &constraints)
{
    struct Line {
        double a, b, c; // a x + b y + c = 0
    };
    std::vector<Line> lines;
    for (const Constraint &k : constraints) {
        Line line{0, 0, k.expression().constant()};
        for (const Term &t : k.expression().terms())
            (t.variable.isSameAs(x) ? line.a : line.b) += t.coefficient;
        if (std::abs(line.a) > 1e-12 || std::abs(line.b) > 1e-12)
            lines.push_back(line);
    }
    std::vector<double> best;
    double bestX = 0, bestY = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        for (std::size_t j = i + 1; j < lines.size(); ++j) {
            const Line &p = lines[i], &q = lines[j];
            const double det = p.a * q.b - q.a * p.b;
            if (std::abs(det) < 1e-12)
                continue;
            x.setValue((p.b * q.c - q.b * p.c) / det);
            y.setValue((q.a * p.c - p.a * q.c) / det);
            if (!allRequiredHold(constraints, 1e-9))
                continue;
            const std::vector<double> errors = errorsByPriority(constraints);
            if (best.empty() || lexicographicallyLess(errors, best)) {
                best = errors;
                bestX = x.value();
                bestY = y.value();
            }
        }
    }
    x.setValue(bestX);
    y.setValue(bestY);
    return best;
}

// Compares the solver's error vector with the best one, level by level: equal
// at every level within tolerance (being worse anywhere is not optimal, being
// better than the brute force would mean a required constraint was broken).
::testing::AssertionResult sameOptimum(const std::vector<double> &solved,
                                       const std::vector<double> &best)
{
    if (solved.size() != best.size())
        return ::testing::AssertionFailure() << "level count differs";
    for (std::size_t i = 0; i < best.size(); ++i) {
        if (std::abs(solved[i] - best[i]) > kTolerance * std::max(1.0, std::abs(best[i])))
            return ::testing::AssertionFailure()
                   << "level " << i << ": solver " << solved[i] << ", best " << best[i];
    }
    return ::testing::AssertionSuccess();
}

} // namespace

TEST(SolverRandomizedTest, SmallSystemsReachTheBruteForceOptimum)
{
    for (unsigned seed = 1; seed <= 300; ++seed) {
        RandomSystem system(seed, 2);
        const Variable &x = system.variables()[0], &y = system.variables()[1];
        Solver solver;
        // A bounding box keeps the feasible region a polygon with vertices.
        std::vector<Constraint> present = {x >= 0, x <= 100, y >= 0, y <= 100};
        const int required = system.pick(3);
        for (int i = 0; i < required; ++i)
            present.push_back(system.required(i == 0));
        const int optional = 2 + system.pick(6);
        for (int i = 0; i < optional; ++i)
            present.push_back(system.optional());
        for (const Constraint &c : present)
            ASSERT_EQ(solver.addConstraint(c), Status::Ok) << "seed " << seed;

        auto check = [&](const char *stage) {
            solver.updateVariables();
            ASSERT_TRUE(allRequiredHold(present, kTolerance)) << "seed " << seed << " " << stage;
            const std::vector<double> solved = errorsByPriority(present);
            const std::vector<double> best = bruteForceOptimum(x, y, present);
            EXPECT_TRUE(sameOptimum(solved, best)) << "seed " << seed << " " << stage;
        };
        check("after adding");

        // Incremental removal must land on the optimum of what is left.
        for (int i = 0; i < 2 && present.size() > 4; ++i) {
            const std::size_t at = 4 + system.pick(int(present.size()) - 4);
            ASSERT_EQ(solver.removeConstraint(present[at]), Status::Ok) << "seed " << seed;
            present.erase(present.begin() + long(at));
        }
        check("after removing");

        // Constants moved at run time, as a screen animates a constraint: the
        // moved system's optimum, or for a refused move the one before it.
        for (int i = 0; i < 3; ++i) {
            const std::size_t at = std::size_t(system.pick(int(present.size())));
            const Constraint moved =
                present[at].withConstant(present[at].constant() + system.uniform(-40, 40));
            const Status status = solver.replaceConstraint(present[at], moved);
            if (status == Status::Ok) {
                present[at] = moved;
            } else {
                ASSERT_EQ(status, Status::UnsatisfiableConstraint) << "seed " << seed;
                ASSERT_TRUE(moved.strength().isRequired()) << "seed " << seed;
                ASSERT_TRUE(solver.hasConstraint(present[at])) << "seed " << seed;
            }
            check(status == Status::Ok ? "after moving a constant" : "after a refused move");
        }

        // A drag of x is an optional equality whose constant moves.
        const Strength dragStrength = Strength::priority(system.pick(2) ? 999 : 400);
        ASSERT_EQ(solver.addEditVariable(x, dragStrength), Status::Ok);
        for (int step = 0; step < 4; ++step) {
            const double target = system.uniform(-20, 120);
            ASSERT_EQ(solver.suggestValue(x, target), Status::Ok);
            present.push_back((x == target).withStrength(dragStrength));
            check("after a suggestion");
            present.pop_back();
        }
    }
}

TEST(SolverRandomizedTest, LargeFeasibleSystemsKeepEveryRequiredConstraint)
{
    // Read back after every change, the tableau is optimised between changes;
    // read back once per round, changes pile up on a tableau not yet
    // optimised. Each way reaches pivots (on cells left over from cancelling
    // terms, on rounding-level objective costs) that the other may not.
    struct Mode {
        const char *desc;
        bool everyChange;
        unsigned seeds;
    };
    const Mode modes[] = {{"read back after every change", true, 200},
                          {"read back once per round", false, 200}};
    for (const Mode &mode : modes) {
        for (unsigned seed = 1; seed <= mode.seeds; ++seed) {
            RandomSystem system(seed, 30);
            Solver solver;
            std::vector<Constraint> present;
            auto check = [&](bool roundEnd) {
                if (!mode.everyChange && !roundEnd)
                    return true;
                solver.updateVariables();
                return allRequiredHold(present, kTolerance);
            };
            for (int i = 0; i < 60; ++i) {
                present.push_back(system.pick(3) ? system.required(system.pick(4) == 0)
                                                 : system.optional());
                ASSERT_EQ(solver.addConstraint(present.back()), Status::Ok)
                    << mode.desc << ", seed " << seed;
                ASSERT_TRUE(check(false)) << mode.desc << ", seed " << seed << " adding " << i;
            }
            for (int i = 0; i < 5; ++i)
                ASSERT_EQ(solver.addEditVariable(system.variables()[i], Strength::priority(900)),
                          Status::Ok);

            for (int round = 0; round < 6; ++round) {
                // Churn: drop a few, add fresh ones, move the edits.
                for (int i = 0; i < 8; ++i) {
                    const std::size_t at = std::size_t(system.pick(int(present.size())));
                    ASSERT_EQ(solver.removeConstraint(present[at]), Status::Ok)
                        << mode.desc << ", seed " << seed;
                    present.erase(present.begin() + long(at));
                    ASSERT_TRUE(check(false))
                        << mode.desc << ", seed " << seed << " round " << round << " removal";
                }
                for (int i = 0; i < 8; ++i) {
                    present.push_back(system.pick(2) ? system.required(true) : system.optional());
                    ASSERT_EQ(solver.addConstraint(present.back()), Status::Ok)
                        << mode.desc << ", seed " << seed << " round " << round;
                    ASSERT_TRUE(check(false))
                        << mode.desc << ", seed " << seed << " round " << round << " addition";
                }
                // Constants moved: optional ones anywhere, required bounds only
                // loosened, so the hidden point keeps every required one true.
                for (int i = 0; i < 4; ++i) {
                    const std::size_t at = std::size_t(system.pick(int(present.size())));
                    const Constraint &c = present[at];
                    double by = system.uniform(-20, 20);
                    if (c.strength().isRequired()) {
                        if (c.relation() == Relation::Equal)
                            continue;
                        by = c.relation() == Relation::LessOrEqual ? std::abs(by) : -std::abs(by);
                    }
                    const Constraint moved = c.withConstant(c.constant() + by);
                    ASSERT_EQ(solver.replaceConstraint(c, moved), Status::Ok)
                        << mode.desc << ", seed " << seed << " round " << round;
                    present[at] = moved;
                    ASSERT_TRUE(check(false))
                        << mode.desc << ", seed " << seed << " round " << round << " move";
                }
                for (int i = 0; i < 5; ++i) {
                    ASSERT_EQ(solver.suggestValue(system.variables()[i], system.uniform(-100, 200)),
                              Status::Ok);
                    ASSERT_TRUE(check(false))
                        << mode.desc << ", seed " << seed << " round " << round << " suggestion";
                }
                ASSERT_TRUE(check(true)) << mode.desc << ", seed " << seed << " round " << round;
            }
        }
    }
}

TEST(SolverRandomizedTest, RefusedConstraintsLeaveTheSystemIntact)
{
    // Required constraints far from the hidden point often contradict the
    // others; each refusal must leave the solver exactly as good as before.
    int refused = 0;
    for (unsigned seed = 1; seed <= 60; ++seed) {
        RandomSystem system(seed, 2);
        const Variable &x = system.variables()[0], &y = system.variables()[1];
        Solver solver;
        std::vector<Constraint> present = {x >= 0, x <= 100, y >= 0, y <= 100};
        for (int i = 0; i < 2; ++i)
            present.push_back(system.required(i == 0));
        for (int i = 0; i < 4; ++i)
            present.push_back(system.optional());
        for (const Constraint &c : present)
            ASSERT_EQ(solver.addConstraint(c), Status::Ok) << "seed " << seed;

        for (int attempt = 0; attempt < 10; ++attempt) {
            const Constraint wild = system.optional().withStrength(Strength::required());
            const Status status = solver.addConstraint(wild);
            if (status == Status::Ok) {
                present.push_back(wild);
            } else {
                ASSERT_EQ(status, Status::UnsatisfiableConstraint) << "seed " << seed;
                ++refused;
            }
            solver.updateVariables();
            ASSERT_TRUE(allRequiredHold(present, kTolerance)) << "seed " << seed;
            const std::vector<double> solved = errorsByPriority(present);
            EXPECT_TRUE(sameOptimum(solved, bruteForceOptimum(x, y, present))) << "seed " << seed;
        }
    }
    EXPECT_GT(refused, 60) << "too few refusals to exercise the rollback";
}
