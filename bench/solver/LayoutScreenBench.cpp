// Constraint layout of a list screen of 100 views: twenty rows, each a row
// view holding an icon, a title, a value and an arrow, stacked from the top
// of the screen. Labels and pictures bring their intrinsic sizes, so a row is
// about thirty constraints. Measured: making the constraints and the first
// layout pass (solving and applying every frame), each half alone, what of
// it is measuring texts, the passes after a new screen size, a constant
// moved as an animation step does, a new text, and the fitted height of a
// cell with a multi-line text.
#include "layout/Constraints.h"
#include "ui/View.h"
#include "ui/controls/Image.h"
#include "ui/controls/ImageView.h"
#include "ui/text/Label.h"

#include <benchmark/benchmark.h>

#include <QApplication>

#include <memory>
#include <vector>

using namespace ui;

namespace {

constexpr int kRows = 20;
constexpr double kRowHeight = 44;
constexpr double kMargin = 15;
constexpr double kScreenWidth = 375;
constexpr double kScreenHeight = 667;

struct Row {
    View *row;
    ImageView *icon;
    Label *title;
    Label *value;
    ImageView *arrow;
    std::shared_ptr<ConstraintRule> height;
};

struct ListScreen {
    std::unique_ptr<View> root = std::make_unique<View>(Rect(0, 0, kScreenWidth, kScreenHeight));
    std::vector<Row> rows;

    ListScreen()
    {
        const Image icon = Image::filled(Qt::blue, Size(29, 29));
        const Image arrow = Image::filled(Qt::gray, Size(8, 13));
        for (int i = 0; i < kRows; ++i) {
            Row r{new View, new ImageView(icon), new Label, new Label, new ImageView(arrow), {}};
            root->addSubview(r.row);
            for (View *v : {static_cast<View *>(r.icon), static_cast<View *>(r.title),
                            static_cast<View *>(r.value), static_cast<View *>(r.arrow)})
                r.row->addSubview(v);
            r.title->setText(QString("Setting number %1").arg(i));
            r.value->setText(i % 3 ? "On" : "A longer value");
            rows.push_back(r);
        }
    }

    int viewCount() const { return 1 + kRows * 5; }

    void constrain()
    {
        View *above = nullptr;
        for (Row &r : rows) {
            constraints::make(r.row, [&](ConstraintMaker &make) {
                make.top().equalTo(above ? bottomOf(above) : topOf(root.get()));
                make.left().right().equalTo(root.get());
                r.height = make.height().equalTo(kRowHeight).rule();
            });
            constraints::make(r.icon, [&](ConstraintMaker &make) {
                make.left().equalTo(r.row).offset(kMargin);
                make.centerY().equalTo(r.row);
            });
            constraints::make(r.title, [&](ConstraintMaker &make) {
                make.left().equalTo(rightOf(r.icon)).offset(10);
                make.centerY().equalTo(r.row);
            });
            constraints::make(r.arrow, [&](ConstraintMaker &make) {
                make.right().equalTo(r.row).offset(-kMargin);
                make.centerY().equalTo(r.row);
            });
            constraints::make(r.value, [&](ConstraintMaker &make) {
                make.right().equalTo(leftOf(r.arrow)).offset(-8);
                make.left().greaterThanOrEqualTo(rightOf(r.title)).offset(8);
                make.centerY().equalTo(r.row);
            });
            above = r.row;
        }
    }

    void layout() { root->layoutIfNeeded(); }
};

// Fresh screens for benchmarks that use each once: made in batches outside
// the timed part (optionally with their constraints) and closed the same way.
class ScreenSupply {
public:
    ScreenSupply(benchmark::State &state, bool constrained)
        : m_state(state), m_constrained(constrained)
    {
    }
    ListScreen &next()
    {
        if (m_next == m_screens.size()) {
            m_state.PauseTiming();
            m_screens.clear();
            for (int i = 0; i < kBatch; ++i) {
                m_screens.push_back(std::make_unique<ListScreen>());
                if (m_constrained)
                    m_screens.back()->constrain();
            }
            m_next = 0;
            m_state.ResumeTiming();
        }
        return *m_screens[m_next++];
    }

private:
    static constexpr int kBatch = 50;
    benchmark::State &m_state;
    bool m_constrained;
    std::vector<std::unique_ptr<ListScreen>> m_screens;
    std::size_t m_next = 0;
};

void BM_ConstrainAndLayOutScreen(benchmark::State &state)
{
    ScreenSupply supply(state, false);
    for (auto _ : state) {
        ListScreen &screen = supply.next();
        screen.constrain();
        screen.layout();
        benchmark::DoNotOptimize(screen.rows.back().value->frame());
    }
    state.counters["views"] = ListScreen().viewCount();
}
BENCHMARK(BM_ConstrainAndLayOutScreen)->Unit(benchmark::kMicrosecond);

// The same in two halves: describing the constraints (the solver takes them
// in as they come, labels measure their texts), then the first pass
// (solving, applying every frame).
void BM_ConstrainScreen(benchmark::State &state)
{
    ScreenSupply supply(state, false);
    for (auto _ : state)
        supply.next().constrain();
}
BENCHMARK(BM_ConstrainScreen)->Unit(benchmark::kMicrosecond);

void BM_FirstLayOutOfScreen(benchmark::State &state)
{
    ScreenSupply supply(state, true);
    for (auto _ : state) {
        ListScreen &screen = supply.next();
        screen.layout();
        benchmark::DoNotOptimize(screen.rows.back().value->frame());
    }
}
BENCHMARK(BM_FirstLayOutOfScreen)->Unit(benchmark::kMicrosecond);

// What measuring the forty labels' texts alone costs of the above.
void BM_MeasureLabelTexts(benchmark::State &state)
{
    ScreenSupply supply(state, false);
    for (auto _ : state) {
        for (Row &r : supply.next().rows) {
            benchmark::DoNotOptimize(r.title->intrinsicContentSize());
            benchmark::DoNotOptimize(r.value->intrinsicContentSize());
        }
    }
}
BENCHMARK(BM_MeasureLabelTexts)->Unit(benchmark::kMicrosecond);

void BM_LayOutAfterScreenResize(benchmark::State &state)
{
    // A new width moves every row's value and arrow.
    ListScreen screen;
    screen.constrain();
    screen.layout();
    bool narrow = false;
    for (auto _ : state) {
        narrow = !narrow;
        screen.root->setFrame({0, 0, narrow ? 320 : kScreenWidth, kScreenHeight});
        screen.layout();
        benchmark::DoNotOptimize(screen.rows.back().arrow->frame());
    }
}
BENCHMARK(BM_LayOutAfterScreenResize)->Unit(benchmark::kMicrosecond);

void BM_MoveAConstantAndLayOut(benchmark::State &state)
{
    // An animation step: the third row grows, every row below moves down.
    ListScreen screen;
    screen.constrain();
    screen.layout();
    double height = kRowHeight;
    for (auto _ : state) {
        height = height > 90 ? kRowHeight : height + 1.5;
        screen.rows[2].height->setOffset(height - kRowHeight);
        screen.layout();
        benchmark::DoNotOptimize(screen.rows.back().row->frame());
    }
}
BENCHMARK(BM_MoveAConstantAndLayOut)->Unit(benchmark::kMicrosecond);

void BM_ChangeATextAndLayOut(benchmark::State &state)
{
    // A value that changes length resizes its label within its row.
    ListScreen screen;
    screen.constrain();
    screen.layout();
    bool longer = false;
    for (auto _ : state) {
        longer = !longer;
        screen.rows[7].value->setText(longer ? "Quite a bit longer" : "Off");
        screen.layout();
        benchmark::DoNotOptimize(screen.rows[7].value->frame());
    }
}
BENCHMARK(BM_ChangeATextAndLayOut)->Unit(benchmark::kMicrosecond);

void BM_FitCellHeight(benchmark::State &state)
{
    // A feed cell: avatar, name, a multi-line text and a time, fitted to the
    // list's width as a table asks for each row's height.
    View content(Rect(0, 0, kScreenWidth, 44));
    auto *avatar = new ImageView(Image::filled(Qt::red, Size(40, 40)));
    auto *name = new Label, *text = new Label, *time = new Label;
    for (View *v : {static_cast<View *>(avatar), static_cast<View *>(name),
                    static_cast<View *>(text), static_cast<View *>(time)})
        content.addSubview(v);
    name->setText("Somebody");
    time->setText("12:30");
    text->setNumberOfLines(0);
    text->setText("A post long enough to wrap over three or four lines of a phone screen, "
                  "as the text of a feed cell usually is when somebody has something to say.");
    constraints::make(avatar, [&](ConstraintMaker &make) {
        make.left().top().equalTo(&content).offset(10);
    });
    constraints::make(name, [&](ConstraintMaker &make) {
        make.left().equalTo(rightOf(avatar)).offset(10);
        make.top().equalTo(avatar);
    });
    constraints::make(time, [&](ConstraintMaker &make) {
        make.right().equalTo(&content).offset(-10);
        make.top().equalTo(name);
        make.left().greaterThanOrEqualTo(rightOf(name)).offset(8);
    });
    constraints::make(text, [&](ConstraintMaker &make) {
        make.left().equalTo(name);
        make.right().equalTo(time);
        make.top().equalTo(bottomOf(name)).offset(6);
        make.bottom().equalTo(&content).offset(-10);
    });
    for (auto _ : state) {
        const Size size = content.systemLayoutSizeFittingSize(
            {kScreenWidth, 0}, LayoutPriority::Required, LayoutPriority::FittingSizeLevel);
        benchmark::DoNotOptimize(size);
    }
}
BENCHMARK(BM_FitCellHeight)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
