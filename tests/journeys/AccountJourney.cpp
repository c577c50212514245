// A new user signing in and registering: the login that every screen needing
// an account asks for, filled in by typing; the registration it offers, with
// a verification code as the development server hands it out.
#include "journeys/JourneyFixture.h"

#include "account/KXLoginVC.h"
#include "account/KXThirdLoginVC.h"
#include "account/KXUser+Brel.h"
#include "account/KXUser.h"

#include "ui/HostWindow.h"
#include "ui/controls/Button.h"
#include "ui/controls/TextField.h"
#include "ui/controllers/ViewController.h"

#include <QApplication>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// Fields are found by their placeholder, as a user sees them. This one also tells whether the
// login is on screen: it is awaited on opening and must be gone after signing in.
const QString kAccountJourneyNamePlaceholder = QStringLiteral("手机号/用户名");
const QString kAccountJourneyPasswordPlaceholder = QStringLiteral("密码");

class AccountJourney : public JourneyFixture {
protected:
    // The user is cleared after the base setup, so each test starts signed out whatever account
    // was there before.
    void SetUp() override
    {
        JourneyFixture::SetUp();
        KXUser::clear();
    }

    // What a screen needing an account does while nobody is signed in (no
    // screen of the tab bar asks for one yet).
    static KXLoginVC *askForLogin()
    {
        // The empty argument means that nothing is to be called back after the login. The result
        // is null if the form does not appear in time or another screen is on top.
        KXUserBrel::doLoginWithResult({});
        if (!waitFor(kAccountJourneyNamePlaceholder))
            return nullptr;
        return dynamic_cast<KXLoginVC *>(topViewController());
    }
    // Keyboard focus may sit on a widget inside the field, so the search climbs through the
    // parents to the first text field. Null means that no text field has the focus.
    static ui::TextField *focusedField()
    {
        for (QWidget *w = QApplication::focusWidget(); w; w = w->parentWidget()) {
            if (auto *field = dynamic_cast<ui::TextField *>(w))
                return field;
        }
        return nullptr;
    }
    // Asks the development server for the last code sent to a number. A missing or unreadable
    // answer falls through the empty objects to an empty string, so callers can poll until it is
    // filled.
    static QString lastCode(const QString &phone)
    {
        const QByteArray body = server().post("/api/devserver.lastcode", "phone=" + phone.toUtf8());
        return QJsonDocument::fromJson(body).object().value("data").toObject().value("code").toString();
    }
};

TEST_F(AccountJourney, TypingTheAccountAndPasswordWithReturnBetweenThenSigningIn)
{
    KXLoginVC *login = askForLogin();
    ASSERT_NE(login, nullptr) << "the login screen shows";
    ASSERT_TRUE(tapText(kAccountJourneyNamePlaceholder));
    // Typing goes to whatever has the focus, so the focus is checked before each text.
    ASSERT_EQ(focusedField(), login->nameTextView());
    typeText("sample");
    pressKey(Qt::Key_Return);
    ASSERT_EQ(focusedField(), login->secretTextView()) << "return in the account moves to the password";
    typeText("kx123456");
    EXPECT_EQ(login->nameTextView()->text(), "sample");
    EXPECT_EQ(login->secretTextView()->text(), "kx123456");
    pressKey(Qt::Key_Return);
    EXPECT_EQ(focusedField(), nullptr) << "return in the password closes the keyboard";
    EXPECT_TRUE(login->loginBTN()->isEnabled());
    tap(login->loginBTN());
    EXPECT_NE(waitFor(QStringLiteral("登录成功！")), nullptr);
    EXPECT_TRUE(waitUntil([] { return KXUser::isLogin(); }));
    EXPECT_TRUE(waitGone(kAccountJourneyNamePlaceholder)) << "the login closes";
    // The phone number was never typed, so it can only have come with the account's data.
    EXPECT_EQ(KXUser::me()->phone, QStringLiteral("13800000001")) << "signed in as the sample account";
}

TEST_F(AccountJourney, RegisteringWithAReservedNicknameSaysItIsUnavailable)
{
    const QString phone = QStringLiteral("13912340001");
    ASSERT_NE(askForLogin(), nullptr);
    ASSERT_TRUE(tapText(QStringLiteral("注册")));
    ASSERT_TRUE(tapText(QStringLiteral("手机号码")));
    typeText(phone);
    ASSERT_TRUE(tapText(QStringLiteral("获取验证码")));
    // The code is requested in the background; without the wait an empty text could be typed.
    ASSERT_TRUE(waitUntil([&] { return !lastCode(phone).isEmpty(); })) << "the server sent a code";
    ASSERT_TRUE(tapText(QStringLiteral("验证码")));
    typeText(lastCode(phone));
    ASSERT_TRUE(tapText(QStringLiteral("确定")));

    ASSERT_NE(waitFor(QStringLiteral("起个独一无二的昵称（3～10）")), nullptr) << "the completion screen shows";
    ASSERT_NE(dynamic_cast<KXThirdLoginVC *>(topViewController()), nullptr);
    ASSERT_TRUE(tapText(QStringLiteral("起个独一无二的昵称（3～10）")));
    // Three characters, within the 3 to 10 that the field asks for, and the password below has
    // eight letters and digits. The refusal is therefore about the name itself, not a length.
    typeText(QStringLiteral("管理员"));
    ASSERT_TRUE(tapText(QStringLiteral("密码（6-20 位 由数字和字母构成）")));
    typeText("pass1234");
    // The choice is tapped only if the form shows it; the test does not depend on it.
    if (find(QStringLiteral("男")))
        tapText(QStringLiteral("男"));
    ASSERT_TRUE(tapText(QStringLiteral("完成")));
    EXPECT_NE(waitFor(QStringLiteral("昵称不可用")), nullptr);
    // Checked after the message has appeared, when the server's answer has been handled: the
    // refusal must neither sign the user in nor close the form.
    EXPECT_FALSE(KXUser::isLogin());
    EXPECT_NE(dynamic_cast<KXThirdLoginVC *>(topViewController()), nullptr) << "the form stays to be corrected";
}

} // namespace
