#include "widgets/StateButton.h"

#include "core/kxstring.h"

#include "ui/HostWindow.h"
#include "ui/Window.h"
#include "ui/controls/ImageView.h"
#include "ui/testing/TouchInput.h"
#include "ui/text/Label.h"

#include <gtest/gtest.h>

#include <vector>

TEST(StateButtonTest, TapsToggleAndTellTheBlock)
{
    ui::HostWindow host;
    ui::Window window;
    window.makeKeyAndVisible();
    auto *button = new StateButton(ui::Rect(10, 10, 100, 40));
    window.addSubview(button);
    std::vector<quint64> told;
    button->setBehavourInState([&](quint64 state, StateButton *sender) {
        EXPECT_EQ(sender, button);
        told.push_back(state);
    });

    ui::test::tap(button);
    ui::test::tap(button);
    button->changeStateOutSide(2);
    ui::test::tap(button);
    button->setButtonState(1);
    EXPECT_EQ(told, (std::vector<quint64>{1, 0, 2, 0})) << "2 goes to 0; setButtonState tells nobody";
    EXPECT_EQ(button->buttonState(), 1u);
    ui::test::tap(button);
    EXPECT_EQ(button->buttonState(), 0u);
}

TEST(StateButtonTest, TheIndicatorScalesWithTheScreenAndFollowsTheTitle)
{
    for (const double width : {375.0, 320.0}) {
        ui::HostWindow host({width, 667});
        StateButton button(ui::Rect(0, 0, 100, 40));
        const double s = width / 375;
        const ui::Rect f = button.btnImage()->frame();
        EXPECT_EQ(f.x(), 83) << width;
        EXPECT_DOUBLE_EQ(f.y(), 17 * s) << width;
        EXPECT_DOUBLE_EQ(f.width(), 12 * s) << width;
        EXPECT_DOUBLE_EQ(f.height(), 7 * s) << width;
    }

    ui::HostWindow host;
    StateButton button(ui::Rect(0, 0, 100, 40));
    button.setAutoFixTitle("排序", ui::ControlStateNormal);
    const double tw = kxstring::boundingRectWithSize("排序", {100, 40}, button.titleLabel()->font()).width();
    const double left = (100 - (tw + 3 + 12)) / 2;
    EXPECT_EQ(button.title(ui::ControlStateNormal), "排序");
    EXPECT_EQ(button.titleEdgeInsets(), ui::EdgeInsets(0, left, 0, 0));
    EXPECT_DOUBLE_EQ(button.btnImage()->frame().x(), tw + left + 3);
}
