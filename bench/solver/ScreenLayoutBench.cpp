// The constraint solver on a phone screen of 100 views: building and solving
// it from nothing, and the incremental changes a running screen makes (window
// resize, a drag, a priority or constant changed at run time).
#include "solver/Solver.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <utility>
#include <vector>

using namespace solver;

namespace {

constexpr int kRows = 10;
constexpr int kColumns = 10;
constexpr double kScreenWidth = 375;
constexpr double kScreenHeight = 667;
constexpr double kInset = 16;
constexpr double kSpacing = 8;

struct View {
    Variable left, top, width, height;
    Expression right() const { return left + width; }
    Expression bottom() const { return top + height; }
    Expression centerY() const { return top + height * 0.5; }
};

// A grid of rows like a settings or list screen: each row a chain of views
// left to right with spacing, equal widths preferred, shrinking to fit the
// screen's width; rows stacked top to bottom, views centred in their row.
// About six constraints per view, a quarter of them optional.
struct Screen {
    Variable width{"screen.width"}, height{"screen.height"};
    std::vector<View> views = std::vector<View>(kRows * kColumns);
    std::vector<Constraint> constraints;

    Screen()
    {
        for (int r = 0; r < kRows; ++r) {
            for (int c = 0; c < kColumns; ++c)
                addView(r, c);
        }
    }

    View &at(int r, int c) { return views[r * kColumns + c]; }

    void addView(int r, int c)
    {
        View &v = at(r, c);
        View &first = at(r, 0);
        auto add = [&](Constraint constraint) { constraints.push_back(std::move(constraint)); };
        if (c == 0)
            add(v.left == kInset);
        else
            add(v.left == at(r, c - 1).right() + kSpacing);
        if (c == kColumns - 1)
            add(v.right() <= width - kInset);
        if (c > 0)
            add((v.width == first.width).withStrength(Strength::priority(500)));
        add(v.width >= 10);
        add((v.width == 40 + c).withStrength(Strength::priority(250)));

        if (c == 0 && r == 0)
            add(v.top == 64);
        else if (c == 0)
            add(v.top == at(r - 1, 0).bottom() + kSpacing);
        else
            add(v.centerY() == first.centerY());
        add((v.height == 30 + (c % 3) * 4).withStrength(Strength::priority(750)));
        if (r == kRows - 1 && c == 0)
            add((v.bottom() <= height - kInset).withStrength(Strength::priority(999)));
    }

    // The screen's size first, as the layout engine enters a window's: the
    // rows then lean on the size's edit instead of on one another.
    void build(Solver &solver)
    {
        width.setValue(kScreenWidth);
        height.setValue(kScreenHeight);
        for (const Variable &v : {width, height}) {
            if (solver.addEditVariable(v, Strength::priority(999)) != Status::Ok)
                std::abort();
        }
        for (const Constraint &c : constraints) {
            if (solver.addConstraint(c) != Status::Ok)
                std::abort();
        }
        solver.updateVariables();
    }

    static void suggest(Solver &solver, const Variable &v, double value)
    {
        if (solver.suggestValue(v, value) != Status::Ok)
            std::abort();
    }

    // A run-time change: the constraint held in current swapped for changed.
    static void replace(Solver &solver, Constraint &current, Constraint changed)
    {
        if (solver.replaceConstraint(current, changed) != Status::Ok)
            std::abort();
        current = std::move(changed);
    }
};

void BM_BuildAndSolveScreen(benchmark::State &state)
{
    Screen screen;
    for (auto _ : state) {
        Solver solver;
        screen.build(solver);
        benchmark::DoNotOptimize(screen.views.back().left.value());
    }
    state.counters["constraints"] = double(screen.constraints.size());
}
BENCHMARK(BM_BuildAndSolveScreen)->Unit(benchmark::kMicrosecond);

void BM_ResolveAfterScreenResize(benchmark::State &state)
{
    // Every row's widths follow the screen width, so this moves the whole grid.
    Screen screen;
    Solver solver;
    screen.build(solver);
    bool narrow = false;
    for (auto _ : state) {
        narrow = !narrow;
        Screen::suggest(solver, screen.width, narrow ? 320 : kScreenWidth);
        solver.updateVariables();
        benchmark::DoNotOptimize(screen.views.back().left.value());
    }
}
BENCHMARK(BM_ResolveAfterScreenResize)->Unit(benchmark::kMicrosecond);

void BM_ResolveDuringDrag(benchmark::State &state)
{
    // A view in the middle of the grid dragged sideways, one suggestion per frame.
    Screen screen;
    Solver solver;
    screen.build(solver);
    const Variable dragged = screen.at(5, 5).left;
    if (solver.addEditVariable(dragged, Strength::priority(800)) != Status::Ok)
        std::abort();
    double x = 100;
    for (auto _ : state) {
        x = x >= 250 ? 100 : x + 7;
        Screen::suggest(solver, dragged, x);
        solver.updateVariables();
        benchmark::DoNotOptimize(screen.at(5, 9).left.value());
    }
}
BENCHMARK(BM_ResolveDuringDrag)->Unit(benchmark::kMicrosecond);

void BM_ChangePriorityAtRunTime(benchmark::State &state)
{
    // One row's preferred width raised above the equal-width rule and back.
    Screen screen;
    Solver solver;
    screen.build(solver);
    Constraint preferred = (screen.at(5, 3).width == 60).withStrength(Strength::priority(250));
    if (solver.addConstraint(preferred) != Status::Ok)
        std::abort();
    bool raised = false;
    for (auto _ : state) {
        raised = !raised;
        Screen::replace(solver, preferred, preferred.withStrength(Strength::priority(raised ? 600 : 250)));
        solver.updateVariables();
        benchmark::DoNotOptimize(screen.at(5, 9).left.value());
    }
}
BENCHMARK(BM_ChangePriorityAtRunTime)->Unit(benchmark::kMicrosecond);

void BM_ChangeConstantAtRunTime(benchmark::State &state)
{
    // The top row's inset changed, which shifts the first row's chain.
    Screen screen;
    Solver solver;
    screen.build(solver);
    Constraint inset = screen.constraints.front();
    bool wide = false;
    for (auto _ : state) {
        wide = !wide;
        Screen::replace(solver, inset, inset.withConstant(wide ? 24 : kInset));
        solver.updateVariables();
        benchmark::DoNotOptimize(screen.at(0, 9).left.value());
    }
}
BENCHMARK(BM_ChangeConstantAtRunTime)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
