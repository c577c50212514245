// The my-guesses list as a user scrolls it: 50 guesses of two staked options
// each (a title row and two option rows a guess, in 50 sections) moved 12
// points a frame from top to bottom, each frame laid out and painted into the
// window's backing store, beside a bare table of one-label rows in the same
// sections and heights. Then the reward-tier map at 351 points: a record
// taken, laid out and painted, beside painting its background picture alone
// at that size. The report ends with both ratios (aims: 2x and 4x).
#include "../network/ShownTableScroll.h"
#include "../network/ThemedBenchApplication.h"

#include "guess/BetMapModel.h"
#include "guess/BetRecordsData.h"
#include "guess/screens/GuessProfitMapView.h"
#include "guess/screens/KXGuessListCell.h"
#include "guess/screens/KXGuessListVC.h"
#include "guess/screens/KXGuessTitleCell.h"

#include "ui/controls/ImageNamed.h"
#include "ui/table/TableView.h"
#include "ui/text/Label.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QVariantList>
#include <QVariantMap>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

// With the title row this makes 50 sections of 3 rows, 150 rows in all, for both tables.
constexpr int kListBenchGuesses = 50;
constexpr int kListBenchOptions = 2;
constexpr double kListBenchFrameStep = 12;
constexpr double kListBenchMapWidth = 351;
const QString kListBenchPlainCell = QStringLiteral("row");
const std::string kListBenchScreen = "guess rows";
const std::string kListBenchFloor = "bare cells";
// The map's two names share benchTimes() with the list's two, so all four must stay different or
// their samples would mix.
const std::string kMapBenchScreen = "map";
const std::string kMapBenchFloor = "background";

// Built on the first call and kept until the program ends, so both tables show the same records
// and a reference into them stays valid throughout a run.
const std::vector<std::shared_ptr<BetRecordsData>> &listBenchRecords()
{
    static const std::vector<std::shared_ptr<BetRecordsData>> records = [] {
        std::vector<std::shared_ptr<BetRecordsData>> made;
        for (int i = 0; i < kListBenchGuesses; ++i) {
            QVariantList options, ids;
            for (int k = 0; k < kListBenchOptions; ++k) {
                // Guess 3 gets option ids 30 and 31. The step of 10 keeps ids apart as long as a
                // guess has no more than 10 options.
                options << QVariantMap{{"id", QString::number(i * 10 + k)},
                                       {"name", QStringLiteral("战队%1").arg(k)},
                                       {"bet_score", "100"},
                                       {"rate", "1.8"},
                                       {"win_score", i % 3 == 0 ? "80" : "-100"},
                                       {"create_time", QString::number(1450000000 + i * 600)}};
                // Appended in step with the options, so the id at a given position belongs to the
                // option at that position.
                ids << QString::number(7000 + i * 10 + k);
            }
            // The remainders vary the rows: result_status runs through 0 to 4, and the guesses
            // with status 0 are also the ones with relate_type 1.
            made.push_back(BetRecordsData::createWithDictionary(QVariantMap{
                {"title", QStringLiteral("第%1场：谁能赢下这一局").arg(i)},
                {"relate_type", i % 5 == 0 ? "1" : "0"},
                {"relate_id", "5601"},
                {"currency_type", "a"},
                {"result_status", QString::number(i % 5)},
                {"result_score", "80"},
                {"sort", QString::number(2000 - i)},
                {"bet_record_id", ids},
                {"bet_option", options}}));
        }
        return made;
    }();
    return records;
}

// The screen's sections, rows and heights; the bare table shows one label in each.
class ListBenchRows : public ui::TableViewDataSource, public ui::TableViewDelegate {
public:
    explicit ListBenchRows(bool bare) : m_bare(bare) {}
    int numberOfSections(ui::TableView &) override { return kListBenchGuesses; }
    int numberOfRows(ui::TableView &, int) override { return 1 + kListBenchOptions; }
    ui::TableViewCell *cellForRow(ui::TableView &table, const ui::IndexPath &p) override
    {
        const BetRecordsData &record = *listBenchRecords()[size_t(p.section)];
        if (m_bare) {
            // There is no null check because listBenchRun registers a maker for this identifier. A
            // bare table set up without that registration would break here.
            ui::TableViewCell *cell = table.dequeueReusableCell(kListBenchPlainCell, p);
            cell->textLabel()->setText(record.title);
            return cell;
        }
        if (p.row == 0) {
            // The board's own cells are not registered, so an empty reuse queue gives null and the
            // cell is made here.
            auto *cell = dynamic_cast<KXGuessTitleCell *>(table.dequeueReusableCell(KXGuessTitleCell::ReuseIdentifier));
            if (!cell)
                cell = new KXGuessTitleCell();
            cell->configWithGuessRecord(record);
            return cell;
        }
        auto *cell = dynamic_cast<KXGuessListCell *>(table.dequeueReusableCell(KXGuessListCell::ReuseIdentifier));
        if (!cell)
            cell = new KXGuessListCell();
        // Row 0 is the title, so row 1 takes option 0 and row 2 takes option 1.
        const auto option = record.bet_option.recordAt(p.row - 1);
        cell->configWithGuessRecord(record, option.get());
        // With two options, row 1 gets the line and row 2, the last of its section, does not.
        cell->showBottomLine(p.row < kListBenchOptions);
        return cell;
    }
    std::optional<double> heightForRow(ui::TableView &, const ui::IndexPath &p) override
    {
        // The bare table uses these heights too, so a scroll step uncovers the same rows in both
        // and the ratio compares cells alone.
        return p.row == 0 ? KXGuessListVC::TitleRowHeight : KXGuessListVC::OptionRowHeight;
    }

private:
    bool m_bare;
};

// Samples in milliseconds, kept under the name of what was timed. They outlive the benchmark
// functions, which the library may call several times while it settles the iteration count, so the
// samples of those calls add up here. Adding another name does not move an existing vector, so a
// reference to one can be held through a run.
std::map<std::string, std::vector<double>> &benchTimes()
{
    static std::map<std::string, std::vector<double>> times;
    return times;
}

void listBenchRun(benchmark::State &state, const std::string &name, bool bare)
{
    // Builds the records before the timed loop, so that no frame pays for it.
    listBenchRecords();
    // Declared before the table because the table is given its address as data source and
    // delegate; locals are destroyed in reverse order, so the rows outlive the shown table.
    ListBenchRows rows(bare);
    ShownTable shown([&](const ui::Rect &bounds) {
        auto *table = new ui::TableView(bounds);
        if (bare)
            table->registerCell(kListBenchPlainCell, [](const QString &id) {
                return new ui::TableViewCell(ui::TableViewCellStyle::Default, id);
            });
        // Set for both tables, so separators add nothing to either side of the ratio.
        table->setSeparatorStyle(ui::TableViewSeparatorStyle::None);
        table->setDataSource(&rows);
        table->setDelegate(&rows);
        return table;
    });
    std::vector<double> &frames = benchTimes()[name];
    for (auto _ : state)
        frames.push_back(shown.nextFrame(kListBenchFrameStep));
}

void BM_GuessListScrollFrame(benchmark::State &state) { listBenchRun(state, kListBenchScreen, false); }
BENCHMARK(BM_GuessListScrollFrame)->Unit(benchmark::kMicrosecond);

void BM_GuessListBareCellsScrollFrame(benchmark::State &state) { listBenchRun(state, kListBenchFloor, true); }
BENCHMARK(BM_GuessListBareCellsScrollFrame)->Unit(benchmark::kMicrosecond);

// Level 3 gives the target 盈利300, a current tier of 3 and a next tier of 4. The caller stops at
// level 6, which keeps the next tier, 7, below the destination, 8.
std::shared_ptr<BetMapModel> mapBenchRecord(int level)
{
    return BetMapModel::modelWithDictionary(QVariantMap{
        {"level_total", 8},
        {"level_num", level},
        {"next_target", QStringLiteral("盈利%1").arg(level * 100)},
        {"current", QVariantMap{{"reward", "10QB"}, {"level_num", level}}},
        {"next", QVariantMap{{"reward", "20QB"}, {"level_num", level + 1}}},
        {"destination", QVariantMap{{"reward", "500QB"}, {"level_num", 8}}}});
}

void BM_MapTakeLayOutPaint(benchmark::State &state)
{
    std::vector<std::shared_ptr<BetMapModel>> records;
    for (int level = 1; level <= 6; ++level)
        records.push_back(mapBenchRecord(level));
    GuessProfitMapView map(ui::Rect(0, 0, kListBenchMapWidth, kListBenchMapWidth / 2.21));
    // Done before the loop, so the cost of this first call stays out of the samples.
    map.setModel(nullptr);
    std::vector<double> &times = benchTimes()[kMapBenchScreen];
    size_t i = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        // Takes the six levels in turn, so two iterations running never set the same record.
        map.setModel(records[i++ % records.size()]);
        map.layoutIfNeeded();
        benchmark::DoNotOptimize(map.snapshot(2));
        // The markers' places become their own on the next turn.
        QCoreApplication::processEvents();
        // Read after the event pass, so the sample includes it; 2,500,000 ns is stored as 2.5 ms.
        times.push_back(double(t.nsecsElapsed()) / 1e6);
    }
}
BENCHMARK(BM_MapTakeLayOutPaint)->Unit(benchmark::kMicrosecond);

void BM_MapBackgroundAlone(benchmark::State &state)
{
    // Fetched once outside the loop, so looking the picture up by name is not part of the floor.
    const ui::Image background = ui::imageNamed(QStringLiteral("流程图背景"));
    const double height = kListBenchMapWidth / 2.21;
    // Keeps the picture's proportions at full width: one of 702 by 400 would be 200 points high.
    // Centred on a height of about 158.8, it would start at about -20.6 and lose the same amount
    // at top and bottom.
    const double pictureHeight = kListBenchMapWidth * background.size().height / background.size().width;
    std::vector<double> &times = benchTimes()[kMapBenchFloor];
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        // Two pixels a point, 702 by 317 after the fractions are dropped. Making and clearing the
        // canvas is timed along with the drawing.
        QImage canvas(int(kListBenchMapWidth * 2), int(height * 2), QImage::Format_ARGB32_Premultiplied);
        // A new QImage holds undefined pixels, and a picture lower than the canvas would leave
        // some of them showing.
        canvas.fill(Qt::transparent);
        QPainter painter(&canvas);
        painter.scale(2, 2);
        background.draw(painter, ui::Rect(0, height / 2 - pictureHeight / 2, kListBenchMapWidth, pictureHeight));
        painter.end();
        benchmark::DoNotOptimize(canvas);
        times.push_back(double(t.nsecsElapsed()) / 1e6);
    }
}
BENCHMARK(BM_MapBackgroundAlone)->Unit(benchmark::kMicrosecond);

void printRatio(const char *what, const std::string &screen, const std::string &floor, double aim)
{
    const auto &times = benchTimes();
    const auto s = times.find(screen), f = times.find(floor);
    // A benchmark left out by a filter has no samples, so its pair is skipped; the test for zero
    // also guards the division below.
    if (s == times.end() || f == times.end() || benchMedian(f->second) <= 0)
        return;
    std::printf("  %s: %.3f ms against %.3f ms, %.2fx (aim: at most %.0fx)\n", what, benchMedian(s->second),
                benchMedian(f->second), benchMedian(s->second) / benchMedian(f->second), aim);
}

void printListBenchRatios()
{
    std::printf("\n%d guesses of %d options, one %.0f-point scroll frame at a time; the map at %.0f points:\n",
                kListBenchGuesses, kListBenchOptions, kListBenchFrameStep, kListBenchMapWidth);
    printRatio("guess rows / bare cells, frame", kListBenchScreen, kListBenchFloor, 2);
    printRatio("map record, layout and paint / background alone", kMapBenchScreen, kMapBenchFloor, 4);
}

} // namespace

// The ratios need the samples of finished benchmarks, so the printing is handed over as a callback
// instead of being called here.
int main(int argc, char **argv)
{
    return runScrollBenchmarks(argc, argv, [] {}, printListBenchRatios);
}
