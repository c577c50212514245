#include "ThemedWindowFixture.h"

#include "widgets/FlowDetailVC.h"

#include "core/kxcolor.h"

namespace {

using FlowDetailVCTest = ThemedWindowFixture;

ui::TableView *listOf(ui::View *root)
{
    for (ui::View *child : root->subviews())
        if (auto *table = dynamic_cast<ui::TableView *>(child))
            return table;
    return nullptr;
}

} // namespace

TEST_F(FlowDetailVCTest, AnEmptyFortyPointListSitsInTheTopRightCorner)
{
    auto *screen = new FlowDetailVC;
    window->setRootViewController(screen);
    ui::View *root = screen->view();
    window->layoutIfNeeded();
    ui::TableView *list = listOf(root);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->frame(), ui::Rect(root->bounds().width() - 40, 0, 40, 40));
    EXPECT_EQ(list->backgroundColor(), kxcolor::kx_colorWithHexString("f1f1f2"));
    EXPECT_EQ(list->separatorStyle(), ui::TableViewSeparatorStyle::None);
    EXPECT_EQ(list->numberOfRows(0), 0);
    EXPECT_TRUE(list->visibleCells().empty());

    root->setFrame(ui::Rect(0, 0, 300, 500));
    window->layoutIfNeeded();
    EXPECT_EQ(list->frame(), ui::Rect(260, 0, 40, 40)) << "pinned to the right edge";

    EXPECT_EQ(screen->heightForRow(*list, {0, 0}), 44);
    ui::TableViewCell *cell = screen->cellForRow(*list, {0, 0});
    EXPECT_EQ(cell->reuseIdentifier(), "cell");
    delete cell;
}
