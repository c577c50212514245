/*
 * Walks the forgotten-password screens against the fixture's server, from a chooser to either mail
 * recovery or phone verification. Except for the picture test, a test makes one screen the root of
 * a navigation controller through open(), calls the screen's handlers, and waits on the depth of
 * the navigation stack before it casts the top controller. The mail path ends in an alert or an
 * error toast with no request recorded. The phone path runs on through the code and the new
 * password to a login.
 */
#include "PeripheryScreenFixture.h"

#include "account/KXAccountRequests.h"
#include "account/KXForgetPassMainVC.h"
#include "account/KXForgetPassPhone.h"
#include "account/KXForgetPassVC.h"
#include "account/KXForgetPhoneUpdate.h"

#include "core/BZInteractiveNavigationController.h"
#include "network/KXResponse.h"

#include "foundation/ClassRegistry.h"
#include "ui/overlays/AlertView.h"

namespace {

class KXForgetPassVCTest : public accounttest::PeripheryScreenFixture {
protected:
    // The new screen is the root, so the stack starts at one and a pushed screen makes it two. A
    // failed presentation is recorded but does not stop the test, and the screen is still
    // returned.
    template <class Screen>
    Screen *open()
    {
        auto *screen = new Screen();
        m_navigation = new BZInteractiveNavigationController(screen);
        EXPECT_TRUE(present(m_navigation));
        return screen;
    }
    // Dismisses without animation, then runs the event loop until no alert is left, because the
    // mail test counts visible alerts after each address and a leftover would be counted with the
    // next one.
    static void closeAlerts()
    {
        for (ui::AlertView *alert : ui::AlertView::visibleAlerts())
            alert->dismissWithClickedButtonIndex(0, false);
        ui::test::runUntil([] { return ui::AlertView::visibleAlerts().empty(); });
    }

    // Null until open() sets it, and replaced by each further call.
    BZInteractiveNavigationController *m_navigation = nullptr;
};

} // namespace

TEST_F(KXForgetPassVCTest, TheChooserOpensTheMailRecoveryOrThePhoneVerificationForAForgottenPassword)
{
    // Both screens must also be creatable from their class name as a string, not just through
    // their constructors.
    for (const char *name : {"KXForgetPassMainVC", "KXForgetPassVC"})
        EXPECT_NE(fnd::ClassRegistry::create<ui::ViewController>(name), nullptr) << name;

    auto *chooser = open<KXForgetPassMainVC>();
    EXPECT_EQ(chooser->title(), "找回密码");
    for (ui::Button *button : {chooser->mailBtn(), chooser->phoneBtn()}) {
        EXPECT_DOUBLE_EQ(button->cornerRadius(), 2);
        EXPECT_DOUBLE_EQ(button->borderWidth(), 1);
    }

    chooser->mailFunc();
    // Asserted rather than expected, so the cast below never looks at the chooser when the push
    // has not happened.
    ASSERT_TRUE(ui::test::runUntil([&] { return m_navigation->viewControllers().size() == 2; }));
    auto *mail = dynamic_cast<KXForgetPassVC *>(m_navigation->topViewController());
    ASSERT_NE(mail, nullptr);
    EXPECT_EQ(mail->title(), "忘记密码");
    EXPECT_EQ(mail->getHandl(), -1);
    // The stack must be back at one before the phone choice. With the mail screen still on it, the
    // next wait for two would succeed at once and the cast would meet the wrong screen.
    m_navigation->popViewControllerAnimated(false);
    ASSERT_TRUE(ui::test::runUntil([&] { return m_navigation->viewControllers().size() == 1; }));

    chooser->phoneFunc();
    ASSERT_TRUE(ui::test::runUntil([&] { return m_navigation->viewControllers().size() == 2; }));
    auto *phone = dynamic_cast<KXForgetPassPhone *>(m_navigation->topViewController());
    ASSERT_NE(phone, nullptr);
    // The mail and phone screens share the same title, so the class and this type are what tell
    // them apart.
    EXPECT_EQ(phone->type(), KXPhoneVerifyTypeForgetPassword);
    EXPECT_EQ(phone->title(), "忘记密码");
}

TEST_F(KXForgetPassVCTest, AnAddressBreakingTheMailRuleBringsUpThePlainAlert)
{
    auto *screen = open<KXForgetPassVC>();
    // The endings mark out the accepted length: "c" with one letter and "games" with five fail,
    // while "cn", "com" and "info" pass. A missing ending, an empty name and a space in the name
    // fail too.
    const struct {
        const char *address;
        bool passes;
    } cases[] = {
        {"player@example", false},          {"player@example.games", false}, {"player@example.c", false},
        {"@example.com", false},            {"play er@example.com", false},  {"player@example.com", true},
        {"a.b_c%d+e-f@mail.example.cn", true}, {"player@example.info", true},
    };
    for (const auto &c : cases) {
        screen->textField()->setText(c.address);
        // Clears the error toast of the previous passing address, which would otherwise satisfy
        // the check for the next one.
        ui::Toast::dismiss();
        screen->onDone();
        const std::vector<ui::AlertView *> alerts = ui::AlertView::visibleAlerts();
        if (c.passes) {
            EXPECT_TRUE(alerts.empty()) << c.address;
            EXPECT_TRUE(toastShows(ui::Toast::Kind::Error, "请求失败，请稍后重试")) << c.address;
        } else {
            // Must stop here on a wrong count, since front() on an empty vector is undefined.
            ASSERT_EQ(alerts.size(), 1u) << c.address;
            EXPECT_TRUE(alerts.front()->title().isEmpty());
            EXPECT_EQ(alerts.front()->message(), "邮箱格式不正确");
            ASSERT_EQ(alerts.front()->numberOfButtons(), 1);
            EXPECT_EQ(alerts.front()->buttonTitle(0), "返回");
            EXPECT_EQ(ui::Toast::kind(), ui::Toast::Kind::None) << "no spinner for a bad address";
        }
        closeAlerts();
    }
    // Gives a request that was sent late time to arrive before the list is checked for being
    // empty.
    ui::test::runFor(50);
    EXPECT_TRUE(server().requests().isEmpty()) << "no recovery request exists to send";
    EXPECT_EQ(screen->getHandl(), -1);
}

TEST_F(KXForgetPassVCTest, TheReturnKeySubmitsAndAValidAddressClosesTheKeyboard)
{
    auto *screen = open<KXForgetPassVC>();
    // The field needs focus first, or finding it without focus afterwards would prove nothing.
    ASSERT_TRUE(screen->textField()->becomeFirstResponder());
    type(screen->textField(), "player@example.com");
    // The key goes to the inner editor, so the submit comes from the key press and not from a
    // direct call to onDone().
    QTest::keyClick(screen->textField()->editor(), Qt::Key_Return);
    EXPECT_TRUE(toastShows(ui::Toast::Kind::Error, "请求失败，请稍后重试"));
    EXPECT_FALSE(screen->textField()->isFirstResponder());

    // Submitting took the focus away, so it is set again for onTap() to remove.
    ASSERT_TRUE(screen->textField()->becomeFirstResponder());
    screen->onTap();
    EXPECT_FALSE(screen->textField()->isFirstResponder());
}

TEST_F(KXForgetPassVCTest, ThePicturesShowTheChoicesAndTheAddressField)
{
    forEachLook<KXForgetPassMainVC>("KXForgetPassMainVC", [] { return new KXForgetPassMainVC(); },
                                    [this](KXForgetPassMainVC *screen, const QImage &image, bool night) {
        for (ui::Button *button : {screen->mailBtn(), screen->phoneBtn()}) {
            EXPECT_TRUE(near(colorAt(image, button, {6, button->bounds().height() / 2}), keyOnScreen("B2", night)))
                << "choice fill";
            // The border is 1 wide, so a height of 0.5 samples its middle. The fill above is
            // sampled 6 in from the left edge, clear of that border.
            EXPECT_TRUE(near(colorAt(image, button, {button->bounds().width() / 2, 0.5}), keyOnScreen("L2", night), 12))
                << "choice border";
        }
    });
    forEachLook<KXForgetPassVC>("KXForgetPassVC", [] { return new KXForgetPassVC(); },
                                [this](KXForgetPassVC *screen, const QImage &image, bool night) {
        ui::TextField *field = screen->textField();
        EXPECT_TRUE(near(colorAt(image, field, {field->bounds().width() - 5, 5}), keyOnScreen("B2", night)))
            << "address field";
        ui::Button *done = screen->doneButton();
        EXPECT_TRUE(near(colorAt(image, done, {4, done->bounds().height() / 2}), keyOnScreen("BT1_normal", night), 12))
            << "done button";
    });
}

TEST_F(KXForgetPassVCTest, ThePhoneChoiceRecoversThePasswordThroughTheCodeAndTheNewPassword)
{
    auto *chooser = open<KXForgetPassMainVC>();
    chooser->phoneFunc();
    ASSERT_TRUE(ui::test::runUntil([&] { return m_navigation->viewControllers().size() == 2; }));
    auto *phone = dynamic_cast<KXForgetPassPhone *>(m_navigation->topViewController());
    ASSERT_NE(phone, nullptr);
    const QString sample = QStringLiteral("13800000001");
    type(phone->phoneTerxt(), sample);
    phone->sendRequest();
    ASSERT_TRUE(toastShows(ui::Toast::Kind::Success, "验证码已发送,请注意查收"));
    ASSERT_NE(phone->countdownTimer(), nullptr);
    // Stops the countdown for the rest of the test. The timer is checked for null first because it
    // is used through the pointer.
    phone->countdownTimer()->pause();
    ASSERT_EQ(server().requestsFor("user.findmypsw").size(), 1) << "mode 0 asks for a recovery code";
    // The code can be read only after sendRequest() has made the server issue one.
    type(phone->identifyMsgText(), lastCode(sample));
    phone->nextPage();

    // Three screens are the chooser, the phone screen and the new-password screen.
    ASSERT_TRUE(ui::test::runUntil([&] { return m_navigation->viewControllers().size() == 3; }, 10000));
    auto *update = dynamic_cast<KXForgetPhoneUpdate *>(m_navigation->topViewController());
    ASSERT_NE(update, nullptr);
    EXPECT_EQ(update->mobilePhone(), sample);
    type(update->firstTextField(), "recover7");
    type(update->endTextField(), "recover7");
    update->confirmFunc();
    ASSERT_EQ(waitForRequests("user.resetpswbycode").size(), 1);
    // The screen is compared by address only and not used again, so it may already be destroyed
    // when the wait ends.
    ASSERT_TRUE(ui::test::runUntil([&] { return m_navigation->topViewController() != update; }, 10000))
        << "the new-password screen goes once the password is reset";

    // The failure callback is empty, so a refused login leaves the flag false and the wait runs
    // out after 5000.
    bool loggedIn = false;
    KXAccountRequests::userLoginWithName(
        QStringLiteral("sample"), QStringLiteral("recover7"), [&](const KXResponse &, int) { loggedIn = true; }, {});
    EXPECT_TRUE(ui::test::runUntil([&] { return loggedIn; }, 5000)) << "the new password logs in";
}
