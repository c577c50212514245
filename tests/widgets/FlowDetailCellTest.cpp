#include "ThemedWindowFixture.h"

#include "widgets/FlowDetailCell.h"

#include "ui/controls/ImageNamed.h"
#include "ui/controls/ImageView.h"
#include "ui/text/Font.h"
#include "ui/text/Label.h"

#include <algorithm>

namespace {

using FlowDetailCellTest = ThemedWindowFixture;

} // namespace

TEST_F(FlowDetailCellTest, TheSampleCellHoldsThreeEmptyLinesAndTheCornerPicture)
{
    auto *cell = new FlowDetailCell(ui::Rect(0, 0, 320, 80));
    window->addSubview(cell);
    window->layoutIfNeeded();
    const std::vector<ui::View *> &parts = cell->subviews();
    std::vector<ui::Label *> lines;
    ui::ImageView *picture = nullptr;
    for (ui::View *part : parts) {
        if (auto *line = dynamic_cast<ui::Label *>(part))
            lines.push_back(line);
        else if (auto *image = dynamic_cast<ui::ImageView *>(part))
            picture = image;
    }
    ASSERT_EQ(lines.size(), 3u) << "on the cell itself, not its content view";
    ASSERT_NE(picture, nullptr);
    EXPECT_LT(std::find(parts.begin(), parts.end(), lines[1]), std::find(parts.begin(), parts.end(), picture));
    EXPECT_GT(std::find(parts.begin(), parts.end(), lines[2]), std::find(parts.begin(), parts.end(), picture))
        << "the third line comes after the picture";
    for (ui::Label *line : lines) {
        EXPECT_TRUE(line->text().isEmpty());
        EXPECT_DOUBLE_EQ(ui::Font::pointSize(line->font()), 15);
        EXPECT_DOUBLE_EQ(line->preferredMaxLayoutWidth(), 200);
        EXPECT_EQ(line->frame().origin, ui::Point(0, 0));
    }
    EXPECT_FALSE(picture->image().isNull());
    EXPECT_EQ(picture->image(), ui::imageNamed("name"));
    EXPECT_EQ(picture->frame(), ui::Rect(280, 0, 40, 40));
}
