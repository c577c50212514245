// A view that fills its widget with an opaque colour hides what lies under
// it: Qt is told so and leaves the covered part of the views below out of
// their paints. Once the view lets anything through (a clear or translucent
// colour, an alpha, rounded corners, a place between pixels, a shadow), what
// lies under it shows again at once. A view whose subview lies on its
// bounds in the same opaque colour leaves the fill to the subview.
#include "ui/HostWindow.h"
#include "ui/View.h"
#include "ui/Window.h"
#include "ui/testing/Rendering.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QImage>
#include <QPainter>

#include <functional>

using namespace ui;

namespace {

const QColor kUnderColor(30, 140, 60);
const QColor kCoverColor(200, 40, 40);

// Paints one colour and keeps the part it was last asked to paint.
class Under : public View {
public:
    using View::View;
    Rect lastDirty;
    int paints = 0;

protected:
    void drawRect(QPainter &painter, const Rect &dirty) override
    {
        painter.fillRect(bounds().toQRectF(), kUnderColor);
        lastDirty = dirty;
        ++paints;
    }
};

struct CoverScreen {
    HostWindow host{Size(200, 200)};
    Window window{&host};
    Under *under = nullptr;
    View *cover = nullptr;

    CoverScreen()
    {
        host.show();
        under = new Under(Rect(0, 0, 200, 200));
        window.addSubview(under);
        // The lower half of the view under it.
        cover = new View(Rect(0, 100, 200, 100));
        cover->setBackgroundColor(kCoverColor);
        window.addSubview(cover);
        window.makeKeyAndVisible();
        settle();
    }
    static void settle()
    {
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    }
    QColor shownAt(int x, int y) const { return test::hostBackingStore(host).pixelColor(x, y); }
};

bool near(const QColor &a, const QColor &b)
{
    return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue()) < 12;
}

TEST(OpaqueCoverTest, TheCoveredPartOfTheViewUnderIsNotPainted)
{
    CoverScreen screen;
    ASSERT_TRUE(near(screen.shownAt(100, 150), kCoverColor));
    const int before = screen.under->paints;
    screen.under->setNeedsDisplay();
    CoverScreen::settle();
    ASSERT_GT(screen.under->paints, before);
    EXPECT_LE(screen.under->lastDirty.maxY(), 100) << "only the uncovered upper half is painted";
    EXPECT_TRUE(near(screen.shownAt(100, 50), kUnderColor));
    EXPECT_TRUE(near(screen.shownAt(100, 150), kCoverColor));
}

TEST(OpaqueCoverTest, WhatLetsTheViewUnderThroughShowsItAtOnce)
{
    struct Case {
        const char *desc;
        std::function<void(View *)> change;
        int x, y; // where the view under it shows through afterwards
    };
    const Case cases[] = {
        {"a clear colour", [](View *v) { v->setBackgroundColor(Qt::transparent); }, 100, 150},
        {"a translucent colour", [](View *v) { v->setBackgroundColor(QColor(200, 40, 40, 100)); }, 100, 150},
        {"an alpha", [](View *v) { v->setAlpha(0.4); }, 100, 150},
        {"rounded corners", [](View *v) { v->setCornerRadius(30); }, 1, 199},
        {"a place between pixels", [](View *v) { v->setFrame(Rect(0.5, 100, 200, 100)); }, 0, 150},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.desc);
        CoverScreen screen;
        ASSERT_TRUE(near(screen.shownAt(c.x, c.y), kCoverColor));
        c.change(screen.cover);
        CoverScreen::settle();
        EXPECT_FALSE(near(screen.shownAt(c.x, c.y), kCoverColor)) << "the view under it shows through";
        EXPECT_TRUE(near(screen.shownAt(100, 50), kUnderColor));
        // A fresh paint agrees with what the screen shows.
        const QImage shown = test::hostBackingStore(screen.host);
        const QImage fresh = test::hostFreshPaint(screen.host);
        EXPECT_EQ(shown.pixel(c.x, c.y), fresh.pixel(c.x, c.y));
        // And the view under it is painted where it shows through.
        const int before = screen.under->paints;
        screen.under->setNeedsDisplay();
        CoverScreen::settle();
        ASSERT_GT(screen.under->paints, before);
        EXPECT_GT(screen.under->lastDirty.maxY(), 100);
    }
}

TEST(OpaqueCoverTest, AnOpaqueColourAgainCoversAgain)
{
    CoverScreen screen;
    screen.cover->setBackgroundColor(Qt::transparent);
    CoverScreen::settle();
    EXPECT_TRUE(near(screen.shownAt(100, 150), kUnderColor));
    screen.cover->setBackgroundColor(kCoverColor);
    CoverScreen::settle();
    EXPECT_TRUE(near(screen.shownAt(100, 150), kCoverColor));
    const int before = screen.under->paints;
    screen.under->setNeedsDisplay();
    CoverScreen::settle();
    ASSERT_GT(screen.under->paints, before);
    EXPECT_LE(screen.under->lastDirty.maxY(), 100);
}

// A row at y 100.5 over the view under it: its first and last pixel rows
// are half covered.
struct HalfPixelRow {
    CoverScreen screen;
    View *row = new View(Rect(0, 100.5, 200, 50));
    View *content = new View(Rect(0, 0, 200, 50));

    HalfPixelRow()
    {
        row->setBackgroundColor(kCoverColor);
        content->setBackgroundColor(kCoverColor);
        row->addSubview(content);
        screen.cover->setHidden(true);
        screen.window.addSubview(row);
        CoverScreen::settle();
    }
};

TEST(OpaqueCoverTest, ASubviewOfTheSameColourOnTheBoundsBlendsTheEdgesOnceAsOneViewWould)
{
    HalfPixelRow pair;
    CoverScreen lone;
    lone.cover->setFrame(Rect(0, 100.5, 200, 50));
    CoverScreen::settle();
    for (int y : {100, 150}) {
        SCOPED_TRACE(y);
        const QColor edge = lone.shownAt(100, y);
        ASSERT_FALSE(near(edge, kCoverColor)) << "the lone view's edge pixel is blended with the view under it";
        EXPECT_EQ(pair.screen.shownAt(100, y), edge);
        EXPECT_EQ(test::hostFreshPaint(pair.screen.host).pixelColor(100, y), edge);
    }
    EXPECT_EQ(pair.screen.shownAt(100, 125), kCoverColor);
}

// Where the subview lets anything through, or leaves part of the bounds
// bare, the view fills itself again.
TEST(OpaqueCoverTest, TheFillStaysWhereTheSubviewDoesNotRepaintIt)
{
    struct Case {
        const char *desc;
        std::function<void(View *)> change;
        int x, y; // where only the row's own fill gives its colour
    };
    const Case cases[] = {
        {"a hidden subview", [](View *v) { v->setHidden(true); }, 100, 125},
        {"an alpha", [](View *v) { v->setAlpha(0.5); }, 100, 125},
        {"rounded corners", [](View *v) { v->setCornerRadius(20); }, 1, 102},
        {"a smaller frame", [](View *v) { v->setFrame(Rect(20, 0, 180, 50)); }, 10, 125},
        {"a moved frame", [](View *v) { v->setFrame(Rect(-20, 0, 200, 50)); }, 190, 125},
        {"a translucent colour", [](View *v) { v->setBackgroundColor(QColor(200, 40, 40, 100)); }, 100, 125},
        {"another transform", [](View *v) { v->setTransform(AffineTransform::scale(0.5, 0.5)); }, 5, 125},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.desc);
        HalfPixelRow pair;
        c.change(pair.content);
        CoverScreen::settle();
        EXPECT_EQ(pair.screen.shownAt(c.x, c.y), kCoverColor);
        EXPECT_EQ(test::hostFreshPaint(pair.screen.host).pixelColor(c.x, c.y), kCoverColor);
    }
}

} // namespace
