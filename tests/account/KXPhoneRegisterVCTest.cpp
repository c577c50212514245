/*
 * Drives the phone-binding screen through its public controls and checks what the user sees and
 * what the server gets. A test opens the screen in a navigation controller, types a phone, asks
 * for a code, then binds with the code the server made. Results are read from toasts, button
 * titles, the count-down, and the requests the server recorded. Tests that expect a request call
 * logInSample() first, because a logged-out screen stops with a toast.
 */
#include "PeripheryScreenFixture.h"

#include "account/KXAccountRequests.h"
#include "account/KXPhoneRegisterVC.h"

#include "core/BZInteractiveNavigationController.h"
#include "network/KXResponse.h"

#include "foundation/ClassRegistry.h"
#include "ui/controllers/NavigationItem.h"
#include "ui/testing/ViewFinder.h"

namespace {

// Eleven digits starting with 1, the shape the screen accepts as a phone number.
const QString kPhoneRegisterTestPhone = QStringLiteral("13900000007");

class KXPhoneRegisterVCTest : public accounttest::PeripheryScreenFixture {
protected:
    KXPhoneRegisterVC *open(bool skippable = false)
    {
        auto *screen = new KXPhoneRegisterVC();
        // The flag is set before presenting, so the bar buttons are already settled when a test
        // reads them.
        screen->setIsSikpRegister(skippable);
        EXPECT_TRUE(present(new BZInteractiveNavigationController(screen)));
        return screen;
    }
    // Needs a logged-in user. A failed ASSERT leaves just this helper, so the calling test still
    // runs on after it.
    void askCode(KXPhoneRegisterVC *screen)
    {
        type(screen->phoneNumber(), kPhoneRegisterTestPhone);
        screen->authButtonClick();
        ASSERT_TRUE(toastShows(ui::Toast::Kind::Info, "验证码已发送，请查收"));
    }
};

} // namespace

TEST_F(KXPhoneRegisterVCTest, MadeByItsNameItLoadsWithAPausedTimerAndRoundedButtons)
{
    std::unique_ptr<ui::ViewController> byName = fnd::ClassRegistry::create<ui::ViewController>("KXPhoneRegisterVC");
    auto *screen = dynamic_cast<KXPhoneRegisterVC *>(byName.get());
    ASSERT_NE(screen, nullptr);
    // Loads the view without presenting it, so the timer and the buttons can be read. byName owns
    // the screen for the whole test.
    screen->loadViewIfNeeded();
    EXPECT_EQ(screen->title(), "绑定手机");
    ASSERT_NE(screen->authCodeTimer(), nullptr);
    EXPECT_TRUE(screen->authCodeTimer()->isValid()) << "made at once";
    EXPECT_FALSE(screen->authCodeTimer()->isActive()) << "and paused";
    EXPECT_EQ(screen->authCodeTimer()->interval(), 1000);
    EXPECT_DOUBLE_EQ(screen->authCodeGetButton()->cornerRadius(), 5);
    EXPECT_DOUBLE_EQ(screen->boundButton()->cornerRadius(), 5);
    EXPECT_TRUE(screen->phoneNumBg()->image().isStretchable());
    EXPECT_TRUE(screen->authCodeBg()->image().isStretchable());
    EXPECT_EQ(screen->countDownTime(), 0);
}

TEST_F(KXPhoneRegisterVCTest, AsAnOptionalStepItOffersASkipAndNoWayBack)
{
    KXPhoneRegisterVC *plain = open(false);
    EXPECT_TRUE(plain->navigationItem()->rightBarButtonItems().empty());
    plain->dismiss();
    // Dismissal ends later in the event loop, so the first screen must be gone before the second
    // one opens.
    ASSERT_TRUE(ui::test::runUntil([&] { return dismissed(); }));

    KXPhoneRegisterVC *screen = open(true);
    const ui::BarButtonItems right = screen->navigationItem()->rightBarButtonItems();
    ASSERT_FALSE(right.empty());
    auto *skip = ui::test::findViewOfType<ui::Button>(right.back()->customView());
    ASSERT_NE(skip, nullptr);
    EXPECT_EQ(skip->title(ui::ControlStateNormal), "跳过");
    const ui::BarButtonItems left = screen->navigationItem()->leftBarButtonItems();
    ASSERT_FALSE(left.empty());
    auto *empty = ui::test::findViewOfType<ui::Button>(left.back()->customView());
    ASSERT_NE(empty, nullptr) << "an empty button stands where the back button would";
    EXPECT_TRUE(empty->title(ui::ControlStateNormal).isEmpty());
    EXPECT_TRUE(empty->image(ui::ControlStateNormal).isNull());

    skip->sendActionsForControlEvents(ui::TouchUpInside);
    EXPECT_TRUE(ui::test::runUntil([&] { return dismissed(); }));
}

TEST_F(KXPhoneRegisterVCTest, AnInvalidPhoneIsToldAndSendsNothing)
{
    logInSample();
    KXPhoneRegisterVC *screen = open();
    // Each entry breaks one rule: nothing typed, ten digits, a first digit other than 1, and a
    // letter among eleven characters.
    for (const char *phone : {"", "1390000000", "23900000007", "139000000a7"}) {
        screen->phoneNumber()->setText(phone);
        // The expected text is the same in each round, so an old toast left up would let the next
        // case pass by mistake.
        ui::Toast::dismiss();
        screen->authButtonClick();
        EXPECT_TRUE(toastShows(ui::Toast::Kind::Info, "请输入有效手机号")) << phone;
    }
    // Gives a wrongly sent request time to reach the server before its absence is checked.
    ui::test::runFor(50);
    EXPECT_TRUE(server().requestsFor("user.getbindphonecode").isEmpty());
}

TEST_F(KXPhoneRegisterVCTest, AValidPhoneGetsACodeAndTheButtonCountsDownToSendAgain)
{
    logInSample();
    KXPhoneRegisterVC *screen = open();
    askCode(screen);
    const QList<QJsonObject> sent = server().requestsFor("user.getbindphonecode");
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent.first().value("params").toObject().value("phone").toString(), kPhoneRegisterTestPhone);
    EXPECT_FALSE(lastCode(kPhoneRegisterTestPhone).isEmpty());

    // The resumed timer ticks at once.
    ui::Button *button = screen->authCodeGetButton();
    // The first tick takes the count from 60 to 59, without a full second's wait.
    ASSERT_TRUE(ui::test::runUntil([&] { return screen->countDownTime() == 59; }));
    EXPECT_EQ(button->title(ui::ControlStateNormal), "重发验证码(59)");
    screen->authButtonClick();
    ui::test::runFor(50);
    EXPECT_EQ(server().requestsFor("user.getbindphonecode").size(), 1) << "a tap during the count-down is ignored";

    // Each call takes one second off, which spares a real minute. From 59 the loop makes 58 calls
    // and stops at 1, with titles running from 58 down to 1.
    while (screen->countDownTime() > 1) {
        const int before = screen->countDownTime();
        screen->syncAuthButton();
        ASSERT_EQ(button->title(ui::ControlStateNormal), QString("重发验证码(%1)").arg(before - 1));
    }
    // The step from 1 to 0 stands apart because the title returns to its plain form instead of
    // showing a zero.
    screen->syncAuthButton();
    EXPECT_EQ(screen->countDownTime(), 0);
    EXPECT_EQ(button->title(ui::ControlStateNormal), "发送验证码");
    EXPECT_TRUE(screen->authCodeTimer()->isValid());
    EXPECT_FALSE(screen->authCodeTimer()->isActive()) << "paused again, ready for the next count-down";
}

TEST_F(KXPhoneRegisterVCTest, TheBindButtonBindsThePhoneWithItsCode)
{
    logInSample();
    KXPhoneRegisterVC *screen = open();
    askCode(screen);
    const QString code = lastCode(kPhoneRegisterTestPhone);
    ASSERT_EQ(code.size(), 6);

    // Five digits fail the screen's own check, so this try stops before the server.
    type(screen->authCode(), "12345");
    screen->boundButtonClick();
    EXPECT_TRUE(toastShows(ui::Toast::Kind::Info, "请输入有效验证码"));
    // The wrong code must have six digits to pass the local check, and must differ from the real
    // one, which could itself be 000000.
    screen->authCode()->setText(code == "000000" ? "111111" : "000000");
    screen->boundButtonClick();
    EXPECT_TRUE(toastShows(ui::Toast::Kind::Error, "验证码错误")) << "the server's refusal";
    EXPECT_FALSE(dismissed());

    // The screen goes with the success, taking its toast down: the toast
    // stays its minimum time, as on the phone.
    ui::Toast::setMinimumDisplayTime(1.5);
    screen->authCode()->setText(code);
    screen->boundButtonClick();
    ASSERT_TRUE(toastShows(ui::Toast::Kind::Success, "绑定成功"));
    const QList<QJsonObject> sent = server().requestsFor("user.bindphone");
    // Two, for the refused code and the right one; the five-digit try was not sent.
    ASSERT_EQ(sent.size(), 2);
    const QJsonObject params = sent.last().value("params").toObject();
    EXPECT_EQ(params.value("phone").toString(), kPhoneRegisterTestPhone);
    EXPECT_EQ(params.value("code").toString(), code);
    EXPECT_EQ(KXUser::me()->phone, kPhoneRegisterTestPhone);
    EXPECT_TRUE(ui::test::runUntil([&] { return dismissed(); }));
}

TEST_F(KXPhoneRegisterVCTest, ThePicturesShowTheFramedRowsAndRoundedButtons)
{
    forEachLook<KXPhoneRegisterVC>("KXPhoneRegisterVC", [] { return new KXPhoneRegisterVC(); },
                                   [this](KXPhoneRegisterVC *screen, const QImage &image, bool night) {
        // The stretched frame's middle is its fill: white by day, dark grey at night.
        ui::ImageView *row = screen->phoneNumBg();
        const QColor fill = night ? QColor("#2a2b30") : QColor("#ffffff");
        EXPECT_TRUE(near(colorAt(image, row, {row->bounds().width() - 8, row->bounds().height() / 2}),
                         onScreen(fill, night)))
            << "phone row";
        ui::Button *bind = screen->boundButton();
        // Half way down the left side the edge is straight, so a point 6 in lies on the fill. The
        // next check takes (0.5, 0.5): from the corner arc's centre at (5, 5) that is about 6.4
        // away, beyond the radius of 5, so the background shows there.
        EXPECT_TRUE(near(colorAt(image, bind, {6, bind->bounds().height() / 2}), keyOnScreen("BT1_normal", night), 12))
            << "bind button";
        EXPECT_FALSE(near(colorAt(image, bind, {0.5, 0.5}), keyOnScreen("BT1_normal", night), 12))
            << "its corner is rounded off";
    });
}

TEST_F(KXPhoneRegisterVCTest, LoggedOutNeitherACodeNorABindingIsAsked)
{
    ASSERT_FALSE(KXUser::isLogin());
    KXPhoneRegisterVC *screen = open();
    type(screen->phoneNumber(), kPhoneRegisterTestPhone);
    screen->authButtonClick();
    EXPECT_TRUE(toastShows(ui::Toast::Kind::Info, "请先登录"));
    EXPECT_EQ(screen->countDownTime(), 0) << "no count-down";
    // Both taps raise the same text, so the first toast has to go before the second is looked for.
    ui::Toast::dismiss();
    type(screen->authCode(), "123456");
    screen->boundButtonClick();
    EXPECT_TRUE(toastShows(ui::Toast::Kind::Info, "请先登录"));
    ui::test::runFor(50);
    EXPECT_TRUE(server().requests().isEmpty());
    // The handle is -1 while no request is running.
    EXPECT_EQ(screen->requestHandle(), -1);
}
