#include "core/BaseLabel.h"
#include "widgets/CustomButton.h"

#include "../core/QStringPrinter.h"

#include <gtest/gtest.h>

TEST(CustomButtonTest, TheInnerLabelShowsTheNormalTitleAndColour)
{
    CustomButton button(ui::Rect(0, 0, 80, 40));
    BaseLabel *label = button.label();
    EXPECT_EQ(label->frame(), ui::Rect(5, 0, 70, 40));
    EXPECT_EQ(label->numberOfLines(), 2);
    EXPECT_EQ(label->textAlignment(), ui::TextAlignment::Center);
    EXPECT_EQ(label->lineBreakMode(), ui::LineBreakMode::TruncateTail);
    EXPECT_TRUE(button.titleDic().isEmpty());

    button.setTitle("全部英雄", ui::ControlStateNormal);
    button.setTitleColor(Qt::blue, ui::ControlStateNormal);
    button.setTitle("已选", ui::ControlStateSelected);
    EXPECT_EQ(label->text(), "全部英雄");
    EXPECT_EQ(label->textColor(), QColor(Qt::blue));
    EXPECT_EQ(button.title(ui::ControlStateNormal), "") << "the platform title stays empty";
    EXPECT_EQ(button.titleDic().value("0"), "全部英雄");
    EXPECT_EQ(button.titleDic().value("4"), "已选");
    EXPECT_EQ(button.titleForState(ui::ControlStateHighlighted), "");
}

TEST(CustomButtonTest, SelectionSwapsToTheSelectedTitleOrKeepsTheNormalOne)
{
    CustomButton plain(ui::Rect(0, 0, 80, 40));
    plain.setTitle("战士", ui::ControlStateNormal);
    plain.setTitleColor(Qt::gray, ui::ControlStateNormal);
    plain.setSelected(true);
    EXPECT_EQ(plain.label()->text(), "战士") << "no selected title: the normal one";
    EXPECT_EQ(plain.label()->textColor(), QColor(Qt::gray)) << "no selected colour: unchanged";

    CustomButton both(ui::Rect(0, 0, 80, 40));
    both.setTitle("战士", ui::ControlStateNormal);
    both.setTitleColor(Qt::gray, ui::ControlStateNormal);
    both.setTitle("战士 ✓", ui::ControlStateSelected);
    both.setTitleColor(Qt::red, ui::ControlStateSelected);
    both.setSelected(true);
    EXPECT_EQ(both.label()->text(), "战士 ✓");
    EXPECT_EQ(both.label()->textColor(), QColor(Qt::red));
    both.setSelected(false);
    EXPECT_EQ(both.label()->text(), "战士");
    EXPECT_EQ(both.label()->textColor(), QColor(Qt::gray));

    CustomButton empty(ui::Rect(0, 0, 80, 40));
    empty.setTitle("null", ui::ControlStateNormal);
    EXPECT_EQ(empty.titleForState(ui::ControlStateNormal), "") << "a null marker counts as no title";
    empty.setSelected(true);
    EXPECT_EQ(empty.label()->text(), "");
}
