/*
 * Drives the phone-number screen in its four modes, from typed digits through the requests on the
 * test server to the screen that follows. The usual path is open, requestCode, typeSentCode and
 * then confirm, or onBind in bind mode; the order matters, as the code typed is read back from
 * what was last sent to that number. The count-down timer is paused once it starts and fired by
 * hand, so ticks are counted and not waited for. The second fixture starts from the real login
 * dialog and collects its result calls, to follow whole routes across several screens until the
 * user is logged in.
 */
#include "PhoneFlowFixture.h"

#include "account/KXForgetPassPhone.h"
#include "account/KXForgetPhoneUpdate.h"
#include "account/KXLoginVC.h"
#include "account/KXShareManager.h"
#include "account/KXThirdLoginVC.h"
#include "account/UserLoginView.h"

#include "core/kxconfig.h"
#include "im/KXIMManager.h"

#include "foundation/ClassRegistry.h"
#include "foundation/Timer.h"
#include "share/ShareService.h"
#include "ui/controllers/NavigationItem.h"
#include "ui/controls/Button.h"
#include "ui/testing/TouchInput.h"
#include "ui/testing/ViewFinder.h"
#include "ui/text/Label.h"

#include <functional>

namespace {

// The first number belongs to an account the test server already has, the second to none. Which
// one a test uses decides the path: with the first the register mode offers a code login, with the
// second it goes on to the completion screen.
const QString kPhoneTestSamplePhone = QStringLiteral("13800000001");
const QString kPhoneTestNewPhone = QStringLiteral("13900000077");

const QVariantMap kPhoneTestThirdInfo{{"openId", "qq-open-77"},     {"nickname", "企鹅玩家"},
                                      {"avatar", "http://127.0.0.1/a.png"}, {"thirdToken", "qq-token"},
                                      {"thirdName", "QQ"},          {"platformName", "QQ"}};

class KXForgetPassPhoneTest : public phoneflowtest::PhoneFlowFixture {
protected:
    // The social record is set before the screen is shown. Only bind mode passes true to
    // openInDialog; tests that need the real login dialog don't come through here.
    KXForgetPassPhone *open(KXPhoneVerifyType type, const QVariantMap &third = {})
    {
        auto *screen = new KXForgetPassPhone(type);
        screen->setThirdInfo(third);
        return openInDialog(screen, type == KXPhoneVerifyTypeBindPhone);
    }
    // Asks for a code for the phone and waits for the count-down to start;
    // the count-down then moves only when a test fires it.
    static void requestCode(KXForgetPassPhone *screen, const QString &phone)
    {
        type(screen->phoneTerxt(), phone);
        ui::test::tap(screen->sendIdentify());
        ASSERT_TRUE(toastShows(ui::Toast::Kind::Success, "验证码已发送,请注意查收"));
        ASSERT_NE(screen->countdownTimer(), nullptr);
        // pause stops the ticks by the clock, but fire() still works on the timer, which keeps the
        // shown seconds independent of how long a test takes.
        screen->countdownTimer()->pause();
    }
    // The card is laid out by constraints on the next pass; a tap goes where it then stands.
    void tapOnCard(ui::Button *button)
    {
        window->layoutIfNeeded();
        ui::test::tap(button);
    }
    // The last code sent to the phone, typed into the code field.
    static void typeSentCode(KXForgetPassPhone *screen, const QString &phone)
    {
        // There is no code to read until one was requested, and type adds to what the field holds,
        // so this follows requestCode and expects an empty code field.
        type(screen->identifyMsgText(), lastCode(phone));
    }
};

} // namespace

TEST_F(KXForgetPassPhoneTest, EachModeHasItsLookCodeRequestVerificationAndNextStep)
{
    // A row gives one mode's whole route: the action that asks for the code, the one that checks
    // it, the events recorded on the way and a check of where the user ends up. The checks take
    // the fixture as a parameter because their lambdas capture nothing. The number is chosen so
    // that the route is not cut short: modes 2 and 3 use the one without an account, as the other
    // would bring up the offer to log in.
    const struct {
        const char *desc;
        KXPhoneVerifyType type;
        QString title, phone, codeAction, verifyAction;
        bool confirmShown, hintShown, bindItem;
        QStringList events;
        std::function<void(KXForgetPassPhoneTest *, KXForgetPassPhone *)> check;
    } cases[] = {
        {"0 forgot password", KXPhoneVerifyTypeForgetPassword, "忘记密码", kPhoneTestSamplePhone, "user.findmypsw",
         "user.verifyfindpwdcode", true, false, false, {"register_register"},
         [](KXForgetPassPhoneTest *t, KXForgetPassPhone *) {
             auto *next = t->waitForTop<KXForgetPhoneUpdate>();
             ASSERT_NE(next, nullptr) << "the new-password screen";
             EXPECT_EQ(next->mobilePhone(), kPhoneTestSamplePhone);
             EXPECT_EQ(next->verifyCode(), lastCode(kPhoneTestSamplePhone));
         }},
        {"1 bind a phone", KXPhoneVerifyTypeBindPhone, "绑定手机", kPhoneTestNewPhone, "user.getbindphonecode",
         "user.bindphone", false, false, true, {},
         [](KXForgetPassPhoneTest *t, KXForgetPassPhone *) {
             EXPECT_TRUE(ui::test::runUntil([t] { return t->dialogClosed(); })) << "the screen closes";
         }},
        {"2 social-platform phone", KXPhoneVerifyTypeThirdPhone, "验证手机", kPhoneTestNewPhone,
         "user.applyverifycode4thirdpartinfo", "user.verifycode4thirdpartinfo", true, true, false,
         {"register_getVerify", "register_register"},
         [](KXForgetPassPhoneTest *t, KXForgetPassPhone *) {
             auto *next = t->waitForTop<KXThirdLoginVC>();
             ASSERT_NE(next, nullptr) << "the completion screen";
             // The social record makes the difference between modes 2 and 3 on the shared
             // completion screen: it travels along here and is absent below.
             EXPECT_TRUE(next->thirdLogin());
             EXPECT_TRUE(next->nickEnable());
             ASSERT_TRUE(next->info().has_value());
             EXPECT_EQ(next->info()->value("openId"), "qq-open-77");
             EXPECT_EQ(next->phoneNum(), kPhoneTestNewPhone);
             EXPECT_EQ(next->authCode(), lastCode(kPhoneTestNewPhone));
         }},
        {"3 register", KXPhoneVerifyTypeRegist, "注册", kPhoneTestNewPhone, "user.getregistcode",
         "user.verifycode4regist", true, true, false, {"register_getVerify", "register_register"},
         [](KXForgetPassPhoneTest *t, KXForgetPassPhone *) {
             auto *next = t->waitForTop<KXThirdLoginVC>();
             ASSERT_NE(next, nullptr) << "the completion screen";
             EXPECT_FALSE(next->thirdLogin());
             EXPECT_FALSE(next->info().has_value()) << "no social-platform record";
             EXPECT_EQ(next->phoneNum(), kPhoneTestNewPhone);
             EXPECT_EQ(next->authCode(), lastCode(kPhoneTestNewPhone));
         }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.desc);
        server().reset();
        // Order counts: the bind row logs in through the server, so record and user are cleared
        // first, and the clearing on the next pass logs that user out again.
        KXUser::clear();
        if (c.type == KXPhoneVerifyTypeBindPhone)
            logInSample();
        // Recorded events pile up over the rows, so the position is noted and only what comes
        // after it is compared.
        const int eventsBefore = int(recordedEvents().size());
        KXForgetPassPhone *screen = open(c.type, c.type == KXPhoneVerifyTypeThirdPhone ? kPhoneTestThirdInfo : QVariantMap());
        EXPECT_EQ(screen->title(), c.title);
        EXPECT_EQ(screen->confirmBtn()->isHidden(), !c.confirmShown);
        EXPECT_EQ(screen->hintBtn()->isHidden(), !c.hintShown);
        EXPECT_EQ(screen->hintLbl()->isHidden(), !c.hintShown);
        EXPECT_FALSE(screen->navigationItem()->leftBarButtonItems().empty());
        EXPECT_EQ(!screen->navigationItem()->rightBarButtonItems().empty(), c.bindItem);
        EXPECT_FALSE(screen->sendIdentify()->isEnabled());
        EXPECT_FALSE(screen->confirmBtn()->isEnabled());
        EXPECT_EQ(kxconfig::configStyle(screen->confirmBtn()), "BT1");
        EXPECT_EQ(kxconfig::configStyle(screen->sendIdentify()), "BT1");
        EXPECT_EQ(screen->phoneTerxt()->placeholder(), "手机号码");
        EXPECT_EQ(screen->identifyMsgText()->placeholder(), "验证码");

        requestCode(screen, c.phone);
        const QList<QJsonObject> sent = server().requestsFor(c.codeAction);
        ASSERT_EQ(sent.size(), 1);
        EXPECT_EQ(paramsOf(sent.first()).value("phone"), c.phone);
        EXPECT_TRUE(screen->getCode());
        EXPECT_TRUE(screen->sendState());

        typeSentCode(screen, c.phone);
        // Bind mode hides the confirm button and has a bar item instead, so the test calls onBind
        // directly.
        if (c.type == KXPhoneVerifyTypeBindPhone)
            screen->onBind();
        else
            ui::test::tap(screen->confirmBtn());
        const QList<QJsonObject> verified = waitForRequests(c.verifyAction);
        ASSERT_EQ(verified.size(), 1);
        EXPECT_EQ(paramsOf(verified.first()).value("phone"), c.phone);
        EXPECT_EQ(paramsOf(verified.first()).value("code"), lastCode(c.phone));
        c.check(this, screen);
        EXPECT_EQ(recordedEvents().mid(eventsBefore), c.events);

        // The bind row has closed its dialog already; for the others it must go before the next
        // row presents on the same root.
        root->dismissViewControllerAnimated(false);
        ui::test::runUntil([this] { return dialogClosed(); });
    }
}

TEST_F(KXForgetPassPhoneTest, TheFieldsTakeElevenDigitsAndSixAndTheButtonsFollow)
{
    KXForgetPassPhone *screen = open(KXPhoneVerifyTypeRegist);
    // type adds to the field: ten digits, then 78 makes the eleventh digit 7 and has the 8
    // refused.
    type(screen->phoneTerxt(), "1390000007");
    EXPECT_FALSE(screen->sendIdentify()->isEnabled()) << "ten digits";
    type(screen->phoneTerxt(), "78");
    EXPECT_EQ(screen->phoneTerxt()->text(), "13900000077") << "the twelfth digit is refused";
    EXPECT_TRUE(screen->sendIdentify()->isEnabled());
    EXPECT_FALSE(screen->confirmBtn()->isEnabled());

    type(screen->identifyMsgText(), "1234567");
    EXPECT_EQ(screen->identifyMsgText()->text(), "123456") << "the seventh code digit is refused";
    // Confirm needs both a phone of eleven digits and a code of six; taking one digit away from
    // the code is enough to turn it off.
    EXPECT_TRUE(screen->confirmBtn()->isEnabled());
    deleteBackward(screen->identifyMsgText());
    EXPECT_FALSE(screen->confirmBtn()->isEnabled());
    deleteBackward(screen->phoneTerxt());
    EXPECT_FALSE(screen->sendIdentify()->isEnabled());
}

TEST_F(KXForgetPassPhoneTest, TheClearButtonTurnsTheButtonsOffAndLeavesTheFlagsToTheNextEdit)
{
    KXForgetPassPhone *screen = open(KXPhoneVerifyTypeRegist);
    // The code goes in first, so typing the phone is the edit that completes the form and enables
    // confirm.
    type(screen->identifyMsgText(), "123456");
    screen->phoneTerxt()->becomeFirstResponder();
    type(screen->phoneTerxt(), kPhoneTestNewPhone);
    ASSERT_TRUE(screen->confirmBtn()->isEnabled());
    ui::Button *clear = ui::test::findViewOfType<ui::Button>(screen->phoneTerxt());
    ASSERT_NE(clear, nullptr);
    screen->view()->layoutIfNeeded();
    ui::test::tap(clear);
    EXPECT_EQ(screen->phoneTerxt()->text(), "");
    EXPECT_FALSE(screen->sendIdentify()->isEnabled());
    EXPECT_FALSE(screen->confirmBtn()->isEnabled());
    // After a clear the flag and the text disagree: inputtedPhone is still true over an empty
    // field, and the buttons are what to go by. The next edit works the flag out again, one digit
    // giving false.
    EXPECT_TRUE(screen->inputtedPhone()) << "until the next edit";
    type(screen->phoneTerxt(), "1");
    EXPECT_FALSE(screen->inputtedPhone());
}

TEST_F(KXForgetPassPhoneTest, TheInputRulesStopARequestOrAConfirmWithTheirMessage)
{
    KXForgetPassPhone *screen = open(KXPhoneVerifyTypeRegist);
    // Eleven digits but starting with 2: the button follows the length, while the form of the
    // number is checked on the tap.
    type(screen->phoneTerxt(), "23900000077");
    ASSERT_TRUE(screen->sendIdentify()->isEnabled()) << "eleven digits enable the button";
    ui::test::tap(screen->sendIdentify());
    EXPECT_TRUE(toastShows(ui::Toast::Kind::Info, "请输入有效手机号"));
    ui::test::tap(screen->confirmBtn());
    type(screen->identifyMsgText(), "123456");
    ui::test::tap(screen->confirmBtn());
    EXPECT_TRUE(toastShows(ui::Toast::Kind::Info, "请输入有效手机号"));

    screen->phoneTerxt()->setText(kPhoneTestNewPhone);
    ui::test::tap(screen->confirmBtn());
    EXPECT_TRUE(toastShows(ui::Toast::Kind::Info, "请获取验证码")) << "no code was asked for";
    // Still no code asked for, yet the complaint is now about the letter in the code: its form is
    // checked before the question whether one was requested. The phone check precedes that
    // question too, as the earlier tap with 23900000077 and a well-formed code shows.
    screen->identifyMsgText()->setText("12a456");
    ui::test::tap(screen->confirmBtn());
    EXPECT_TRUE(toastShows(ui::Toast::Kind::Info, "验证码填写错误，请重新填写"));
    EXPECT_TRUE(server().requests().isEmpty()) << "nothing was sent";
}

TEST_F(KXForgetPassPhoneTest, BindingChecksTheNumberWithItsOwnMessageAndNeedsNoCodeRequest)
{
    logInSample();
    KXForgetPassPhone *screen = open(KXPhoneVerifyTypeBindPhone);
    type(screen->phoneTerxt(), "2390000007");
    screen->onBind();
    EXPECT_TRUE(toastShows(ui::Toast::Kind::Info, "手机号码输入有误"));
    screen->phoneTerxt()->setText(kPhoneTestNewPhone);
    type(screen->identifyMsgText(), "12345");
    screen->onBind();
    EXPECT_TRUE(toastShows(ui::Toast::Kind::Info, "验证码填写错误，请重新填写"));
    EXPECT_TRUE(server().requestsFor("user.bindphone").isEmpty());

    // A code sent earlier (on another screen) is enough.
    server().post("/api/user.getbindphonecode",
                  QStringLiteral("params[phone]=%1&params[userid]=%2&params[token]=%3")
                      .arg(kPhoneTestNewPhone, KXUser::me()->user_id, KXUser::me()->token)
                      .toUtf8());
    // setText replaces the 12345 still in the field, which typing would add to. The screen itself
    // asked for no code, so in register mode this would stop at 请获取验证码; binding sends its request
    // all the same.
    screen->identifyMsgText()->setText(lastCode(kPhoneTestNewPhone));
    screen->onBind();
    ASSERT_EQ(waitForRequests("user.bindphone").size(), 1);
    EXPECT_TRUE(ui::test::runUntil([this] { return dialogClosed(); }));
}

TEST_F(KXForgetPassPhoneTest, BindingPutsTheMainNavigationBackAtItsRoot)
{
    logInSample();
    // The main navigation starts two screens deep, so that going back to its root can be seen. It
    // becomes both the window's root, from which the dialog is presented, and the engine's
    // navigation controller.
    auto *mainRoot = new ui::ViewController();
    auto *main = new BZInteractiveNavigationController(mainRoot);
    main->pushViewController(new ui::ViewController(), false);
    window->setRootViewController(main);
    root = main;
    KXAppEngine::shareEngine().setNavigationController(main);
    ASSERT_TRUE(ui::test::runUntil([main] { return main->viewControllers().size() == 2; }));

    KXForgetPassPhone *screen = open(KXPhoneVerifyTypeBindPhone);
    requestCode(screen, kPhoneTestNewPhone);
    typeSentCode(screen, kPhoneTestNewPhone);
    screen->onBind();
    EXPECT_TRUE(ui::test::runUntil([this] { return dialogClosed(); }));
    EXPECT_TRUE(ui::test::runUntil([main] { return main->viewControllers().size() == 1; }));
    EXPECT_EQ(main->topViewController(), mainRoot);
    // The engine is shared between tests, so the controller must not stay registered after this
    // one.
    KXAppEngine::shareEngine().setNavigationController(nullptr);
}

TEST_F(KXForgetPassPhoneTest, TheCountDownShowsTheSecondsTickByTickAndEndsAtFiftyNine)
{
    KXForgetPassPhone *screen = open(KXPhoneVerifyTypeRegist);
    requestCode(screen, kPhoneTestNewPhone);
    ui::Button *button = screen->sendIdentify();
    EXPECT_EQ(button->title(ui::ControlStateDisabled), "重发(59)") << "at once";
    EXPECT_FALSE(button->isEnabled());
    // The title shows 59 less the ticks so far: 59 at once, 2 after 57 ticks, 1 after 58. The 59th
    // tick shows no 0 but ends the count-down and enables the button.
    for (int tick = 1; tick <= 57; ++tick)
        screen->countdownTimer()->fire();
    EXPECT_EQ(button->title(ui::ControlStateDisabled), "重发(2)");
    screen->countdownTimer()->fire();
    EXPECT_EQ(button->title(ui::ControlStateDisabled), "重发(1)") << "after 58 seconds";
    EXPECT_FALSE(button->isEnabled());
    EXPECT_TRUE(screen->sendState());

    screen->countdownTimer()->fire();
    EXPECT_EQ(button->title(ui::ControlStateNormal), "获取验证码") << "at 59 seconds";
    EXPECT_EQ(button->title(ui::ControlStateDisabled), "获取验证码");
    EXPECT_TRUE(button->isEnabled());
    // The two flags part here: sendState stands for a running count-down and goes off, while
    // getCode stays on so that the code can still be confirmed.
    EXPECT_FALSE(screen->sendState());
    EXPECT_FALSE(screen->countdownTimer()->isValid()) << "the timer ended";
    EXPECT_TRUE(screen->getCode()) << "the code sent stays good";
}

TEST_F(KXForgetPassPhoneTest, AFailedCodeRequestShowsTheServerMessageAndStartsNoCountDown)
{
    // The HTTP status is 200; the failure lies in the body's code 500, and its message is what the
    // toast must show.
    server().setReply("user.getregistcode", 200, R"({"code":500,"message":"短信通道繁忙"})");
    KXForgetPassPhone *screen = open(KXPhoneVerifyTypeRegist);
    type(screen->phoneTerxt(), kPhoneTestNewPhone);
    ui::test::tap(screen->sendIdentify());
    EXPECT_TRUE(toastShows(ui::Toast::Kind::Error, "短信通道繁忙"));
    EXPECT_EQ(screen->countdownTimer(), nullptr);
    EXPECT_TRUE(screen->sendIdentify()->isEnabled());
    EXPECT_EQ(screen->sendIdentify()->title(ui::ControlStateNormal), "获取验证码");
    EXPECT_FALSE(screen->getCode());
    EXPECT_FALSE(screen->sendState());
}

TEST_F(KXForgetPassPhoneTest, AWrongCodeOfTheRightFormIsRefusedByTheServerAndTheFieldsStay)
{
    const struct {
        const char *desc;
        KXPhoneVerifyType type;
        QString phone;
    } cases[] = {
        {"forgot password", KXPhoneVerifyTypeForgetPassword, kPhoneTestSamplePhone},
        {"social-platform phone", KXPhoneVerifyTypeThirdPhone, kPhoneTestNewPhone},
        {"register", KXPhoneVerifyTypeRegist, kPhoneTestNewPhone},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.desc);
        server().reset();
        KXForgetPassPhone *screen = open(c.type, kPhoneTestThirdInfo);
        requestCode(screen, c.phone);
        // The code sent may differ from run to run, so the wrong one is chosen against it: 111111,
        // or 222222 if 111111 happens to be right.
        const QString wrong = lastCode(c.phone) == "111111" ? "222222" : "111111";
        type(screen->identifyMsgText(), wrong);
        ui::test::tap(screen->confirmBtn());
        EXPECT_TRUE(toastShows(ui::Toast::Kind::Info, "请输入有效验证码"));
        EXPECT_EQ(dialog->topViewController(), screen);
        EXPECT_EQ(screen->phoneTerxt()->text(), c.phone);
        EXPECT_EQ(screen->identifyMsgText()->text(), wrong);
        root->dismissViewControllerAnimated(false);
        ui::test::runUntil([this] { return dialogClosed(); });
    }
}

TEST_F(KXForgetPassPhoneTest, ARegisteredNumberInModeThreeAsksForTheCodeLoginInstead)
{
    KXForgetPassPhone *screen = open(KXPhoneVerifyTypeRegist);
    requestCode(screen, kPhoneTestSamplePhone);
    // canLogin is set as soon as the code request is answered, so the route is settled before
    // confirm: the code goes to user.loginwithcode and no registration check is sent.
    EXPECT_TRUE(screen->canLogin()) << "the sample account may log in with the code";
    typeSentCode(screen, kPhoneTestSamplePhone);
    ui::test::tap(screen->confirmBtn());
    const QList<QJsonObject> sent = waitForRequests("user.loginwithcode");
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(paramsOf(sent.first()).value("phone"), kPhoneTestSamplePhone);
    EXPECT_TRUE(server().requestsFor("user.verifycode4regist").isEmpty());
}

TEST_F(KXForgetPassPhoneTest, ModeTwoKeepsTheAccountBoundToTheNumber)
{
    KXForgetPassPhone *screen = open(KXPhoneVerifyTypeThirdPhone, kPhoneTestThirdInfo);
    requestCode(screen, kPhoneTestSamplePhone);
    // localThird is the account found for the number, not the social record passed in: its
    // nickname is 峡谷旅人, where the record says 企鹅玩家.
    ASSERT_TRUE(screen->localThird().has_value());
    EXPECT_EQ(screen->localThird()->value("nickname"), "峡谷旅人");
}

TEST_F(KXForgetPassPhoneTest, TheUserAgreementIsAPageOfTheUserServersHost)
{
    const QUrl url = KXForgetPassPhone::agreementUrl();
    EXPECT_EQ(url.path(), "/help/eula.html");
    EXPECT_EQ(url.host(), QUrl(KXAppEngine::urlForUser()).host());
    EXPECT_EQ(url.port(), QUrl(KXAppEngine::urlForUser()).port());
    int status = 0;
    const QByteArray page = server().get("/help/eula.html", &status);
    EXPECT_EQ(status, 200);
    EXPECT_TRUE(QString::fromUtf8(page).contains("<title>用户协议</title>"));
    // A path leading out of the help folder; any status other than 200 will do.
    server().get("/help/../actions/user.login.json", &status);
    EXPECT_NE(status, 200) << "the help folder keeps to itself";
}

TEST_F(KXForgetPassPhoneTest, MadeByItsClassNameItIsTheForgotPasswordMode)
{
    // Creation by name passes no mode, so this pins the default one. The screen is not presented
    // and belongs to the unique_ptr.
    std::unique_ptr<ui::ViewController> byName = fnd::ClassRegistry::create<ui::ViewController>("KXForgetPassPhone");
    auto *screen = dynamic_cast<KXForgetPassPhone *>(byName.get());
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->type(), KXPhoneVerifyTypeForgetPassword);
}

TEST_F(KXForgetPassPhoneTest, BackPopsAndOnlyModeTwoCancelsTheSocialAuthorisations)
{
    // takeOverEngine leaves the engine with just a theme manager, so the share manager is added
    // here; restoreApplication takes it out again.
    KXAppEngine::registerManager(std::make_shared<KXShareManager>());
    const struct {
        const char *desc;
        KXPhoneVerifyType type;
        QList<int> cancelled;
    } cases[] = {
        {"forgot password", KXPhoneVerifyTypeForgetPassword, {}},
        {"social-platform phone", KXPhoneVerifyTypeThirdPhone, KXShareManager::clearedPlatforms()},
        {"register", KXPhoneVerifyTypeRegist, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.desc);
        // The share service is shared between rows, so cancellations from the row before would
        // count here if it were not reset.
        share::ShareService::shared().reset();
        const int eventsBefore = int(recordedEvents().size());
        KXForgetPassPhone *screen = open(c.type, kPhoneTestThirdInfo);
        screen->onBack();
        EXPECT_TRUE(ui::test::runUntil([this] { return dialog->topViewController() == loginStandIn; }));
        EXPECT_EQ(asVector(share::ShareService::shared().cancelledTargets()), asVector(c.cancelled));
        EXPECT_EQ(recordedEvents().mid(eventsBefore), QStringList{"register_codeVerifyCancel"});
        root->dismissViewControllerAnimated(false);
        ui::test::runUntil([this] { return dialogClosed(); });
    }
}

TEST_F(KXForgetPassPhoneTest, CancellingTheBindingClosesItsDialogAndSendsNothing)
{
    logInSample();
    KXForgetPassPhone *screen = open(KXPhoneVerifyTypeBindPhone);
    screen->leftBtnClick();
    EXPECT_TRUE(ui::test::runUntil([this] { return dialogClosed(); }));
    // logInSample sends a real request, so the record holds one; a second would come from the
    // cancelled screen.
    EXPECT_EQ(server().requests().size(), 1) << "only the login before";
}

TEST_F(KXForgetPassPhoneTest, AScreenThatLeftItsNavigationStopsItsCountDownAtTheNextTick)
{
    KXForgetPassPhone *screen = open(KXPhoneVerifyTypeRegist);
    requestCode(screen, kPhoneTestNewPhone);
    // QPointer turns null if the timer is deleted, so the check before the tick can tell a deleted
    // timer from a running one.
    QPointer<fnd::Timer> timer = screen->countdownTimer();
    QObject keeper;
    dialog->popViewControllerAnimated(false);
    // The pop ends the navigation's hold on the screen; a new parent before events run keeps it
    // alive, so that the tick meets a living screen without a navigation. keeper deletes it at the
    // end of the test.
    screen->setParent(&keeper);
    ASSERT_TRUE(ui::test::runUntil([this] { return dialog->topViewController() == loginStandIn; }));
    ASSERT_TRUE(timer && timer->isValid()) << "running until its next tick";
    timer->fire();
    EXPECT_FALSE(timer->isValid()) << "the timer lets the screen go";
}

TEST_F(KXForgetPassPhoneTest, PicturesDayAndNightAtBothSizesWithTheStrongLinesOnTheirRowsLastHalfPoint)
{
    const struct {
        ui::Size size;
        bool night;
    } cases[] = {{{375, 667}, false}, {{375, 667}, true}, {{320, 480}, false}, {{320, 480}, true}};
    for (const auto &c : cases) {
        const QString name = QStringLiteral("KXForgetPassPhone_%1x%2_%3")
                                 .arg(c.size.width)
                                 .arg(c.size.height)
                                 .arg(c.night ? "night" : "day");
        SCOPED_TRACE(name.toStdString());
        // The host's size and the theme are set before the screen opens, so it is built for them
        // from the start.
        openHost(c.size);
        if (c.night)
            theme->switchToTheme(KXThemeTypeNight);
        KXForgetPassPhone *screen = open(KXPhoneVerifyTypeRegist);
        type(screen->phoneTerxt(), kPhoneTestNewPhone);
        EXPECT_FALSE(shot(name).isNull());
        const QImage image = ui::test::renderHost(host.get(), 2);
        ASSERT_EQ(screen->hardLines().size(), 2);
        for (ui::View *line : screen->hardLines()) {
            EXPECT_DOUBLE_EQ(line->frame().y(), 49.5);
            EXPECT_DOUBLE_EQ(line->frame().width(), c.size.width);
            const ui::Rect row = line->superview()->convertRectToView(line->superview()->bounds(), nullptr);
            // The picture is rendered at scale 2, so points are doubled to pixels: a row starting
            // at y 100 has its line at (100 + 49.5) * 2 = 299. x is the row's middle, and three
            // pixels higher lies the row's own fill.
            const int x = int(row.width() / 2 * 2);
            const int lineY = int((row.y() + 49.5) * 2);
            EXPECT_TRUE(near(image.pixelColor(x, lineY), onScreen(tableColor(c.night, "L2"), c.night)))
                << "the strong line at 49.5";
            EXPECT_TRUE(near(image.pixelColor(x, lineY - 3), onScreen(tableColor(c.night, "B2"), c.night)))
                << "the row above it";
        }
        const ui::Rect code = screen->sendIdentify()->convertRectToView(screen->sendIdentify()->bounds(), nullptr);
        EXPECT_LE(code.maxX(), c.size.width) << "the code button stays on the screen";
    }
}

namespace {

// The real login dialog over the root, its result calls counted.
class KXForgetPassPhoneFlowTest : public KXForgetPassPhoneTest {
protected:
    // Sets dialog to the real login navigation in place of one made by open. A result call is
    // added to results and not just noted, which lets a test tell one yes from two. Returns null
    // if the top screen is not a KXLoginVC, hence the ASSERT in the callers.
    KXLoginVC *openLogin()
    {
        BZInteractiveNavigationController *navigation = KXLoginVC::loginWithResult([this](bool ok) { results << ok; });
        dialog = navigation;
        bool shown = false;
        root->presentViewController(navigation, false, [&shown] { shown = true; });
        EXPECT_TRUE(ui::test::runUntil([&] { return shown; }));
        return dynamic_cast<KXLoginVC *>(navigation->topViewController());
    }
    QList<bool> results;
};

} // namespace

TEST_F(KXForgetPassPhoneFlowTest, RegisteringFromTheLoginScreenEndsLoggedInWithOneYes)
{
    // With the sex not required, nickname and password are enough to complete the registration
    // below.
    setSexRequired(false);
    KXLoginVC *login = openLogin();
    ASSERT_NE(login, nullptr);
    login->onRegist();
    auto *phone = waitForTop<KXForgetPassPhone>();
    ASSERT_NE(phone, nullptr);
    EXPECT_EQ(phone->type(), KXPhoneVerifyTypeRegist);
    requestCode(phone, kPhoneTestNewPhone);
    typeSentCode(phone, kPhoneTestNewPhone);
    ui::test::tap(phone->confirmBtn());

    auto *completion = waitForTop<KXThirdLoginVC>();
    ASSERT_NE(completion, nullptr);
    ASSERT_TRUE(completion->result()) << "the login screen's block travels on";
    completion->textField()->setText("新来的玩家");
    completion->pwdTextField()->setText("pass1234");
    ui::test::tap(completion->loginBTN());
    ASSERT_TRUE(toastShows(ui::Toast::Kind::Success, "注册成功"));
    ASSERT_NE(completion->dismissTimer(), nullptr);
    // The completion screen closes on a timer after the success toast; firing it by hand spares
    // the wait.
    completion->dismissTimer()->fire();
    ASSERT_TRUE(ui::test::runUntil([this] { return dialogClosed() && !results.isEmpty(); }));
    // A little more run time lets a second result call arrive, if there is one; the list must hold
    // exactly one true.
    ui::test::runFor(50);
    EXPECT_EQ(asVector(results), std::vector<bool>{true});
    EXPECT_TRUE(KXUser::isLogin());
    EXPECT_EQ(KXUser::me()->phone, kPhoneTestNewPhone);
}

TEST_F(KXForgetPassPhoneFlowTest, ARecoveredPasswordLogsInOnTheLoginScreen)
{
    KXLoginVC *login = openLogin();
    ASSERT_NE(login, nullptr);
    login->onForgetPass();
    auto *phone = waitForTop<KXForgetPassPhone>();
    ASSERT_NE(phone, nullptr);
    EXPECT_EQ(phone->type(), KXPhoneVerifyTypeForgetPassword);
    requestCode(phone, kPhoneTestSamplePhone);
    typeSentCode(phone, kPhoneTestSamplePhone);
    ui::test::tap(phone->confirmBtn());
    auto *update = waitForTop<KXForgetPhoneUpdate>();
    ASSERT_NE(update, nullptr);
    type(update->firstTextField(), "newpass9");
    type(update->endTextField(), "newpass9");
    ui::test::tap(update->confirmBtn());
    // The same login object has to come back on top, not a new one, since it was opened with the
    // result block.
    ASSERT_EQ(waitForTop<KXLoginVC>(), login);
    EXPECT_TRUE(results.isEmpty()) << "no login yet";
    bool loggedIn = false;
    // Logs in directly through the request, not the login screen, to show that the server took the
    // new password. The failure block is empty, so a refusal shows as the wait below running out.
    KXAccountRequests::userLoginWithName(
        QStringLiteral("sample"), QStringLiteral("newpass9"), [&](const KXResponse &, int) { loggedIn = true; },
        {});
    EXPECT_TRUE(ui::test::runUntil([&] { return loggedIn; }, 5000)) << "the new password logs in";
}

TEST_F(KXForgetPassPhoneFlowTest, ACodeLoginOnTheRegisterScreenOffersTheAccountAndLogsIn)
{
    KXLoginVC *login = openLogin();
    ASSERT_NE(login, nullptr);
    login->onRegist();
    auto *phone = waitForTop<KXForgetPassPhone>();
    ASSERT_NE(phone, nullptr);
    requestCode(phone, kPhoneTestSamplePhone);
    typeSentCode(phone, kPhoneTestSamplePhone);
    // Noted after the code request, so its register_getVerify is left out and just confirm and the
    // choice are compared.
    const int eventsBefore = int(recordedEvents().size());
    ui::test::tap(phone->confirmBtn());
    ASSERT_EQ(waitForRequests("user.loginwithcode").size(), 1);
    // Looks the card up anew on each call, so it gives null once the card is gone instead of an
    // old pointer.
    const auto panel = [this] { return dynamic_cast<UserLoginView *>(ui::test::findViewWithTag(window, 1578)); };
    ASSERT_TRUE(ui::test::runUntil([&] { return panel() != nullptr; }));
    EXPECT_EQ(panel()->nameLabel()->text(), "峡谷旅人");
    EXPECT_EQ(panel()->changeBtn()->title(ui::ControlStateNormal), "不是我的账号，换个手机号注册");
    EXPECT_EQ(panel()->loginBtn()->title(ui::ControlStateNormal), "是我的账号，直接登录");
    EXPECT_FALSE(KXUser::isLogin()) << "nothing before the choice";

    tapOnCard(panel()->loginBtn());
    ASSERT_TRUE(ui::test::runUntil([this] { return dialogClosed() && !results.isEmpty(); }));
    ui::test::runFor(50);
    EXPECT_EQ(asVector(results), std::vector<bool>{true});
    EXPECT_TRUE(KXUser::isLogin());
    EXPECT_EQ(KXUser::me()->phone, kPhoneTestSamplePhone);
    EXPECT_EQ(panel(), nullptr);
    EXPECT_EQ(recordedEvents().mid(eventsBefore), (QStringList{"register_register", "register_myAccount_login"}));
    EXPECT_TRUE(server().requestsFor("im.getimsig").isEmpty()) << "no chat login after a code login";
}

TEST_F(KXForgetPassPhoneFlowTest, NotMyAccountEmptiesTheFormAndAsksForANewCodeWhileTheCountDownRuns)
{
    const struct {
        const char *desc;
        KXPhoneVerifyType type;
        QString verifyAction;
    } cases[] = {
        {"register with a code login", KXPhoneVerifyTypeRegist, "user.loginwithcode"},
        {"social-platform phone", KXPhoneVerifyTypeThirdPhone, "user.verifycode4thirdpartinfo"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.desc);
        server().reset();
        KXForgetPassPhone *screen = open(c.type, kPhoneTestThirdInfo);
        requestCode(screen, kPhoneTestSamplePhone);
        // One tick takes the count from 59 to 58. The same 58 further down shows that emptying the
        // form neither stops nor restarts the count-down.
        screen->countdownTimer()->fire();
        typeSentCode(screen, kPhoneTestSamplePhone);
        ui::test::tap(screen->confirmBtn());
        ASSERT_EQ(waitForRequests(c.verifyAction).size(), 1);
        const auto panel = [this] { return dynamic_cast<UserLoginView *>(ui::test::findViewWithTag(window, 1578)); };
        ASSERT_TRUE(ui::test::runUntil([&] { return panel() != nullptr; }));
        tapOnCard(panel()->changeBtn());
        EXPECT_EQ(panel(), nullptr);
        EXPECT_EQ(screen->phoneTerxt()->text(), "");
        EXPECT_EQ(screen->identifyMsgText()->text(), "");
        EXPECT_FALSE(screen->localThird().has_value());
        EXPECT_FALSE(screen->canLogin());
        // Dropping getCode is what makes the confirm below stop at 请获取验证码, although phone and code
        // have the right form.
        EXPECT_FALSE(screen->getCode());
        ASSERT_TRUE(screen->countdownTimer() && screen->countdownTimer()->isValid()) << "the count-down runs on";
        EXPECT_EQ(screen->sendIdentify()->title(ui::ControlStateDisabled), "重发(58)");

        type(screen->phoneTerxt(), kPhoneTestNewPhone);
        type(screen->identifyMsgText(), "123456");
        ui::test::tap(screen->confirmBtn());
        EXPECT_TRUE(toastShows(ui::Toast::Kind::Info, "请获取验证码"));
        EXPECT_FALSE(KXUser::isLogin());
        root->dismissViewControllerAnimated(false);
        ui::test::runUntil([this] { return dialogClosed(); });
    }
}

TEST_F(KXForgetPassPhoneFlowTest, ASocialAccountWhosePhoneHasAnAccountIsTiedToItAndLogsIn)
{
    KXAppEngine::registerManager(std::make_shared<KXIMManager>());
    KXLoginVC *login = openLogin();
    ASSERT_NE(login, nullptr);
    auto *screen = new KXForgetPassPhone(KXPhoneVerifyTypeThirdPhone);
    screen->setThirdInfo(kPhoneTestThirdInfo);
    // Pushed onto the login's own navigation instead of going through open, so that the login's
    // result block is called at the end and lands in results.
    dialog->pushViewController(screen, false);
    ASSERT_TRUE(ui::test::runUntil([&] { return screen->isVisible(); }));
    requestCode(screen, kPhoneTestSamplePhone);
    ASSERT_TRUE(screen->localThird().has_value());
    typeSentCode(screen, kPhoneTestSamplePhone);
    ui::test::tap(screen->confirmBtn());
    const auto panel = [this] { return dynamic_cast<UserLoginView *>(ui::test::findViewWithTag(window, 1578)); };
    ASSERT_TRUE(ui::test::runUntil([&] { return panel() != nullptr; }));
    EXPECT_EQ(panel()->nameLabel()->text(), "峡谷旅人");
    // The tie waits for the user's choice: before the tap on the card nothing of it may have been
    // sent.
    EXPECT_TRUE(server().requestsFor("user.registthirdpartinfo").isEmpty());
    tapOnCard(panel()->loginBtn());

    // After the tap two requests run one after the other, the tie and then the social login, hence
    // the longer limit.
    ASSERT_TRUE(ui::test::runUntil([this] { return dialogClosed() && !results.isEmpty(); }, 5000));
    ui::test::runFor(50);
    EXPECT_EQ(asVector(results), std::vector<bool>{true});
    // value(0) gives an empty object if the request is missing, so the expectations fail without
    // an out-of-range access.
    const QVariantMap tie = paramsOf(server().requestsFor("user.registthirdpartinfo").value(0));
    EXPECT_EQ(tie.value("phone"), kPhoneTestSamplePhone);
    EXPECT_EQ(tie.value("openId"), "qq-open-77");
    ASSERT_EQ(server().requestsFor("user.loginwiththirdpartinfo").size(), 1);
    EXPECT_TRUE(KXUser::isLogin());
    EXPECT_EQ(KXUser::me()->phone, kPhoneTestSamplePhone);
    EXPECT_EQ(waitForRequests("im.getimsig").size(), 1) << "the chat login starts";
}

TEST_F(KXForgetPassPhoneFlowTest, WhenTyingTheSocialAccountFailsTheSpinnerClosesAndNothingElse)
{
    server().setReply("user.registthirdpartinfo", 200, R"({"code":500,"message":"绑定失败"})");
    KXForgetPassPhone *screen = open(KXPhoneVerifyTypeThirdPhone, kPhoneTestThirdInfo);
    requestCode(screen, kPhoneTestSamplePhone);
    typeSentCode(screen, kPhoneTestSamplePhone);
    ui::test::tap(screen->confirmBtn());
    const auto panel = [this] { return dynamic_cast<UserLoginView *>(ui::test::findViewWithTag(window, 1578)); };
    ASSERT_TRUE(ui::test::runUntil([&] { return panel() != nullptr; }));
    tapOnCard(panel()->loginBtn());
    ASSERT_EQ(waitForRequests("user.registthirdpartinfo").size(), 1);
    // The spinner is the Progress toast, so any other kind means it has closed.
    EXPECT_TRUE(ui::test::runUntil([] { return ui::Toast::kind() != ui::Toast::Kind::Progress; }));
    EXPECT_NE(ui::Toast::status(), "绑定失败") << "no message";
    // The chain stops at the failed tie: no social login follows, nobody is logged in and the form
    // stays on top for another try.
    EXPECT_TRUE(server().requestsFor("user.loginwiththirdpartinfo").isEmpty());
    EXPECT_FALSE(KXUser::isLogin());
    EXPECT_EQ(dialog->topViewController(), screen);
}
