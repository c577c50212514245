// What the schedule pays for its biggest reply and its one-second pass: 60
// days of 8 matches read into GameScheduleList as the request object reads
// replies, against decoding the same bytes with QJsonDocument alone; and the
// status timer's pass over the shown rows that turns one started match to
// "in progress" and reloads the 480 rows, against a bare ui::TableView
// reloading 480 plain rows of the same heights in the same window (and, for
// comparison, the schedule's own table reloaded whole against the same floor).
#include "../network/FloorRatioReporter.h"
#include "../network/ThemedBenchApplication.h"

#include "match/GameEventMachCell2.h"
#include "match/GameEventMatchListVC.h"
#include "match/model/GameScheduleList.h"

#include "network/KXJSONReply.h"

#include "support/DevServer.h"
#include "ui/HostWindow.h"
#include "ui/Window.h"
#include "ui/controllers/NavigationController.h"
#include "ui/table/TableView.h"
#include "ui/table/TableViewCell.h"
#include "ui/table/TableViewDataSource.h"
#include "ui/table/TableViewDelegate.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {

constexpr int kBenchDays = 60;
constexpr int kBenchMatches = 8;
constexpr qint64 kBenchFirstStart = 1'800'000'000;

QJsonObject benchMatch(int day, int index)
{
    const qint64 start = kBenchFirstStart + day * 86400 + index * 5400;
    return QJsonObject{
        {"status", "0"},
        {"comments", QString::number(day * 7 + index)},
        {"time", "19:00"},
        {"teams", QJsonArray{QJsonObject{{"name", QStringLiteral("晨曦战队")}, {"logo", ""}, {"score", "2"}},
                             QJsonObject{{"name", QStringLiteral("怒潮战队")}, {"logo", ""}, {"score", "1"}}}},
        {"match_id", QString::number(50000 + day * 10 + index)},
        {"comp_time", "05-08 19:00"},
        {"is_hots", "0"},
        {"timestamp", double(start)},
        {"desc", ""},
        {"competitions", QJsonObject{{"comp_id", QString::number(11 + (index / 2) % 4)},
                                     {"name", QStringLiteral("职业联赛春季赛")},
                                     {"phase", QStringLiteral("小组赛")}}},
    };
}

QByteArray benchScheduleReply()
{
    QJsonArray days;
    for (int day = 0; day < kBenchDays; ++day) {
        QJsonArray matches;
        for (int index = 0; index < kBenchMatches; ++index)
            matches.append(benchMatch(day, index));
        days.append(QJsonObject{{"title", QStringLiteral("第%1天").arg(day)}, {"is_current", day == 0 ? "1" : "0"}, {"match", matches}});
    }
    const QJsonObject reply{{"code", 200}, {"message", ""}, {"data", QJsonObject{{"direction", "old"}, {"list", days}}}};
    return QJsonDocument(reply).toJson(QJsonDocument::Compact);
}

void BM_ScheduleJsonDocumentOnly(benchmark::State &state)
{
    const QByteArray bytes = benchScheduleReply();
    for (auto _ : state) {
        const QJsonDocument document = QJsonDocument::fromJson(bytes);
        benchmark::DoNotOptimize(document.object().value("data").toObject().value("list").toArray().size());
    }
    state.SetItemsProcessed(state.iterations());
    state.SetBytesProcessed(state.iterations() * bytes.size());
}
BENCHMARK(BM_ScheduleJsonDocumentOnly)->Unit(benchmark::kMicrosecond);

void BM_ScheduleToGameScheduleList(benchmark::State &state)
{
    const QByteArray bytes = benchScheduleReply();
    for (auto _ : state) {
        const auto schedule = KXJSONReply(bytes).record<GameScheduleList>();
        const auto days = schedule->data->list.records();
        if (days.size() != size_t(kBenchDays) || days.back()->match.size() != kBenchMatches)
            std::abort();
        benchmark::DoNotOptimize(days.back()->match.recordAt(kBenchMatches - 1)->timestamp);
    }
    state.SetItemsProcessed(state.iterations());
    state.SetBytesProcessed(state.iterations() * bytes.size());
}
BENCHMARK(BM_ScheduleToGameScheduleList)->Unit(benchmark::kMicrosecond);

// 480 plain rows in 60 sections with the schedule's heights.
class BareSchedule : public ui::TableViewDataSource, public ui::TableViewDelegate {
public:
    int numberOfSections(ui::TableView &) override { return kBenchDays; }
    int numberOfRows(ui::TableView &, int) override { return kBenchMatches; }
    ui::TableViewCell *cellForRow(ui::TableView &table, const ui::IndexPath &indexPath) override
    {
        return table.dequeueReusableCell("bare", indexPath);
    }
    std::optional<double> heightForRow(ui::TableView &, const ui::IndexPath &indexPath) override
    {
        return indexPath.row == 0 ? GameEventMatchListVC::FirstRowHeight : GameEventMatchListVC::RowHeight;
    }
    std::optional<double> heightForHeaderInSection(ui::TableView &, int) override
    {
        return GameEventMatchListVC::SectionHeaderHeight;
    }
};

struct BenchWindow {
    BenchWindow() : window(&host)
    {
        host.show();
        window.makeKeyAndVisible();
    }
    ui::HostWindow host;
    ui::Window window;
};

void BM_BareTableReload480(benchmark::State &state)
{
    BenchWindow shown;
    BareSchedule source;
    auto *root = new ui::ViewController();
    shown.window.setRootViewController(root);
    auto *table = new ui::TableView(root->view()->bounds());
    table->registerCellClass<ui::TableViewCell>("bare");
    table->setDataSource(&source);
    table->setDelegate(&source);
    root->view()->addSubview(table);
    table->reloadData();
    QCoreApplication::processEvents();
    for (auto _ : state) {
        table->reloadData();
        table->layoutIfNeeded();
        QCoreApplication::processEvents();
    }
    if (table->numberOfSections() != kBenchDays)
        std::abort();
    table->setDataSource(nullptr);
    table->setDelegate(nullptr);
    shown.window.setRootViewController(nullptr);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_BareTableReload480)->Unit(benchmark::kMicrosecond);

// The schedule screen loaded with the 480 rows from the development server,
// on its own timer stopped; the table shows the current day's first rows.
struct LoadedSchedule {
    LoadedSchedule()
    {
        testsupport::DevServer &server = testsupport::DevServer::shared();
        server.reset();
        server.setReply("competition.schedules", 200, benchScheduleReply());
        list = new GameEventMatchListVC();
        shown.window.setRootViewController(new ui::NavigationController(list));
        QElapsedTimer waited;
        waited.start();
        while ((list->getDataHandl() != -1 || !list->tableView() || list->tableView()->numberOfSections() != kBenchDays) &&
               waited.elapsed() < 30000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        table = list->tableView();
        if (!table || table->numberOfSections() != kBenchDays)
            std::abort();
        list->stopTimer();
    }
    ~LoadedSchedule()
    {
        shown.window.setRootViewController(nullptr);
        QCoreApplication::processEvents();
    }
    BenchWindow shown;
    GameEventMatchListVC *list = nullptr;
    ui::TableView *table = nullptr;
};

// Each pass finds the first shown row started and turns it to "in progress".
// Before each pass (outside the timing) the row is put back to not started
// on screen as well: the row shows only what changed, so a row that still
// showed "in progress" would leave the pass nothing to draw.
void BM_StatusTimerPassReload480(benchmark::State &state)
{
    LoadedSchedule loaded;
    const auto first = loaded.list->gameScheduleList()->data->list.recordAt(0)->match.recordAt(0);
    auto *cell = dynamic_cast<GameEventMachCell2 *>(loaded.table->cellForRow(ui::IndexPath{0, 0}));
    if (!cell || cell->match() != first)
        std::abort();
    first->timestamp = QStringLiteral("1000");
    for (auto _ : state) {
        state.PauseTiming();
        first->status = QStringLiteral("0");
        cell->setData(first);
        loaded.table->layoutIfNeeded();
        QCoreApplication::processEvents();
        state.ResumeTiming();
        loaded.list->changeVisibleCellData();
        loaded.table->layoutIfNeeded();
        QCoreApplication::processEvents();
        if (first->status != QLatin1String("1") || cell->endBtn()->isHidden())
            std::abort();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_StatusTimerPassReload480)->Unit(benchmark::kMicrosecond);

// The same screen's table reloaded whole, as a new page does: what the
// bare table's reload costs with the schedule's own rows and day headers.
void BM_ScheduleTableReload480(benchmark::State &state)
{
    LoadedSchedule loaded;
    for (auto _ : state) {
        loaded.table->reloadData();
        loaded.table->layoutIfNeeded();
        QCoreApplication::processEvents();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ScheduleTableReload480)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    ThemedBenchApplication app(argc, argv);
    return FloorRatioReporter::runAll(argc, argv, {
        {"BM_ScheduleToGameScheduleList", "BM_ScheduleJsonDocumentOnly", "60 days x 8 matches to GameScheduleList"},
        {"BM_StatusTimerPassReload480", "BM_BareTableReload480", "status-timer pass and reload over 480 rows"},
        {"BM_ScheduleTableReload480", "BM_BareTableReload480", "the schedule's own table reloaded whole"},
    });
}
