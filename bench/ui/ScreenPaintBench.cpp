// Laying out and painting a phone screen of about a hundred views: a list
// screen with a bar at the top and the bottom and ten rows, each row a cell
// with a rounded avatar, two lines of text, a time, a badge, an arrow and a
// separator, under a banner with page dots. The same screen is laid out by
// frame arithmetic and, in the Constrained benchmarks, by constraints.
#include "layout/Constraints.h"
#include "ui/HostWindow.h"
#include "ui/View.h"
#include "ui/Window.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCoreApplication>
#include <QPainter>

#include <memory>
#include <vector>

using namespace ui;

namespace {

constexpr int kRows = 10;
constexpr double kRowHeight = 44.5;
constexpr double kBarHeight = 64;
constexpr double kTabHeight = 54;
constexpr double kBannerHeight = 100;

class TextLine : public View {
public:
    TextLine(const QString &text, int size) : m_text(text) { m_font.setPixelSize(size); }

protected:
    void drawRect(QPainter &painter, const Rect &) override
    {
        painter.setFont(m_font);
        painter.setPen(QColor(60, 60, 60));
        painter.drawText(bounds().toQRectF(), Qt::AlignLeft | Qt::AlignVCenter, m_text);
    }

private:
    QString m_text;
    QFont m_font;
};

// A cell places its parts by frame arithmetic, as the screens do, or by
// constraints.
class Cell : public View {
public:
    Cell(int row, bool constrained) : m_constrained(constrained)
    {
        avatar = new View;
        avatar->setBackgroundColor(QColor(120, 160, 220));
        avatar->setCornerRadius(20);
        avatar->setClipsToBounds(true);
        title = new TextLine(QString("Row %1 title").arg(row), 15);
        detail = new TextLine("a line of detail text", 12);
        badge = new View;
        badge->setBackgroundColor(Qt::red);
        badge->setCornerRadius(4);
        separator = new View;
        separator->setBackgroundColor(QColor(220, 220, 220));
        time = new TextLine("12:30", 11);
        arrow = new View;
        arrow->setBackgroundColor(QColor(200, 200, 200));
        for (View *v : {avatar, static_cast<View *>(title), static_cast<View *>(detail), static_cast<View *>(time),
                        badge, arrow, separator})
            addSubview(v);
        if (constrained)
            constrain();
    }
    void constrain()
    {
        constraints::make(avatar, [&](ConstraintMaker &make) {
            make.left().equalTo(this).offset(12);
            make.centerY().equalTo(this);
            make.size().equalTo(Size(40, 40));
        });
        constraints::make(title, [&](ConstraintMaker &make) {
            make.left().equalTo(this).offset(64);
            make.top().equalTo(this).offset(8);
            make.right().equalTo(this).offset(-40);
            make.height().equalTo(20);
        });
        constraints::make(detail, [&](ConstraintMaker &make) {
            make.left().right().equalTo(title);
            make.top().equalTo(this).offset(30);
            make.height().equalTo(16);
        });
        constraints::make(time, [&](ConstraintMaker &make) {
            make.right().equalTo(this).offset(-40);
            make.top().equalTo(this).offset(8);
            make.size().equalTo(Size(40, 14));
        });
        constraints::make(badge, [&](ConstraintMaker &make) {
            make.right().equalTo(this).offset(-28);
            make.centerY().equalTo(this);
            make.size().equalTo(Size(8, 8));
        });
        constraints::make(arrow, [&](ConstraintMaker &make) {
            make.right().equalTo(this).offset(-12);
            make.centerY().equalTo(this);
            make.size().equalTo(Size(8, 13));
        });
        constraints::make(separator, [&](ConstraintMaker &make) {
            make.left().equalTo(this).offset(64);
            make.right().bottom().equalTo(this);
            make.height().equalTo(0.5);
        });
    }
    void layoutSubviews() override
    {
        if (m_constrained)
            return;
        const double w = bounds().width(), h = bounds().height();
        avatar->setFrame(Rect(12, (h - 40) / 2, 40, 40));
        title->setFrame(Rect(64, 8, w - 64 - 40, 20));
        detail->setFrame(Rect(64, 30, w - 64 - 40, 16));
        time->setFrame(Rect(w - 80, 8, 40, 14));
        badge->setFrame(Rect(w - 36, (h - 8) / 2, 8, 8));
        arrow->setFrame(Rect(w - 20, (h - 13) / 2, 8, 13));
        separator->setFrame(Rect(64, h - 0.5, w - 64, 0.5));
    }
    View *avatar, *badge, *arrow, *separator;
    TextLine *title, *detail, *time;

private:
    bool m_constrained;
};

class Screen : public View {
public:
    explicit Screen(bool constrained) : m_constrained(constrained)
    {
        setBackgroundColor(Qt::white);
        bar = new View;
        bar->setBackgroundColor(QColor(40, 44, 52));
        barTitle = new TextLine("Title", 18);
        bar->addSubview(barTitle);
        addSubview(bar);
        list = new View;
        list->setClipsToBounds(true);
        addSubview(list);
        banner = new View;
        banner->setBackgroundColor(QColor(255, 200, 120));
        list->addSubview(banner);
        for (int i = 0; i < 5; ++i) {
            auto *dot = new View;
            dot->setBackgroundColor(i == 0 ? Qt::white : QColor(255, 255, 255, 120));
            dot->setCornerRadius(3);
            banner->addSubview(dot);
            dots.push_back(dot);
        }
        for (int r = 0; r < kRows; ++r) {
            cells.push_back(new Cell(r, constrained));
            list->addSubview(cells.back());
        }
        tabs = new View;
        tabs->setBackgroundColor(QColor(250, 250, 250));
        tabs->setShadowOpacity(0.2);
        addSubview(tabs);
        for (int i = 0; i < 4; ++i) {
            auto *icon = new View;
            icon->setBackgroundColor(QColor(80, 146, 255));
            icon->setCornerRadius(6);
            tabs->addSubview(icon);
            tabIcons.push_back(icon);
        }
        if (constrained)
            constrain();
    }
    void constrain()
    {
        constraints::make(bar, [&](ConstraintMaker &make) {
            make.top().left().right().equalTo(this);
            make.height().equalTo(kBarHeight);
        });
        constraints::make(barTitle, [&](ConstraintMaker &make) {
            make.centerX().equalTo(bar);
            make.top().equalTo(bar).offset(32);
            make.size().equalTo(Size(80, 20));
        });
        constraints::make(tabs, [&](ConstraintMaker &make) {
            make.left().right().bottom().equalTo(this);
            make.height().equalTo(kTabHeight);
        });
        constraints::make(list, [&](ConstraintMaker &make) {
            make.top().equalTo(bottomOf(bar));
            make.left().right().equalTo(this);
            make.bottom().equalTo(topOf(tabs));
        });
        constraints::make(banner, [&](ConstraintMaker &make) {
            make.top().left().right().equalTo(list);
            make.height().equalTo(kBannerHeight);
        });
        for (size_t i = 0; i < dots.size(); ++i) {
            constraints::make(dots[i], [&](ConstraintMaker &make) {
                make.left().equalTo(centerXOf(banner)).offset(-30 + double(i) * 12);
                make.bottom().equalTo(banner).offset(-8);
                make.size().equalTo(Size(6, 6));
            });
        }
        View *above = banner;
        for (Cell *cell : cells) {
            constraints::make(cell, [&](ConstraintMaker &make) {
                make.top().equalTo(bottomOf(above));
                make.left().right().equalTo(list);
                make.height().equalTo(kRowHeight);
            });
            above = cell;
        }
        for (size_t i = 0; i < tabIcons.size(); ++i) {
            // Centred in its quarter of the bar.
            constraints::make(tabIcons[i], [&](ConstraintMaker &make) {
                make.centerX().equalTo(centerXOf(tabs)).multipliedBy((2.0 * double(i) + 1) / 4);
                make.top().equalTo(tabs).offset(8);
                make.size().equalTo(Size(32, 27));
            });
        }
    }
    void layoutSubviews() override
    {
        if (m_constrained)
            return;
        const double w = bounds().width(), h = bounds().height();
        bar->setFrame(Rect(0, 0, w, kBarHeight));
        barTitle->setFrame(Rect(w / 2 - 40, 20 + 12, 80, 20));
        list->setFrame(Rect(0, kBarHeight, w, h - kBarHeight - kTabHeight));
        banner->setFrame(Rect(0, 0, w, kBannerHeight));
        for (size_t i = 0; i < dots.size(); ++i)
            dots[i]->setFrame(Rect(w / 2 - 30 + double(i) * 12, kBannerHeight - 14, 6, 6));
        for (int r = 0; r < kRows; ++r)
            cells[size_t(r)]->setFrame(Rect(0, kBannerHeight + r * kRowHeight, w, kRowHeight));
        tabs->setFrame(Rect(0, h - kTabHeight, w, kTabHeight));
        const double tw = w / double(tabIcons.size());
        for (size_t i = 0; i < tabIcons.size(); ++i)
            tabIcons[i]->setFrame(Rect(i * tw + (tw - 32) / 2, 8, 32, 27));
    }
    View *bar, *list, *banner, *tabs;
    std::vector<View *> dots;
    TextLine *barTitle;
    std::vector<Cell *> cells;
    std::vector<View *> tabIcons;

private:
    bool m_constrained;
};

int countViews(View *v)
{
    int n = 1;
    for (View *s : v->subviews())
        n += countViews(s);
    return n;
}

struct Fixture {
    HostWindow host;
    Window window{&host};
    Screen *screen;
    explicit Fixture(bool constrained = false) : screen(new Screen(constrained))
    {
        host.show();
        window.makeKeyAndVisible();
        screen->setFrame(window.bounds());
        window.addSubview(screen);
        host.renderImage();
    }
};

void BM_BuildLayOutAndPaint(benchmark::State &state)
{
    for (auto _ : state) {
        Fixture f;
        benchmark::DoNotOptimize(f.screen);
    }
}
BENCHMARK(BM_BuildLayOutAndPaint)->Unit(benchmark::kMillisecond);

void BM_BuildLayOutAndPaintConstrained(benchmark::State &state)
{
    for (auto _ : state) {
        Fixture f(true);
        benchmark::DoNotOptimize(f.screen);
    }
}
BENCHMARK(BM_BuildLayOutAndPaintConstrained)->Unit(benchmark::kMillisecond);

// A new width makes every row lay out again; constrained, the same change is
// solved and every cell's parts move with it.
void layOutAtNewWidths(benchmark::State &state, bool constrained)
{
    Fixture f(constrained);
    state.counters["views"] = countViews(f.screen);
    bool wide = false;
    for (auto _ : state) {
        wide = !wide;
        f.screen->setFrame(Rect(0, 0, wide ? 376 : 375, 667));
        f.screen->layoutIfNeeded();
    }
}

void BM_LayOutScreen(benchmark::State &state) { layOutAtNewWidths(state, false); }
BENCHMARK(BM_LayOutScreen)->Unit(benchmark::kMicrosecond);

void BM_LayOutConstrainedScreen(benchmark::State &state) { layOutAtNewWidths(state, true); }
BENCHMARK(BM_LayOutConstrainedScreen)->Unit(benchmark::kMicrosecond);

void BM_PaintConstrainedScreen(benchmark::State &state)
{
    Fixture f(true);
    for (auto _ : state)
        benchmark::DoNotOptimize(f.host.renderImage());
}
BENCHMARK(BM_PaintConstrainedScreen)->Unit(benchmark::kMicrosecond);

void BM_PaintScreen(benchmark::State &state)
{
    Fixture f;
    for (auto _ : state)
        benchmark::DoNotOptimize(f.host.renderImage());
}
BENCHMARK(BM_PaintScreen)->Unit(benchmark::kMicrosecond);

// Repaints what changed into the window's backing store, as a frame on
// screen does (the platform's update timer is set to fire at once, in main).
void flushScreen(HostWindow &)
{
    QCoreApplication::processEvents();
}

void BM_MoveOneViewAndRepaint(benchmark::State &state)
{
    Fixture f;
    flushScreen(f.host);
    double y = 0;
    for (auto _ : state) {
        // A frame of an animation: one view moves by a fraction of a point.
        y += 0.37;
        if (y > 30)
            y = 0;
        f.screen->cells[3]->badge->setFrame(Rect(300, y, 8, 8));
        flushScreen(f.host);
    }
}
BENCHMARK(BM_MoveOneViewAndRepaint)->Unit(benchmark::kMicrosecond);

void BM_ScrollListAndRepaint(benchmark::State &state)
{
    Fixture f;
    flushScreen(f.host);
    double offset = 0;
    for (auto _ : state) {
        // Scrolling moves every row: the list's bounds origin changes.
        offset = offset > 200 ? 0 : offset + 3.5;
        f.screen->list->setBounds(Rect(0, offset, f.screen->list->bounds().width(), f.screen->list->bounds().height()));
        flushScreen(f.host);
    }
}
BENCHMARK(BM_ScrollListAndRepaint)->Unit(benchmark::kMicrosecond);

void BM_PaintWithTranslucentGroup(benchmark::State &state)
{
    Fixture f;
    // A faded list composes its subtree offscreen once per paint.
    f.screen->list->setAlpha(0.5);
    for (auto _ : state)
        benchmark::DoNotOptimize(f.host.renderImage());
}
BENCHMARK(BM_PaintWithTranslucentGroup)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_QPA_UPDATE_IDLE_TIME", "0");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
