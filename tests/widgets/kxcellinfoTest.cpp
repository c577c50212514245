#include "../core/ThemeFixture.h"

#include "core/BaseLabel.h"
#include "widgets/kxcellinfo.h"

#include "ui/controls/ImageNamed.h"
#include "ui/controls/ImageView.h"
#include "ui/table/TableViewCell.h"
#include "ui/text/Font.h"

#include "../core/QStringPrinter.h"

using kxcellinfoTest = ThemeFixture;

TEST_F(kxcellinfoTest, ThePlainInformationLabelSitsAtTheRight)
{
    ui::TableViewCell cell(ui::Rect(0, 0, 375, 44));
    EXPECT_EQ(kxcellinfo::infoLabelString(&cell), "");
    kxcellinfo::setInfoLableString(&cell, "ignored"); // no label yet: nothing happens
    EXPECT_TRUE(cell.contentView()->subviews().empty());

    kxcellinfo::addInfoLable(&cell);
    ASSERT_EQ(cell.contentView()->subviews().size(), 1u);
    auto *label = dynamic_cast<BaseLabel *>(cell.contentView()->subviews().front());
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->frame(), ui::Rect(375 - 140 - 15, 8, 140, 30));
    EXPECT_EQ(label->textAlignment(), ui::TextAlignment::Right);
    EXPECT_EQ(label->textColor(), tableColor(false, "T2"));
    EXPECT_EQ(ui::Font::pointSize(label->font()), 15);

    kxcellinfo::setInfoLableString(&cell, "2.3M");
    EXPECT_EQ(label->text(), "2.3M");
    EXPECT_EQ(kxcellinfo::infoLabelString(&cell), "2.3M");
}

TEST_F(kxcellinfoTest, TheArrowVariantPutsTheArrowBeforeTheLabel)
{
    host.setScreenSize({320, 568});
    ui::TableViewCell cell(ui::Rect(0, 0, 320, 44));
    kxcellinfo::addInfoLableWithRightArrow(&cell);
    const auto &views = cell.contentView()->subviews();
    ASSERT_EQ(views.size(), 2u);
    auto *arrow = dynamic_cast<ui::ImageView *>(views[0]);
    auto *label = dynamic_cast<BaseLabel *>(views[1]);
    ASSERT_NE(arrow, nullptr) << "the arrow is added first";
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->frame(), ui::Rect(320 - 140 - 32, 8, 140, 30));
    EXPECT_EQ(ui::Font::pointSize(label->font()), 14);
    EXPECT_EQ(arrow->frame(), ui::Rect(320 - 32 + 10, 16, 8, 13));
    EXPECT_EQ(arrow->image(), ui::imageNamed("个人中心_右箭头"));
    kxcellinfo::setInfoLableString(&cell, "已绑定");
    EXPECT_EQ(kxcellinfo::infoLabelString(&cell), "已绑定");
}
