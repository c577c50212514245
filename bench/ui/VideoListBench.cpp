// The video lists' two costs. A recommend page of 100 rows (200 posts, two
// tiles a row) made, loaded and painted once, then scrolled end to end frame
// by frame, beside a bare table of 100 plain rows of the same height showing
// each row's first title (the floor under any list); aim: the whole, load and
// scroll, under 1.5x; its load and its frames are shown apart as well. And
// 500 video post rows bound one after the other into a reused row, with a
// search text marked in each title, beside the same 500 titles set on a plain
// label; aim: under 2x; and that pair again with each title laid out. The report ends with the medians, the fastest runs and
// the ratios.
#include "../network/ThemedBenchApplication.h"

#include "video/KXVideoListModelData.h"
#include "video/KXVideoListRecommendCell.h"
#include "video/KXVideoListTableViewVC.h"
#include "video/VideoListCell.h"

#include "ui/HostWindow.h"
#include "ui/Window.h"
#include "ui/table/TableView.h"
#include "ui/text/Label.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr int kVideoBenchRows = 100;
constexpr int kVideoBenchBound = 500;
constexpr double kVideoBenchFrameStep = 12;
const QString kVideoBenchPlainCell = QStringLiteral("row");
const QString kVideoBenchSearch = QStringLiteral("绝杀");
const std::string kVideoBenchPage = "recommend page";
const std::string kVideoBenchFloor = "bare table";
const std::string kVideoBenchRowBinding = "VideoListCell";
const std::string kVideoBenchLabelFloor = "plain label";
const std::string kVideoBenchRowLaidOut = "VideoListCell, title laid out";
const std::string kVideoBenchLabelLaidOut = "plain label, laid out";

QString videoBenchTitle(int i) { return QStringLiteral("第%1期 绝杀集锦 团战时刻").arg(i); }

std::vector<KXVidioListRecommentItemView::Record> videoBenchPosts(int count)
{
    std::vector<KXVidioListRecommentItemView::Record> posts;
    for (int i = 0; i < count; ++i) {
        auto post = std::make_shared<KXVideoListModelData>();
        post->id = QString::number(1000 + i);
        post->type = QStringLiteral("1");
        post->title = videoBenchTitle(i);
        post->good_count = QString::number(i * 7);
        post->comment_count = QString::number(i * 131);
        post->content = QStringLiteral("本期看点");
        post->has_video = QStringLiteral("1");
        post->sticky_type = i % 10 == 0 ? QStringLiteral("1") : QStringLiteral("0");
        post->update_time = post->publish_time = QString::number(1717200000 - i * 3600);
        posts.push_back(post);
    }
    return posts;
}

class VideoBenchPlainRows : public ui::TableViewDataSource, public ui::TableViewDelegate {
public:
    int numberOfRows(ui::TableView &, int) override { return kVideoBenchRows; }
    ui::TableViewCell *cellForRow(ui::TableView &table, const ui::IndexPath &p) override
    {
        ui::TableViewCell *cell = table.dequeueReusableCell(kVideoBenchPlainCell, p);
        cell->textLabel()->setText(videoBenchTitle(p.row * 2));
        return cell;
    }
    std::optional<double> heightForRow(ui::TableView &, const ui::IndexPath &) override
    {
        return KXVideoListRecommendCell::cellHeight({});
    }
};

struct VideoBenchTimes {
    std::vector<double> loads, frames, binds, wholes;
};

std::map<std::string, VideoBenchTimes> &videoBenchTimes()
{
    static std::map<std::string, VideoBenchTimes> times;
    return times;
}

double videoBenchMs(const QElapsedTimer &timer) { return double(timer.nsecsElapsed()) / 1e6; }

struct VideoBenchShown {
    ui::TableView *table = nullptr;
    std::function<void()> release;
};

// The page as the home builds it; its own first request goes to a port
// nobody listens on and is let fail outside the timed parts, then the rows
// come as a reply's would. The benchmark's own posts are made before any
// timing: the bare table's titles need no records, and the page's records
// would come out of a reply that neither side reads here.
VideoBenchShown showRecommendPage(ui::Window &window, double &loadMs)
{
    const auto posts = videoBenchPosts(2 * kVideoBenchRows);
    QElapsedTimer timer;
    timer.start();
    auto *page = new KXVideoListTableViewVC();
    page->setIsRecommendTable(true);
    page->setVideoListId(QStringLiteral("501"));
    window.setRootViewController(page);
    loadMs = videoBenchMs(timer);
    while (page->getDataHandl() != -1)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    QCoreApplication::processEvents();
    timer.restart();
    page->tableVC()->addDataArray(KXVideoListTableViewVC::makeDataArray(posts, 2),
                                  QString::number(2 * kVideoBenchRows));
    QCoreApplication::processEvents();
    loadMs += videoBenchMs(timer);
    return {page->tableVC()->tableView(), [&window] { window.setRootViewController(nullptr); }};
}

VideoBenchShown showPlainTable(ui::Window &window, double &loadMs)
{
    static VideoBenchPlainRows rows;
    QElapsedTimer timer;
    timer.start();
    auto *table = new ui::TableView(window.bounds());
    table->registerCell(kVideoBenchPlainCell, [](const QString &id) {
        return new ui::TableViewCell(ui::TableViewCellStyle::Default, id);
    });
    table->setDataSource(&rows);
    table->setDelegate(&rows);
    window.addSubview(table);
    QCoreApplication::processEvents();
    loadMs = videoBenchMs(timer);
    return {table, [table] {
                table->setDataSource(nullptr);
                table->setDelegate(nullptr);
                table->removeFromSuperview();
            }};
}

// One load and scroll end to end; answers the frames it took.
int videoBenchLoadAndScroll(const std::string &name, VideoBenchShown (*show)(ui::Window &, double &))
{
    VideoBenchTimes &times = videoBenchTimes()[name];
    int frameCount = 0;
    ui::HostWindow host;
    host.show();
    ui::Window window(&host);
    window.makeKeyAndVisible();
    QCoreApplication::processEvents();
    double loadMs = 0;
    VideoBenchShown shown = show(window, loadMs);
    times.loads.push_back(loadMs);
    double wholeMs = loadMs;
    ui::TableView *table = shown.table;
    // The page's list ends with its load-more row.
    if (table->numberOfRows(0) < kVideoBenchRows)
        std::abort();
    const double end = table->contentSize().height - table->bounds().height();
    for (double offset = 0; offset <= end; offset += kVideoBenchFrameStep) {
        QElapsedTimer frame;
        frame.start();
        table->setContentOffset({0, offset});
        QCoreApplication::processEvents();
        times.frames.push_back(videoBenchMs(frame));
        wholeMs += times.frames.back();
        ++frameCount;
    }
    times.wholes.push_back(wholeMs);
    shown.release();
    QCoreApplication::processEvents();
    return frameCount;
}

// Each iteration runs the page and the bare table one after the other, the
// first of them changing from one iteration to the next, so both sides see
// the same state of the machine: run apart, a busy or a quiet spell fell on
// one side alone and moved the ratio more than the code did.
void BM_RecommendPageAndPlainTableLoadAndScrollInTurn(benchmark::State &state)
{
    int pageFrames = 0, floorFrames = 0;
    bool pageFirst = true;
    for (auto _ : state) {
        if (pageFirst)
            pageFrames += videoBenchLoadAndScroll(kVideoBenchPage, showRecommendPage);
        floorFrames += videoBenchLoadAndScroll(kVideoBenchFloor, showPlainTable);
        if (!pageFirst)
            pageFrames += videoBenchLoadAndScroll(kVideoBenchPage, showRecommendPage);
        pageFirst = !pageFirst;
    }
    const double runs = double(std::max<benchmark::IterationCount>(1, state.iterations()));
    state.counters["page frames"] = pageFrames / runs;
    state.counters["floor frames"] = floorFrames / runs;
}
BENCHMARK(BM_RecommendPageAndPlainTableLoadAndScrollInTurn)->Unit(benchmark::kMillisecond)->Iterations(20);

// Each iteration binds the 500 rows, then sets the 500 titles on the label,
// so both see the same state of the machine.
void BM_VideoRowBindingsInTurn(benchmark::State &state)
{
    const auto posts = videoBenchPosts(kVideoBenchBound);
    VideoListCell cell;
    ui::Label label(ui::Rect(0, 0, 200, 20));
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        for (const auto &post : posts) {
            cell.setSearchString(kVideoBenchSearch);
            cell.setData(post);
        }
        videoBenchTimes()[kVideoBenchRowBinding].binds.push_back(videoBenchMs(timer));
        timer.restart();
        for (const auto &post : posts)
            label.setText(post->title);
        videoBenchTimes()[kVideoBenchLabelFloor].binds.push_back(videoBenchMs(timer));
    }
}
BENCHMARK(BM_VideoRowBindingsInTurn)->Unit(benchmark::kMillisecond)->Iterations(200);

// The same with each title laid out as painting it needs, for reference.
// The aim's floor is the pair above: setting the titles on a plain label is
// its setText alone, which stores the text and leaves the layout to the
// paint, as a row's binding leaves its own texts' layout; laying both out
// adds the same text layout to both sides and hides what binding costs.
void BM_VideoRowBindingsLaidOutInTurn(benchmark::State &state)
{
    const auto posts = videoBenchPosts(kVideoBenchBound);
    VideoListCell cell;
    ui::Label label(cell.titleLabel()->frame());
    label.setFont(cell.titleLabel()->font());
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        for (const auto &post : posts) {
            cell.setSearchString(kVideoBenchSearch);
            cell.setData(post);
            benchmark::DoNotOptimize(cell.titleLabel()->textFrame());
        }
        videoBenchTimes()[kVideoBenchRowLaidOut].binds.push_back(videoBenchMs(timer));
        timer.restart();
        for (const auto &post : posts) {
            label.setText(post->title);
            benchmark::DoNotOptimize(label.textFrame());
        }
        videoBenchTimes()[kVideoBenchLabelLaidOut].binds.push_back(videoBenchMs(timer));
    }
}
BENCHMARK(BM_VideoRowBindingsLaidOutInTurn)->Unit(benchmark::kMillisecond)->Iterations(200);

double videoBenchFastest(const std::vector<double> &values)
{
    return values.empty() ? 0 : *std::min_element(values.begin(), values.end());
}

void printVideoBenchRatios()
{
    auto &times = videoBenchTimes();
    std::printf("\n%d recommend rows loaded then scrolled end to end a %.0f-point step a frame:\n", kVideoBenchRows,
                kVideoBenchFrameStep);
    for (const std::string &name : {kVideoBenchPage, kVideoBenchFloor}) {
        const VideoBenchTimes &t = times[name];
        std::printf("  %-16s whole %8.3f ms (fastest %.3f): load %.3f ms (fastest %.3f), frame %.3f ms (fastest "
                    "%.3f) over %zu frames\n",
                    name.c_str(), benchMedian(t.wholes), videoBenchFastest(t.wholes), benchMedian(t.loads),
                    videoBenchFastest(t.loads), benchMedian(t.frames), videoBenchFastest(t.frames), t.frames.size());
    }
    const VideoBenchTimes &page = times[kVideoBenchPage], &floor = times[kVideoBenchFloor];
    if (!floor.wholes.empty())
        std::printf("  recommend page / bare table: whole %.2fx (aim: under 1.5x); load %.2fx, frame %.2fx\n",
                    benchMedian(page.wholes) / benchMedian(floor.wholes),
                    benchMedian(page.loads) / benchMedian(floor.loads),
                    benchMedian(page.frames) / benchMedian(floor.frames));
    std::printf("\n%d rows bound with the search text \"%s\" marked:\n", kVideoBenchBound,
                kVideoBenchSearch.toUtf8().constData());
    for (const std::string &name :
         {kVideoBenchRowBinding, kVideoBenchLabelFloor, kVideoBenchRowLaidOut, kVideoBenchLabelLaidOut}) {
        const VideoBenchTimes &t = times[name];
        std::printf("  %-30s %8.3f ms (fastest %.3f) for %d over %zu runs\n", name.c_str(), benchMedian(t.binds),
                    videoBenchFastest(t.binds), kVideoBenchBound, t.binds.size());
    }
    const VideoBenchTimes &rows = times[kVideoBenchRowBinding], &label = times[kVideoBenchLabelFloor];
    if (!label.binds.empty())
        std::printf("  VideoListCell / plain label: %.2fx (aim: under 2x)\n",
                    benchMedian(rows.binds) / benchMedian(label.binds));
    const VideoBenchTimes &rowsOut = times[kVideoBenchRowLaidOut], &labelOut = times[kVideoBenchLabelLaidOut];
    if (!labelOut.binds.empty())
        std::printf("  the same with the titles laid out: %.2fx (for reference; the aim is on setting them)\n",
                    benchMedian(rowsOut.binds) / benchMedian(labelOut.binds));
}

} // namespace

int main(int argc, char **argv)
{
    // Nothing answers: the page's own first request fails at once.
    qputenv("KX_SERVER_BASE", "http://127.0.0.1:9");
    return runScrollBenchmarks(argc, argv, [] {}, printVideoBenchRatios);
}
