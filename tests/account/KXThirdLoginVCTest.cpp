/*
 * Takes the screen that completes a registration from opening to closing, against a test server
 * that answers requests and keeps them for inspection. The plain mode registers with
 * user.register, the social one with user.registwiththirdpartinfo and the platform account's data.
 * open() first has the server issue a code for the phone, then shows the screen in the dialog; the
 * tests fill the form, tap submit and read toasts, requests and the results list. After a
 * successful registration a timer closes the dialog, and the result comes only then. Tests that
 * open several screens dismiss the dialog and wait for it to close before opening the next.
 */
#include "PhoneFlowFixture.h"

#include "push/KXAppEngine+SystemMessage.h"
#include "account/KXThirdLoginVC.h"

#include "core/kxconfig.h"
#include "core/kxstring.h"
#include "widgets/KXAlertView.h"

#include "foundation/ClassRegistry.h"
#include "foundation/Timer.h"
#include "ui/controls/Button.h"
#include "ui/testing/TouchInput.h"
#include "ui/testing/ViewFinder.h"
#include "ui/text/Label.h"

namespace {

const QString kCompletionTestPhone = QStringLiteral("13900000088");
// Twelve characters, two over the limit of ten, so that a cut can be seen.
const QString kCompletionTestLongName = QStringLiteral("一二三四五六七八九十甲乙");

class KXThirdLoginVCTest : public phoneflowtest::PhoneFlowFixture {
protected:
    // Login asks for the system messages through the engine, which runs the
    // push library's refresh once it is registered, as at start-up.
    void SetUp() override
    {
        PhoneFlowFixture::SetUp();
        KXAppEngineSystemMessage::registerRefresh();
    }
    // The completion screen as the phone screen opens it, on a phone whose
    // code the server really sent; results are counted.
    KXThirdLoginVC *open(bool social, const QVariantMap &info = {})
    {
        // Each mode gets its code through its own request. The code must really come from the
        // server, which refuses a registration with a wrong one, as the failed plain registration
        // below shows.
        const QString action = social ? "user.applyverifycode4thirdpartinfo" : "user.getregistcode";
        server().post("/api/" + action, "phone=" + kCompletionTestPhone.toUtf8());
        m_code = lastCode(kCompletionTestPhone);
        // The account is passed on only in social mode; in plain mode info is ignored, which lets
        // the picture test hand it over in both.
        auto *screen = new KXThirdLoginVC(true, social ? std::optional<QVariantMap>(info) : std::nullopt, social);
        screen->setPhoneNum(kCompletionTestPhone);
        screen->setAuthCode(m_code);
        // A list rather than a flag, so that no result (an empty list) differs from a negative one
        // (a list holding false).
        screen->setResult([this](bool ok) { results << ok; });
        openInDialog(screen);
        if (social) {
            // Waiting here also means that the check made at load is already counted when the test
            // body goes on.
            EXPECT_EQ(waitForRequests("user.checknicknameenable").size(), 1) << "the nickname is checked at load";
        }
        return screen;
    }
    static QVariantMap platformAccount(const QString &nickname)
    {
        // Apart from the nickname the values are fixed, so the social registration test can
        // compare them with the sent parameters key by key.
        return {{"openId", "wx-open-88"}, {"nickname", nickname}, {"avatar", "http://127.0.0.1/w.png"},
                {"thirdToken", "wx-token"}, {"thirdName", "微信"},  {"platformName", "WeChat"}};
    }
    // Submits and waits for the registration to close the dialog.
    void submitAndClose(KXThirdLoginVC *screen, const QString &registerAction)
    {
        ui::test::tap(screen->loginBTN());
        // The ASSERT macros need a function returning void; a failed one leaves this helper, and
        // the calling test carries on after the call.
        ASSERT_EQ(waitForRequests(registerAction).size(), 1);
        ASSERT_TRUE(toastShows(ui::Toast::Kind::Success, "注册成功"));
        ASSERT_NE(screen->dismissTimer(), nullptr) << "closing waits a second";
        EXPECT_TRUE(results.isEmpty()) << "no result before the dialog closes";
        // Fired by hand, so that no test has to sit out the second.
        screen->dismissTimer()->fire();
        // Waits for both, since the dialog's closing and the arrival of the result are separate
        // events.
        ASSERT_TRUE(ui::test::runUntil([this] { return dialogClosed() && !results.isEmpty(); }));
    }

    QString m_code;
    QList<bool> results;
};

} // namespace

TEST_F(KXThirdLoginVCTest, PlainModeShowsThePasswordRowAtOnceAndSocialModeBehindTheHint)
{
    // Set ahead of open(), so that the screen already finds the flag when it decides on the sex
    // row.
    setSexRequired(true);
    KXThirdLoginVC *plain = open(false);
    EXPECT_EQ(plain->title(), "补充信息");
    EXPECT_FALSE(plain->pwdBody()->isHidden());
    EXPECT_TRUE(plain->hintBtn()->isHidden());
    EXPECT_EQ(plain->textField()->placeholder(), "起个独一无二的昵称（3～10）");
    EXPECT_EQ(plain->pwdTextField()->placeholder(), "密码（6-20 位 由数字和字母构成）");
    EXPECT_EQ(plain->invateField()->placeholder(), "邀请者ID (没有可不填)");
    EXPECT_EQ(kxconfig::configStyle(plain->loginBTN()), "BT1");
    EXPECT_EQ(kxconfig::configBackground(plain->view()), "B3");
    // Rows are placed relative to the one above, so the checks do the same: the inviter row 10
    // below the password row, the button 20 below the inviter row.
    EXPECT_EQ(plain->invitBg()->frame().y(), plain->pwdBody()->frame().maxY() + 10);
    EXPECT_EQ(plain->loginBTN()->frame().y(), plain->invitBg()->frame().maxY() + 20);
    EXPECT_FALSE(plain->sexBg()->isHidden());
    for (ui::Button *sex : {plain->manBTN(), plain->womanBTN()}) {
        // Nothing is preselected, which is what lets submit notice that a required choice is
        // missing.
        EXPECT_FALSE(sex->isSelected());
        EXPECT_FALSE(sex->image(ui::ControlStateNormal).isNull()) << "the bundle's picture";
        EXPECT_FALSE(sex->image(ui::ControlStateSelected).isNull());
    }
    EXPECT_EQ(plain->manBTN()->titleColor(ui::ControlStateSelected), kxcolor::kx_colorWithHexString("51b6fd"));
    EXPECT_EQ(plain->womanBTN()->titleColor(ui::ControlStateSelected), kxcolor::kx_colorWithHexString("fd8ec5"));
    EXPECT_TRUE(server().requestsFor("user.checknicknameenable").isEmpty()) << "plain mode checks nothing at load";
    root->dismissViewControllerAnimated(false);
    ASSERT_TRUE(ui::test::runUntil([this] { return dialogClosed(); }));

    server().reset();
    setSexRequired(false);
    KXThirdLoginVC *social = open(true, platformAccount("微信玩家"));
    EXPECT_TRUE(social->pwdBody()->isHidden());
    EXPECT_FALSE(social->hintBtn()->isHidden());
    EXPECT_TRUE(social->sexBg()->isHidden());
    // The password row starts 10 below the base view's bottom less the hidden sex row's height:
    // with a bottom at 200 and a row 44 high, that would be 200 - 44 + 10 = 166.
    EXPECT_EQ(social->pwdBody()->frame().y(),
              social->baseView()->frame().maxY() - social->sexBg()->frame().height() + 10)
        << "without the sex row the password row moves up";
    ui::test::tap(social->hintBtn());
    EXPECT_FALSE(social->pwdBody()->isHidden());
    EXPECT_TRUE(social->hintBtn()->isHidden());
    EXPECT_EQ(social->invitBg()->frame().y(), social->pwdBody()->frame().maxY() + 10);
    EXPECT_EQ(paramsOf(server().requestsFor("user.checknicknameenable").first()).value("applyNickname"), "微信玩家");
    // The content is at least one point taller than the frame, so the view can be scrolled even
    // when the whole form fits.
    EXPECT_GE(social->scrollView()->contentSize().height, social->scrollView()->frame().height() + 1);
}

TEST_F(KXThirdLoginVCTest, ATakenPlatformNicknameIsReportedAtLoad)
{
    open(true, platformAccount("管理员"));
    // At load the refusal is an Info toast; the same words at submit come as an Error.
    EXPECT_TRUE(toastShows(ui::Toast::Kind::Info, "昵称不可用"));
}

TEST_F(KXThirdLoginVCTest, ALongPlatformNicknameArrivesUncutAndTypingCutsItToTen)
{
    KXThirdLoginVC *screen = open(true, platformAccount(kCompletionTestLongName));
    // Text set by the screen itself is not cut; the limit of ten takes effect on typing.
    EXPECT_EQ(screen->textField()->text(), kCompletionTestLongName);
    ui::test::tap(screen->loginBTN());
    // Twelve characters fail the length rule too, and the one message serves for too short and too
    // long.
    EXPECT_TRUE(toastShows(ui::Toast::Kind::Info, "昵称太短小(3~10个字符)"));
    // One keystroke is enough: the twelve characters and the x are cut to the first ten, so the x
    // is lost as well.
    type(screen->textField(), "x");
    EXPECT_EQ(screen->textField()->text(), kCompletionTestLongName.left(10));
}

TEST_F(KXThirdLoginVCTest, SubmittingChecksTheFormInOrderAndSendsNothingWhileOneFails)
{
    const struct {
        const char *desc;
        QString nickname, password;
        bool sexRequired;
        QString message;
    } cases[] = {
        {"no nickname", "", "abc123", false, "没有昵称怎么一起玩耍"},
        {"two characters", "玩家", "abc123", false, "昵称太短小(3~10个字符)"},
        {"digits only", "12345", "abc123", false, "昵称不能为纯数字"},
        {"an emoji", QStringLiteral("玩家\U0001F600"), "abc123", false, "昵称不能包含奇怪的字符"},
        {"the copyright sign", QStringLiteral("玩家\u00A9"), "abc123", false, "昵称不能包含奇怪的字符"},
        {"a punctuation mark", "玩家!!", "abc123", false, "昵称不能包含奇怪的字符"},
        {"no sex while it is required", "新玩家", "abc123", true, "性别没选哦"},
        {"a five-character password", "新玩家", "abc12", false, "请输入6~20位密码，数字或字母"},
    };
    for (const auto &c : cases) {
        setSexRequired(c.sexRequired);
        KXThirdLoginVC *screen = open(false);
        // Set directly instead of typed, so that the fields' typing rules cannot change the text
        // before submit sees it.
        screen->textField()->setText(c.nickname);
        screen->pwdTextField()->setText(c.password);
        ui::test::tap(screen->loginBTN());
        EXPECT_TRUE(toastShows(ui::Toast::Kind::Info, c.message)) << c.desc;
        // In plain mode even the nickname check waits until the whole form has passed.
        EXPECT_TRUE(server().requestsFor("user.checknicknameenable").isEmpty()) << c.desc;
        EXPECT_TRUE(server().requestsFor("user.register").isEmpty()) << c.desc;
        root->dismissViewControllerAnimated(false);
        ASSERT_TRUE(ui::test::runUntil([this] { return dialogClosed(); }));
    }
}

TEST_F(KXThirdLoginVCTest, ThePasswordFieldRefusesATwentyFirstCharacter)
{
    KXThirdLoginVC *screen = open(false);
    // Ten letters and ten digits fill the field; the z is the twenty-first character and is
    // refused.
    type(screen->pwdTextField(), "abcdefghij0123456789z");
    EXPECT_EQ(screen->pwdTextField()->text(), "abcdefghij0123456789");
    // Deleting must still work in a full field, which a rule looking at the present length alone
    // would prevent.
    deleteBackward(screen->pwdTextField());
    EXPECT_EQ(screen->pwdTextField()->text().size(), 19);
}

TEST_F(KXThirdLoginVCTest, APlainRegistrationLogsTheAccountInRefreshesMessagesAndClosesWithYes)
{
    setSexRequired(false);
    KXThirdLoginVC *screen = open(false);
    screen->textField()->setText("新来的玩家");
    type(screen->pwdTextField(), "pass1234");
    type(screen->invateField(), "10001");
    submitAndClose(screen, "user.register");
    const QVariantMap params = paramsOf(server().requestsFor("user.register").first());
    EXPECT_EQ(params.value("phone"), kCompletionTestPhone);
    EXPECT_EQ(params.value("nickname"), "新来的玩家");
    // The request carries the MD5 of the password, not the typed text.
    EXPECT_EQ(params.value("pwd"), kxstring::md5("pass1234"));
    // The same value goes out when the man's button is chosen, so the request does not tell the
    // two situations apart.
    EXPECT_EQ(params.value("sex"), "1") << "no sex chosen while it is not required";
    EXPECT_EQ(params.value("code"), m_code);
    EXPECT_EQ(params.value("invitedId"), "10001");
    EXPECT_EQ(asVector(results), std::vector<bool>{true});
    EXPECT_TRUE(KXUser::isLogin());
    EXPECT_EQ(KXUser::me()->nickname, "新来的玩家");
    // Waited for, because the refresh is a request of its own that follows the login.
    EXPECT_EQ(waitForRequests("messagegroup.list").size(), 1) << "system messages refreshed";
    EXPECT_EQ(recordedEvents(), QStringList{"register_success"});
}

TEST_F(KXThirdLoginVCTest, AFailedPlainRegistrationSaysSoAndKeepsTheForm)
{
    setSexRequired(true);
    KXThirdLoginVC *screen = open(false);
    // Replaces the code the server issued, so that the form passes the local checks and the
    // refusal comes from the server.
    screen->setAuthCode("000000");
    screen->textField()->setText("新来的玩家");
    type(screen->pwdTextField(), "pass1234");
    ui::test::tap(screen->womanBTN());
    EXPECT_TRUE(screen->womanBTN()->isSelected());
    // The sex buttons act as a choice and not as a toggle: tapping the selected one again must not
    // leave the form without a sex.
    ui::test::tap(screen->womanBTN());
    EXPECT_TRUE(screen->womanBTN()->isSelected()) << "a second tap keeps the choice";
    ui::test::tap(screen->loginBTN());
    EXPECT_TRUE(toastShows(ui::Toast::Kind::Error, "注册失败"));
    EXPECT_EQ(paramsOf(server().requestsFor("user.register").first()).value("sex"), "2");
    EXPECT_FALSE(KXUser::isLogin());
    // A failed plain registration gives no result at all, whereas the social mode reports false
    // for a failure.
    EXPECT_TRUE(results.isEmpty());
    EXPECT_EQ(screen->textField()->text(), "新来的玩家");
}

TEST_F(KXThirdLoginVCTest, ASocialRegistrationSendsTheWholeRecordAndTheInviterTwice)
{
    setSexRequired(true);
    KXThirdLoginVC *screen = open(true, platformAccount("微信玩家"));
    ui::test::tap(screen->manBTN());
    type(screen->invateField(), "10001");
    // Showing the password row also makes it count: from here on submit tests the password and
    // sends it.
    ui::test::tap(screen->hintBtn());
    // Five characters, one below the minimum of six.
    screen->pwdTextField()->setText("abc12");
    ui::test::tap(screen->loginBTN());
    EXPECT_TRUE(toastShows(ui::Toast::Kind::Info, "请输入6~20位密码，数字或字母")) << "once the row shows";
    screen->pwdTextField()->setText("pass1234");
    submitAndClose(screen, "user.registwiththirdpartinfo");

    const QVariantMap params = paramsOf(server().requestsFor("user.registwiththirdpartinfo").first());
    // These are not on the form; they have to travel from the platform account into the request
    // unchanged.
    for (const char *key : {"openId", "thirdToken", "thirdName", "platformName", "avatar"})
        EXPECT_EQ(params.value(key), platformAccount("微信玩家").value(key)) << key;
    EXPECT_EQ(params.value("phone"), kCompletionTestPhone);
    EXPECT_EQ(params.value("code"), m_code);
    EXPECT_EQ(params.value("nickname"), "微信玩家");
    EXPECT_EQ(params.value("sex"), "1");
    // The one inviter id typed goes out under two names, and both are left out when the field is
    // empty.
    EXPECT_EQ(params.value("invitedId"), "10001");
    EXPECT_EQ(params.value("invitationCode"), "10001");
    // The hash is sent as password here, while the plain registration calls it pwd.
    EXPECT_EQ(params.value("password"), kxstring::md5("pass1234"));
    EXPECT_EQ(asVector(results), std::vector<bool>{true});
    EXPECT_EQ(KXUser::me()->nickname, "微信玩家");
    EXPECT_TRUE(server().requestsFor("messagegroup.list").isEmpty()) << "no system messages after a social sign-up";
}

TEST_F(KXThirdLoginVCTest, WithoutTheHintASocialRegistrationTestsAndSendsNoPassword)
{
    setSexRequired(false);
    KXThirdLoginVC *screen = open(true, platformAccount("微信玩家"));
    // One character would break the rule of 6 to 20 if it were tested. The row is still hidden, so
    // submit must pass over it.
    screen->pwdTextField()->setText("x");
    submitAndClose(screen, "user.registwiththirdpartinfo");
    const QVariantMap params = paramsOf(server().requestsFor("user.registwiththirdpartinfo").first());
    EXPECT_FALSE(params.contains("password"));
    // An empty inviter field leaves both keys out of the request; they are not sent with empty
    // values.
    EXPECT_FALSE(params.contains("invitedId"));
    EXPECT_FALSE(params.contains("invitationCode"));
    EXPECT_EQ(params.value("sex"), "1");
}

TEST_F(KXThirdLoginVCTest, SocialRegistrationOutcomesOtherThanALoginReportAsTheTableSays)
{
    // An empty results list expects that the callback is not called at all, which is a different
    // outcome from false.
    const struct {
        const char *desc;
        QByteArray reply;
        QList<bool> results;
        ui::Toast::Kind toast;
        QString message;
    } cases[] = {
        {"a failure: its message and NO", R"({"code":409,"message":"该第三方账号已注册"})", {false},
         ui::Toast::Kind::Error, "该第三方账号已注册"},
        {"data that is no dictionary: NO", R"({"code":200,"message":"","data":"ok"})", {false}, ui::Toast::Kind::None,
         ""},
        {"data without a nickname: nothing", R"({"code":200,"message":"","data":{"nickname":""}})", {},
         ui::Toast::Kind::None, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.desc);
        // Drops the requests of the previous case; the wait below expects exactly one
        // registration, and a leftover would make it two.
        server().reset();
        results.clear();
        // Only the registration gets a prepared reply. The code request and the nickname check
        // inside open() are still answered by the server itself.
        server().setReply("user.registwiththirdpartinfo", 200, c.reply);
        setSexRequired(false);
        KXThirdLoginVC *screen = open(true, platformAccount("微信玩家"));
        ui::test::tap(screen->loginBTN());
        ASSERT_EQ(waitForRequests("user.registwiththirdpartinfo").size(), 1);
        // The last case gives no result, so waiting for one alone would run to the time limit; the
        // end of the progress toast serves as the other sign that the reply was handled.
        ui::test::runUntil([&] { return !results.isEmpty() || ui::Toast::kind() != ui::Toast::Kind::Progress; });
        // Kind::None in the table asks only that the progress toast is gone, not that no toast is
        // showing.
        if (c.toast == ui::Toast::Kind::Error)
            EXPECT_TRUE(toastShows(c.toast, c.message));
        else
            EXPECT_NE(ui::Toast::kind(), ui::Toast::Kind::Progress) << "the spinner closed";
        EXPECT_EQ(asVector(results), asVector(c.results));
        // Without a timer no close is scheduled, so the screen stays on top and the user can try
        // again.
        EXPECT_EQ(screen->dismissTimer(), nullptr);
        EXPECT_FALSE(KXUser::isLogin());
        EXPECT_EQ(dialog->topViewController(), screen);
        root->dismissViewControllerAnimated(false);
        ASSERT_TRUE(ui::test::runUntil([this] { return dialogClosed(); }));
    }
}

TEST_F(KXThirdLoginVCTest, ANicknameTakenAtSubmitShowsTheServersMessageOrSaysItIsUnavailable)
{
    // The prepared replies all carry code 200: a nickname is refused by data being false, not by
    // the code. The message is shown when it has words; an empty or absent one gives way to the
    // screen's own text.
    const struct {
        const char *desc;
        QString nickname;
        QByteArray reply; // none: the server's own answer
        QString toast;
    } cases[] = {
        {"a reserved nickname, as the server answers it", "管理员", {}, "昵称不可用"},
        {"the server's own words", "新来的玩家", R"({"code":200,"message":"昵称已被占用","data":false})", "昵称已被占用"},
        {"no words from the server", "新来的玩家", R"({"code":200,"message":"","data":false})", "昵称不可用"},
        {"no message at all", "新来的玩家", R"({"code":200,"data":false})", "昵称不可用"},
    };
    setSexRequired(false);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.desc);
        KXThirdLoginVC *screen = open(false);
        // Overwrites the previous case's toast. Three cases expect the same words, and the last
        // could otherwise pass on what the third left showing.
        ui::Toast::showInfo(QStringLiteral("no toast yet"));
        // A plain screen checks nothing at load, so the prepared reply is met by the check that
        // submit makes.
        if (!c.reply.isEmpty())
            server().setReply("user.checknicknameenable", 200, c.reply);
        type(screen->textField(), c.nickname);
        type(screen->pwdTextField(), "pass1234");
        ui::test::tap(screen->loginBTN());
        EXPECT_TRUE(toastShows(ui::Toast::Kind::Error, c.toast));
        EXPECT_TRUE(server().requestsFor("user.register").isEmpty());
        EXPECT_EQ(screen->textField()->text(), c.nickname) << "the form is kept";
        root->dismissViewControllerAnimated(false);
        ASSERT_TRUE(ui::test::runUntil([this] { return dialogClosed(); }));
        server().reset();
    }
}

TEST_F(KXThirdLoginVCTest, BackAsksFirstAndOnlyTheSecondButtonLeaves)
{
    KXThirdLoginVC *screen = open(false);
    // Searches anew at each call, because the first alert goes away when it is closed and the
    // second onBack() shows another.
    const auto alertShown = [this] { return ui::test::findViewOfType<KXAlertView>(window); };
    screen->onBack();
    KXAlertView *alert = alertShown();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->titleLabel()->text(), "还没填完 Σ( ° △ °|||)︴");
    ASSERT_EQ(alert->buttons().size(), 2);
    EXPECT_EQ(alert->buttons()[0]->title(ui::ControlStateNormal), "继续写完");
    EXPECT_EQ(alert->buttons()[1]->title(ui::ControlStateNormal), "狠心拒绝");
    ui::test::tap(alert->buttons()[0]);
    EXPECT_TRUE(ui::test::runUntil([&] { return alertShown() == nullptr; }));
    EXPECT_EQ(dialog->topViewController(), screen);

    screen->onBack();
    ASSERT_NE(alertShown(), nullptr);
    ui::test::tap(alertShown()->buttons()[1]);
    EXPECT_TRUE(ui::test::runUntil([&] { return alertShown() == nullptr && dialog->topViewController() == loginStandIn; }));
}

TEST(KXThirdLoginVCEmojiTest, TheEmojiRangesOfTheNicknameRule)
{
    // Several rows sit on opposite sides of a range. U+1F600 and U+1F780 share the high surrogate
    // D83D and differ in the low one, DE00 against DF80, so the high half alone cannot decide.
    // U+2600 counts and U+263B does not, though both lie in the same block. The digit with U+20E3
    // and the letter before U+00A9 show that one matching character anywhere in the text is
    // enough.
    const struct {
        QString text;
        bool emoji;
    } cases[] = {
        {QStringLiteral("\U0001F600"), true},   {QStringLiteral("a\u00A9"), true},  {QStringLiteral("\u00AE"), true},
        {QStringLiteral("\u2600"), true},       {QStringLiteral("\u263B"), false}, {QStringLiteral("\u2B50"), true},
        {QStringLiteral("1\u20E3"), true},      {QStringLiteral("\U0001F780"), false},
        {QStringLiteral("\U0001D11E"), true},   {QStringLiteral("玩家abc"), false}, {QString(), false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(KXThirdLoginVC::isContainsEmoji(c.text), c.emoji) << c.text.toStdString();
}

TEST(KXThirdLoginVCRegistryTest, MadeByItsClassNameItIsThePlainMode)
{
    testsupport::TempSandbox sandbox;
    // Creation by name passes no arguments, so the mode comes from the class's own defaults. The
    // result is typed as the base class, and the cast below proves which class was really made.
    std::unique_ptr<ui::ViewController> byName = fnd::ClassRegistry::create<ui::ViewController>("KXThirdLoginVC");
    auto *screen = dynamic_cast<KXThirdLoginVC *>(byName.get());
    ASSERT_NE(screen, nullptr);
    EXPECT_FALSE(screen->thirdLogin());
}

TEST_F(KXThirdLoginVCTest, PicturesDayAndNightAtBothSizesInBothModes)
{
    // Two sizes, two themes and two modes give eight pictures.
    const struct {
        ui::Size size;
        bool night;
        bool social;
    } cases[] = {{{375, 667}, false, false}, {{375, 667}, true, false}, {{320, 480}, false, false},
                 {{320, 480}, true, false},  {{375, 667}, false, true}, {{375, 667}, true, true},
                 {{320, 480}, false, true},  {{320, 480}, true, true}};
    setSexRequired(true);
    for (const auto &c : cases) {
        // Mode, size and theme are all part of the name, as in
        // KXThirdLoginVC_social_320x480_night; leaving one out would give two cases the same name.
        const QString name = QStringLiteral("KXThirdLoginVC_%1_%2x%3_%4")
                                 .arg(c.social ? "social" : "plain")
                                 .arg(c.size.width)
                                 .arg(c.size.height)
                                 .arg(c.night ? "night" : "day");
        SCOPED_TRACE(name.toStdString());
        server().reset();
        openHost(c.size);
        // Only night is switched to; a day case that follows a night one relies on the newly
        // opened host starting in day.
        if (c.night)
            theme->switchToTheme(KXThemeTypeNight);
        KXThirdLoginVC *screen = open(c.social, platformAccount("微信玩家"));
        ui::test::tap(screen->manBTN());
        // A toast still showing would cover part of the picture and the sampled pixels.
        ui::Toast::dismiss();
        EXPECT_FALSE(shot(name).isNull());
        const QImage image = ui::test::renderHost(host.get(), 2);
        const ui::Rect button = screen->loginBTN()->convertRectToView(screen->loginBTN()->bounds(), nullptr);
        EXPECT_LE(button.maxY(), c.size.height) << "the submit button shows without scrolling";
        // The image is rendered at scale 2, so points are doubled into pixels. A button centred at
        // (187, 400) is sampled at pixel (374, 790), ten pixels above its middle.
        EXPECT_TRUE(near(image.pixelColor(int(button.center().x * 2), int(button.center().y * 2) - 10),
                         onScreen(tableColor(c.night, "BT1_normal"), c.night), 24))
            << "the submit button in style BT1";
        const ui::Rect row = screen->invitBg()->convertRectToView(screen->invitBg()->bounds(), nullptr);
        // Sampled just inside the top right corner: a row ending at x 360 with its top at 300 is
        // read at pixel (716, 604).
        EXPECT_TRUE(near(image.pixelColor(int(row.maxX() * 2) - 4, int(row.y() * 2) + 4),
                         onScreen(tableColor(c.night, "B2"), c.night)))
            << "the inviter row";
    }
}

TEST_F(KXThirdLoginVCTest, LeavingBeforeTheCloseKeepsTheLoginButNotTheClose)
{
    setSexRequired(false);
    KXThirdLoginVC *screen = open(false);
    type(screen->textField(), "newplayer");
    type(screen->pwdTextField(), "pass1234");
    ui::test::tap(screen->loginBTN());
    ASSERT_TRUE(toastShows(ui::Toast::Kind::Success, "注册成功"));
    // QPointer becomes null if the timer is deleted, so the later check accepts a deleted timer as
    // well as one that is merely no longer valid.
    QPointer<fnd::Timer> pending = screen->dismissTimer();
    ASSERT_TRUE(pending && pending->isValid());
    // Pops the screen directly instead of calling onBack(), so no question is asked first.
    dialog->popViewControllerAnimated(false);
    ASSERT_TRUE(ui::test::runUntil([this] { return dialog->topViewController() == loginStandIn; }));
    EXPECT_FALSE(pending && pending->isValid()) << "the close was cancelled";
    // Gives pending events a chance to run; the full second is not waited for, as the timer was
    // already checked above.
    ui::test::runFor(50);
    EXPECT_FALSE(dialogClosed());
    EXPECT_TRUE(results.isEmpty());
    EXPECT_TRUE(KXUser::isLogin()) << "the login stays";
}
