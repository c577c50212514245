/*
 * Exercises the login screen from typed text or a platform button through the server's reply to
 * the toast, the stored user, the result callback and the closing of the dialog. Most tests open
 * the screen, script the server or the share service, trigger a login and then read the recorded
 * requests and results. The two routes end differently: the password login reports before it
 * closes, the social login closes before it reports. A social account that is not yet known goes
 * on to the phone screen instead. Replies arrive through the event loop, so a test waits for a
 * condition or, to prove that something did not happen, runs the loop for a short while.
 */
#include "LoginScreenFixture.h"

#include "push/KXAppEngine+SystemMessage.h"
#include "account/KXForgetPassPhone.h"
#include "account/KXUser+Brel.h"
#include "account/UserLoginView.h"

#include "core/kxconfig.h"
#include "ui/controllers/NavigationItem.h"
#include "ui/controls/ImageNamed.h"
#include "ui/testing/TouchInput.h"
#include "ui/testing/ViewFinder.h"

#include <QClipboard>
#include <QGuiApplication>

namespace {

using logintest::LoginScreenFixture;

const QString kLoginTestPassword = QStringLiteral("kx123456");

class KXLoginVCTest : public LoginScreenFixture {
protected:
    // Login asks for the system messages through the engine, which runs the
    // push library's refresh once it is registered, as at start-up.
    void SetUp() override
    {
        LoginScreenFixture::SetUp();
        // The password login test waits for a messagegroup.list request, which depends on this
        // refresh being registered; the fixture's own set-up has to come first.
        KXAppEngineSystemMessage::registerRefresh();
    }
    // The bar button's view of the text in the item list.
    static ui::View *barButton(const ui::BarButtonItems &items, const QString &title)
    {
        for (const auto &item : items) {
            if (item->customView())
                if (ui::View *found = ui::test::findViewWithText(item->customView(), title))
                    return found;
        }
        return nullptr;
    }
    // Types into both fields and taps the button as a user would. The button is enabled while both
    // fields hold text, so an empty argument would leave it disabled; tests of missing text call
    // the login handler directly instead.
    void fillAndLogIn(const QString &name, const QString &password)
    {
        type(login->nameTextView(), name);
        type(login->secretTextView(), password);
        ui::test::tap(login->loginBTN());
    }
    // Waits for the server to answer the login and the screen to react.
    void waitForLoginReply() { waitForRequests("user.login"); ui::test::runFor(50); }
};

} // namespace

TEST_F(KXLoginVCTest, TheScreenTakesItsLookWhenItLoads)
{
    openLogin();
    ASSERT_NE(login, nullptr);
    EXPECT_EQ(login->title(), "登录");
    EXPECT_EQ(kxconfig::configBackground(login->view()), "B3");
    for (ui::TextField *field : {login->nameTextView(), login->secretTextView()})
        EXPECT_EQ(kxconfig::configText(field), "T3");
    EXPECT_EQ(login->nameTextView()->placeholder(), "手机号/用户名");
    EXPECT_EQ(login->secretTextView()->placeholder(), "密码");
    EXPECT_TRUE(login->secretTextView()->isSecureTextEntry());
    EXPECT_EQ(login->secretTextView()->placeholderColor(), KXAppEngine::colorForColorKey("T2"));
    // The rows are two, name then password; a later test takes the password row by index 1.
    ASSERT_EQ(login->textBg().size(), 2);
    for (ui::View *background : login->textBg())
        EXPECT_EQ(kxconfig::configBackground(background), "B2");
    EXPECT_EQ(kxconfig::configBackground(login->userLLine()), "L3");
    // Asserted because an empty list would let the loop below pass without checking a single line.
    ASSERT_FALSE(login->userHline().isEmpty());
    for (ui::View *line : login->userHline())
        EXPECT_EQ(kxconfig::configBackground(line), "L2");
    EXPECT_EQ(kxconfig::configNText(login->forgetBtn()), "T5");
    EXPECT_EQ(kxconfig::configStyle(login->loginBTN()), "BT1");
    EXPECT_EQ(kxconfig::configNText(login->loginBTN()), "T4");
    EXPECT_EQ(kxconfig::configDText(login->loginBTN()), "T4");
    // Both fields are still empty at this point, which is why the button starts disabled.
    EXPECT_FALSE(login->loginBTN()->isEnabled());

    for (ui::ImageView *picture : {login->logImage(), login->nameImageIcon(), login->pwdImageIcon()})
        EXPECT_FALSE(picture->image().isNull());
    for (ui::Button *platform : {login->qqIcon(), login->weixinIcon(), login->weiboIcon()})
        EXPECT_FALSE(platform->image(ui::ControlStateNormal).isNull());
    ASSERT_NE(barButton(login->navigationItem()->leftBarButtonItems(), "取消"), nullptr);
    ASSERT_NE(barButton(login->navigationItem()->rightBarButtonItems(), "注册"), nullptr);

    ui::View *rightView = login->secretTextView()->rightView();
    ASSERT_NE(rightView, nullptr);
    EXPECT_EQ(rightView->frame().size, ui::Size(50, 19));
    EXPECT_EQ(login->secretToggle()->frame().size, ui::Size(45, 19));
    EXPECT_TRUE(login->secretToggle()->isHidden()) << "created hidden";
}

// Checks the height, place and visibility of the third-party strip. The expected height is 110
// points at a screen height of 667 and grows in proportion: at 736 it is 110 * 736 / 667, about
// 121.4. A 480-point screen is treated as 568 high, which gives about 93.7 where 480 itself would
// give about 79.2.
TEST_F(KXLoginVCTest, TheStripScalesWithTheScreenAtTheBottomAndFollowsTheRemoteSwitch)
{
    const struct {
        std::string desc;
        ui::Size screen;
        QString switchValue;
        double stripHeight;
        bool shown;
    } cases[] = {
        {"375 x 667, switched on", {375, 667}, "1", 110, true},
        {"320 x 480 scales by 568/667", {320, 480}, "1", 110 * 568.0 / 667, true},
        {"414 x 736 scales by its height", {414, 736}, "1", 110 * 736.0 / 667, true},
        {"switched off", {375, 667}, "0", 110, false},
    };
    for (const auto &c : cases) {
        // The switch is set before the host and the screen are built, so the screen finds the
        // value when it loads.
        setSwitches({{"f_verify_thirdLogin", c.switchValue}});
        openHost(c.screen);
        openLogin();
        const ui::Rect strip = login->loginOnThird()->frame();
        EXPECT_NEAR(strip.height(), c.stripHeight, 0.01) << c.desc;
        EXPECT_EQ(strip.width(), c.screen.width) << c.desc;
        // The strip's lower edge meets the view's, so a change of height moves its top edge and
        // leaves the bottom in place.
        EXPECT_NEAR(strip.maxY(), login->view()->bounds().height(), 0.01) << c.desc;
        EXPECT_EQ(login->loginOnThird()->superview(), login->view()) << c.desc;
        EXPECT_EQ(login->loginOnThird()->isHidden(), !c.shown) << c.desc;
        EXPECT_EQ(login->bottomView()->isHidden(), !c.shown) << c.desc;
    }
}

TEST_F(KXLoginVCTest, TheLoginButtonIsEnabledOnlyWhileBothFieldsHoldText)
{
    openLogin();
    ui::TextField *name = login->nameTextView();
    ui::TextField *password = login->secretTextView();
    type(name, "s");
    EXPECT_FALSE(login->loginBTN()->isEnabled()) << "the name alone";
    type(password, "k");
    EXPECT_TRUE(login->loginBTN()->isEnabled()) << "one character each";
    // Deletes the single character typed above, which empties the password while the name still
    // holds one.
    deleteBackward(password);
    EXPECT_FALSE(login->loginBTN()->isEnabled()) << "the last password character deleted";
    deleteBackward(name);
    EXPECT_FALSE(login->inputtedName());

    // Text can arrive by paste without a key for each character. Pasting into the editor checks
    // that the flags and the button follow such a change too, in the order password, then name.
    QGuiApplication::clipboard()->setText(kLoginTestPassword);
    password->becomeFirstResponder();
    password->editor()->paste();
    EXPECT_TRUE(login->inputtedPassword());
    EXPECT_FALSE(login->loginBTN()->isEnabled()) << "the name is still empty";
    name->becomeFirstResponder();
    name->editor()->paste();
    EXPECT_TRUE(login->loginBTN()->isEnabled()) << "pasting into the empty name enables at once";
}

TEST_F(KXLoginVCTest, ReturnMovesToThePasswordAndTheToggleShowsIt)
{
    openLogin();
    login->nameTextView()->becomeFirstResponder();
    QTest::keyClick(login->nameTextView()->editor(), Qt::Key_Return);
    EXPECT_TRUE(login->secretTextView()->isFirstResponder());
    QTest::keyClick(login->secretTextView()->editor(), Qt::Key_Return);
    EXPECT_FALSE(login->secretTextView()->isFirstResponder()) << "return in the password closes the keyboard";
    login->nameTextView()->becomeFirstResponder();
    // The point lies 20 points below the forgotten-password button and 10 from the left edge, on
    // the bare background and clear of the fields.
    ui::test::tap(login->view(), ui::Point(10, login->forgetBtn()->frame().maxY() + 20));
    EXPECT_FALSE(login->nameTextView()->isFirstResponder()) << "a tap on the background closes it";

    // Calls the handler directly, since the toggle is created hidden. Two calls bring the field
    // back to secure entry.
    login->onChangeSecret();
    EXPECT_TRUE(login->secretToggle()->isSelected());
    EXPECT_FALSE(login->secretTextView()->isSecureTextEntry());
    login->onChangeSecret();
    EXPECT_TRUE(login->secretTextView()->isSecureTextEntry());
}

// Runs the checks made ahead of a request. A missing text gives an alert with one button and a
// missing network gives an error toast, so a row fills exactly one of its last two columns and the
// empty one selects the branch.
TEST_F(KXLoginVCTest, MissingTextAndNoNetworkStopTheLoginBeforeAnythingIsSent)
{
    const struct {
        std::string desc;
        QString name;
        QString password;
        bool offline;
        QString alert;
        QString toast;
    } cases[] = {
        {"no name", "", "kx123456", false, "请输入用户名", ""},
        {"no password", "sample", "", false, "请输入密码", ""},
        {"offline", "sample", "kx123456", true, "", "网络已断开，请连接后重试"},
    };
    for (const auto &c : cases) {
        openLogin();
        // The status is forced in each row, so the result depends on the row and not on the
        // network of the machine or on the row before.
        fnd::Reachability::shared().setForcedStatus(c.offline ? fnd::Reachability::Status::NotReachable
                                                               : fnd::Reachability::Status::WiFi);
        // The texts are set and the handler is called without the button, so its own checks are
        // reached even where the button would be disabled.
        login->nameTextView()->setText(c.name);
        login->secretTextView()->setText(c.password);
        login->onLogin();
        const std::vector<ui::AlertView *> alerts = ui::AlertView::visibleAlerts();
        if (c.alert.isEmpty()) {
            EXPECT_TRUE(alerts.empty()) << c.desc;
            EXPECT_TRUE(toastShows(ui::Toast::Kind::Error, c.toast)) << c.desc;
        } else {
            ASSERT_EQ(alerts.size(), 1u) << c.desc;
            EXPECT_EQ(alerts[0]->title(), QString()) << c.desc;
            EXPECT_EQ(alerts[0]->message(), c.alert) << c.desc;
            ASSERT_EQ(alerts[0]->numberOfButtons(), 1) << c.desc;
            EXPECT_EQ(alerts[0]->buttonTitle(0), "确定") << c.desc;
            // The alert is dismissed within its row, as the next one expects to count exactly one
            // visible alert.
            alerts[0]->dismissWithClickedButtonIndex(0, false);
        }
        // Gives a request the time to reach the server before its absence is asserted.
        ui::test::runFor(30);
        EXPECT_TRUE(server().requestsFor("user.login").isEmpty()) << c.desc;
        login->onCancel();
        ui::test::runUntil([&] { return dialogClosed(); });
    }
}

// Follows a successful password login through its whole sequence: user set, push alias bound, chat
// signature and messages requested, success toast, result, dismissal. What has to hold at the
// moment of the result is captured inside the callback, because afterwards the dialog is gone and
// the order could no longer be told.
TEST_F(KXLoginVCTest, ThePasswordLoginSetsTheUserBindsChatsRefreshesThenReportsOnceAndCloses)
{
    openLogin();
    struct {
        QString toast;
        ui::Toast::Kind kind = ui::Toast::Kind::None;
        bool loggedIn = false;
        QStringList aliases;
        bool dialogStillUp = false;
    } atResult;
    // This callback also appends to the shared results, so that the wait and the final count below
    // see the report.
    login->setResult([&](bool success) {
        results.push_back(success);
        // The presented controller is read from the root: not null here means that the dialog is
        // still up when success is reported.
        atResult = {ui::Toast::status(), ui::Toast::kind(), KXUser::isLogin(), pushService.aliases(push->clientId()),
                    root->presentedViewController() != nullptr};
    });
    fillAndLogIn("sample", kLoginTestPassword);
    ASSERT_TRUE(ui::test::runUntil([&] { return !results.empty(); }, 5000));
    EXPECT_EQ(atResult.toast, "登录成功！");
    EXPECT_EQ(atResult.kind, ui::Toast::Kind::Success);
    EXPECT_TRUE(atResult.loggedIn);
    EXPECT_EQ(atResult.aliases, QStringList{KXUser::me()->user_id}) << "the alias before the result";
    EXPECT_TRUE(atResult.dialogStillUp) << "the result comes before the dismissal";
    EXPECT_FALSE(waitForRequests("im.getimsig").isEmpty());
    EXPECT_FALSE(waitForRequests("messagegroup.list").isEmpty());
    EXPECT_TRUE(ui::test::runUntil([&] { return dialogClosed(); }));
    // A second report would come after the first one was seen, so the loop runs on before the list
    // is compared with a single true.
    ui::test::runFor(50);
    EXPECT_EQ(results, std::vector<bool>{true});

    const QJsonObject sent = server().requestsFor("user.login").value(0);
    EXPECT_EQ(paramsOf(sent).value("name"), "sample");
    EXPECT_NE(paramsOf(sent).value("pwd"), kLoginTestPassword) << "only the digest travels";
    // Reads the user file from disk after the login and looks for the password's bytes in it,
    // which covers the file as a whole and not just a known key.
    QFile stored(KXUser::filePath());
    ASSERT_TRUE(stored.open(QIODevice::ReadOnly));
    EXPECT_FALSE(stored.readAll().contains(kLoginTestPassword.toUtf8())) << "the password is not stored";
}

// A refused login leaves everything as it was: no user, no result, the dialog still up and no chat
// signature requested. The toast's text is the server's, so the test requires it to be non-empty
// without fixing its wording.
TEST_F(KXLoginVCTest, AFailedLoginShowsTheServersMessageAndStays)
{
    openLogin();
    fillAndLogIn("sample", "wrong-password");
    waitForLoginReply();
    ASSERT_TRUE(ui::test::runUntil([] { return ui::Toast::kind() == ui::Toast::Kind::Error; }, 5000));
    EXPECT_FALSE(ui::Toast::status().isEmpty());
    EXPECT_FALSE(KXUser::isLogin());
    EXPECT_TRUE(results.empty());
    EXPECT_FALSE(dialogClosed());
    EXPECT_TRUE(server().requestsFor("im.getimsig").isEmpty());
}

TEST_F(KXLoginVCTest, AReplyThatSignsNobodyInIsAFailedLoginNotASuccess)
{
    // All the bodies come with HTTP status 200, so the failure has to be found in the content. The
    // rows cover a code that is the text "200" and not the number, data that is a text, a list or
    // absent, and a record that has an id but no token.
    const struct {
        const char *desc;
        QByteArray body;
    } cases[] = {
        {"the code as text", R"({"code":"200","message":"","data":{"user_id":"7","userid":"7","token":"tk7"}})"},
        {"data a text", R"({"code":200,"message":"","data":"ok"})"},
        {"data a list", R"({"code":200,"message":"","data":[{"user_id":"7","token":"tk7"}]})"},
        {"no data", R"({"code":200,"message":""})"},
        {"a record without a token", R"({"code":200,"message":"","data":{"user_id":"7","nickname":"x"}})"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.desc);
        server().setReply("user.login", 200, c.body);
        openLogin();
        // The wait below ends at the first error toast. An error left from the previous row would
        // end it at once, so a toast of another kind is put up first.
        ui::Toast::showInfo(QStringLiteral("no toast yet"));
        fillAndLogIn("sample", kLoginTestPassword);
        waitForLoginReply();
        ASSERT_TRUE(ui::test::runUntil([] { return ui::Toast::kind() == ui::Toast::Kind::Error; }, 5000));
        EXPECT_EQ(ui::Toast::status(), "登录失败");
        EXPECT_FALSE(KXUser::isLogin());
        EXPECT_TRUE(results.empty()) << "the result is not called";
        ui::test::runFor(50);
        EXPECT_FALSE(dialogClosed()) << "the screen stays";
        EXPECT_TRUE(server().requestsFor("im.getimsig").isEmpty());
        // The failed login keeps the screen open, so the row closes the dialog itself and waits
        // until it is gone before the next one opens.
        dialog->dismissViewControllerAnimated(false);
        ASSERT_TRUE(ui::test::runUntil([&] { return dialogClosed(); }));
        // The wait for the login reply gives no request count, so the server is reset between rows
        // to keep an earlier request from satisfying it.
        server().reset();
    }
}

// Checks the fields sent to ask whether a social account is known, and that the screen keeps the
// same map. With a nickname present, six fields are sent. The WeChat user with neither nickname
// nor avatar sends three: thirdName is missing along with those two, while platformName is still
// there.
TEST_F(KXLoginVCTest, EachPlatformFillsTheAccountByItsRulesForTheCheck)
{
    const QString icon = QStringLiteral("http://127.0.0.1/a.png");
    const struct {
        std::string desc;
        int platform;
        share::SocialUser user;
        QVariantMap sent;
    } cases[] = {
        {"Weibo", 1, {"wb-1", "微博名", icon, "t1"},
         {{"openId", "wb-1"}, {"nickname", "微博名"}, {"avatar", icon}, {"thirdToken", "t1"},
          {"thirdName", "SinaWeibo"}, {"platformName", "SinaWeibo"}}},
        {"WeChat with a nickname", 997, {"wx-1", "微信名", icon, "t2"},
         {{"openId", "wx-1"}, {"nickname", "微信名"}, {"avatar", icon}, {"thirdToken", "t2"},
          {"thirdName", "Wechat"}, {"platformName", "Wechat"}}},
        {"WeChat without a nickname", 997, {"wx-2", "", "", "t3"},
         {{"openId", "wx-2"}, {"thirdToken", "t3"}, {"platformName", "Wechat"}}},
        {"QQ", 998, {"qq-1", "QQ名", icon, "t4"},
         {{"openId", "qq-1"}, {"nickname", "QQ名"}, {"avatar", icon}, {"thirdToken", "t4"},
          {"thirdName", "QQ"}, {"platformName", "QQ"}}},
    };
    // The server is not reset between rows, so the requests add up: the first row waits for one,
    // the second for two, and so on. The increment happens inside the wait, and the assertion then
    // compares with the new value.
    int checks = 0;
    for (const auto &c : cases) {
        openLogin();
        scriptPlatformUser(c.platform, c.user);
        // The numbers in the table select the handler: 1 is Weibo, 997 is WeChat, and 998 falls
        // through to QQ.
        if (c.platform == 1)
            login->onClickSinaWeiboLogin();
        else if (c.platform == 997)
            login->onClickWeixinLogin();
        else
            login->onClickQqLogin();
        const auto sent = waitForRequests("user.existthirdpartinfo4login", ++checks);
        ASSERT_EQ(sent.size(), checks) << c.desc;
        QVariantMap params = paramsOf(sent.last());
        EXPECT_EQ(params, c.sent) << c.desc;
        EXPECT_EQ(login->thirdPartyUserInfo(), c.sent) << c.desc;
        login->onCancel();
        ui::test::runUntil([&] { return dialogClosed(); });
    }
}

// The account map belongs to the screen and lives on between attempts. A second platform
// overwrites the fields it provides and leaves the others, so Weibo's empty nickname and avatar do
// not clear those from QQ, while the id, token and platform name become Weibo's.
TEST_F(KXLoginVCTest, AWeiboLoginAfterAFailedQQCheckKeepsWhatQQFilledAndWeiboDidNotGive)
{
    openLogin();
    // The transport succeeds with status 200 while the code in the body is 500, so this is a
    // refusal by the server and not a network failure.
    server().setReply("user.existthirdpartinfo4login", 200, R"({"code":500,"message":"检查失败"})");
    scriptPlatformUser(998, {"qq-7", "QQ名", "http://127.0.0.1/qq.png", "tq"});
    login->onClickQqLogin();
    EXPECT_TRUE(toastShows(ui::Toast::Kind::Error, "检查失败"));
    // A failed check is reported to the caller as false. That differs from a failed password login
    // and from a failure in the later social login request, which report nothing.
    EXPECT_EQ(results, std::vector<bool>{false}) << "a failed check reports NO";

    scriptPlatformUser(1, {"wb-7", "", "", "tw"});
    login->onClickSinaWeiboLogin();
    // The request made for QQ is still recorded, so the wait is for two and the last one is
    // Weibo's.
    const auto sent = waitForRequests("user.existthirdpartinfo4login", 2);
    ASSERT_EQ(sent.size(), 2);
    const QVariantMap params = paramsOf(sent.last());
    EXPECT_EQ(params.value("openId"), "wb-7");
    EXPECT_EQ(params.value("thirdToken"), "tw");
    EXPECT_EQ(params.value("nickname"), "QQ名") << "QQ's nickname stays";
    EXPECT_EQ(params.value("avatar"), "http://127.0.0.1/qq.png");
    EXPECT_EQ(params.value("platformName"), "SinaWeibo");
}

// The known account takes two requests, the check and then the login, and the chat signature
// follows. In contrast to the password route, the dialog is dismissed before the result, and
// neither the message list nor the push alias is touched.
TEST_F(KXLoginVCTest, AFoundSocialAccountLogsInClosesThenReportsWithoutPushAliasOrMessages)
{
    registerSocialAccount("QQ", "qq-found", "社交来客");
    openLogin();
    bool closedAtResult = false;
    login->setResult([&](bool success) {
        results.push_back(success);
        // A dismissal that has begun counts as closed, since the result may come before the dialog
        // has left the root.
        closedAtResult = dialogClosed() || (dialog && dialog->isBeingDismissed());
    });
    scriptPlatformUser(998, {"qq-found", "社交来客", "", "tok"});
    login->onClickQqLogin();
    ASSERT_TRUE(ui::test::runUntil([&] { return !results.empty(); }, 5000));
    EXPECT_EQ(results, std::vector<bool>{true});
    EXPECT_TRUE(closedAtResult) << "dismissed, then the result";
    EXPECT_TRUE(KXUser::isLogin());
    EXPECT_EQ(KXUser::me()->nickname, "社交来客");
    EXPECT_FALSE(waitForRequests("user.loginwiththirdpartinfo").isEmpty());
    EXPECT_FALSE(waitForRequests("im.getimsig").isEmpty()) << "the chat login is checked";
    // The missing message request and alias can be asserted only after a pause; checked at once,
    // they would pass even if the work were merely late.
    ui::test::runFor(100);
    EXPECT_TRUE(server().requestsFor("messagegroup.list").isEmpty());
    EXPECT_TRUE(pushService.aliases(push->clientId()).isEmpty()) << "no alias on this path";
    EXPECT_TRUE(dialogClosed());
    EXPECT_EQ(results.size(), 1u);
}

// Lets the account check succeed and the login after it fail, once with an error code and once
// with a body that is not JSON. Both end alike: the overlay goes, the server's message is not
// shown, no result is reported and the screen stays.
TEST_F(KXLoginVCTest, AFailedPlatformLoginOnlyHidesTheOverlay)
{
    const struct {
        std::string desc;
        QByteArray body;
    } cases[] = {
        {"a business error", R"({"code":500,"message":"不显示"})"},
        {"no JSON", "<html>"},
    };
    for (const auto &c : cases) {
        server().reset();
        // The account is registered so that the check finds it and the flow goes on to the login
        // request, whose reply is the one replaced below. Unregistered, it would lead to the phone
        // screen.
        registerSocialAccount("Wechat", "wx-tied", "微信来客");
        server().setReply("user.loginwiththirdpartinfo", 200, c.body);
        openLogin();
        scriptPlatformUser(997, {"wx-tied", "微信来客", "", "tok"});
        login->onClickWeixinLogin();
        waitForRequests("user.loginwiththirdpartinfo");
        // The progress overlay is itself a toast kind, so the wait is for that kind to go; the
        // extra run afterwards lets an error toast show itself if there were one.
        ui::test::runUntil([] { return ui::Toast::kind() != ui::Toast::Kind::Progress; });
        ui::test::runFor(50);
        EXPECT_EQ(ui::Toast::kind(), ui::Toast::Kind::None) << c.desc << ": the overlay hidden, nothing shown";
        EXPECT_FALSE(KXUser::isLogin()) << c.desc;
        EXPECT_TRUE(results.empty()) << c.desc;
        EXPECT_FALSE(dialogClosed()) << c.desc;
        login->onCancel();
        ui::test::runUntil([&] { return dialogClosed(); });
    }
}

// Three ways in which a platform yields no user: the consent panel is cancelled, QQ is not
// installed, and the authorisation fails. The last two show an error and the cancel stays silent.
// All three end without a request to the server and without a result.
TEST_F(KXLoginVCTest, QQMissingOrACancelledPlatformShowsTheRightThingAndSendsNothing)
{
    openLogin();
    // No outcome has been scripted at this point, so the share service puts up its consent panel
    // and the test can press its cancel button.
    login->onClickWeixinLogin();
    ASSERT_NE(shareService().consentPanel(), nullptr);
    ui::test::tap(shareService().consentPanel()->button(share::ShareService::PanelCancelButton));
    ui::test::runFor(100);
    EXPECT_EQ(ui::Toast::kind(), ui::Toast::Kind::None) << "a cancel shows nothing";

    shareService().setQQInstalled(false);
    login->onClickQqLogin();
    EXPECT_TRUE(toastShows(ui::Toast::Kind::Error, "尚未安装QQ"));
    EXPECT_EQ(shareService().consentPanel(), nullptr) << "QQ is not asked";

    // The scripted failure carries an error whose text is what the toast is expected to show.
    shareService().scriptNextOutcome(1, {share::ResponseState::Fail, {}, fnd::Error("share", 3, "授权失败")});
    login->onClickSinaWeiboLogin();
    EXPECT_TRUE(toastShows(ui::Toast::Kind::Error, "授权失败"));
    ui::test::runFor(50);
    EXPECT_TRUE(server().requests().isEmpty());
    EXPECT_TRUE(results.empty());
}

// The events are compared as an ordered list. Opening the screen gives the first, and the platform
// events are recorded even though QQ is missing and the network is down for the other two, so they
// count taps and not successful logins.
TEST_F(KXLoginVCTest, TheScreenRecordsItsAnalyticsEvents)
{
    openLogin();
    shareService().setQQInstalled(false);
    login->onClickQqLogin();
    fnd::Reachability::shared().setForcedStatus(fnd::Reachability::Status::NotReachable);
    login->onClickSinaWeiboLogin();
    login->onClickWeixinLogin();
    EXPECT_EQ(recordedEvents(), QStringList({"login", "thirdLogin_qq", "thirdLogin_weibo", "thirdLogin_weChat"}));
}

// Goes through the application-wide request for a login instead of the fixture's way of opening
// the screen, with a user already set. An existing login does not cut the request short, and
// cancelling leaves the callback uncalled, so a caller gets no answer in that case.
TEST_F(KXLoginVCTest, AskingForALoginPresentsTheScreenEvenWhileLoggedInAndCancelReportsNothing)
{
    KXUser::setUserInfo(QVariantMap{{"user_id", "42"}, {"token", "tok"}});
    ASSERT_TRUE(KXUser::isLogin());
    std::vector<bool> reported;
    KXUserBrel::doLoginWithResult([&](bool success) { reported.push_back(success); });
    ASSERT_TRUE(ui::test::runUntil([&] { return root->presentedViewController() != nullptr; }));
    auto *navigation = dynamic_cast<BZInteractiveNavigationController *>(root->presentedViewController());
    ASSERT_NE(navigation, nullptr);
    auto *screen = dynamic_cast<KXLoginVC *>(navigation->topViewController());
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(screen->result());
    // The presented controller is set before the screen has finished appearing, so the test waits
    // for visibility before it looks for the bar button.
    ASSERT_TRUE(ui::test::runUntil([&] { return screen->isVisible(); }));

    ui::View *cancel = barButton(screen->navigationItem()->leftBarButtonItems(), "取消");
    ASSERT_NE(cancel, nullptr);
    // A view that is not yet in a window cannot be tapped as a user would, so the button has to be
    // in the bar first.
    ASSERT_TRUE(ui::test::runUntil([&] { return cancel->window() != nullptr; })) << "the bar shows it";
    ui::test::tap(cancel);
    EXPECT_TRUE(ui::test::runUntil([&] { return dialogClosed(); }));
    ui::test::runFor(30);
    EXPECT_TRUE(reported.empty());
}

// Opens the same phone screen by three routes and checks the mode it is given. A social account
// unknown to the server also hands over its account map, and the progress overlay has to be gone
// by then. The routes leave the login undecided, so no result is reported.
TEST_F(KXLoginVCTest, RecoveryRegistrationAndANewSocialAccountOpenThePhoneScreenInTheirModes)
{
    const struct {
        std::string desc;
        std::function<void(KXLoginVC *)> tap;
        KXPhoneVerifyType mode;
        QString event;
    } cases[] = {
        {"forgot password", [](KXLoginVC *s) { s->onForgetPass(); }, KXPhoneVerifyTypeForgetPassword,
         "login_forgetPassword"},
        {"register", [](KXLoginVC *s) { s->onRegist(); }, KXPhoneVerifyTypeRegist, "login_register"},
        {"a social account without an account", [](KXLoginVC *s) { s->onClickWeixinLogin(); },
         KXPhoneVerifyTypeThirdPhone, "thirdLogin_weChat"},
    };
    for (const auto &c : cases) {
        openLogin();
        // Scripted in all three rows though only the WeChat row asks for a platform user.
        scriptPlatformUser(997, {"wx-new", "新来客", "", "tok"});
        // Gives the name field the keyboard first, so that the later check proves the route took
        // it away.
        login->nameTextView()->becomeFirstResponder();
        c.tap(login);
        // The social route asks the server before it pushes the phone screen, hence the long
        // limit; the loop ends as soon as the top controller changes.
        ui::test::runUntil([&] { return dialog->topViewController() != login; }, 5000);
        auto *phone = dynamic_cast<KXForgetPassPhone *>(dialog->topViewController());
        ASSERT_NE(phone, nullptr) << c.desc;
        EXPECT_EQ(phone->type(), c.mode) << c.desc;
        EXPECT_FALSE(login->nameTextView()->isFirstResponder()) << c.desc;
        EXPECT_TRUE(recordedEvents().contains(c.event)) << c.desc;
        if (c.mode == KXPhoneVerifyTypeThirdPhone) {
            EXPECT_EQ(phone->thirdInfo(), login->thirdPartyUserInfo()) << c.desc;
            EXPECT_EQ(phone->thirdInfo().value("openId"), "wx-new") << c.desc;
            EXPECT_NE(ui::Toast::kind(), ui::Toast::Kind::Progress) << c.desc << ": the overlay is hidden";
        }
        EXPECT_TRUE(results.empty()) << c.desc;
        login->onCancel();
        ui::test::runUntil([&] { return dialogClosed(); });
        shareService().reset();
        // The launch step follows the reset, so the next row meets a share service that has been
        // through start-up again.
        KXShareManager().applicationDidFinishLaunchingWithOptions(nullptr, {});
    }
}

// Renders four combinations of theme and size and samples single pixels, so the strip must be
// switched on before the screen opens.
TEST_F(KXLoginVCTest, TheScreenIsDrawnInBothThemesAtBothSizesWithItsRowsAboveTheStrip)
{
    setSwitches({{"f_verify_thirdLogin", "1"}});
    for (KXThemeType themeType : {KXThemeTypeDay, KXThemeTypeNight}) {
        const bool night = themeType == KXThemeTypeNight;
        for (const ui::Size size : {ui::Size(375, 667), ui::Size(320, 480)}) {
            openHost(size, themeType);
            openLogin();
            host->layoutIfNeeded();
            const QString name =
                QString("KXLoginVC-%1-%2x%3").arg(night ? "night" : "day").arg(size.width).arg(size.height);
            ASSERT_FALSE(shot(name).isNull());
            const QImage image = ui::test::renderHost(host.get(), 2);
            // Turns a point of a view into a pixel of the image, which is rendered at scale 2: a
            // point at 10, 20 in the window is the pixel at 20, 40.
            const auto onHost = [&](ui::View *view, const ui::Point &p) {
                const ui::Point at = view->convertPointToView(p, nullptr);
                return QPoint(int(2 * at.x), int(2 * at.y));
            };
            ui::View *row = login->textBg().at(1);
            // Right of the password text, left of the toggle's box: the row's colour.
            const QPoint inRow = onHost(row, ui::Point(row->bounds().width() / 2, 8));
            EXPECT_TRUE(near(image.pixelColor(inRow), onScreen(tableColor(night, "B2"), night))) << name.toStdString();
            // On the small screen the space is tightest; the last row's lower edge may touch the
            // bottom view but not run into it.
            EXPECT_LE(login->forgetBtn()->frame().maxY(), login->bottomView()->frame().minY()) << name.toStdString();
            const ui::Rect strip = login->loginOnThird()->frame();
            const QPoint weibo = onHost(login->weiboIcon(), login->weiboIcon()->bounds().center());
            // Compares the centre of the Weibo button with a point at the strip's left edge at
            // half height. If the two were close, within 8, the button would not stand out from
            // its ground.
            EXPECT_FALSE(near(image.pixelColor(weibo), image.pixelColor(onHost(login->loginOnThird(),
                                                                                  ui::Point(2, strip.height() / 2))), 8))
                << name.toStdString() << ": the platform buttons show";
        }
    }
}

// How far the field's most distinct ink stands from the field's own ground
// (its first pixel, clear of any text): what the eye reads as how strong its
// text is.
static int loginInkStrength(const QImage &image, const QRect &area)
{
    const int ground = image.pixelColor(area.topLeft()).lightness();
    int strongest = 0;
    // The bottom and right of a QRect are the last row and column inside it, so the loops include
    // them. With a ground of lightness 240 and pixels at 180 and 100, the differences are 60 and
    // 140, and 140 is returned; the absolute value makes dark and light themes work alike.
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            strongest = std::max(strongest, std::abs(image.pixelColor(x, y).lightness() - ground));
    return strongest;
}

TEST_F(KXLoginVCTest, TypedTextIsStrongerThanThePlaceholderInBothThemes)
{
    for (KXThemeType themeType : {KXThemeTypeDay, KXThemeTypeNight}) {
        const bool night = themeType == KXThemeTypeNight;
        SCOPED_TRACE(night ? "night" : "day");
        openHost(ui::Size(375, 667), themeType);
        openLogin();
        ui::TextField *field = login->nameTextView();
        const ui::Rect frame = field->convertRectToView(field->bounds(), nullptr);
        // The field's frame in window points is doubled to match the image, which is rendered at
        // scale 2 below.
        const QRect area(int(2 * frame.x()), int(2 * frame.y()), int(2 * frame.width()), int(2 * frame.height()));
        host->layoutIfNeeded();
        // Measured while the field is still empty, so the ink found is the placeholder's.
        const int placeholder = loginInkStrength(ui::test::renderHost(host.get(), 2), area);
        // Types the very words of the placeholder, so the shapes are the same and the difference
        // measured comes from the colour.
        type(field, "手机号/用户名");
        host->layoutIfNeeded();
        const int typed = loginInkStrength(ui::test::renderHost(host.get(), 2), area);
        // The first check keeps the second from passing against an invisible placeholder. With a
        // placeholder strength of 60, typed text needs at least 71.
        EXPECT_GT(placeholder, 20) << "the placeholder shows";
        EXPECT_GT(typed, placeholder + 10) << "typed text in the normal text colour, the placeholder paler";
        login->view()->endEditing(true);
    }
}

// Takes a new WeChat user through the whole path: consent, unknown account, phone code, the offer
// of the phone's account, login. After a logout the same WeChat user logs in again, and this time
// no phone check comes between, which shows that the server kept the tie.
TEST_F(KXLoginVCTest, ANewWeChatAccountIsTiedToThePhonesAccountThenLaterFoundAtOnce)
{
    const QString phoneNumber = QStringLiteral("13800000001");
    openLogin();
    login->onClickWeixinLogin();
    ASSERT_NE(shareService().consentPanel(), nullptr) << "WeChat asks the user first";
    ui::test::tap(shareService().consentPanel()->button(share::ShareService::PanelAcceptButton));
    // The lambda is called on the spot: it waits for the phone screen and returns it, or null when
    // the time runs out, which the assertion below catches.
    auto *phone = [&] {
        ui::test::runUntil([&] { return dynamic_cast<KXForgetPassPhone *>(dialog->topViewController()); }, 5000);
        return dynamic_cast<KXForgetPassPhone *>(dialog->topViewController());
    }();
    ASSERT_NE(phone, nullptr) << "no account yet: the phone check";
    ASSERT_TRUE(ui::test::runUntil([&] { return phone->isVisible(); }));
    EXPECT_EQ(phone->thirdInfo().value("openId"), share::ShareService::sampleUser(997).uid);

    type(phone->phoneTerxt(), phoneNumber);
    ui::test::tap(phone->sendIdentify());
    ASSERT_TRUE(toastShows(ui::Toast::Kind::Success, "验证码已发送,请注意查收"));
    // The countdown is paused so that it does not run on while the rest of the test takes its
    // time.
    phone->countdownTimer()->pause();
    // The code is different from run to run as far as this test knows, so it asks the development
    // server for the last one sent to this number.
    const QByteArray body = server().post("/api/devserver.lastcode", "phone=" + phoneNumber.toUtf8());
    type(phone->identifyMsgText(),
         QJsonDocument::fromJson(body).object().value("data").toObject().value("code").toString());
    ui::test::tap(phone->confirmBtn());
    // Looks the card up afresh by its tag on the window and not in the dialog. The cast gives null
    // while it is not there, so the same lambda serves for waiting and for use.
    const auto card = [this] { return dynamic_cast<UserLoginView *>(window->viewWithTag(UserLoginView::ViewTag)); };
    ASSERT_TRUE(ui::test::runUntil([&] { return card() != nullptr; }, 5000)) << "the phone's account is offered";
    // Lays the window out first, so that the card's button has its place before it is tapped.
    window->layoutIfNeeded();
    ui::test::tap(card()->loginBtn());
    // The result and the dismissal are awaited together, as the check does not depend on which of
    // them comes first.
    ASSERT_TRUE(ui::test::runUntil([&] { return dialogClosed() && !results.empty(); }, 5000));
    EXPECT_EQ(results, std::vector<bool>{true});
    EXPECT_EQ(KXUser::me()->phone, phoneNumber);

    // Logging out drops WeChat's authorisation; the next WeChat login asks
    // again and finds the tied account at once.
    KXAppEngine::shareManager()->clearAuthInfo();
    KXUser::clear();
    openLogin();
    login->onClickWeixinLogin();
    ASSERT_NE(shareService().consentPanel(), nullptr) << "asked again after the logout";
    ui::test::tap(shareService().consentPanel()->button(share::ShareService::PanelAcceptButton));
    ASSERT_TRUE(ui::test::runUntil([&] { return !results.empty(); }, 5000));
    // A single true after two logins means that the first one's result was not carried over, so
    // the wait above ended on the second login.
    EXPECT_EQ(results, std::vector<bool>{true});
    EXPECT_TRUE(dialogClosed());
    EXPECT_EQ(KXUser::me()->phone, phoneNumber);
}

// Leaving the phone screen by going back abandons the new social account: the platform's
// authorisation is withdrawn, the login screen is on top again and no result is reported.
TEST_F(KXLoginVCTest, GoingBackFromThePhoneCheckOfANewSocialAccountDropsTheAuthorisations)
{
    openLogin();
    scriptPlatformUser(998, {"qq-back", "回头客", "", "tok"});
    login->onClickQqLogin();
    ASSERT_TRUE(ui::test::runUntil([&] { return dynamic_cast<KXForgetPassPhone *>(dialog->topViewController()); },
                                   5000));
    // Asserted beforehand, since the check after going back would otherwise pass for a platform
    // that had not been authorised at all.
    ASSERT_TRUE(shareService().hasAuthorized(998));
    auto *phone = dynamic_cast<KXForgetPassPhone *>(dialog->topViewController());
    // The phone screen is on the stack before its transition has ended, so the test waits until it
    // is visible before going back.
    ASSERT_TRUE(ui::test::runUntil([&] { return phone->isVisible(); }));
    phone->onBack();
    ASSERT_TRUE(ui::test::runUntil([&] { return dialog->topViewController() == login; }));
    EXPECT_FALSE(shareService().hasAuthorized(998));
    EXPECT_TRUE(results.empty());
}

// Typing as on the desktop: clicks and keys as the window system gives them,
// keys to whatever has the keyboard focus.
TEST_F(KXLoginVCTest, ReturnKeysTypedIntoTheFocusedFieldRunTheirActions)
{
    openLogin();
    // Qt gives keyboard focus within the active window; without one, the focus widget used below
    // could be null.
    QApplication::setActiveWindow(host.get());
    ui::TextField *name = login->nameTextView();
    // The click is sent to the host and not to the field, at the field's centre in host
    // coordinates, so the window has to find the field under it.
    QTest::mouseClick(host.get(), Qt::LeftButton, {}, name->mapTo(host.get(), name->rect().center()));
    ASSERT_TRUE(name->isFirstResponder());
    QTest::keyClicks(QApplication::focusWidget(), "sample");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_TRUE(login->secretTextView()->isFirstResponder()) << "return in the name moves to the password";
    // The focus widget is asked for again at each step, so these characters land in the password
    // only because return moved the focus; the two text checks below would show it if they had
    // gone to the name.
    QTest::keyClicks(QApplication::focusWidget(), "kx123456");
    EXPECT_EQ(name->text(), "sample");
    EXPECT_EQ(login->secretTextView()->text(), "kx123456");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_FALSE(login->secretTextView()->isFirstResponder()) << "return in the password closes the keyboard";
}
