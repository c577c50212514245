#pragma once

// The application object the screen benchmarks run in: offscreen unless a
// platform is named, a sandbox of its own, and the theme with its colours
// (rows and rich text take their colours from it; without it each themed
// colour would be a failed file read).

#include "core/KXAppEngine.h"
#include "core/KXThemeManager.h"

#include "foundation/Sandbox.h"

#include <QApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <vector>

class ThemedBenchApplication {
public:
    ThemedBenchApplication(int &argc, char **argv) : m_app(argc, argv)
    {
        fnd::Sandbox::setRoot(m_sandbox.path());
        KXAppEngine::registerManager(std::make_shared<KXThemeManager>());
        KXAppEngine::loadColorConfigDic();
    }

private:
    // Set before the application object reads it.
    struct OffscreenByDefault {
        OffscreenByDefault()
        {
            if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
                qputenv("QT_QPA_PLATFORM", "offscreen");
        }
    } m_platform;
    QApplication m_app;
    QTemporaryDir m_sandbox;
};

// The middle of a run's times (0 for none).
inline double benchMedian(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const size_t mid = values.size() / 2;
    return values.size() % 2 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
}

// A scrolling benchmark's whole run: frames painted as soon as they are
// asked for (no idle wait before a repaint), `prepare` once the application
// exists, the benchmarks the command line names (shown by `reporter` when
// one is given), then the program's own frame report. Gives main()'s exit
// code.
template <class Prepare, class Report>
int runScrollBenchmarks(int &argc, char **argv, Prepare prepare, Report report,
                        benchmark::BenchmarkReporter *reporter = nullptr)
{
    qputenv("QT_QPA_UPDATE_IDLE_TIME", "0");
    ThemedBenchApplication app(argc, argv);
    prepare();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    if (reporter)
        benchmark::RunSpecifiedBenchmarks(reporter);
    else
        benchmark::RunSpecifiedBenchmarks();
    report();
    benchmark::Shutdown();
    return 0;
}
