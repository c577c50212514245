#include "widgets/GrayPageControl.h"

#include "ui/controls/ImageNamed.h"
#include "ui/controls/ImageView.h"

#include <gtest/gtest.h>

namespace {

// Which dots show which picture, "c" for the current page's, "o" for the others'.
std::string dots(const GrayPageControl &control)
{
    const ui::Image current = ui::imageNamed("inactive_page_image");
    const ui::Image other = ui::imageNamed("active_page_image");
    std::string out;
    for (ui::View *view : control.subviews()) {
        const ui::Image shown = static_cast<ui::ImageView *>(view)->image();
        out += shown == current ? 'c' : shown == other ? 'o' : '?';
    }
    return out;
}

} // namespace

TEST(GrayPageControlTest, ANewControlShowsTheSecondPageWithTheCrossedPictures)
{
    GrayPageControl control(ui::Rect(0, 0, 100, 20));
    ASSERT_FALSE(control.activeImage().isNull());
    EXPECT_EQ(control.activeImage(), ui::imageNamed("inactive_page_image")) << "the names are crossed";
    EXPECT_EQ(control.inactiveImage(), ui::imageNamed("active_page_image"));

    control.setNumberOfPages(3);
    EXPECT_EQ(control.currentPage(), 1);
    EXPECT_EQ(dots(control), "oco");
    control.setCurrentPage(2);
    EXPECT_EQ(dots(control), "ooc");
    control.setNumberOfPages(4);
    EXPECT_EQ(dots(control), "ooco") << "a dot added later takes the pictures too";
}
