// The offline videos screen over 500 finished downloads: the screen made,
// loaded and painted once (its rows read from the queue, its storage text),
// then scrolled end to end frame by frame, each frame moving the content by a
// finger's worth, laid out and painted into the window's backing store. The
// same run loads and scrolls a bare table of 500 plain rows of the same
// height showing each row's title and size (the floor under any list); the report ends with each one's median
// load and frame and the screen's as a multiple of the floor's. Aim: under
// 1.5x. Three scrolled runs give only three loads each, so the loads alone
// are also timed many times over, the screen's and the floor's in turn.
#include "../network/ThemedBenchApplication.h"

#include "video/KXDownloadList.h"
#include "video/OfflineCellLooks.h"
#include "video/OfflineVideoManager.h"

#include "ui/HostWindow.h"
#include "ui/Window.h"
#include "ui/table/TableView.h"
#include "ui/text/Label.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr int kOfflineListRows = 500;
constexpr qint32 kOfflineListFirstId = 60000;
constexpr qint64 kOfflineListFileBytes = 48LL * 1024 * 1024;
// As bench/ui: about 720 points a second at 60 frames.
constexpr double kOfflineListFrameStep = 12;
const QString kOfflineListPlainCell = QStringLiteral("row");
const std::string kOfflineListScreen = "KXDownloadList";
const std::string kOfflineListFloor = "bare table";

QString offlineListTitle(int row) { return QStringLiteral("离线视频第%1集 英雄集锦").arg(row); }

// The queue's list holds the finished items, as a restart reads them.
void fillQueue()
{
    QList<OfflineVideoManager::ItemPtr> &items = OfflineVideoManager::shareInstance().mOfflineVideoItems();
    items.clear();
    for (int i = 0; i < kOfflineListRows; ++i) {
        const qint32 id = kOfflineListFirstId + i;
        auto item = VideoItem::initWithVideoUrl(QStringLiteral("http://127.0.0.1:9/v/%1.mp4").arg(id), id,
                                                offlineListTitle(i), QString());
        item->states = VideoItem::Finished;
        item->mVideoType = VideoItem::SingleFile;
        item->mFileSize = kOfflineListFileBytes + i;
        item->totalBytesRead = item->mFileSize;
        item->sourceType = 4 + (i % 4);
        item->haveWatched = i % 3 == 0;
        item->mFinishDownloadTime = 1700000000 + i;
        item->delegate = &OfflineVideoManager::shareInstance();
        items.append(item);
    }
}

// The floor: plain rows of a text and a detail line, as high as the screen's.
class OfflineListPlainRows : public ui::TableViewDataSource, public ui::TableViewDelegate {
public:
    int numberOfRows(ui::TableView &, int) override { return kOfflineListRows; }
    ui::TableViewCell *cellForRow(ui::TableView &table, const ui::IndexPath &p) override
    {
        ui::TableViewCell *cell = table.dequeueReusableCell(kOfflineListPlainCell, p);
        // The screen's own texts, so the floor pays for the same glyphs.
        cell->textLabel()->setText(offlineListTitle(p.row));
        cell->detailTextLabel()->setText(offlinecell::finishedSizeText(kOfflineListFileBytes + p.row));
        return cell;
    }
    std::optional<double> heightForRow(ui::TableView &, const ui::IndexPath &) override
    {
        return KXDownloadList::RowHeight;
    }
};

struct OfflineListTimes {
    std::vector<double> loads;
    std::vector<double> frames;
    std::vector<double> loadsAlone;
};

std::map<std::string, OfflineListTimes> &offlineListTimes()
{
    static std::map<std::string, OfflineListTimes> times;
    return times;
}

// What a run shows: the table to scroll, made and loaded by show().
struct OfflineListShown {
    ui::TableView *table = nullptr;
    std::function<void()> release;
};

// Times show() in a fresh window up to the first painted frame.
double offlineListLoad(const std::function<OfflineListShown(ui::Window &)> &show, OfflineListShown &shown,
                       ui::Window &window)
{
    QCoreApplication::processEvents();
    QElapsedTimer load;
    load.start();
    shown = show(window);
    QCoreApplication::processEvents();
    return double(load.nsecsElapsed()) / 1e6;
}

// Loads with show() (timed up to the first painted frame), then scrolls the
// table from the top to the end of its content a step a frame.
void offlineListRun(benchmark::State &state, const std::string &name,
                    const std::function<OfflineListShown(ui::Window &)> &show)
{
    OfflineListTimes &times = offlineListTimes()[name];
    int frameCount = 0;
    for (auto _ : state) {
        ui::HostWindow host;
        host.show();
        ui::Window window(&host);
        window.makeKeyAndVisible();
        OfflineListShown shown;
        times.loads.push_back(offlineListLoad(show, shown, window));
        ui::TableView *table = shown.table;
        const double end = table->contentSize().height - table->bounds().height();
        if (table->numberOfRows(0) < kOfflineListRows || end < table->bounds().height() * 10)
            std::abort(); // the rows are not there
        for (double offset = 0; offset <= end; offset += kOfflineListFrameStep) {
            QElapsedTimer frame;
            frame.start();
            table->setContentOffset({0, offset});
            // Layout and repaint, as a frame on screen (the update timer
            // fires at once, see main).
            QCoreApplication::processEvents();
            times.frames.push_back(double(frame.nsecsElapsed()) / 1e6);
            ++frameCount;
        }
        shown.release();
        QCoreApplication::processEvents();
    }
    state.counters["frames"] =
        double(frameCount) / double(std::max<benchmark::IterationCount>(1, state.iterations()));
    state.SetItemsProcessed(frameCount);
}

OfflineListShown showOfflineList(ui::Window &window)
{
    auto *list = new KXDownloadList();
    window.setRootViewController(list);
    return OfflineListShown{list->mainTable(), [&window] { window.setRootViewController(nullptr); }};
}

OfflineListShown showPlainTable(ui::Window &window)
{
    static OfflineListPlainRows rows;
    auto *table = new ui::TableView(window.bounds());
    table->registerCell(kOfflineListPlainCell, [](const QString &id) {
        return new ui::TableViewCell(ui::TableViewCellStyle::Subtitle, id);
    });
    table->setDataSource(&rows);
    table->setDelegate(&rows);
    window.addSubview(table);
    return OfflineListShown{table, [table] {
                                table->setDataSource(nullptr);
                                table->setDelegate(nullptr);
                                table->removeFromSuperview();
                            }};
}

void BM_OfflineListLoadAndScroll(benchmark::State &state)
{
    fillQueue();
    offlineListRun(state, kOfflineListScreen, showOfflineList);
}
BENCHMARK(BM_OfflineListLoadAndScroll)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_PlainTableLoadAndScroll(benchmark::State &state)
{
    offlineListRun(state, kOfflineListFloor, showPlainTable);
}
BENCHMARK(BM_PlainTableLoadAndScroll)->Unit(benchmark::kMillisecond)->Iterations(3);

// The loads alone: each iteration loads the screen, then the floor, each in
// a window of its own, so that both see the same state of the machine.
void BM_OfflineListLoadsInTurn(benchmark::State &state)
{
    fillQueue();
    const std::pair<std::string, OfflineListShown (*)(ui::Window &)> shows[] = {
        {kOfflineListScreen, showOfflineList}, {kOfflineListFloor, showPlainTable}};
    for (auto _ : state) {
        for (const auto &[name, show] : shows) {
            ui::HostWindow host;
            host.show();
            ui::Window window(&host);
            window.makeKeyAndVisible();
            OfflineListShown shown;
            offlineListTimes()[name].loadsAlone.push_back(offlineListLoad(show, shown, window));
            if (shown.table->numberOfRows(0) < kOfflineListRows)
                std::abort(); // the rows are not there
            shown.release();
            QCoreApplication::processEvents();
        }
    }
}
BENCHMARK(BM_OfflineListLoadsInTurn)->Unit(benchmark::kMillisecond)->Iterations(300);

double offlineListFastest(const std::vector<double> &values)
{
    return values.empty() ? 0 : *std::min_element(values.begin(), values.end());
}

void printOfflineListRatio()
{
    const auto &times = offlineListTimes();
    std::printf("\n%d rows, loaded then scrolled end to end a %.0f-point step a frame:\n", kOfflineListRows,
                kOfflineListFrameStep);
    for (const auto &[name, t] : times) {
        std::printf("  %-16s load %8.3f ms, frame %7.3f ms over %zu frames\n", name.c_str(),
                    benchMedian(t.loads), benchMedian(t.frames), t.frames.size());
        std::printf("  %-16s load alone %8.3f ms (fastest %.3f ms) over %zu loads\n", name.c_str(),
                    benchMedian(t.loadsAlone), offlineListFastest(t.loadsAlone), t.loadsAlone.size());
    }
    const auto screen = times.find(kOfflineListScreen);
    const auto floor = times.find(kOfflineListFloor);
    if (screen == times.end() || floor == times.end())
        return;
    if (!floor->second.frames.empty())
        std::printf("  KXDownloadList / bare table: load %.2fx, frame %.2fx (aim: under 1.5x)\n",
                    benchMedian(screen->second.loads) / benchMedian(floor->second.loads),
                    benchMedian(screen->second.frames) / benchMedian(floor->second.frames));
    if (!floor->second.loadsAlone.empty())
        std::printf("  KXDownloadList / bare table, load alone: %.2fx\n",
                    benchMedian(screen->second.loadsAlone) / benchMedian(floor->second.loadsAlone));
}

} // namespace

int main(int argc, char **argv)
{
    return runScrollBenchmarks(argc, argv, [] {}, printOfflineListRatio);
}
