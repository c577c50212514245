// The player from its start to the prepared movie on the two-minute clip,
// against a bare movie player prepared on the same file (the floor): what the
// player adds (address choice, placeholder, observations, position lookup) on
// top of opening the movie. Ends with the ratio of the two times.
#include "../network/ThemedBenchApplication.h"

#include "video/KXVideoDatas.h"
#include "video/PlayerController.h"


#include "media/MoviePlayer.h"

#include <QDir>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QUrl>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <string>

namespace {

// Milliseconds allowed for one wait, so each iteration of either benchmark gets the full 30
// seconds again.
constexpr int kBenchPrepareTimeoutMs = 30000;

QUrl benchClipUrl()
{
    // The path is resolved from the executable's directory, so the working directory doesn't
    // matter, and both benchmarks open the same file.
    return QUrl::fromLocalFile(
        QDir(QCoreApplication::applicationDirPath()).filePath("devserver-data/files/video/long.mp4"));
}

// Runs the event loop until the condition holds; false on time-out.
bool benchSpinUntil(const std::function<bool()> &condition)
{
    QElapsedTimer timer;
    timer.start();
    // The condition is tested before the clock, so one that already holds returns true without
    // running any events.
    while (!condition()) {
        if (timer.elapsed() > kBenchPrepareTimeoutMs)
            return false;
        // Without WaitForMoreEvents this returns at once when nothing is pending, so the loop
        // polls the condition; the 1 ms limit keeps a busy queue from delaying the next test for
        // long.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    }
    return true;
}

void BM_MoviePlayerPrepared(benchmark::State &state)
{
    for (auto _ : state) {
        // A new movie for each iteration, built inside the timing, so that nothing already
        // prepared carries over to the next one.
        media::MoviePlayer movie(benchClipUrl());
        movie.prepareToPlay();
        movie.play();
        if (!benchSpinUntil([&] { return movie.isPreparedToPlay(); })) {
            state.SkipWithError("the movie was never prepared");
            return;
        }
        state.PauseTiming();
        movie.shutdown();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_MoviePlayerPrepared)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PlayerControllerPrepared(benchmark::State &state)
{
    // The clip is the only address offered, under "sd", so the player ends up opening the file the
    // floor opens.
    const QString json = QStringLiteral(R"({"id":"bench","video_urls":{"sd":"%1"}})").arg(benchClipUrl().toString());
    const auto video = KXVideoDatas::createWithDictionary(QJsonDocument::fromJson(json.toUtf8()).toVariant());
    for (auto _ : state) {
        state.PauseTiming();
        // Building the player and its view is left out of the timing, which starts at the change
        // to the video source.
        auto player = std::make_unique<PlayerController>(video);
        player->setPlayerType(PlayerController::Inline);
        player->initPlayerView();
        state.ResumeTiming();
        player->changeToCurrentVideoSourceWithAutoSearch(true);
        // The movie pointer is tested first because the player may not have one yet; besides a
        // prepared movie, the player must also have stopped loading.
        if (!benchSpinUntil([&] { return player->moviePlayer() && player->moviePlayer()->isPreparedToPlay()
                                         && !player->isLoading(); })) {
            state.SkipWithError("the player's movie was never prepared");
            return;
        }
        state.PauseTiming();
        // Both the removal and the destruction happen while the timing is paused, so no teardown
        // is counted.
        player->removeServers();
        player.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_PlayerControllerPrepared)->Unit(benchmark::kMillisecond)->UseRealTime();

// The console report, then one line comparing the two times.
class BenchPrepareReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run &run : runs) {
            // The function name carries no "/real_time" suffix, so Finalize can look the
            // benchmarks up by their bare names.
            const std::string &name = run.run_name.function_name;
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
                m_median[name] = run.GetAdjustedRealTime();
            else if (run.run_type == Run::RT_Iteration)
                m_time[name] = run.GetAdjustedRealTime();
        }
    }
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        // With repetitions m_time holds just the last one, so the median replaces it; without them
        // m_median is empty and the single run stands.
        for (const auto &[name, time] : m_median)
            m_time[name] = time;
        // Looking up a benchmark that was filtered out inserts 0, and the test below then drops
        // the line. Times are in milliseconds, the unit both are registered with: 30 against 20
        // prints 1.50.
        const double floor = m_time["BM_MoviePlayerPrepared"];
        const double full = m_time["BM_PlayerControllerPrepared"];
        if (floor > 0 && full > 0)
            std::printf("player to prepared %.1f ms, bare movie %.1f ms: %.2f times the floor\n", full, floor,
                        full / floor);
    }

private:
    std::map<std::string, double> m_time;
    std::map<std::string, double> m_median;
};

} // namespace

int main(int argc, char **argv)
{
    ThemedBenchApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    BenchPrepareReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
