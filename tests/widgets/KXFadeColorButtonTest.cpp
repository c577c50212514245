/*
 * Checks a button that shows its title in an outlined label of its own, newTitleLabel(), in place
 * of the platform's titleLabel(). Each test gives the button titles and colours per control state,
 * changes the state, and reads the result back through lookOf or from a rendered picture. Order
 * matters: a highlighted colour set while the button is highlighted waits for the next state
 * change, whereas a new title reaches the shown label at once. Expected theme colours are looked
 * up in KXAppEngine by key.
 */
#include "../core/ThemeFixture.h"

#include "core/KXFadeColorButton.h"

#include "core/kxconfig.h"

#include "ui/testing/Rendering.h"
#include "ui/text/OutlineLabel.h"

namespace {

using KXFadeColorButtonTest = ThemeFixture;

// The outlined label's look, as the button last set it.
struct Look {
    QColor start, end, text, shadow;
    ui::Size shadowOffset;
};

// The values are copied out of the label, so a Look does not follow the button. Take a new one
// after each state change.
Look lookOf(KXFadeColorButton &button)
{
    ui::OutlineLabel *label = button.newTitleLabel();
    return {label->gradientStartColor(), label->gradientEndColor(), label->textColor(), label->textShadowColor(),
            label->textShadowOffset()};
}

} // namespace

TEST_F(KXFadeColorButtonTest, ANavigationBarButtonShowsItsDisabledColourFlatAndItsGradientAgainWhenEnabled)
{
    const QList<QColor> t11 = KXAppEngine::arrayForColorKey("T11");
    // The assertion ends the test here if the key does not give a pair, since t11[1] below would
    // otherwise read past the list.
    ASSERT_EQ(t11.size(), 2);
    const QColor t8 = KXAppEngine::colorForColorKey("T8");
    KXFadeColorButton button(ui::Rect(0, 0, 60, 44));
    button.setTitleColor(t11, ui::ControlStateNormal);
    button.setTitleColor(t8, ui::ControlStateDisabled);
    button.setTitle("提交", ui::ControlStateNormal);

    Look look = lookOf(button);
    EXPECT_EQ(look.start, t11[1]) << "the gradient starts with the second colour";
    EXPECT_EQ(look.end, t11[0]);
    EXPECT_EQ(look.text, QColor(Qt::white));
    // rgb() leaves alpha out, so the shadow's black and its 0.3 opacity are checked separately.
    // The opacity has a tolerance because QColor does not store it as an exact double.
    EXPECT_EQ(look.shadow.rgb(), QColor(Qt::black).rgb());
    EXPECT_NEAR(look.shadow.alphaF(), 0.3, 0.01);
    EXPECT_EQ(look.shadowOffset, ui::Size(0, 1.5));

    button.setEnabled(false);
    look = lookOf(button);
    EXPECT_FALSE(button.newTitleLabel()->hasGradient());
    // No shadow reads back as an invalid QColor, not as a transparent one.
    EXPECT_FALSE(look.shadow.isValid());
    EXPECT_EQ(look.text, t8);
    EXPECT_EQ(button.newTitleLabel()->text(), "提交") << "the disabled state shows the normal title";

    button.setEnabled(true);
    look = lookOf(button);
    EXPECT_EQ(look.start, t11[1]);
    EXPECT_EQ(look.end, t11[0]);
    EXPECT_TRUE(look.shadow.isValid());
}

TEST_F(KXFadeColorButtonTest, StateColoursTakeEffectAtTheNextStateChangeAndMissingOnesFallBackToNormal)
{
    KXFadeColorButton button(ui::Rect(0, 0, 60, 44));
    button.setTitleColor(QColor(Qt::red), ui::ControlStateNormal);
    button.setTitle("编辑", ui::ControlStateNormal);
    button.setHighlighted(true);
    EXPECT_EQ(lookOf(button).text, QColor(Qt::red)) << "no highlighted colour: the normal one";

    button.setTitleColor(QColor(Qt::blue), ui::ControlStateHighlighted);
    EXPECT_EQ(lookOf(button).text, QColor(Qt::red)) << "set while highlighted: not yet shown";
    // Leaving the highlighted state and entering it again makes the button pick its colour afresh,
    // so the blue stored above now shows.
    button.setHighlighted(false);
    button.setHighlighted(true);
    EXPECT_EQ(lookOf(button).text, QColor(Qt::blue));

    button.setHighlighted(false);
    button.setTitleColor(QColor(Qt::green), ui::ControlStateSelected);
    button.setTitle("取消", ui::ControlStateSelected);
    button.setSelected(true);
    EXPECT_EQ(lookOf(button).text, QColor(Qt::green));
    EXPECT_EQ(button.newTitleLabel()->text(), "取消");
}

TEST_F(KXFadeColorButtonTest, ATitleChangedWhileDisabledIsCopiedIntoTheShownLabel)
{
    KXFadeColorButton button(ui::Rect(0, 0, 60, 44));
    button.setTitle("发表", ui::ControlStateNormal);
    button.setEnabled(false);
    // No disabled title exists, so the normal title is the one on show. Changing it has to update
    // the label without any state change.
    button.setTitle("回复", ui::ControlStateNormal);
    EXPECT_EQ(button.newTitleLabel()->text(), "回复");
}

TEST_F(KXFadeColorButtonTest, AfterLayoutOnlyTheOutlinedLabelShowsTheTitleWhereThePlainOneWouldBe)
{
    KXFadeColorButton button(ui::Rect(0, 0, 80, 44));
    button.setTitleColor(QColor(Qt::red), ui::ControlStateNormal);
    button.setTitle("提交", ui::ControlStateNormal);
    button.layoutIfNeeded();
    EXPECT_EQ(button.titleLabel()->superview(), nullptr) << "the platform label leaves the button";
    EXPECT_EQ(button.newTitleLabel()->superview(), &button);
    // The plain label is out of the view tree but still has a frame, and the outlined label has to
    // match it.
    EXPECT_EQ(button.newTitleLabel()->frame(), button.titleLabel()->frame());
    EXPECT_FALSE(button.newTitleLabel()->frame().isEmpty());

    button.setTitle("提交一下", ui::ControlStateNormal);
    button.layoutIfNeeded();
    EXPECT_EQ(button.newTitleLabel()->frame(), button.titleLabel()->frame()) << "the label follows a new title";

    const QImage shot = ui::test::render(&button, 2);
    const ui::Rect title = button.newTitleLabel()->frame();
    // The picture is rendered at 2 pixels per point, so frame edges are doubled: a title from y 12
    // to 32 would be scanned over rows 24 to 63. Each pixel that is strongly red and low in green
    // adds one.
    int red = 0;
    for (int y = int(title.y() * 2); y < int(title.maxY() * 2); ++y)
        for (int x = int(title.x() * 2); x < int(title.maxX() * 2); ++x)
            red += shot.pixelColor(x, y).red() > 150 && shot.pixelColor(x, y).green() < 90;
    EXPECT_GT(red, 20) << "the title is drawn once, in red";
}

TEST_F(KXFadeColorButtonTest, ColourKeysGivenThroughThePlainButtonStillShow)
{
    KXFadeColorButton button(ui::Rect(0, 0, 60, 44));
    button.setTitle("编辑", ui::ControlStateNormal);
    // The key is given through the kxconfig helper, not setTitleColor, and must still reach the
    // outlined label after layout.
    kxconfig::setConfigNText(&button, "T8");
    button.layoutIfNeeded();
    EXPECT_EQ(lookOf(button).text, KXAppEngine::colorForColorKey("T8"));
}
