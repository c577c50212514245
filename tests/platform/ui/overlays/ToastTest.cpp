#include "../ControlsTestSupport.h"
#include "ManualClock.h"

#include "ui/Animation.h"
#include "ui/controls/Button.h"
#include "ui/overlays/OverlayPanel.h"
#include "ui/overlays/Toast.h"
#include "ui/testing/TouchInput.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>

using namespace ui;
using overlays_test::ManualClock;

namespace {

class ToastTest : public ::testing::Test {
protected:
    ToastTest()
    {
        Animation::setCompleteImmediately(true);
        Toast::resetDefaults();
        Toast::setMinimumDisplayTime(2);
    }
    ~ToastTest() override
    {
        Toast::dismissAfter(0);
        clock.advance(60);
        Toast::resetDefaults();
        Animation::setCompleteImmediately(false);
    }

    ManualClock clock;
    controls_test::ScreenFixture screen;
};

TEST_F(ToastTest, AToastStaysItsDisplayTimeEvenWhenDismissedSooner)
{
    const QString longText(50, QChar('x')); // 0.5 s + 50 × 0.06 s
    struct Case {
        const char *desc;
        std::function<void()> showIt;
        std::optional<double> dismissAt;    // seconds after showing: dismiss()
        std::optional<double> dismissAfter; // dismissAfter(this) right after showing
        double stillUpAt;
        double goneAt;
    } cases[] = {
        {"a short success, left alone", [] { Toast::showSuccess("发表成功"); }, {}, {}, 1.99, 2.0},
        {"a short error dismissed at once", [] { Toast::showError("删除失败"); }, 0.0, {}, 1.99, 2.0},
        {"a long text stays longer", [&] { Toast::showInfo(longText); }, {}, {}, 3.49, 3.5},
        {"a long text dismissed is cut to the minimum", [&] { Toast::showInfo(longText); }, 1.0, {}, 1.99, 2.0},
        {"a later dismissal is kept", [] { Toast::showSuccess("ok"); }, {}, 3.0, 2.99, 3.0},
        {"an earlier one is not", [] { Toast::showSuccess("ok"); }, {}, 0.5, 1.99, 2.0},
    };
    for (const Case &c : cases) {
        c.showIt();
        ASSERT_TRUE(Toast::isVisible()) << c.desc;
        double at = 0;
        if (c.dismissAfter)
            Toast::dismissAfter(*c.dismissAfter);
        if (c.dismissAt) {
            clock.advance(*c.dismissAt);
            at = *c.dismissAt;
            Toast::dismiss();
        }
        clock.advance(c.stillUpAt - at);
        EXPECT_TRUE(Toast::isVisible()) << c.desc << " at " << c.stillUpAt;
        EXPECT_NE(Toast::overlay(), nullptr) << c.desc;
        clock.advance(c.goneAt - c.stillUpAt);
        EXPECT_FALSE(Toast::isVisible()) << c.desc << " at " << c.goneAt;
        EXPECT_EQ(Toast::overlay(), nullptr) << c.desc << ": the panel leaves the screen";
    }
}

TEST_F(ToastTest, TheSpinnerStaysUntilDismissedAndAToastReplacesIt)
{
    Toast::show("发布中..");
    EXPECT_EQ(Toast::kind(), Toast::Kind::Progress);
    EXPECT_EQ(Toast::status(), "发布中..");
    ASSERT_NE(Toast::panel(), nullptr);
    EXPECT_EQ(Toast::panel()->content(), OverlayPanel::Content::Spinner);
    clock.advance(600);
    EXPECT_TRUE(Toast::isVisible()) << "a spinner has no display time";

    Toast::setStatus("处理中");
    EXPECT_EQ(Toast::panel()->text(), "处理中");

    Toast::showSuccess("缓存清理成功");
    EXPECT_EQ(Toast::kind(), Toast::Kind::Success);
    EXPECT_EQ(Toast::panel()->text(), "缓存清理成功");
    clock.advance(2);
    EXPECT_FALSE(Toast::isVisible());

    Toast::show();
    Toast::dismiss();
    EXPECT_FALSE(Toast::isVisible()) << "a spinner goes as soon as it is dismissed";
    Toast::setStatus("获取数据失败");
    EXPECT_FALSE(Toast::isVisible()) << "setting a status shows nothing";
}

TEST_F(ToastTest, TheDarkStyleWithoutPicturesDrawsABlackPanelWithWhiteText)
{
    Toast::setDefaultStyle(Toast::Style::Dark);
    Toast::setCornerRadius(10);
    Toast::setInfoImage({});
    Toast::showInfo("请输入角色名");
    OverlayPanel *panel = Toast::panel();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->content(), OverlayPanel::Content::TextOnly) << "no picture: the text alone";
    EXPECT_EQ(panel->backgroundColor(), QColor(Qt::black));
    EXPECT_EQ(panel->foregroundColor(), QColor(Qt::white));
    EXPECT_EQ(panel->cornerRadius(), 10);
    const QImage shot = screen.screen();
    const Rect f = panel->frame();
    EXPECT_EQ(shot.pixelColor(int(f.x()) + 3, int(f.midY())), QColor(Qt::black)) << "the panel is drawn";
    EXPECT_NEAR(f.midX(), 375 / 2.0, 1);
    EXPECT_NEAR(f.midY(), 667 / 2.0, 1);

    Toast::showSuccess("成功");
    EXPECT_EQ(Toast::panel()->content(), OverlayPanel::Content::Image) << "the success picture is still there";
}

TEST_F(ToastTest, TouchesReachTheScreenUnlessTheMaskBlocksThem)
{
    auto *below = screen.add(new Button(Button::Type::System, Rect(0, 300, 375, 60)));
    int taps = 0;
    below->addTarget(TouchUpInside, nullptr, [&taps] { ++taps; });
    Toast::show();
    test::tap(below, Point(5, 30));
    EXPECT_EQ(taps, 1) << "without a mask";
    Toast::setDefaultMaskType(Toast::MaskType::Clear);
    test::tap(below, Point(5, 30));
    EXPECT_EQ(taps, 1) << "the mask applies to what is shown";
    Toast::setDefaultMaskType(Toast::MaskType::None);
    test::tap(below, Point(5, 30));
    EXPECT_EQ(taps, 2);
}

TEST_F(ToastTest, WithoutAWindowTheStateIsKept)
{
    screen.window->setHidden(true);
    Toast::showError("网络已断开，请连接后重试");
    EXPECT_EQ(Toast::kind(), Toast::Kind::Error);
    EXPECT_EQ(Toast::status(), "网络已断开，请连接后重试");
    EXPECT_EQ(Toast::overlay(), nullptr);
    clock.advance(2);
    EXPECT_FALSE(Toast::isVisible());
}

} // namespace
