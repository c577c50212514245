/*
 * Drives the registration screen from opening to a logged-in account, against a server that makes
 * real codes and records requests. The usual path is open(), requestCode(), the remaining fields,
 * then onGetregist(), with results read from toasts, the recorded requests and KXUser. The code
 * must be asked for before it can be read with lastCode(). Whether a sex must be chosen is a
 * switch that changes both layout and checks, so tests that depend on it set it before opening the
 * screen.
 */
#include "PeripheryScreenFixture.h"

#include "account/KXRegistVC.h"

#include "core/BZInteractiveNavigationController.h"
#include "core/kxconfig.h"
#include "core/kxstring.h"

#include "foundation/ClassRegistry.h"
#include "foundation/Timer.h"
#include "ui/controllers/NavigationBar.h"
#include "ui/controllers/NavigationItem.h"
#include "ui/controls/Button.h"
#include "ui/scroll/ScrollView.h"
#include "ui/text/Label.h"

namespace {

// A valid number that the server has no account for, unlike the one used in the refusal test.
const QString kRegistTestPhone = QStringLiteral("13900000002");

// The bottom edge in the parent's coordinates, so it compares properly with the origin of a
// sibling view.
double registTestBottom(const ui::View *view) { return view->frame().origin.y + view->frame().size.height; }

class KXRegistVCTest : public accounttest::PeripheryScreenFixture {
protected:
    // The registration screen, presented in its own navigation controller.
    KXRegistVC *open()
    {
        // The factory returns the navigation controller with the screen already on top. If the top
        // controller were of another type the cast would give null, and since EXPECT does not stop
        // the helper, null would reach the caller.
        BZInteractiveNavigationController *navigation = KXRegistVC::registNavigationController();
        auto *screen = dynamic_cast<KXRegistVC *>(navigation->topViewController());
        EXPECT_NE(screen, nullptr);
        EXPECT_TRUE(present(navigation));
        return screen;
    }
    // Every field filled as given, each by typing.
    static void fill(KXRegistVC *screen, const QString &phone, const QString &code, const QString &secret,
                     const QString &nickname)
    {
        // Typing adds to what the field holds, so an empty argument leaves it as it was. Tests
        // pass {} for the phone after requestCode() has typed it. The inviter and the sex are left
        // to the caller.
        type(screen->phoneNumber(), phone);
        type(screen->authCode(), code);
        type(screen->secretField(), secret);
        type(screen->nickName(), nickname);
    }
    // Asks for a code for the phone and waits for the count-down to start.
    void requestCode(KXRegistVC *screen, const QString &phone)
    {
        // The phone field must be empty before this, or the number would be added to the old text.
        type(screen->phoneNumber(), phone);
        screen->authButtonClick();
        ASSERT_TRUE(toastShows(ui::Toast::Kind::Info, "验证码已发送，请查收"));
    }
};

} // namespace

TEST_F(KXRegistVCTest, MadeByItsNameItHasItsTitleLookAndAClosingBarButton)
{
    std::unique_ptr<ui::ViewController> byName = fnd::ClassRegistry::create<ui::ViewController>("KXRegistVC");
    ASSERT_NE(dynamic_cast<KXRegistVC *>(byName.get()), nullptr);

    KXRegistVC *screen = open();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->title(), "注册账号");
    EXPECT_FALSE(screen->navigationController()->navigationBar()->isTranslucent());
    EXPECT_FALSE(screen->navigationItem()->leftBarButtonItems().empty()) << "the back picture closes the screen";
    const std::pair<ui::TextField *, QString> holders[] = {
        {screen->phoneNumber(), "手机号码"},
        {screen->authCode(), "验证码"},
        {screen->secretField(), "登录密码"},
        {screen->nickName(), "起一个独一无二的昵称（3～10）"},
        {screen->inviterID(), "邀请者ID（没有可不填）"}};
    for (const auto &[field, text] : holders) {
        EXPECT_EQ(field->placeholder(), text);
        EXPECT_EQ(kxconfig::configText(field), "T3") << text.toStdString();
    }
    EXPECT_FALSE(screen->registerBtn()->isEnabled());
    EXPECT_EQ(kxconfig::configStyle(screen->registerBtn()), "BT1");
    EXPECT_EQ(kxconfig::configDText(screen->registerBtn()), "T4");
    EXPECT_EQ(kxconfig::configNText(screen->bottomView()), "T5");
    EXPECT_FALSE(screen->boyBtn()->isSelected());
    EXPECT_FALSE(screen->girlBtn()->isSelected());
    EXPECT_TRUE(screen->secretField()->isSecureTextEntry());

    // The content reaches 54 points past the bottom button, or just past the
    // scroll view when that is taller.
    const double needed = registTestBottom(screen->bottomView()) + 54;
    const double height = screen->scrollView()->frame().size.height;
    EXPECT_DOUBLE_EQ(screen->scrollView()->contentSize().height, std::max(needed, height + 1));

    screen->onCancel();
    EXPECT_TRUE(ui::test::runUntil([&] { return dismissed(); }));
}

TEST_F(KXRegistVCTest, EditsFollowTheFieldRulesAndRegisterNeedsTheFourFields)
{
    KXRegistVC *screen = open();
    // Each case runs its steps, then reads one field through a pointer to its getter and compares
    // the text left there. An empty toast means that the toast is not looked at.
    const struct {
        const char *desc;
        std::function<void(KXRegistVC *)> steps;
        ui::TextField *(KXRegistVC::*field)() const;
        QString text;
        QString toast;
    } cases[] = {
        {"a blank is refused in the phone", [](KXRegistVC *s) { type(s->phoneNumber(), "139 0"); },
         &KXRegistVC::phoneNumber, "1390", {}},
        {"a blank is refused in the inviter", [](KXRegistVC *s) { type(s->inviterID(), "a b"); },
         &KXRegistVC::inviterID, "ab", {}},
        {"a blank is refused in the password", [](KXRegistVC *s) { type(s->secretField(), " x"); },
         &KXRegistVC::secretField, "x", {}},
        {"a twelfth phone digit is refused", [](KXRegistVC *s) { type(s->phoneNumber(), "139000000021"); },
         &KXRegistVC::phoneNumber, "13900000002", {}},
        {"a full phone still takes deletions",
         [](KXRegistVC *s) {
             // Eleven digits fill the field. The limit has to bar additions without barring edits,
             // or a user could not correct a full number; one deletion leaves ten digits.
             type(s->phoneNumber(), "13900000002");
             deleteBackward(s->phoneNumber());
         },
         &KXRegistVC::phoneNumber, "1390000000", {}},
        {"an eleventh nickname character is refused", [](KXRegistVC *s) { type(s->nickName(), "abcdefghijk"); },
         &KXRegistVC::nickName, "abcdefghij", {}},
        {"a 30-character password paste is refused with a toast",
         [](KXRegistVC *s) { paste(s->secretField(), QString(30, QChar('a'))); }, &KXRegistVC::secretField, "",
         "限输入20个字符"},
        {"twenty password characters pass", [](KXRegistVC *s) { type(s->secretField(), QString(20, QChar('b'))); },
         &KXRegistVC::secretField, QString(20, QChar('b')), {}},
    };
    for (const auto &c : cases) {
        // The cases share one screen and typing adds to a field, so all five are emptied first.
        for (ui::TextField *field : {screen->phoneNumber(), screen->authCode(), screen->secretField(),
                                     screen->nickName(), screen->inviterID()})
            field->setText({});
        ui::Toast::dismiss();
        c.steps(screen);
        // Typing is judged character by character, so "139 0" loses its blank and leaves "1390". A
        // paste is judged as a whole, so thirty characters leave nothing rather than the first
        // twenty.
        EXPECT_EQ((screen->*c.field)()->text(), c.text) << c.desc;
        if (!c.toast.isEmpty()) {
            EXPECT_TRUE(toastShows(ui::Toast::Kind::Info, c.toast)) << c.desc;
        }
    }
}

TEST_F(KXRegistVCTest, RegisterIsOnExactlyWhileTheFourFieldsHoldText)
{
    KXRegistVC *screen = open();
    // One character per field is enough here: the button follows whether the fields hold text,
    // while the validity of that text is judged when registering.
    type(screen->phoneNumber(), "1");
    type(screen->authCode(), "1");
    type(screen->secretField(), "1");
    EXPECT_FALSE(screen->registerBtn()->isEnabled()) << "three fields are not enough";
    type(screen->nickName(), "n");
    EXPECT_TRUE(screen->registerBtn()->isEnabled()) << "the inviter may stay empty";
    // The code holds a single character, so one deletion empties it.
    deleteBackward(screen->authCode());
    EXPECT_FALSE(screen->registerBtn()->isEnabled()) << "an emptied code turns it off again";
}

TEST_F(KXRegistVCTest, ThePasswordToggleShowsItWithoutBlanksAndASexChoiceIsExclusive)
{
    KXRegistVC *screen = open();
    type(screen->secretField(), "abc123");
    // Setting the text directly gets a blank past the rule that refuses it while typing, which
    // gives the toggle something to strip.
    screen->secretField()->setText("ab c123");
    screen->onChangeSecretShowType();
    EXPECT_TRUE(screen->secretShowButton()->isSelected());
    EXPECT_FALSE(screen->secretField()->isSecureTextEntry());
    EXPECT_EQ(screen->secretField()->text(), "abc123");
    screen->onChangeSecretShowType();
    EXPECT_TRUE(screen->secretField()->isSecureTextEntry());

    screen->sexButtonClick(screen->girlBtn());
    EXPECT_TRUE(screen->girlBtn()->isSelected());
    // Tapping the chosen button again must not clear it, or the user could end up with no sex
    // chosen after having picked one.
    screen->sexButtonClick(screen->girlBtn());
    EXPECT_TRUE(screen->girlBtn()->isSelected()) << "a tap on the chosen one keeps it";
    screen->sexButtonClick(screen->boyBtn());
    EXPECT_TRUE(screen->boyBtn()->isSelected());
    EXPECT_FALSE(screen->girlBtn()->isSelected());
}

TEST_F(KXRegistVCTest, ACodeIsAskedOnlyForAValidPhoneAndTheButtonCountsDownTickByTick)
{
    KXRegistVC *screen = open();
    // Ten digits and a first digit of 2, so the number fails the check and no request goes out.
    type(screen->phoneNumber(), "2390000000");
    screen->authButtonClick();
    EXPECT_TRUE(toastShows(ui::Toast::Kind::Info, "请输入有效手机号"));
    EXPECT_TRUE(server().requestsFor("user.getregistcode").isEmpty());

    // Without this the valid number would be typed after the refused one.
    screen->phoneNumber()->setText({});
    requestCode(screen, kRegistTestPhone);
    const QList<QJsonObject> sent = server().requestsFor("user.getregistcode");
    ASSERT_EQ(sent.size(), 1);
    EXPECT_FALSE(lastCode(kRegistTestPhone).isEmpty()) << "the server sent a code to the phone";
    ui::Button *button = screen->authCodeGetButton();
    EXPECT_FALSE(button->isEnabled());
    // The count starts at 60 and shows at once, in the title of the disabled state, before any
    // tick has come.
    EXPECT_EQ(button->title(ui::ControlStateDisabled), "重发(60)");
    ASSERT_TRUE(screen->authCodeTimer()->isValid());
    EXPECT_EQ(screen->authCodeTimer()->interval(), 1000);
    // Firing the timer by hand spares the wait of nearly a minute. Tick 1 shows 59 and tick 58
    // shows 2, with the button off throughout.
    for (int tick = 1; tick <= 58; ++tick) {
        screen->authCodeTimer()->fire();
        ASSERT_FALSE(button->isEnabled()) << "tick " << tick;
        ASSERT_EQ(button->title(ui::ControlStateDisabled), QString("重发(%1)").arg(60 - tick)) << "tick " << tick;
    }
    EXPECT_EQ(button->title(ui::ControlStateDisabled), "重发(2)");
    // The count never shows 1: this tick turns the button on, restores its title and ends the
    // timer.
    screen->authCodeTimer()->fire();
    EXPECT_TRUE(button->isEnabled()) << "the 59th tick gives the button back";
    EXPECT_EQ(button->title(ui::ControlStateNormal), "获取验证码");
    EXPECT_FALSE(screen->authCodeTimer()->isValid());
}

TEST_F(KXRegistVCTest, AFailedCodeRequestOnlyClosesTheSpinner)
{
    KXRegistVC *screen = open();
    // The HTTP status is 200 and the refusal sits in the body's code, so the screen has to read
    // the body to see that the request failed.
    server().setReply("user.getregistcode", 200, R"({"code":400,"message":"手机号格式不正确"})");
    type(screen->phoneNumber(), kRegistTestPhone);
    screen->authButtonClick();
    // The spinner is up as soon as the tap returns, before the reply can be handled.
    EXPECT_EQ(ui::Toast::kind(), ui::Toast::Kind::Progress);
    ASSERT_EQ(waitForRequests("user.getregistcode").size(), 1);
    EXPECT_TRUE(ui::test::runUntil([] { return ui::Toast::kind() == ui::Toast::Kind::None; }, 3000));
    EXPECT_TRUE(screen->authCodeGetButton()->isEnabled()) << "no count-down";
    EXPECT_FALSE(screen->authCodeTimer()->isValid());
}

TEST_F(KXRegistVCTest, EachRuleStopsTheRegistrationWithItsToastAndSendsNothing)
{
    // The last case needs the sex rule, so the switch is on before the screen opens.
    setSexRequired(true);
    KXRegistVC *screen = open();
    // Each row breaks one rule and meets those checked before it, so its toast shows which check
    // stopped it. "ab" is one short of three characters, "abc12" one short of six, and "abc_123"
    // is long enough but holds an underscore. The last row is right in all its fields, leaving
    // just the unchosen sex.
    const struct {
        const char *phone;
        const char *secret;
        const char *nickname;
        const char *toast;
    } cases[] = {
        {"1390000000", "abc123", "newbie", "请输入有效手机号"},
        {"13900000002", "abc123", "", "没有昵称怎么一起玩耍"},
        {"13900000002", "abc123", "ab", "昵称3~10个字符"},
        {"13900000002", "abc12", "newbie", "请输入6~20位密码，数字或字母"},
        {"13900000002", "abc_123", "newbie", "请输入6~20位密码，数字或字母"},
        {"13900000002", "abc123", "newbie", "性别没选哦"},
    };
    for (const auto &c : cases) {
        // Direct setting replaces the last case's text and skips the typing rules, so the values
        // reach the registration check exactly as listed.
        screen->phoneNumber()->setText(c.phone);
        screen->authCode()->setText("123456");
        screen->secretField()->setText(c.secret);
        screen->nickName()->setText(c.nickname);
        ui::Toast::dismiss();
        // Called directly, since with an empty nickname the register button would be off and a
        // user could not reach this check.
        screen->onGetregist();
        EXPECT_TRUE(toastShows(ui::Toast::Kind::Info, c.toast)) << c.toast;
    }
    // Lets the event loop run, so that a request sent in error would be recorded before the count.
    ui::test::runFor(50);
    EXPECT_TRUE(server().requestsFor("user.register").isEmpty());
}

TEST_F(KXRegistVCTest, ARegistrationLogsTheNewAccountInAndClosesAfterASecond)
{
    setSexRequired(true);
    KXRegistVC *screen = open();
    requestCode(screen, kRegistTestPhone);
    // The server checks the code, so the test must use the one made for this phone. It can be read
    // because requestCode() waited for the toast that follows the server's answer.
    const QString code = lastCode(kRegistTestPhone);
    ASSERT_EQ(code.size(), 6);
    type(screen->authCode(), code);
    type(screen->secretField(), "abc123");
    type(screen->nickName(), "新玩家");
    type(screen->inviterID(), "1001");
    screen->sexButtonClick(screen->girlBtn());
    ASSERT_TRUE(screen->registerBtn()->isEnabled());
    screen->onGetregist();

    ASSERT_TRUE(toastShows(ui::Toast::Kind::Success, "注册成功!"));
    const QList<QJsonObject> sent = server().requestsFor("user.register");
    ASSERT_EQ(sent.size(), 1);
    const QJsonObject params = sent.first().value("params").toObject();
    EXPECT_EQ(params.value("phone").toString(), kRegistTestPhone);
    EXPECT_EQ(params.value("nickname").toString(), "新玩家");
    EXPECT_EQ(params.value("pwd").toString(), kxstring::md5("abc123")) << "only the digest leaves";
    // The girl's button is sent as "2"; the test without the sex row expects "1".
    EXPECT_EQ(params.value("sex").toString(), "2");
    EXPECT_EQ(params.value("code").toString(), code);
    EXPECT_EQ(params.value("invitedId").toString(), "1001");

    EXPECT_TRUE(KXUser::isLogin());
    EXPECT_EQ(KXUser::me()->nickname, "新玩家");
    EXPECT_EQ(KXUser::me()->phone, kRegistTestPhone);
    // The account is already logged in at this point while the screen is still up, so closing is a
    // separate, later step. The wait below allows five seconds for it.
    EXPECT_FALSE(dismissed()) << "the success shows before the screen goes";
    EXPECT_TRUE(ui::test::runUntil([&] { return dismissed(); }, 5000));
}

TEST_F(KXRegistVCTest, TheServersRefusalShowsItsMessage)
{
    KXRegistVC *screen = open();
    // This number already has an account. The server still sends it a code, and refuses only when
    // the registration itself arrives.
    const QString sample = QStringLiteral("13800000001");
    requestCode(screen, sample);
    fill(screen, {}, lastCode(sample), "abc123", "另一个");
    // A choice is made so that the local sex check cannot stop the request before the server sees
    // it.
    screen->sexButtonClick(screen->boyBtn());
    screen->onGetregist();
    EXPECT_TRUE(toastShows(ui::Toast::Kind::Error, "该手机号已注册"));
    EXPECT_FALSE(KXUser::isLogin());
    EXPECT_FALSE(dismissed());
}

TEST_F(KXRegistVCTest, WithoutTheSexSwitchTheRowShrinksAndTheAccountIsMale)
{
    setSexRequired(false);
    KXRegistVC *screen = open();
    EXPECT_DOUBLE_EQ(screen->sexBg()->frame().size.height, 45);
    EXPECT_TRUE(screen->sexSubBg()->isHidden());
    EXPECT_TRUE(screen->sexTips()->isHidden());
    // Each view is placed from the bottom of the one above, so the shorter sex row pulls up
    // everything below it. With that row ending at 245 the inviter row would start at 265; the
    // label, the register button and the bottom button follow with gaps of 33, 15 and 5.
    EXPECT_DOUBLE_EQ(screen->invaiteBg()->frame().origin.y, registTestBottom(screen->sexBg()) + 20);
    EXPECT_DOUBLE_EQ(screen->tipsLabel()->frame().origin.y, registTestBottom(screen->invaiteBg()) + 33);
    EXPECT_DOUBLE_EQ(screen->registerBtn()->frame().origin.y, registTestBottom(screen->tipsLabel()) + 15);
    EXPECT_DOUBLE_EQ(screen->bottomView()->frame().origin.y, registTestBottom(screen->registerBtn()) + 5);

    requestCode(screen, kRegistTestPhone);
    type(screen->authCode(), lastCode(kRegistTestPhone));
    type(screen->secretField(), "abc123");
    type(screen->nickName(), "无性别");
    // No sex has been chosen, yet the registration goes through, and the request carries "1" by
    // default.
    screen->onGetregist();
    ASSERT_TRUE(toastShows(ui::Toast::Kind::Success, "注册成功!"));
    const QList<QJsonObject> sent = server().requestsFor("user.register");
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent.first().value("params").toObject().value("sex").toString(), "1");
}

TEST_F(KXRegistVCTest, OnAShortScreenTheFormMovesUpAndTheButtonTenPointsMore)
{
    setSexRequired(true);
    KXRegistVC *tall = open();
    EXPECT_DOUBLE_EQ(tall->scrollView()->frame().origin.y, 0);
    // Kept as a plain number, so the comparison below does not read the first screen after the
    // host has changed.
    const double tallButton = tall->registerBtn()->frame().origin.y;
    EXPECT_FALSE(tall->sexSubBg()->isHidden());

    openHost({320, 480});
    KXRegistVC *shortScreen = open();
    EXPECT_DOUBLE_EQ(shortScreen->scrollView()->frame().origin.y, -20);
    // The button's own frame moves up ten points within a form that has moved twenty, so on the
    // screen it ends thirty points higher.
    EXPECT_DOUBLE_EQ(shortScreen->registerBtn()->frame().origin.y, tallButton - 10);
}

TEST_F(KXRegistVCTest, ThePicturesShowTheRowsLinesAndButtonsInTheThemesColours)
{
    // The sex hint row is sampled at the end, and it is hidden when the switch is off.
    setSexRequired(true);
    forEachLook<KXRegistVC>("KXRegistVC", [] { return new KXRegistVC(); },
                            [this](KXRegistVC *screen, const QImage &image, bool night) {
        ui::View *phoneRow = screen->textBgs().front();
        const double width = phoneRow->bounds().width();
        EXPECT_TRUE(near(colorAt(image, phoneRow, {width - 30, 10}), keyOnScreen("B2", night))) << "row background";
        // The light line under the phone row covers half of pixel row 44.
        const QColor line = colorAt(image, phoneRow, {width - 30, 44});
        // A pixel half covered by the line shows an equal mix of line and row colour, so each
        // channel is averaged: 0.8 over 1.0 gives 0.9. The mix is made from the theme's colours
        // first and converted to its on-screen value afterwards.
        const QColor halfLine = tableColor(night, "L3");
        const QColor row = tableColor(night, "B2");
        EXPECT_TRUE(near(line, onScreen(QColor::fromRgbF((halfLine.redF() + row.redF()) / 2,
                                                         (halfLine.greenF() + row.greenF()) / 2,
                                                         (halfLine.blueF() + row.blueF()) / 2),
                                        night),
                         12))
            << "light line";
        ui::Button *code = screen->authCodeGetButton();
        EXPECT_TRUE(near(colorAt(image, code, {4, code->bounds().height() / 2}), keyOnScreen("BT1_normal", night), 12))
            << "the code button in its style";
        ui::Button *registerButton = screen->registerBtn();
        EXPECT_TRUE(near(colorAt(image, registerButton, {4, registerButton->bounds().height() / 2}),
                         keyOnScreen("BT1_disabled", night), 12))
            << "register is off until the fields are filled";
        EXPECT_TRUE(near(colorAt(image, screen->sexSubBg(), {width - 30, 10}), keyOnScreen("B2", night)))
            << "the sex hint row";
    });
}

TEST_F(KXRegistVCTest, AFieldBeingEditedSitsTwentyPointsBelowTheTopAndReturnWalksOn)
{
    KXRegistVC *screen = open();
    ASSERT_TRUE(screen->nickName()->becomeFirstResponder());
    // The rows start at 20 and are 45 high, and three of them stand above the nickname, so its top
    // is at 155. Scrolling by 135 leaves it 20 below the top edge. For the phone, the first row,
    // the same sum gives 0.
    EXPECT_DOUBLE_EQ(screen->scrollView()->contentOffset().y, 20 + 3 * 45 - 20) << "the nickname row's top at 20";
    ASSERT_TRUE(screen->phoneNumber()->becomeFirstResponder());
    EXPECT_DOUBLE_EQ(screen->scrollView()->contentOffset().y, 0);

    // The key goes to the field's inner editor, which is the widget that takes the keyboard input.
    QTest::keyClick(screen->phoneNumber()->editor(), Qt::Key_Return);
    // Return passes over the code field, although it is the next row.
    EXPECT_TRUE(screen->secretField()->isFirstResponder()) << "the phone's return goes to the password";
    ASSERT_TRUE(screen->inviterID()->becomeFirstResponder());
    QTest::keyClick(screen->inviterID()->editor(), Qt::Key_Return);
    EXPECT_FALSE(screen->inviterID()->isFirstResponder()) << "the inviter's return closes the keyboard";
}

TEST_F(KXRegistVCTest, TheInvitersEndPutsAShortScreensFormBackAtTheTop)
{
    // The form starts at -20 only on a short screen; on a tall one it is at 0 already and a move
    // back could not be seen.
    openHost({320, 480});
    KXRegistVC *screen = open();
    ASSERT_DOUBLE_EQ(screen->scrollView()->frame().origin.y, -20);
    ASSERT_TRUE(screen->nickName()->becomeFirstResponder());
    // Ends the editing of the nickname, and the form must stay where it is.
    screen->onTap();
    EXPECT_DOUBLE_EQ(screen->scrollView()->frame().origin.y, -20) << "only the inviter's end moves it";
    ASSERT_TRUE(screen->inviterID()->becomeFirstResponder());
    screen->onTap();
    EXPECT_FALSE(screen->inviterID()->isFirstResponder());
    // The form ends at 0, not at the -20 it had when the screen opened.
    EXPECT_DOUBLE_EQ(screen->scrollView()->frame().origin.y, 0);
}

TEST_F(KXRegistVCTest, LoadingAskingACodeAndRegisteringAreRecorded)
{
    setSexRequired(false);
    KXRegistVC *screen = open();
    // Opening the screen is enough to record the first event.
    EXPECT_EQ(recordedEvents(), QStringList{"register"});
    requestCode(screen, kRegistTestPhone);
    fill(screen, {}, lastCode(kRegistTestPhone), "abc123", "记录者");
    screen->onGetregist();
    ASSERT_TRUE(toastShows(ui::Toast::Kind::Success, "注册成功!"));
    // The whole list is compared, so an extra, missing or misplaced event fails. The outer
    // parentheses keep the macro from splitting its argument at the commas inside the braces.
    EXPECT_EQ(recordedEvents(), (QStringList{"register", "register_getVerify", "register_register"}));
}

TEST_F(KXRegistVCTest, ASecondTapWhileARequestRunsIsIgnored)
{
    // With the switch off no sex has to be chosen, so the first tap goes straight to a request.
    setSexRequired(false);
    KXRegistVC *screen = open();
    requestCode(screen, kRegistTestPhone);
    fill(screen, {}, lastCode(kRegistTestPhone), "abc123", "连点者");
    // The delay must be set before the first tap. It holds the reply back for half a second, so
    // the second tap surely falls while the first request is running.
    server().setDelay("user.register", 500);
    screen->onGetregist();
    // A handle other than -1 marks a running request.
    EXPECT_NE(screen->requestHandle(), -1);
    screen->onGetregist();
    ASSERT_TRUE(toastShows(ui::Toast::Kind::Success, "注册成功!"));
    // A second request would come after the first toast, so a little more time passes before
    // counting.
    ui::test::runFor(100);
    EXPECT_EQ(server().requestsFor("user.register").size(), 1) << "one account, no refusal after the success";
    // The handle is back at -1 once the reply has been handled, which lets a later tap send again.
    EXPECT_EQ(screen->requestHandle(), -1);
}
