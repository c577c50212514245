#include "widgets/COperateCustomButton.h"

#include "ui/controls/ImageView.h"
#include "ui/text/Label.h"

#include <gtest/gtest.h>

TEST(COperateCustomButtonTest, ImageOnTopTitleCentredUnderIt)
{
    COperateCustomButton button(ui::Rect(0, 0, 80, 70));
    button.setImage(ui::Image::filled(Qt::black, {24, 20}), ui::ControlStateNormal);
    button.setTitle("收藏", ui::ControlStateNormal);
    button.layoutIfNeeded();
    const double titleHeight = button.titleLabel()->frame().height();
    EXPECT_EQ(button.imageView()->center(), ui::Point(40, 20 / 2 + 6));
    EXPECT_EQ(button.imageView()->frame().size, ui::Size(24, 20));
    EXPECT_EQ(button.titleLabel()->frame(), ui::Rect(0, 20 + 6, 80, titleHeight));
    EXPECT_GT(titleHeight, 0);
    EXPECT_EQ(button.titleLabel()->textAlignment(), ui::TextAlignment::Center);
}
