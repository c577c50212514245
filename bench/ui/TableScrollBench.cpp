// Scrolling a long table, frame by frame: each frame moves the content by a
// finger's worth, the table tiles its rows (cells that leave are reused for
// the rows that come in) and the window repaints what changed. A frame should
// cost the same whatever the number of rows; only the reload, which asks
// every row's height, grows with them.
#include "ui/HostWindow.h"
#include "ui/Window.h"
#include "ui/table/TableView.h"
#include "ui/text/Label.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QString>

using namespace ui;

namespace {

// About 720 points a second at 60 frames: a steady fling.
constexpr double kFrameStep = 12;
const QString kCellIdentifier = QStringLiteral("row");

// Rows of text with a detail line, of three heights.
class LongList : public TableViewDataSource, public TableViewDelegate {
public:
    explicit LongList(int rows) : m_rows(rows) {}

    int numberOfRows(TableView &, int) override { return m_rows; }
    TableViewCell *cellForRow(TableView &table, const IndexPath &p) override
    {
        TableViewCell *cell = table.dequeueReusableCell(kCellIdentifier, p);
        cell->textLabel()->setText(QStringLiteral("Row %1 of the long list").arg(p.row));
        cell->detailTextLabel()->setText(QStringLiteral("detail line %1").arg(p.row % 97));
        return cell;
    }
    std::optional<double> heightForRow(TableView &, const IndexPath &p) override
    {
        return 44.0 + 12 * (p.row % 3);
    }

private:
    int m_rows;
};

struct Fixture {
    explicit Fixture(int rows) : list(rows)
    {
        host.show();
        window.makeKeyAndVisible();
        table = new TableView(window.bounds());
        table->registerCell(kCellIdentifier,
                            [](const QString &id) { return new TableViewCell(TableViewCellStyle::Subtitle, id); });
        table->setDataSource(&list);
        table->setDelegate(&list);
        window.addSubview(table);
        host.renderImage();
    }
    ~Fixture()
    {
        table->setDataSource(nullptr);
        table->setDelegate(nullptr);
    }

    // The next frame's offset, back to the top at the end of the content.
    Point nextOffset()
    {
        const double end = table->contentSize().height - table->bounds().height();
        offset = offset + kFrameStep > end ? 0 : offset + kFrameStep;
        return {0, offset};
    }

    LongList list;
    HostWindow host;
    Window window{&host};
    TableView *table = nullptr;
    double offset = 0;
};

void BM_TableScrollFrameLayout(benchmark::State &state)
{
    Fixture f(int(state.range(0)));
    for (auto _ : state) {
        f.table->setContentOffset(f.nextOffset());
        f.table->layoutIfNeeded();
    }
    state.counters["rows"] = double(state.range(0));
    state.counters["cells"] = double(f.table->visibleCells().size());
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_TableScrollFrameLayout)->Arg(100)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

void BM_TableScrollFrameLayoutAndPaint(benchmark::State &state)
{
    Fixture f(int(state.range(0)));
    QCoreApplication::processEvents();
    for (auto _ : state) {
        f.table->setContentOffset(f.nextOffset());
        // Lays out and repaints into the window's backing store, as a frame
        // on screen does (the update timer fires at once, see main).
        QCoreApplication::processEvents();
    }
    state.counters["rows"] = double(state.range(0));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_TableScrollFrameLayoutAndPaint)->Arg(100)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

void BM_TableJumpAScreenful(benchmark::State &state)
{
    // Every frame shows only new rows: the most a frame can cost.
    Fixture f(10000);
    const double screen = f.table->bounds().height();
    const double end = f.table->contentSize().height - screen;
    double offset = 0;
    for (auto _ : state) {
        offset = offset + screen > end ? 0 : offset + screen;
        f.table->setContentOffset({0, offset});
        f.table->layoutIfNeeded();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_TableJumpAScreenful)->Unit(benchmark::kMicrosecond);

void BM_TableReload(benchmark::State &state)
{
    Fixture f(int(state.range(0)));
    for (auto _ : state) {
        f.table->reloadData();
        f.table->layoutIfNeeded();
    }
    state.counters["rows"] = double(state.range(0));
}
BENCHMARK(BM_TableReload)->Arg(100)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

} // namespace
