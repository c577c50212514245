/*
 * Checks a button that lays out its title and arrow in a content group of its own, and shows one
 * of two arrows depending on whether it is selected. The button's built-in title stays empty, as
 * the group's label carries the text.
 */
#include "../core/ThemeFixture.h"

#include "widgets/YJPressButton.h"

#include "ui/controls/ImageView.h"
#include "ui/text/Label.h"

using YJPressButtonTest = ThemeFixture;

TEST_F(YJPressButtonTest, TitleAndArrowAreCentredAsOneUnit)
{
    YJPressButton button(ui::Rect(0, 0, 160, 40));
    // The second, longer title shows that the group is measured and centred again: a group 100
    // wide would start at (160 - 100) / 2 = 30.
    for (const QString &title : {QString("全部"), QString("按热度从高到低排列")}) {
        button.setTitle(title, ui::ControlStateNormal);
        EXPECT_EQ(button.title(ui::ControlStateNormal), "") << "the button's own title stays empty";
        EXPECT_EQ(button.contentLabel()->text(), title);
        const ui::Rect group = button.contentGroup()->frame();
        const double labelWidth = button.contentLabel()->frame().width();
        EXPECT_DOUBLE_EQ(group.width(), labelWidth + YJPressButton::ArrowSize) << title.toStdString();
        EXPECT_DOUBLE_EQ(group.x(), (160 - group.width()) / 2) << title.toStdString();
        EXPECT_DOUBLE_EQ(button.normalArrow()->frame().x(), labelWidth) << title.toStdString();
        EXPECT_DOUBLE_EQ(button.normalArrow()->frame().y(), (40 - YJPressButton::ArrowSize) / 2);
    }
}

TEST_F(YJPressButtonTest, TheArrowFollowsTheStateUntilHiddenAndAgainAfterTheNextSelection)
{
    YJPressButton button(ui::Rect(0, 0, 160, 40));
    button.setTitleColor(Qt::blue, ui::ControlStateSelected);
    button.setTitleColor(Qt::black, ui::ControlStateNormal);
    button.setTitle("英雄", ui::ControlStateNormal);
    EXPECT_FALSE(button.normalArrow()->isHidden());
    EXPECT_TRUE(button.pressedArrow()->isHidden());
    EXPECT_FALSE(button.normalArrow()->image().isNull()) << "\"下拉按钮\" tinted";
    EXPECT_FALSE(button.pressedArrow()->image().isNull());

    button.setSelected(true);
    EXPECT_TRUE(button.normalArrow()->isHidden());
    EXPECT_FALSE(button.pressedArrow()->isHidden());
    EXPECT_EQ(button.contentLabel()->textColor(), QColor(Qt::blue));

    // Hides both arrows and leaves the selection alone. The next setSelected shows an arrow again
    // although isNoPress was set, so a caller who wants them hidden has to ask again after a
    // selection change.
    button.setPressImageHiden(true);
    EXPECT_TRUE(button.isNoPress());
    EXPECT_TRUE(button.normalArrow()->isHidden());
    EXPECT_TRUE(button.pressedArrow()->isHidden());

    button.setSelected(false);
    EXPECT_FALSE(button.normalArrow()->isHidden()) << "the button does not read the flag itself";
    EXPECT_EQ(button.contentLabel()->textColor(), QColor(Qt::black));

    button.setPressImageSize({8, 6});
    EXPECT_EQ(button.normalArrow()->frame().size, ui::Size(8, 6));
    // The new height is centred in the button: (40 - 6) / 2 = 17.
    EXPECT_DOUBLE_EQ(button.pressedArrow()->frame().y(), 17);
}
