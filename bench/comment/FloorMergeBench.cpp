// What merging a page of floors into the post detail's list costs: a page of
// 10 floors into a list of 500, appended (the next page) and put on top (the
// newer floors after a sent comment), each with the table's reload, against
// the reload of the same 500 floors alone in the same run (aim at most 1.5x).
#include "../network/FloorRatioReporter.h"
#include "../network/ThemedBenchApplication.h"

#include "post/VZFeedDetailVC.h"
#include "post/model/VZFeedDetailData.h"

#include "core/KXModelTableViewController.h"

#include "ui/HostWindow.h"
#include "ui/Window.h"
#include "ui/table/TableView.h"

#include <QCoreApplication>
#include <QVariantMap>

#include <benchmark/benchmark.h>

#include <any>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

constexpr int kFloorMergeListSize = 500;
constexpr int kFloorMergePageSize = 10;

VZFeedDetailVC::Floor floorMergeFloor(int i)
{
    auto floor = VZFeedDetailData::createWithDictionary(QVariantMap{
        {"id", QString::number(7000 + i)}, {"floor", QString::number(i)}, {"sort", QString::number(i)},
        {"user_id", "7"}, {"user_name", QStringLiteral("玩家%1").arg(i)}, {"publish_time", "1700000000"},
        {"content", QStringLiteral("今天排位赛打野节奏不错[可爱]").repeated(1 + i % 4)}, {"comment_count", "0"}});
    floor->hasTime = "0";
    floor->htmlParse();
    return floor;
}

// The screen on a phone-sized window, its list holding 500 floors.
struct FloorMergeScreen {
    FloorMergeScreen() : window(&host)
    {
        host.show();
        window.makeKeyAndVisible();
        screen = new VZFeedDetailVC(QStringLiteral("6001"));
        window.setRootViewController(screen);
        QCoreApplication::processEvents();
        if (!screen->tableController())
            std::abort();
        for (int i = 0; i < kFloorMergeListSize; ++i)
            list.emplace_back(floorMergeFloor(i));
        for (int i = 0; i < kFloorMergePageSize; ++i)
            page.push_back(floorMergeFloor(kFloorMergeListSize + i));
        // As the list stands after its first pages: later pages append.
        screen->tableController()->addDataArray(list, QString::number(kFloorMergeListSize));
        reset();
    }
    void reset()
    {
        screen->tableController()->setDataArray(list);
        screen->tableController()->view()->setHidden(false);
        table()->reloadData();
        table()->layoutIfNeeded();
    }
    ui::TableView *table() const { return screen->tableController()->tableView(); }

    ui::HostWindow host;
    ui::Window window;
    VZFeedDetailVC *screen = nullptr;
    std::vector<std::any> list;
    std::vector<VZFeedDetailVC::Floor> page;
};

// Made in main, and gone before the application object.
std::unique_ptr<FloorMergeScreen> &floorMergeShared()
{
    static std::unique_ptr<FloorMergeScreen> shared;
    return shared;
}

FloorMergeScreen &floorMergeScreen() { return *floorMergeShared(); }

void floorMerge(benchmark::State &state, bool onTop)
{
    FloorMergeScreen &s = floorMergeScreen();
    for (auto _ : state) {
        s.screen->mergeFloors(s.page, QString::number(kFloorMergePageSize), onTop);
        s.table()->layoutIfNeeded();
        state.PauseTiming();
        if (s.screen->tableController()->dataArray().size() != size_t(kFloorMergeListSize + kFloorMergePageSize))
            std::abort();
        s.reset();
        state.ResumeTiming();
    }
}

void BM_FloorPageAppended(benchmark::State &state) { floorMerge(state, false); }
BENCHMARK(BM_FloorPageAppended)->Iterations(100);

void BM_FloorPageOnTop(benchmark::State &state) { floorMerge(state, true); }
BENCHMARK(BM_FloorPageOnTop)->Iterations(100);

void BM_FloorListReloadAlone(benchmark::State &state)
{
    FloorMergeScreen &s = floorMergeScreen();
    for (auto _ : state) {
        s.table()->reloadData();
        s.table()->layoutIfNeeded();
    }
}
BENCHMARK(BM_FloorListReloadAlone)->Iterations(100);

} // namespace

int main(int argc, char **argv)
{
    ThemedBenchApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    FloorRatioReporter reporter({
        {"BM_FloorPageAppended/iterations:100", "BM_FloorListReloadAlone/iterations:100", "10 floors appended to 500, with the reload (aim at most 1.5x)"},
        {"BM_FloorPageOnTop/iterations:100", "BM_FloorListReloadAlone/iterations:100", "10 floors put on top of 500, with the reload (aim at most 1.5x)"},
    });
    floorMergeShared() = std::make_unique<FloorMergeScreen>();
    benchmark::RunSpecifiedBenchmarks(&reporter);
    floorMergeShared().reset();
    benchmark::Shutdown();
    return 0;
}
