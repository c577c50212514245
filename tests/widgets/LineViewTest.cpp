#include "../core/ThemeFixture.h"

#include "core/LineView.h"

#include "ui/testing/Rendering.h"

namespace {

using LineViewTest = ThemeFixture;

// Counts the theme's calls on top of what the line does with them.
class CountingLine : public LineView {
public:
    using LineView::LineView;
    void viewSwitchTheme() override
    {
        ++switches;
        LineView::viewSwitchTheme();
    }
    int switches = 0;
};

bool nearColor(const QColor &a, const QColor &b)
{
    return std::abs(a.red() - b.red()) <= 3 && std::abs(a.green() - b.green()) <= 3 &&
           std::abs(a.blue() - b.blue()) <= 3;
}

} // namespace

TEST_F(LineViewTest, AOnePointViewDrawsAlongItsTopAndATallerOneDownItsLeftEdge)
{
    const QColor l1 = tableColor(false, "L1");
    LineView horizontal(ui::Rect(0, 0, 20, 1));
    kxconfig::setConfigBackground(&horizontal, "L1");
    EXPECT_EQ(kxconfig::configBackground(&horizontal), "L1");
    EXPECT_EQ(horizontal.backgroundColor().alpha(), 0) << "no filled box";
    const QImage row = ui::test::render(&horizontal, 2);
    EXPECT_GT(row.pixelColor(10, 0).alpha(), 0);
    EXPECT_TRUE(nearColor(row.pixelColor(10, 0), l1));
    EXPECT_EQ(row.pixelColor(10, 1).alpha(), 0);

    LineView vertical(ui::Rect(0, 0, 1, 2));
    kxconfig::setConfigBackground(&vertical, "L1");
    const QImage column = ui::test::render(&vertical, 2);
    EXPECT_GT(column.pixelColor(0, 3).alpha(), 0);
    EXPECT_TRUE(nearColor(column.pixelColor(0, 3), l1));
    EXPECT_EQ(column.pixelColor(1, 3).alpha(), 0);
}

TEST_F(LineViewTest, WithoutAKeyItDrawsInItsBackgroundColourOverAClearBackground)
{
    LineView line(ui::Rect(0, 0, 20, 1));
    line.setBackgroundColor(Qt::red);
    ui::test::render(&line, 2);
    EXPECT_EQ(line.backgroundColor().alpha(), 0) << "cleared once the line took its colour";
    const QImage again = ui::test::render(&line, 2);
    EXPECT_TRUE(nearColor(again.pixelColor(10, 0), Qt::red)) << "the line keeps that colour on later paints";
    EXPECT_EQ(again.pixelColor(10, 1).alpha(), 0);
}

TEST_F(LineViewTest, LinesFollowTheThemeWhileTheyLive)
{
    auto *line = new CountingLine(ui::Rect(0, 0, 20, 1));
    kxconfig::setConfigBackground(line, "L1");
    manager->switchToTheme(KXThemeTypeNight);
    EXPECT_EQ(line->switches, 1);
    EXPECT_TRUE(nearColor(ui::test::render(line, 2).pixelColor(10, 0), tableColor(true, "L1")));
    delete line;
    manager->switchToTheme(KXThemeTypeDay); // a destroyed line is no longer told
}
