// A guide list page's table scrolled end to end, frame by frame: 300 rows of
// three grid items (StrategyModelVC's rows: a StrategyModelCell of
// G1_Adapter02 views, 144 points high at 375), each frame moving the content
// by a finger's worth, laid out and painted into the window's backing store.
// The same run scrolls the bare table of bench/ui (300 rows of a text and a
// detail line), the floor under any list; the report ends with each one's
// median frame and the page's frame as a multiple of the floor's. Aim: at
// most 3x. The items have no picture addresses, so every item shows its
// placeholder picture and no frame waits on the network.
#include "../network/ThemedBenchApplication.h"

#include "guide/StrategyModelVC.h"
#include "guide/items/ItemViewClasses.h"
#include "guide/model/KXSuperSubjecAliastListData.h"

#include "core/kxviewlayout.h"

#include "network/KXViewTempleteData.h"
#include "ui/HostWindow.h"
#include "ui/Window.h"
#include "ui/table/TableView.h"
#include "ui/text/Label.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QVariantMap>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr int kListPageRows = 300;
constexpr int kListPageColumns = 3;
// As bench/ui: about 720 points a second at 60 frames.
constexpr double kListPageFrameStep = 12;
const QString kListPageKey = QStringLiteral("1");
const QString kListPagePlainCell = QStringLiteral("row");

// The page with its one table's list filled in place of a server reply.
class ListPageBenchPage : public StrategyModelVC {
public:
    void fill(StrategyListVC::Records items)
    {
        setParamId(kListPageKey);
        makeSingleTableModel();
        mutableDataDic().tabs[kListPageKey].array = std::move(items);
    }
};

// The floor: rows of text with a detail line, of three heights (bench/ui).
class ListPagePlainRows : public ui::TableViewDataSource, public ui::TableViewDelegate {
public:
    int numberOfRows(ui::TableView &, int) override { return kListPageRows; }
    ui::TableViewCell *cellForRow(ui::TableView &table, const ui::IndexPath &p) override
    {
        ui::TableViewCell *cell = table.dequeueReusableCell(kListPagePlainCell, p);
        cell->textLabel()->setText(QStringLiteral("Row %1 of the long list").arg(p.row));
        cell->detailTextLabel()->setText(QStringLiteral("detail line %1").arg(p.row % 97));
        return cell;
    }
    std::optional<double> heightForRow(ui::TableView &, const ui::IndexPath &p) override
    {
        return 44.0 + 12 * (p.row % 3);
    }
};

std::map<std::string, std::vector<double>> &listPageFrames()
{
    static std::map<std::string, std::vector<double>> frames;
    return frames;
}

// One pass from the top to the end of the content a step a frame.
void listPageScroll(benchmark::State &state, const std::string &name, ui::TableView::CellBuilder plainCells,
                    ui::TableViewDataSource *source, ui::TableViewDelegate *delegate, const QString &key)
{
    ui::HostWindow host;
    host.show();
    ui::Window window(&host);
    window.makeKeyAndVisible();
    auto *table = new ui::TableView(window.bounds());
    if (plainCells)
        table->registerCell(kListPagePlainCell, plainCells);
    if (!key.isNull())
        kxviewlayout::setCustomObj(table, key);
    table->setDataSource(source);
    table->setDelegate(delegate);
    window.addSubview(table);
    QCoreApplication::processEvents();
    const double end = table->contentSize().height - table->bounds().height();
    if (end < table->bounds().height() * 10)
        std::abort(); // the rows did not get their heights
    std::vector<double> &frames = listPageFrames()[name];
    int frameCount = 0;
    for (auto _ : state) {
        for (double offset = 0; offset <= end; offset += kListPageFrameStep) {
            QElapsedTimer timer;
            timer.start();
            table->setContentOffset({0, offset});
            // Layout and repaint, as a frame on screen (the update timer
            // fires at once, see main).
            QCoreApplication::processEvents();
            frames.push_back(double(timer.nsecsElapsed()) / 1e6);
            ++frameCount;
        }
        table->setContentOffset({0, 0});
        QCoreApplication::processEvents();
    }
    table->setDataSource(nullptr);
    table->setDelegate(nullptr);
    state.counters["frames"] = double(frameCount) / double(std::max<benchmark::IterationCount>(1, state.iterations()));
    state.SetItemsProcessed(frameCount);
}

void BM_ScrollStrategyModelPage(benchmark::State &state)
{
    ListPageBenchPage page;
    page.initWithID(kListPageKey, QStringLiteral("专题"),
                    KXViewTempleteData::createWithDictionary(QVariantMap{{"itemView", "G1_Adapter02"}}));
    StrategyListVC::Records items;
    for (int i = 0; i < kListPageRows * kListPageColumns; ++i)
        items.push_back(KXSuperSubjecAliastListData::createWithDictionary(
            QVariantMap{{"id", QString::number(1000 + i)}, {"name", QStringLiteral("专题 %1").arg(i)},
                        {"is_parent", "0"}}));
    page.fill(std::move(items));
    listPageScroll(state, "StrategyModelVC G1_Adapter02", {}, &page, &page, kListPageKey);
}
BENCHMARK(BM_ScrollStrategyModelPage)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_ScrollPlainTable(benchmark::State &state)
{
    ListPagePlainRows rows;
    listPageScroll(
        state, "bare table", [](const QString &id) { return new ui::TableViewCell(ui::TableViewCellStyle::Subtitle, id); },
        &rows, &rows, QString());
}
BENCHMARK(BM_ScrollPlainTable)->Unit(benchmark::kMillisecond)->Iterations(2);

void printListPageRatio()
{
    const auto &frames = listPageFrames();
    std::printf("\nMedian frame of a %.0f-point step, scrolled end to end:\n", kListPageFrameStep);
    for (const auto &[name, ms] : frames) {
        if (!ms.empty())
            std::printf("  %-30s %7.3f ms over %zu frames\n", name.c_str(), benchMedian(ms), ms.size());
    }
    const auto page = frames.find("StrategyModelVC G1_Adapter02");
    const auto floor = frames.find("bare table");
    if (page != frames.end() && floor != frames.end() && !page->second.empty() && !floor->second.empty())
        std::printf("  list page / bare table: %.2fx (aim: at most 3x)\n",
                    benchMedian(page->second) / benchMedian(floor->second));
}

} // namespace

int main(int argc, char **argv)
{
    return runScrollBenchmarks(argc, argv, [] { ItemViewClasses::registerAll(); }, printListPageRatio);
}
