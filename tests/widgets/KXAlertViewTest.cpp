#include "DelegateWindowFixture.h"

#include "widgets/KXAlertView.h"
#include "core/KXLineView.h"
#include "widgets/KXTextField.h"

#include "core/kxconfig.h"

#include "ui/controls/Button.h"
#include "ui/testing/EventLoop.h"
#include "ui/testing/TouchInput.h"
#include "ui/text/Label.h"

namespace {

class KXAlertViewTest : public DelegateWindowFixture {
protected:
    // Shown and laid out; kept by the window between showings.
    KXAlertView *shown(KXAlertView *alert)
    {
        alert->setOwner(window);
        alert->show();
        window->layoutIfNeeded();
        return alert;
    }
    // A frame in the alert's own coordinates.
    static ui::Rect inAlert(KXAlertView *alert, ui::View *view) { return view->convertRectToView(view->bounds(), alert); }
};

::testing::AssertionResult sameRect(const ui::Rect &actual, const ui::Rect &expected)
{
    const auto close = [](double a, double b) { return std::abs(a - b) < 0.01; };
    if (close(actual.x(), expected.x()) && close(actual.y(), expected.y()) && close(actual.width(), expected.width())
        && close(actual.height(), expected.height()))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << actual.x() << ", " << actual.y() << ", " << actual.width() << ", "
                                         << actual.height() << ") instead of (" << expected.x() << ", "
                                         << expected.y() << ", " << expected.width() << ", " << expected.height()
                                         << ")";
}

KXAlertView::Action noteTap(int *taps)
{
    return [taps](KXAlertView *, ui::Button *) { ++*taps; };
}

} // namespace

TEST_F(KXAlertViewTest, TheAlertIsLaidOutByItsPartsAsTheTableSays)
{
    const struct {
        const char *desc;
        QString title, message;
        int fields;
        QStringList buttons;
        std::function<void(KXAlertView *)> check;
    } cases[] = {
        {"title and two buttons", "删除这条评论？", {}, 0, {"取消", "确定"},
         [](KXAlertView *a) {
             const double title = a->titleLabel()->frame().height();
             EXPECT_GT(title, 15);
             EXPECT_NEAR(a->titleLabel()->frame().y(), 20, 0.01);
             EXPECT_NEAR(a->frame().height(), 20 + title + 20 + 0.5 + 44, 0.01);
             EXPECT_NEAR(a->frame().width(), 270, 0.01);
             EXPECT_TRUE(sameRect(inAlert(a, a->buttons()[0]), ui::Rect(0, 20 + title + 20 + 0.5, 134.75, 44)));
             EXPECT_TRUE(sameRect(inAlert(a, a->buttons()[1]), ui::Rect(135.25, 20 + title + 20 + 0.5, 134.75, 44)));
             EXPECT_TRUE(sameRect(inAlert(a, a->lines()[0]), ui::Rect(0, 20 + title + 20, 270, 0.5))) << "across the top";
             EXPECT_TRUE(sameRect(inAlert(a, a->lines()[1]), ui::Rect(134.75, 20 + title + 20 + 0.5, 0.5, 44))) << "between";
         }},
        {"one button spans the width", "提示", {}, 0, {"知道了"},
         [](KXAlertView *a) {
             const double top = a->bottomView()->frame().y();
             EXPECT_TRUE(sameRect(inAlert(a, a->lines()[0]), ui::Rect(0, top, 270, 0.5)));
             EXPECT_TRUE(sameRect(inAlert(a, a->buttons()[0]), ui::Rect(0, top + 0.5, 270, 44)));
         }},
        {"three buttons are stacked rows", "播放视频", {}, 0, {"仅此一次", "总是允许", "取消"},
         [](KXAlertView *a) {
             const double top = a->bottomView()->frame().y();
             for (int i = 0; i < 3; ++i) {
                 EXPECT_TRUE(sameRect(inAlert(a, a->lines()[i]), ui::Rect(0, top + i * 44.5, 270, 0.5))) << i;
                 EXPECT_TRUE(sameRect(inAlert(a, a->buttons()[i]), ui::Rect(0, top + i * 44.5 + 0.5, 270, 44))) << i;
             }
             EXPECT_NEAR(a->frame().height(), top + 3 * 44.5, 0.01);
         }},
        {"a message alone starts 20 below the top", {}, "网络不给力", 0, {"好"},
         [](KXAlertView *a) {
             EXPECT_EQ(a->titleLabel(), nullptr);
             EXPECT_NEAR(a->messageLabel()->frame().y(), 20, 0.01);
             EXPECT_EQ(a->messageLabel()->frame().x(), 16);
             EXPECT_EQ(a->messageLabel()->frame().width(), 270 - 32);
         }},
        {"title, message and two fields", "修改密码", "请输入新密码", 2, {"取消", "确定"},
         [](KXAlertView *a) {
             const ui::Rect message = a->messageLabel()->frame();
             EXPECT_NEAR(message.y(), a->titleLabel()->frame().maxY() + 15, 0.01);
             const ui::Rect first = a->textFields()[0]->frame(), second = a->textFields()[1]->frame();
             EXPECT_NEAR(first.y(), message.maxY() + 15, 0.01);
             EXPECT_NEAR(first.height(), 30, 0.01);
             EXPECT_NEAR(second.y(), first.maxY() + 0.5, 0.01) << "stacked fields share a border";
             EXPECT_NEAR(a->topView()->frame().height(), second.maxY() + 20, 0.01);
         }},
    };
    for (const auto &c : cases) {
        auto *alert = KXAlertView::alertTitle(c.title, c.message);
        for (int i = 0; i < c.fields; ++i)
            alert->addTextFiled({});
        for (const QString &title : c.buttons)
            alert->addButton(title, {});
        shown(alert);
        SCOPED_TRACE(c.desc);
        c.check(alert);
        EXPECT_NEAR(alert->frame().center().x, alert->coverView()->bounds().center().x, 0.01);
        EXPECT_NEAR(alert->frame().center().y, alert->coverView()->bounds().center().y, 0.01);
        alert->dismiss();
    }
}

TEST_F(KXAlertViewTest, ButtonsWithoutAnActionDismissThoseWithOneLeaveItToTheAction)
{
    int confirmed = 0;
    KXAlertView *alert = KXAlertView::alertTitle("退出登录？", {});
    alert->addButton("取消", {});
    alert->addButton("确定", noteTap(&confirmed));
    shown(alert);

    ui::test::tap(alert->coverView(), ui::Point(10, 10));
    EXPECT_NE(alert->coverView(), nullptr) << "a tap on the cover leaves it up";
    ui::test::tap(alert->buttons()[1]);
    ui::test::tap(alert->buttons()[1]);
    EXPECT_EQ(confirmed, 2);
    EXPECT_NE(alert->coverView(), nullptr) << "the action did not dismiss it";
    ui::test::tap(alert->buttons()[0]);
    EXPECT_EQ(alert->coverView(), nullptr);

    // An action that begins with a dismissal, as the callers' do.
    KXAlertView *second = KXAlertView::alertTitle("删除？", {});
    second->addButton("删除", [&](KXAlertView *a, ui::Button *button) {
        EXPECT_EQ(button, a->buttons()[0]);
        a->dismiss();
        ++confirmed;
    });
    shown(second);
    ui::test::tap(second->buttons()[0]);
    EXPECT_EQ(confirmed, 3);
    EXPECT_EQ(second->coverView(), nullptr);
}

TEST_F(KXAlertViewTest, TheFirstFieldTakesTheKeyboardAndTheAlertRisesByHalfItsHeight)
{
    KXAlertView *alert = KXAlertView::alertTitle("绑定账号", {});
    alert->addTextFiled([](KXTextField *f) { f->setPlaceholder("账号"); });
    alert->addTextFiled([](KXTextField *f) { f->setPlaceholder("密码"); });
    alert->addButton("取消", {});
    shown(alert);
    EXPECT_TRUE(alert->textFields()[0]->isFirstResponder());
    ASSERT_TRUE(ui::test::runUntil([] { return ui::Keyboard::shared().isVisible(); }));
    window->layoutIfNeeded();
    const ui::Point middle = alert->coverView()->bounds().center();
    EXPECT_NEAR(alert->frame().center().y, middle.y - ui::Keyboard::Height / 2, 0.01);
    EXPECT_NEAR(alert->frame().center().x, middle.x, 0.01);

    alert->textFields()[0]->resignFirstResponder();
    ASSERT_TRUE(ui::test::runUntil([] { return !ui::Keyboard::shared().isVisible(); }));
    window->layoutIfNeeded();
    EXPECT_NEAR(alert->frame().center().y, middle.y, 0.01) << "back in the middle";
    EXPECT_NEAR(alert->frame().width(), 270, 0.01);
    alert->dismiss();
}

TEST_F(KXAlertViewTest, RemovingTheTitleTakesItsSpacingAlong)
{
    KXAlertView *alert = KXAlertView::alertTitle("标题", {});
    alert->addButton("好", {});
    shown(alert);
    ASSERT_GT(alert->topView()->frame().height(), 40);
    alert->setTitle({});
    window->layoutIfNeeded();
    EXPECT_EQ(alert->titleLabel(), nullptr);
    EXPECT_NEAR(alert->topView()->frame().height(), 0, 0.01);
    EXPECT_NEAR(alert->frame().height(), 44.5, 0.01);
    alert->dismiss();
}

TEST_F(KXAlertViewTest, ThePartsLookAsTheAlertsOfTheApplicationDo)
{
    KXAlertView *alert = KXAlertView::alertTitle("标题", "内容");
    alert->addTextFiled({});
    alert->addButton("确定", {});
    shown(alert);
    EXPECT_NEAR(alert->cornerRadius(), 14, 0.01);
    EXPECT_FALSE(alert->allowTapDismiss());
    EXPECT_TRUE(alert->titleLabel()->font().bold());
    EXPECT_FALSE(alert->messageLabel()->font().bold());
    EXPECT_EQ(alert->titleLabel()->textAlignment(), ui::TextAlignment::Center);
    EXPECT_EQ(kxconfig::configNText(alert->buttons()[0]), "T5");
    EXPECT_EQ(kxconfig::configBackground(alert->lines()[0]), "L2");
    EXPECT_EQ(alert->textFields()[0]->textEdge(), ui::EdgeInsets(0, 4, 0, 4));
    alert->dismiss();
}
