// What a view costs to make and show, against bare Qt widgets as the floor.
// In a shown window, each iteration makes N plain views with their frames,
// adds them to a container view already on screen, lays out and paints one
// frame into the window's backing store (the update timer fires at once, as
// on screen); the floor makes N QWidgets in a shown container, places and
// shows them, and paints one frame. The rows case makes N/4 detached rows of
// three subviews each and adds every row to the shown container, as a list
// adds a new cell; its floor builds each row of widgets before showing it.
// Tearing down is left out of the times. The report ends with each case's
// median per view and the views' cost as a multiple of the floor's.
#include "../network/ThemedBenchApplication.h"

#include "ui/HostWindow.h"
#include "ui/View.h"
#include "ui/Window.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr double kViewCostSide = 20;
constexpr int kViewCostColumns = 16;
constexpr int kViewCostRowParts = 3;
constexpr double kViewCostRowHeight = 44;

// Median nanoseconds per view of each case, keyed by case and count.
std::map<std::pair<std::string, int>, std::vector<double>> &viewCostTimes()
{
    static std::map<std::pair<std::string, int>, std::vector<double>> times;
    return times;
}

ui::Rect gridFrame(int i)
{
    return {(i % kViewCostColumns) * kViewCostSide, (i / kViewCostColumns % 30) * kViewCostSide, kViewCostSide - 2,
            kViewCostSide - 2};
}

QRect gridRect(int i)
{
    return gridFrame(i).toQRectF().toRect();
}

// A host and a window on screen, with a container view in it.
struct ViewCostScreen {
    ui::HostWindow host;
    ui::Window window{&host};
    ui::View *container = nullptr;

    ViewCostScreen()
    {
        host.show();
        window.makeKeyAndVisible();
        container = new ui::View(window.bounds());
        window.addSubview(container);
        QCoreApplication::processEvents();
    }
};

void recordViewCost(benchmark::State &state, const std::string &name, int views, double nanoseconds)
{
    state.SetIterationTime(nanoseconds / 1e9);
    viewCostTimes()[{name, views}].push_back(nanoseconds / views);
}

void BM_PlainViews(benchmark::State &state)
{
    const int n = int(state.range(0));
    ViewCostScreen screen;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        for (int i = 0; i < n; ++i)
            screen.container->addSubview(new ui::View(gridFrame(i)));
        screen.host.layoutIfNeeded();
        QCoreApplication::processEvents();
        recordViewCost(state, "plain views", n, double(timer.nsecsElapsed()));
        while (!screen.container->subviews().empty())
            delete screen.container->subviews().back();
        QCoreApplication::processEvents();
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_PlainViews)->Arg(100)->Arg(1000)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_BareWidgets(benchmark::State &state)
{
    const int n = int(state.range(0));
    ViewCostScreen screen;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        for (int i = 0; i < n; ++i) {
            auto *widget = new QWidget(screen.container);
            widget->setGeometry(gridRect(i));
            widget->show();
        }
        QCoreApplication::processEvents();
        recordViewCost(state, "bare widgets", n, double(timer.nsecsElapsed()));
        qDeleteAll(screen.container->findChildren<QWidget *>(Qt::FindDirectChildrenOnly));
        QCoreApplication::processEvents();
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_BareWidgets)->Arg(100)->Arg(1000)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_ViewRows(benchmark::State &state)
{
    const int n = int(state.range(0));
    const int rows = n / (kViewCostRowParts + 1);
    ViewCostScreen screen;
    const double width = screen.container->bounds().width();
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        for (int r = 0; r < rows; ++r) {
            auto *row = new ui::View({0, (r % 15) * kViewCostRowHeight, width, kViewCostRowHeight});
            for (int p = 0; p < kViewCostRowParts; ++p)
                row->addSubview(new ui::View(gridFrame(p)));
            screen.container->addSubview(row);
        }
        screen.host.layoutIfNeeded();
        QCoreApplication::processEvents();
        recordViewCost(state, "view rows", rows * (kViewCostRowParts + 1), double(timer.nsecsElapsed()));
        while (!screen.container->subviews().empty())
            delete screen.container->subviews().back();
        QCoreApplication::processEvents();
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_ViewRows)->Arg(100)->Arg(1000)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_BareWidgetRows(benchmark::State &state)
{
    const int n = int(state.range(0));
    const int rows = n / (kViewCostRowParts + 1);
    ViewCostScreen screen;
    const int width = int(screen.container->bounds().width());
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        for (int r = 0; r < rows; ++r) {
            auto *row = new QWidget(screen.container);
            row->setGeometry(0, int((r % 15) * kViewCostRowHeight), width, int(kViewCostRowHeight));
            for (int p = 0; p < kViewCostRowParts; ++p)
                (new QWidget(row))->setGeometry(gridRect(p));
            row->show();
        }
        QCoreApplication::processEvents();
        recordViewCost(state, "bare widget rows", rows * (kViewCostRowParts + 1), double(timer.nsecsElapsed()));
        qDeleteAll(screen.container->findChildren<QWidget *>(Qt::FindDirectChildrenOnly));
        QCoreApplication::processEvents();
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_BareWidgetRows)->Arg(100)->Arg(1000)->UseManualTime()->Unit(benchmark::kMicrosecond);

void printViewCostRatios()
{
    const auto &times = viewCostTimes();
    std::printf("\nMade, added, laid out and shown in one frame, per view (median, fastest):\n");
    for (const auto &[key, t] : times) {
        const double fastest = t.empty() ? 0 : *std::min_element(t.begin(), t.end());
        std::printf("  %-17s x%-5d %8.3f us  (fastest %.3f us) over %zu runs\n", key.first.c_str(), key.second,
                    benchMedian(t) / 1e3, fastest / 1e3, t.size());
    }
    const std::pair<const char *, const char *> pairs[] = {{"plain views", "bare widgets"},
                                                           {"view rows", "bare widget rows"}};
    for (const auto &[views, floor] : pairs) {
        for (const auto &[key, t] : times) {
            if (key.first != views)
                continue;
            const auto base = times.find({floor, key.second});
            if (base == times.end() || base->second.empty())
                continue;
            std::printf("  %s / %s x%d: %.2fx\n", views, floor, key.second,
                        benchMedian(t) / benchMedian(base->second));
        }
    }
}

} // namespace

int main(int argc, char **argv)
{
    return runScrollBenchmarks(argc, argv, [] {}, printViewCostRatios);
}
