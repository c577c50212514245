#include "../ControlsTestSupport.h"

#include "ui/Animation.h"
#include "ui/HostWindow.h"
#include "ui/Window.h"
#include "ui/controls/Button.h"
#include "ui/controls/TextField.h"
#include "ui/keyboard/Keyboard.h"
#include "ui/overlays/AlertView.h"
#include "ui/testing/EventLoop.h"
#include "ui/testing/TouchInput.h"
#include "ui/testing/ViewFinder.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPointer>
#include <QTest>

using namespace ui;

namespace {

// The callbacks an alert made, as "clicked 1", "will 1", "did 1".
struct AlertLog {
    explicit AlertLog(AlertView &alert)
    {
        alert.setClicked(nullptr, [this](AlertView &, int i) { events << QString("clicked %1").arg(i); });
        alert.setWillDismiss(nullptr, [this](AlertView &, int i) { events << QString("will %1").arg(i); });
        alert.setDidDismiss(nullptr, [this](AlertView &, int i) { events << QString("did %1").arg(i); });
    }
    QStringList events;
};

int visibleAlertWindows(HostWindow &host)
{
    int n = 0;
    for (Window *w : host.windows())
        n += !w->isHidden() && w->windowLevel() == Window::LevelAlert;
    return n;
}

class AlertViewTest : public ::testing::Test {
protected:
    AlertViewTest() { Animation::setCompleteImmediately(true); }
    ~AlertViewTest() override { Animation::setCompleteImmediately(false); }

    controls_test::ScreenFixture screen;
};

TEST_F(AlertViewTest, TappingAButtonReportsItsIndexThenTheAlertGoes)
{
    struct Case {
        const char *desc;
        QString cancel;
        QStringList others;
        QString tapped;
        int index;
    } cases[] = {
        {"the cancel button of two", "取消", {"确定"}, "取消", 0},
        {"the other button of two", "取消", {"确定"}, "确定", 1},
        {"the last of three", "拒绝", {"同意", "忽略"}, "忽略", 2},
        {"a single button without cancel", {}, {"确定"}, "确定", 0},
    };
    for (const Case &c : cases) {
        auto *alert = new AlertView("Title", "Message", c.cancel, c.others);
        AlertLog log(*alert);
        QPointer<AlertView> alive(alert);
        alert->show();
        ASSERT_TRUE(alert->isVisible()) << c.desc;
        EXPECT_EQ(visibleAlertWindows(*screen.host), 1) << c.desc;
        View *button = test::findViewWithText(alert, c.tapped);
        ASSERT_NE(button, nullptr) << c.desc;
        test::tap(button);
        const QString i = QString::number(c.index);
        EXPECT_EQ(log.events, QStringList({"clicked " + i, "will " + i, "did " + i})) << c.desc;
        EXPECT_FALSE(alert->isVisible()) << c.desc;
        EXPECT_EQ(visibleAlertWindows(*screen.host), 0) << c.desc;
        EXPECT_TRUE(AlertView::visibleAlerts().empty()) << c.desc;
        View::deleteUnclaimedViews();
        EXPECT_TRUE(alive.isNull()) << c.desc << ": a dismissed alert nobody claims goes";
    }
}

TEST_F(AlertViewTest, ButtonsAreNumberedInOrderAndPlacedAsOnThePhone)
{
    AlertView numbered("Title", {}, "取消", {"确定"});
    EXPECT_EQ(numbered.cancelButtonIndex(), 0);
    EXPECT_EQ(numbered.firstOtherButtonIndex(), 1);
    EXPECT_EQ(numbered.addButton("更多"), 2);
    EXPECT_EQ(numbered.numberOfButtons(), 3);
    EXPECT_EQ(numbered.buttonTitle(2), "更多");
    EXPECT_TRUE(numbered.buttonTitle(3).isNull());
    AlertView noCancel("Title", {}, {}, {"确定"});
    EXPECT_EQ(noCancel.cancelButtonIndex(), -1);
    EXPECT_EQ(noCancel.firstOtherButtonIndex(), 0);

    auto *pair = new AlertView("Title", "Message", "取消", {"确定"});
    pair->show();
    pair->layoutIfNeeded();
    const Rect cancel = pair->button(0)->frame(), other = pair->button(1)->frame();
    EXPECT_EQ(cancel.y(), other.y()) << "two buttons share a row";
    EXPECT_LT(cancel.x(), other.x()) << "the cancel button is on the left";
    pair->dismissWithClickedButtonIndex(0, false);

    auto *column = new AlertView("Title", "Message", "取消", {"一", "二"});
    column->show();
    column->layoutIfNeeded();
    EXPECT_LT(column->button(1)->frame().y(), column->button(2)->frame().y());
    EXPECT_LT(column->button(2)->frame().y(), column->button(0)->frame().y()) << "the cancel button comes last";
    EXPECT_EQ(column->button(0)->frame().maxY(), column->bounds().height());
    column->dismissWithClickedButtonIndex(0, false);
}

TEST_F(AlertViewTest, AnAlertWithoutButtonsIsDismissedFromCodeWithTheGivenIndex)
{
    auto *prompt = new AlertView("提示", "已复制");
    prompt->setBackgroundColor(QColor(170, 170, 170, 128));
    AlertLog log(*prompt);
    prompt->show();
    EXPECT_EQ(prompt->numberOfButtons(), 0);
    EXPECT_EQ(prompt->cancelButtonIndex(), -1);
    EXPECT_EQ(prompt->firstOtherButtonIndex(), -1);
    prompt->setOwner(screen.host.get());
    prompt->dismissWithClickedButtonIndex(0, true);
    EXPECT_EQ(log.events, QStringList({"will 0", "did 0"})) << "dismissing from code is no click";
    prompt->dismissWithClickedButtonIndex(0, true);
    EXPECT_EQ(log.events.size(), 2) << "a dismissed alert reports nothing more";
    View::deleteUnclaimedViews();
    EXPECT_EQ(prompt->superview(), nullptr) << "claimed, it stays alive out of its window";
}

TEST_F(AlertViewTest, TextEntryFieldsTakeTheKeyboardAndKeepTheTypedText)
{
    struct Installed {
        Installed() { Keyboard::install(); }
        ~Installed() { Keyboard::uninstall(); }
    } keyboard;
    struct Case {
        const char *desc;
        AlertView::Style style;
        int fields;
        bool firstSecure, secondSecure;
    } cases[] = {
        {"plain", AlertView::Style::PlainTextInput, 1, false, false},
        {"secure", AlertView::Style::SecureTextInput, 1, true, false},
        {"login and password", AlertView::Style::LoginAndPasswordInput, 2, false, true},
        {"none", AlertView::Style::Default, 0, false, false},
    };
    for (const Case &c : cases) {
        auto *alert = new AlertView("输入昵称", {}, "取消", {"确定"});
        alert->setAlertViewStyle(c.style);
        ASSERT_EQ(alert->textField(c.fields), nullptr) << c.desc;
        if (c.fields == 0) {
            EXPECT_EQ(alert->textField(0), nullptr) << c.desc;
            delete alert;
            continue;
        }
        EXPECT_EQ(alert->textField(0)->isSecureTextEntry(), c.firstSecure) << c.desc;
        if (c.fields == 2) {
            EXPECT_EQ(alert->textField(1)->isSecureTextEntry(), c.secondSecure) << c.desc;
        }
        QString typed;
        alert->setDidDismiss(nullptr, [&typed](AlertView &a, int index) {
            if (index == 1)
                typed = a.textField(0)->text();
        });
        alert->show();
        TextField *field = alert->textField(0);
        EXPECT_TRUE(field->isFirstResponder()) << c.desc;
        ASSERT_TRUE(test::runUntil([] { return Keyboard::shared().isVisible(); })) << c.desc;
        // The card keeps to what the keyboard leaves of the screen.
        const double free = screen.host->screenSize().height - Keyboard::Height;
        EXPECT_NEAR(alert->center().y, free / 2, 1) << c.desc;
        QTest::keyClicks(field->editor(), "Ann");
        test::tap(test::findViewWithText(alert, "确定"));
        EXPECT_EQ(typed, "Ann") << c.desc;
        EXPECT_FALSE(field->isFirstResponder()) << c.desc << ": the keyboard goes with the alert";
        EXPECT_TRUE(test::runUntil([] { return !Keyboard::shared().isVisible(); })) << c.desc;
        View::deleteUnclaimedViews();
    }
}

TEST_F(AlertViewTest, ANewerAlertShowsOverAnOlderOneWhichComesBackAfterwards)
{
    auto *first = new AlertView("一", {}, "好", {});
    auto *second = new AlertView("二", {}, "好", {});
    first->show();
    second->show();
    EXPECT_EQ(visibleAlertWindows(*screen.host), 1) << "one alert shows at a time";
    auto shown = [this](const QString &title) {
        return test::findViewInHost(screen.host.get(), [&](View *v) {
            return qobject_cast<AlertView *>(v) && v->accessibleText() == title && !v->window()->isHidden();
        });
    };
    EXPECT_EQ(shown("二"), second);
    EXPECT_EQ(shown("一"), nullptr);
    EXPECT_EQ(AlertView::visibleAlerts(), (std::vector<AlertView *>{first, second}));
    second->dismissWithClickedButtonIndex(0, false);
    EXPECT_EQ(visibleAlertWindows(*screen.host), 1);
    EXPECT_EQ(shown("一"), first) << "the older alert is back";
    first->dismissWithClickedButtonIndex(0, false);
    EXPECT_EQ(visibleAlertWindows(*screen.host), 0);
}

TEST_F(AlertViewTest, TheScreenBelowTakesNoTouchesWhileAnAlertIsUp)
{
    auto *below = screen.add(new Button(Button::Type::System, Rect(0, 600, 375, 60)));
    int taps = 0;
    below->addTarget(TouchUpInside, nullptr, [&taps] { ++taps; });
    auto *alert = new AlertView("Title", {}, "OK", {});
    alert->show();
    test::tap(below);
    EXPECT_EQ(taps, 0);
    alert->dismissWithClickedButtonIndex(0, false);
    test::tap(below);
    EXPECT_EQ(taps, 1);
}

} // namespace
