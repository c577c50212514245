// The live-room list's rows and its watch counts.
//
// 100 rooms in 50 two-card rows (TNBRoomCell in the paged list of two records
// a row, the load-more row after them), laid out in a shown window and
// scrolled end to end a finger's worth a frame, each frame laid out and
// painted; the same run scrolls a bare ui::TableView of 51 plain rows of the
// same heights, both on an opaque white table as the list screen's. The covers have no address, so each card shows the
// placeholder, as before a cover arrives. Aim: a frame at most 2x the bare
// table's.
//
// 10^5 watch counts (texts of integers from 0 to about 300000, both sides of
// 9999) through the card's formatting, against QString::number of the same
// integers. Aim: at most 3x.
#include "../network/ShownTableScroll.h"
#include "../network/ThemedBenchApplication.h"

#include "match/TNBLiveRoomData.h"
#include "match/TNBLiveRoomView.h"
#include "match/TNBRoomCell.h"
#include "match/TNBViewsModelTableViewController.h"

#include "core/kxconfig.h"

#include "ui/controllers/ViewController.h"
#include "ui/table/TableView.h"
#include "ui/text/Label.h"

#include <QElapsedTimer>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kLiveRooms = 100;
constexpr int kLiveRows = kLiveRooms / 2;
constexpr double kLiveFrameStep = 12;
// 50 rows of 140 points scroll through about nine and a half screens.
constexpr double kLiveScreens = 9;
constexpr int kCounts = 100000;
const QString kBareCell = QStringLiteral("row");
const std::string kLiveScreen = "room rows";
const std::string kLiveFloor = "bare rows";

using Room = std::shared_ptr<TNBLiveRoomData>;

const std::vector<std::any> &liveRooms()
{
    static const std::vector<std::any> rooms = [] {
        std::vector<std::any> out;
        for (int i = 0; i < kLiveRooms; ++i) {
            auto room = std::make_shared<TNBLiveRoomData>();
            room->room_id = QString::number(9001 + i);
            room->anchor = QStringLiteral("主播%1").arg(i);
            room->title = QStringLiteral("峡谷之巅今晚开黑%1号房").arg(i);
            room->platform_watch_count = QString::number(i * 1234);
            out.emplace_back(room);
        }
        return out;
    }();
    return rooms;
}

// Fills row r from rooms 2r and 2r + 1, as the live screens do.
class LiveRowFiller : public KXModelTableViewControllerDelegate, public KXTableVCSetContent {
public:
    explicit LiveRowFiller(TNBViewsModelTableViewController *&list) : m_list(list) {}
    void tableVCSetContentCellIndexPath(KXModelTableViewController &, const std::any &, ui::TableViewCell *cell,
                                        const ui::IndexPath &indexPath) override
    {
        if (auto *row = qobject_cast<TNBRoomCell *>(cell))
            row->setData(m_list->recordsOfRow(indexPath.row));
    }

private:
    TNBViewsModelTableViewController *&m_list;
};

class BareRows : public ui::TableViewDataSource, public ui::TableViewDelegate {
public:
    int numberOfRows(ui::TableView &, int) override { return kLiveRows + 1; }
    ui::TableViewCell *cellForRow(ui::TableView &table, const ui::IndexPath &p) override
    {
        ui::TableViewCell *cell = table.dequeueReusableCell(kBareCell, p);
        cell->textLabel()->setText(QString::number(p.row));
        return cell;
    }
    std::optional<double> heightForRow(ui::TableView &table, const ui::IndexPath &p) override
    {
        return p.row < kLiveRows ? TNBRoomCell::cellHeight({}) : m_moreHeight;
    }
    double m_moreHeight = 0;
};

std::map<std::string, std::vector<double>> &liveFrames()
{
    static std::map<std::string, std::vector<double>> frames;
    return frames;
}

void BM_LiveRoomRowsScroll(benchmark::State &state)
{
    std::vector<double> &frames = liveFrames()[kLiveScreen];
    int count = 0;
    for (auto _ : state) {
        ui::ViewController parent;
        TNBViewsModelTableViewController *list = nullptr;
        LiveRowFiller filler(list);
        count += scrollShownTableFrames(
            [&](const ui::Rect &bounds) {
                parent.view()->setFrame(bounds);
                list = new TNBViewsModelTableViewController(&parent, KXCellClass::of<TNBRoomCell>());
                list->setDelegate(&filler);
                // The list screen's table colour: opaque, so a scroll moves
                // the pixels already painted.
                kxconfig::setConfigBackground(list->tableView(), QStringLiteral("B2"));
                list->setDataArray(liveRooms());
                list->tableView()->reloadData();
                return list->tableView();
            },
            kLiveRows, kLiveFrameStep, frames, kLiveScreens);
    }
    state.SetItemsProcessed(count);
}
BENCHMARK(BM_LiveRoomRowsScroll)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_BareRowsScroll(benchmark::State &state)
{
    std::vector<double> &frames = liveFrames()[kLiveFloor];
    BareRows rows;
    {
        // The load-more row's height, as the list gives it.
        ui::ViewController parent;
        auto *list = new TNBViewsModelTableViewController(&parent, KXCellClass::of<TNBRoomCell>());
        rows.m_moreHeight = list->heightForRow(*list->tableView(), ui::IndexPath::forRow(0, 0)).value_or(0);
    }
    int count = 0;
    for (auto _ : state)
        count += scrollShownTableFrames(
            [&](const ui::Rect &bounds) {
                auto *table = new ui::TableView(bounds);
                table->registerCell(kBareCell, [](const QString &id) {
                    return new ui::TableViewCell(ui::TableViewCellStyle::Default, id);
                });
                table->setBackgroundColor(Qt::white);
                table->setDataSource(&rows);
                table->setDelegate(&rows);
                return table;
            },
            kLiveRows, kLiveFrameStep, frames, kLiveScreens);
    state.SetItemsProcessed(count);
}
BENCHMARK(BM_BareRowsScroll)->Unit(benchmark::kMillisecond)->Iterations(3);

struct Counts {
    std::vector<int> values;
    std::vector<QString> texts;
};

const Counts &counts()
{
    static const Counts c = [] {
        Counts out;
        for (int i = 0; i < kCounts; ++i) {
            // Both sides of 9999, with and without a fraction worth showing.
            const int n = (i * 2971) % 300000;
            out.values.push_back(n);
            out.texts.push_back(QString::number(n));
        }
        return out;
    }();
    return c;
}

std::vector<double> &formatTimes(bool card)
{
    static std::vector<double> cardTimes, plainTimes;
    return card ? cardTimes : plainTimes;
}

void BM_WatchCountCard(benchmark::State &state)
{
    const Counts &c = counts();
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        qsizetype length = 0;
        for (const QString &text : c.texts)
            length += TNBLiveRoomView::watchCountText(text).size();
        formatTimes(true).push_back(double(timer.nsecsElapsed()) / 1e6);
        benchmark::DoNotOptimize(length);
    }
    state.SetItemsProcessed(state.iterations() * kCounts);
}
BENCHMARK(BM_WatchCountCard)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_WatchCountNumber(benchmark::State &state)
{
    const Counts &c = counts();
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        qsizetype length = 0;
        for (int n : c.values)
            length += QString::number(n).size();
        formatTimes(false).push_back(double(timer.nsecsElapsed()) / 1e6);
        benchmark::DoNotOptimize(length);
    }
    state.SetItemsProcessed(state.iterations() * kCounts);
}
BENCHMARK(BM_WatchCountNumber)->Unit(benchmark::kMillisecond)->Iterations(20);

void printLiveReport()
{
    const auto &frames = liveFrames();
    std::printf("\n%d live rooms in %d rows scrolled end to end a %.0f-point step a frame:\n", kLiveRooms, kLiveRows,
                kLiveFrameStep);
    for (const auto &[name, t] : frames)
        std::printf("  %-10s frame %7.3f ms over %zu frames\n", name.c_str(), benchMedian(t), t.size());
    const auto screen = frames.find(kLiveScreen);
    const auto floor = frames.find(kLiveFloor);
    if (screen != frames.end() && floor != frames.end() && benchMedian(floor->second) > 0)
        std::printf("  room rows / bare rows: frame %.2fx (aim: at most 2x)\n",
                    benchMedian(screen->second) / benchMedian(floor->second));
    const double card = benchMedian(formatTimes(true));
    const double plain = benchMedian(formatTimes(false));
    std::printf("%d watch counts: card %.3f ms, QString::number %.3f ms", kCounts, card, plain);
    if (plain > 0)
        std::printf(", %.2fx (aim: at most 3x)", card / plain);
    std::printf("\n");
}

} // namespace

int main(int argc, char **argv)
{
    return runScrollBenchmarks(argc, argv, [] {}, printLiveReport);
}
