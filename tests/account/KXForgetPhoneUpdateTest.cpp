#include "PhoneFlowFixture.h"

#include "account/KXForgetPhoneUpdate.h"

#include "core/kxconfig.h"
#include "core/kxstring.h"

#include "ui/controls/Button.h"
#include "ui/testing/TouchInput.h"

namespace {

// Belongs to the account "sample": a reset for this number is what changes the password
// logsInWith() tries.
const QString kPasswordTestPhone = QStringLiteral("13800000001");

class KXForgetPhoneUpdateTest : public phoneflowtest::PhoneFlowFixture {
protected:
    // The screen over the login stand-in, for the sample phone and a code
    // the server really sent for a reset.
    KXForgetPhoneUpdate *open()
    {
        // Posted straight to the server, and before lastCode(), which has no new code to return
        // until this request is answered.
        server().post("/api/user.findmypsw", "phone=" + kPasswordTestPhone.toUtf8());
        m_code = lastCode(kPasswordTestPhone);
        return openInDialog(new KXForgetPhoneUpdate(kPasswordTestPhone, m_code));
    }
    // Whether the sample account logs in with this password.
    static bool logsInWith(const QString &password)
    {
        // Both callbacks set done but only success sets ok, so a refused login ends the wait early
        // and returns false.
        bool done = false;
        bool ok = false;
        KXAccountRequests::userLoginWithName(
            QStringLiteral("sample"), password,
            [&](const KXResponse &, int) { done = ok = true; }, [&](const fnd::Error &, int) { done = true; });
        EXPECT_TRUE(ui::test::runUntil([&] { return done; }, 5000));
        return ok;
    }

    // Kept so that the code in the reset request can be compared with the one issued. Each open()
    // replaces it.
    QString m_code;
};

} // namespace

TEST_F(KXForgetPhoneUpdateTest, ConfirmWaitsForSixCharactersInBothFieldsAndAFullFieldTakesNoMore)
{
    KXForgetPhoneUpdate *screen = open();
    EXPECT_EQ(screen->title(), "重置密码");
    EXPECT_EQ(screen->firstTextField()->placeholder(), "新密码（6-20位，由数字和字母构成）");
    EXPECT_EQ(screen->endTextField()->placeholder(), "确认新密码");
    EXPECT_EQ(kxconfig::configStyle(screen->confirmBtn()), "BT1");
    EXPECT_EQ(kxconfig::configDText(screen->confirmBtn()), "T4");
    EXPECT_FALSE(screen->confirmBtn()->isEnabled());

    type(screen->firstTextField(), "abc12");
    type(screen->endTextField(), "abc123");
    EXPECT_FALSE(screen->confirmBtn()->isEnabled()) << "five characters in the first";
    // Typing appends, so "abc12" becomes "abc123" and both fields hold six characters. The
    // deletion below takes the second back to five.
    type(screen->firstTextField(), "3");
    EXPECT_TRUE(screen->confirmBtn()->isEnabled());
    deleteBackward(screen->endTextField());
    EXPECT_FALSE(screen->confirmBtn()->isEnabled()) << "five characters in the second";

    screen->firstTextField()->setText({});
    // Ten letters, ten digits and the "x" make 21 characters, and the last is dropped.
    type(screen->firstTextField(), "abcdefghij0123456789x");
    EXPECT_EQ(screen->firstTextField()->text(), "abcdefghij0123456789") << "the 21st character is refused";
}

TEST_F(KXForgetPhoneUpdateTest, ConfirmRefusesDifferentOrMalformedPasswordsWithoutSending)
{
    // In the last two cases both fields are equal, so only the format rule can refuse them.
    // setText() gets the 22 characters of the last case past the limit that typing meets, which
    // leaves confirmFunc() to catch the length.
    const struct {
        const char *desc;
        QString first, second, message;
    } cases[] = {
        {"the two differ", "abc123", "abc124", "两次输入密码不一致"},
        {"a punctuation mark", "abc12!", "abc12!", "请输入6~20位密码，数字或字母"},
        {"a pasted text past 20", "abcdefghij0123456789xy", "abcdefghij0123456789xy", "请输入6~20位密码，数字或字母"},
    };
    KXForgetPhoneUpdate *screen = open();
    for (const auto &c : cases) {
        screen->firstTextField()->setText(c.first);
        screen->endTextField()->setText(c.second);
        screen->confirmFunc();
        EXPECT_TRUE(toastShows(ui::Toast::Kind::Info, c.message)) << c.desc;
    }
    EXPECT_TRUE(server().requestsFor("user.resetpswbycode").isEmpty());
}

TEST_F(KXForgetPhoneUpdateTest, ANewPasswordGoesBackToTheLoginScreenWhereItLogsIn)
{
    KXForgetPhoneUpdate *screen = open();
    type(screen->firstTextField(), "newpass9");
    type(screen->endTextField(), "newpass9");
    // Holds the answer back so that the disabled button and the second tap fall within the running
    // request.
    server().setDelay("user.resetpswbycode", 300);
    ui::test::tap(screen->confirmBtn());
    EXPECT_FALSE(screen->confirmBtn()->isEnabled()) << "off during the request";
    ui::test::tap(screen->confirmBtn());
    ASSERT_TRUE(ui::test::runUntil([this] { return dialog->topViewController() == loginStandIn; }, 5000));
    const QList<QJsonObject> sent = server().requestsFor("user.resetpswbycode");
    ASSERT_EQ(sent.size(), 1) << "a second tap during the request sends nothing";
    const QVariantMap params = paramsOf(sent.first());
    EXPECT_EQ(params.value("phone"), kPasswordTestPhone);
    EXPECT_EQ(params.value("code"), m_code);
    // The password travels as an MD5 digest, and the next check searches all recorded requests for
    // the plain text.
    EXPECT_EQ(params.value("newPsw"), kxstring::md5("newpass9"));
    EXPECT_FALSE(QString::fromUtf8(QJsonDocument(server().requests()).toJson()).contains("newpass9"));
    EXPECT_TRUE(logsInWith("newpass9"));
    EXPECT_FALSE(logsInWith("kx123456")) << "the old password is gone";
}

TEST_F(KXForgetPhoneUpdateTest, AFailedResetShowsTheMessageKeepsTheTextsAndEnablesConfirmAgain)
{
    KXForgetPhoneUpdate *screen = open();
    // The HTTP status is 200 and the refusal sits in the body's code, so the screen has to judge
    // by the body and show its message.
    server().setReply("user.resetpswbycode", 200, R"({"code":403,"message":"验证码已过期"})");
    type(screen->firstTextField(), "newpass9");
    type(screen->endTextField(), "newpass9");
    ui::test::tap(screen->confirmBtn());
    EXPECT_TRUE(toastShows(ui::Toast::Kind::Error, "验证码已过期"));
    // Confirm is switched off while a request runs, so a failure has to switch it on again or the
    // user could not retry.
    EXPECT_TRUE(screen->confirmBtn()->isEnabled());
    EXPECT_EQ(screen->firstTextField()->text(), "newpass9");
    EXPECT_EQ(dialog->topViewController(), screen);
}

TEST_F(KXForgetPhoneUpdateTest, PicturesDayAndNightAtBothSizes)
{
    const struct {
        ui::Size size;
        bool night;
    } cases[] = {{{375, 667}, false}, {{375, 667}, true}, {{320, 480}, false}, {{320, 480}, true}};
    for (const auto &c : cases) {
        const QString name = QStringLiteral("KXForgetPhoneUpdate_%1x%2_%3")
                                 .arg(c.size.width)
                                 .arg(c.size.height)
                                 .arg(c.night ? "night" : "day");
        SCOPED_TRACE(name.toStdString());
        // Each case gets a host of its own size, and the theme is switched before the screen is
        // built.
        openHost(c.size);
        if (c.night)
            theme->switchToTheme(KXThemeTypeNight);
        KXForgetPhoneUpdate *screen = open();
        EXPECT_FALSE(shot(name).isNull());
        const QImage image = ui::test::renderHost(host.get(), 2);
        // Converting the bounds of the field's parent to a null view gives the whole row in window
        // coordinates, which must span the full width.
        const ui::Rect field = screen->firstTextField()->superview()->convertRectToView(
            screen->firstTextField()->superview()->bounds(), nullptr);
        EXPECT_DOUBLE_EQ(field.width(), c.size.width);
        // The image is drawn at scale 2, so points are doubled. For a row ending at 375 the sample
        // is at x = 746, two points in from the right edge and two below the top.
        EXPECT_TRUE(near(image.pixelColor(int(field.maxX() * 2) - 4, int(field.y() * 2) + 4),
                         onScreen(tableColor(c.night, "B2"), c.night)))
            << "the row background";
    }
}
