#include "widgets/RightImageButton.h"

#include "ui/controls/ImageView.h"
#include "ui/text/Font.h"
#include "ui/text/Label.h"
#include "ui/text/TextMeasure.h"

#include <gtest/gtest.h>

TEST(RightImageButtonTest, TitleLeftImageRightCentredTogether)
{
    RightImageButton button(ui::Rect(0, 0, 120, 40));
    button.setTitle("筛选", ui::ControlStateNormal);
    button.setImage(ui::Image::filled(Qt::black, {10, 6}), ui::ControlStateNormal);
    EXPECT_EQ(button.titleImgSpace(), 0);
    EXPECT_EQ(ui::Font::pointSize(button.titleFont()), 17) << "the default font";

    ui::TextMeasureOptions options;
    options.truncatesLastVisibleLine = true;
    const ui::Size title = ui::TextMeasure::size("筛选", ui::Font::systemFont(17), {120, 40}, options);
    const ui::Rect content = button.contentRectForBounds(button.bounds());
    ASSERT_EQ(content, ui::Rect(0, 0, 120, 40));
    const double left = (120 - 10 - title.width) / 2;
    EXPECT_EQ(button.titleRectForContentRect(content), ui::Rect(left, (40 - title.height) / 2, title.width, title.height));
    EXPECT_EQ(button.imageRectForContentRect(content), ui::Rect(title.width + left + 5, 17, 10, 6))
        << "a gap of 0 becomes 5";
    EXPECT_EQ(button.titleImgSpace(), 5);

    button.setTitleImgSpace(8);
    button.layoutIfNeeded();
    EXPECT_EQ(button.imageView()->frame().x(), title.width + left + 8);
    EXPECT_EQ(button.titleLabel()->frame().x(), left);
}
