/*
 * Collects per-iteration times in seconds while the benchmarks run, then prints each measured one
 * as a multiple of its floor or a percentage of its budget. runAll gives the pairs and budgets to
 * a reporter; the library passes it finished runs through ReportRuns and calls Finalize at the
 * end, which takes its figures from medianSeconds. Lookup is by full run name, so a pair must
 * include suffixes such as "/real_time". A name without a recorded time yields 0, and its line is
 * left out.
 */
#include "FloorRatioReporter.h"

#include <algorithm>
#include <ostream>
#include <cstdio>
#include <utility>

void FloorRatioReporter::ReportRuns(const std::vector<Run> &reports)
{
    for (const Run &run : reports) {
        // A failed run adds no time here, but the console report below still receives it.
        if (run.error_occurred)
            continue;
        // The accumulated time covers all iterations of the run, hence the division; each
        // repetition adds one entry.
        if (run.run_type == Run::RT_Iteration && run.iterations > 0)
            m_seconds[run.run_name.str()].push_back(run.real_accumulated_time / double(run.iterations));
        // --benchmark_report_aggregates_only passes no repetition on: the
        // library's own median stands in for them.
        if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median" && run.aggregate_unit == benchmark::kTime)
            m_aggregateMedians[run.run_name.str()] =
                run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
    }
    ConsoleReporter::ReportRuns(reports);
}

double FloorRatioReporter::medianSeconds(const std::string &name) const
{
    const auto found = m_seconds.find(name);
    if (found == m_seconds.end() || found->second.empty()) {
        const auto aggregate = m_aggregateMedians.find(name);
        return aggregate == m_aggregateMedians.end() ? 0 : aggregate->second;
    }
    // Sorting works on a copy, as the method is const. With an even count the two middle values
    // are averaged: 1, 2, 4 and 10 give 3.
    std::vector<double> values = found->second;
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

void FloorRatioReporter::Finalize()
{
    std::ostream &out = GetOutputStream();
    out << "\nAgainst the floor (median real time per iteration):\n";
    for (const Pair &pair : m_pairs) {
        const double measured = medianSeconds(pair.measured);
        const double floor = medianSeconds(pair.floor);
        if (measured <= 0 || floor <= 0)
            continue; // filtered out of this run
        char line[256];
        std::snprintf(line, sizeof line, "  %-40s %9.1f us against %9.1f us: %.2fx the floor\n", pair.label.c_str(),
                      measured * 1e6, floor * 1e6, measured / floor);
        out << line;
    }
    for (const Budget &budget : m_budgets) {
        const double measured = medianSeconds(budget.measured);
        if (measured <= 0)
            continue;
        char line[256];
        // A measured 0.002 s against a budget of 0.004 s prints 50%.
        std::snprintf(line, sizeof line, "  %-40s %9.1f us against a budget of %9.1f us: %.0f%% of it\n",
                      budget.label.c_str(), measured * 1e6, budget.seconds * 1e6, 100 * measured / budget.seconds);
        out << line;
    }
    ConsoleReporter::Finalize();
}

int FloorRatioReporter::runAll(int &argc, char **argv, std::vector<Pair> pairs, std::vector<Budget> budgets)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    FloorRatioReporter reporter(std::move(pairs), std::move(budgets));
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
