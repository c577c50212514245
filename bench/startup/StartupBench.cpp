// Start-up of the application against the development server, measured
// beside its floor, an empty Qt Widgets window of the same size started the
// same way, in turns: the time from starting the process to its first frame
// (the program's own mark, on standard error), the processor time to that
// frame (the program's own, plus any helper process's), and the memory of the
// process and every child it has 3 s later, as PSS (shared pages split among
// the processes that map them) and RSS. Each run has a fresh home, as a new
// user's first launch. Run by hand on quiet cores, from a release build:
//
//     taskset -c 0,1 build/release/bin/bench_startup [--runs 5] [--rest-ms 3000] [--application PATH]
#include "support/DevServer.h"
#include "support/ProcessTree.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>

#include <signal.h>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <vector>

namespace {

constexpr int kStartupBenchFrameTimeoutMs = 60000;
const QByteArray kStartupBenchMark = "first-frame cpu_s=";
const QString kStartupBenchHelper = QStringLiteral("QtWebEngineProcess");

struct StartupRun {
    double frameMs = 0;
    double cpuSeconds = 0;
    double pssMiB = 0;
    double rssMiB = 0;
    int processes = 0;
    int helpers = 0;
};

struct StartupProgram {
    const char *name;
    QString path;
    bool withHome;
};

// Reads standard error until the mark; the processor time it carries plus
// that of the children alive by then.
std::optional<double> waitForMark(QProcess &process, const QElapsedTimer &clock, double *frameMs)
{
    QByteArray said;
    while (clock.elapsed() < kStartupBenchFrameTimeoutMs) {
        process.waitForReadyRead(20);
        said += process.readAllStandardError();
        const qsizetype at = said.indexOf(kStartupBenchMark);
        const qsizetype end = at < 0 ? -1 : said.indexOf('\n', at);
        if (end > 0) {
            *frameMs = double(clock.nsecsElapsed()) / 1e6;
            double cpu = said.mid(at + kStartupBenchMark.size(), end - at - kStartupBenchMark.size()).toDouble();
            const QList<testsupport::ProcessTree::Process> tree = testsupport::ProcessTree::of(process.processId());
            for (qsizetype i = 1; i < tree.size(); ++i)
                cpu += tree.at(i).cpuSeconds;
            return cpu;
        }
        if (process.state() == QProcess::NotRunning)
            break;
        // Keep only what may hold a mark split across reads.
        said = at >= 0 ? said.mid(at) : said.right(kStartupBenchMark.size());
    }
    return std::nullopt;
}

void endTree(QProcess &process, const QList<testsupport::ProcessTree::Process> &tree)
{
    process.terminate();
    if (!process.waitForFinished(10000)) {
        process.kill();
        process.waitForFinished(5000);
    }
    for (const testsupport::ProcessTree::Process &p : tree) {
        if (p.pid != process.processId() && !testsupport::ProcessTree::of(p.pid).isEmpty())
            ::kill(pid_t(p.pid), SIGKILL);
    }
}

std::optional<StartupRun> runOnce(const StartupProgram &program, const QProcessEnvironment &environment, int restMs)
{
    QTemporaryDir home;
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setReadChannel(QProcess::StandardError);
    const QStringList arguments = program.withHome ? QStringList{"--home", home.path()} : QStringList();

    StartupRun run;
    QElapsedTimer clock;
    clock.start();
    process.start(program.path, arguments);
    const std::optional<double> cpu = process.waitForStarted(10000) ? waitForMark(process, clock, &run.frameMs)
                                                                      : std::nullopt;
    if (!cpu) {
        std::fprintf(stderr, "bench_startup: %s showed no first frame\n", program.name);
        endTree(process, testsupport::ProcessTree::of(process.processId()));
        return std::nullopt;
    }
    run.cpuSeconds = *cpu;

    QElapsedTimer rest;
    rest.start();
    while (rest.elapsed() < restMs) {
        process.waitForReadyRead(50);
        process.readAllStandardError();
    }
    const QList<testsupport::ProcessTree::Process> tree = testsupport::ProcessTree::of(process.processId());
    for (const testsupport::ProcessTree::Process &p : tree) {
        run.pssMiB += double(p.pssKiB) / 1024;
        run.rssMiB += double(p.rssKiB) / 1024;
        run.helpers += p.program == kStartupBenchHelper ? 1 : 0;
    }
    run.processes = int(tree.size());
    endTree(process, tree);
    return run;
}

template <class Field>
double median(std::vector<StartupRun> runs, Field field)
{
    std::vector<double> values;
    for (const StartupRun &run : runs)
        values.push_back(field(run));
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

void reportRow(const char *name, const std::vector<StartupRun> &runs)
{
    std::printf("%-14s %10.1f ms %10.3f s %10.1f MiB %10.1f MiB %6.0f %8.0f\n", name,
                median(runs, [](const StartupRun &r) { return r.frameMs; }),
                median(runs, [](const StartupRun &r) { return r.cpuSeconds; }),
                median(runs, [](const StartupRun &r) { return r.pssMiB; }),
                median(runs, [](const StartupRun &r) { return r.rssMiB; }),
                median(runs, [](const StartupRun &r) { return double(r.processes); }),
                median(runs, [](const StartupRun &r) { return double(r.helpers); }));
}

void reportRatio(const char *measure, double app, double floor, double target)
{
    const double ratio = app / floor;
    std::printf("  %-22s %6.2fx the floor (target <= %.1fx): %s\n", measure, ratio, target,
                ratio <= target ? "met" : "missed");
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription("Start-up of the application against an empty window of the same size.");
    parser.addHelpOption();
    parser.addOption({"runs", "Runs of each program (the median is reported).", "N", "5"});
    parser.addOption({"rest-ms", "How long after the first frame the memory is read.", "MS", "3000"});
    parser.addOption({"application", "The application to start (another build's, to compare).", "PATH"});
    parser.process(app);
    const int runs = std::max(1, parser.value("runs").toInt());
    const int restMs = std::max(0, parser.value("rest-ms").toInt());

    testsupport::DevServer &server = testsupport::DevServer::shared();
    if (!server.isRunning()) {
        std::fprintf(stderr, "bench_startup: the development server did not start\n");
        return 1;
    }
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    environment.insert("KX_SERVER_BASE", server.baseUrl());
    environment.insert("KX_MARK_FIRST_FRAME", "1");

    const QString bin = QCoreApplication::applicationDirPath();
    const StartupProgram floor{"empty window", bin + "/startup_empty_window", false};
    const QString applicationPath = parser.isSet("application") ? parser.value("application") : bin + "/companion";
    const StartupProgram application{"application", applicationPath, true};
    std::vector<StartupRun> floorRuns;
    std::vector<StartupRun> appRuns;
    for (int i = 0; i < runs; ++i) {
        for (const StartupProgram *program : {&floor, &application}) {
            const std::optional<StartupRun> run = runOnce(*program, environment, restMs);
            if (!run)
                return 1;
            (program == &floor ? floorRuns : appRuns).push_back(*run);
        }
    }

    std::printf("start-up, median of %d runs each (offscreen, a fresh home per run; memory %d ms after the "
                "first frame, the process and all its children)\n",
                runs, restMs);
    std::printf("%-14s %13s %12s %14s %14s %6s %8s\n", "", "first frame", "CPU to it", "PSS at rest", "RSS at rest",
                "procs", "helpers");
    reportRow(floor.name, floorRuns);
    reportRow(application.name, appRuns);
    const auto frame = [](const StartupRun &r) { return r.frameMs; };
    const auto cpu = [](const StartupRun &r) { return r.cpuSeconds; };
    const auto pss = [](const StartupRun &r) { return r.pssMiB; };
    reportRatio("time to first frame", median(appRuns, frame), median(floorRuns, frame), 3.0);
    reportRatio("CPU to first frame", median(appRuns, cpu), median(floorRuns, cpu), 3.0);
    reportRatio("memory at rest (PSS)", median(appRuns, pss), median(floorRuns, pss), 2.5);
    return 0;
}
