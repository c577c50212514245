#include "widgets/StrechTableHeaderView.h"

#include "ui/HostWindow.h"
#include "ui/Window.h"
#include "ui/table/TableView.h"

#include <gtest/gtest.h>

namespace {

class Rows : public ui::TableViewDataSource {
public:
    int numberOfRows(ui::TableView &, int) override { return 30; }
    ui::TableViewCell *cellForRow(ui::TableView &table, const ui::IndexPath &indexPath) override
    {
        return table.dequeueReusableCell("row", indexPath);
    }
};

class StrechTableHeaderViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        window.makeKeyAndVisible();
        table = new ui::TableView(ui::Rect(0, 0, 375, 600));
        table->registerCellClass<ui::TableViewCell>("row");
        table->setDataSource(&rows);
        window.addSubview(table);
        picture = new ui::View(ui::Rect(0, 0, 375, 200));
        stretch.stretchHeaderForTableView(table, picture);
        table->layoutIfNeeded();
    }
    void TearDown() override { table->setDataSource(nullptr); }

    void scrollTo(double y)
    {
        table->setContentOffset(ui::Point(0, y));
        stretch.scrollViewDidScroll(table);
    }

    Rows rows;
    ui::HostWindow host;
    ui::Window window{&host};
    ui::TableView *table = nullptr;
    ui::View *picture = nullptr;
    StrechTableHeaderView stretch;
};

TEST_F(StrechTableHeaderViewTest, InstallsThePictureOverAnEmptyHeaderOfItsSize)
{
    EXPECT_EQ(stretch.tableView(), table);
    EXPECT_EQ(stretch.view(), picture);
    EXPECT_EQ(stretch.defaultViewHeight(), 200);
    ASSERT_NE(table->tableHeaderView(), nullptr);
    EXPECT_EQ(table->tableHeaderView()->frame().height(), 200);
    EXPECT_FALSE(table->tableHeaderView()->isUserInteractionEnabled());
    EXPECT_EQ(picture->superview(), table);
    EXPECT_EQ(table->rectForRow({0, 0}).y(), 200) << "rows start below the picture";
}

TEST_F(StrechTableHeaderViewTest, PullingDownStretchesUpwardsKeepingTheBottomEdge)
{
    scrollTo(-50);
    EXPECT_EQ(picture->frame(), ui::Rect(0, -50, 375, 250));
    EXPECT_EQ(stretch.initialFrame(), ui::Rect(0, -50, 375, 250));

    scrollTo(-80);
    EXPECT_EQ(picture->frame(), ui::Rect(0, -80, 375, 280));

    const ui::Rect before = picture->frame();
    scrollTo(120);
    EXPECT_EQ(picture->frame(), before) << "scrolling up leaves the frame as it was";
}

TEST_F(StrechTableHeaderViewTest, TheTopInsetCountsInThePull)
{
    table->setContentInset(ui::EdgeInsets(64, 0, 0, 0));
    scrollTo(-100);
    EXPECT_EQ(picture->frame(), ui::Rect(0, -36, 375, 236));
}

TEST_F(StrechTableHeaderViewTest, FollowsTheTableWidth)
{
    table->setFrame(ui::Rect(0, 0, 320, 600));
    scrollTo(0);
    EXPECT_EQ(picture->frame().width(), 320) << "every scroll takes the table's width";

    table->setFrame(ui::Rect(0, 0, 300, 600));
    stretch.resizeView();
    EXPECT_EQ(picture->frame(), ui::Rect(0, 0, 300, 200));
}

} // namespace
