#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

// The console report, followed by each measured benchmark's time as a
// multiple of its floor's (the median of the repetitions when there are
// several), so a run says at once how close a path is to what it cannot beat.
class FloorRatioReporter : public benchmark::ConsoleReporter {
public:
    struct Pair {
        std::string measured; // benchmark names as reported: "BM_ListReplyToRecords/200"
        std::string floor;
        std::string label;    // "200-row list reply to records"
    };

    // A measure against the time it may take at most.
    struct Budget {
        std::string measured;
        double seconds;
        std::string label;
    };

    explicit FloorRatioReporter(std::vector<Pair> pairs, std::vector<Budget> budgets = {})
        : m_pairs(std::move(pairs)), m_budgets(std::move(budgets))
    {
    }

    // A benchmark program's whole run: reads the command line, runs the
    // benchmarks it names with this report, and gives main()'s exit code.
    static int runAll(int &argc, char **argv, std::vector<Pair> pairs, std::vector<Budget> budgets = {});

    void ReportRuns(const std::vector<Run> &reports) override;
    void Finalize() override;

private:
    double medianSeconds(const std::string &name) const;

    std::vector<Pair> m_pairs;
    std::vector<Budget> m_budgets;
    std::map<std::string, std::vector<double>> m_seconds; // per iteration, one entry per repetition
    std::map<std::string, double> m_aggregateMedians;     // when only the aggregates are reported
};
