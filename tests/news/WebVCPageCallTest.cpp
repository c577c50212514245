/*
 * Drives the calls a web page can make to WebVC and checks what comes back. A call is an address:
 * the page navigates to it through the engine, or a test hands it straight to the screen with ask,
 * which returns false when the address was taken as a call and true when it may load. Answers
 * arrive later as page functions being called; the page records them by name, and waitForCall and
 * callsNamed read those records. Login state, user defaults and the server's prepared replies are
 * shared, so the order of steps within a test matters.
 */
#include "BrowserScreenFixture.h"

#include "account/KXUser.h"
#include "comment/ZKFacebookImageViewer.h"
#include "core/KXDevice.h"
#include "news/FeedInfomationVC.h"
#include "news/WebVC.h"
#include "usercenter/UserDetailInfoVC.h"

#include "foundation/UserDefaults.h"
#include "ui/overlays/Toast.h"
#include "ui/testing/EventLoop.h"
#include "web/WebView.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QStringList>
#include <QUuid>

#include <gtest/gtest.h>

#include <vector>

namespace {

// Fixed so that the clientTime answers can be compared exactly; SetUp stores it in the user
// defaults.
const QString kWebVCPageCallInstallTime = QStringLiteral("1700000000");

QJsonArray webVCPageCallArgs(const QStringList &values)
{
    QJsonArray array;
    for (const QString &value : values)
        array.append(value);
    return array;
}

} // namespace

class WebVCPageCallTest : public browsertest::BrowserScreenFixture {
protected:
    void SetUp() override
    {
        // The base fixture is set up first, and the value is stored after it, before a test pushes
        // its first browser.
        BrowserScreenFixture::SetUp();
        fnd::UserDefaults::standard().setObject(kWebVCPageCallInstallTime, "announcement.now");
    }
    static QString dataCall(const QVariantMap &argument)
    {
        return callAddress("http://mirevato/forClient.getData", argument);
    }
    // Asks the data call with a page function of its own, so that each
    // answer is told apart from the others, and waits for its answer.
    QJsonArray askData(WebVC *browser, QVariantMap argument, bool isMainFrame = true)
    {
        // The counter gives dataAnswer1, dataAnswer2 and so on, so a late answer to one question
        // cannot be taken for the answer to the next.
        const QString name = "dataAnswer" + QString::number(++m_answers);
        // Records two values: the JavaScript type of the answer and its text. An object is turned
        // into JSON text, so both forms can be parsed the same way while the type still tells them
        // apart.
        evaluate(browser->webView(), "window." + name + " = function (v) { browserRecord('" + name
                                         + "', [typeof v, typeof v === 'string' ? v : JSON.stringify(v)]); }");
        // The argument map is taken by value, so adding the callback name leaves the caller's map
        // as it was.
        argument.insert("CallbackMethodName", name);
        EXPECT_FALSE(ask(browser, dataCall(argument), isMainFrame)) << "the call is not loaded";
        // The name is new, so the first call recorded under it is the answer.
        return waitForCall(browser->webView(), name, 1);
    }

private:
    int m_answers = 0;
};

TEST_F(WebVCPageCallTest, EachPageIsToldTheUserOnlyOnTheOwnHosts)
{
    struct Case {
        const char *desc;
        bool loggedIn;
        bool ownHost;
        bool told;
    };
    // The last two cases differ only in the host, which shows that being logged in is not enough
    // for the page to get the user's id and token.
    const std::vector<Case> cases = {
        {"logged out", false, true, false},
        {"logged in, an own host", true, true, true},
        {"logged in, another host", true, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.desc);
        // The login carries over from one case to the next, so the third case reuses the one made
        // for the second.
        if (c.loggedIn && !KXUser::isLogin())
            logInSample();
        else if (!c.loggedIn)
            KXUser::clear();
        WebVC *browser = push(c.ownHost ? served("browser.html") : servedElsewhere("browser.html"));
        // A page that is not told still gets the call, with empty id and token and the platform
        // name in third place.
        const QStringList expected = c.told ? QStringList{KXUser::me()->user_id, KXUser::me()->token, "iOS"}
                                            : QStringList{"", "", "iOS"};
        EXPECT_EQ(waitForCall(browser->webView(), "initUserInfo", 1), webVCPageCallArgs(expected));
        // The screen goes before the next case, so each case reads the calls of its own new web
        // view.
        navigation->popToViewController(opener, false);
        ui::test::runFor(10);
    }
}

TEST_F(WebVCPageCallTest, UserConfirmLogsInThenCallsThePageBack)
{
    WebVC *browser = push(served("browser.html"));
    // From the page itself, through the engine's navigation.
    evaluate(browser->webView(), "olderCall('userConfirm', {CallbackMethodName: 'confirmed'})");
    logInOnShownLogin();
    // An empty array means that the callback ran without arguments.
    EXPECT_EQ(waitForCall(browser->webView(), "confirmed", 1), QJsonArray());
    EXPECT_TRUE(ui::test::runUntil([&] { return shownLogin() == nullptr; })) << "the dialog has closed";

    // Also while logged in; a name that is no function name runs nothing.
    EXPECT_FALSE(ask(browser, callAddress("http://mirevato/userConfirm",
                                          {{"CallbackMethodName", "injected();injected"}})));
    logInOnShownLogin();
    ASSERT_TRUE(ui::test::runUntil([&] { return shownLogin() == nullptr; }));
    // Nothing signals that a callback was skipped, so a wrongly made call gets 300 ms to show up.
    ui::test::runFor(300);
    EXPECT_EQ(callsNamed(browser->webView(), "injected"), QJsonArray());
    // Still the one call from the first login, so the second login did not repeat the earlier
    // callback.
    EXPECT_EQ(callsNamed(browser->webView(), "confirmed").size(), 1);
}

TEST_F(WebVCPageCallTest, AFailedUserConfirmShowsTheLoginFailure)
{
    WebVC *browser = push(served("browser.html"));
    EXPECT_FALSE(ask(browser, callAddress("http://mirevato/userConfirm", {{"CallbackMethodName", "confirmed"}})));
    ASSERT_TRUE(ui::test::runUntil([&] { return shownLogin() != nullptr; }));
    // A social account whose check fails reports false.
    server().setReply("user.existthirdpartinfo4login", 500, "<html>busy</html>", "text/html");
    shownLogin()->thirdPartyLogin();
    EXPECT_TRUE(toastShows(ui::Toast::Kind::Error, "登陆失败"));
    // The failure is shown to the user as a toast, and the page hears nothing about it.
    EXPECT_EQ(callsNamed(browser->webView(), "confirmed"), QJsonArray());
}

TEST_F(WebVCPageCallTest, TheDataCallAnswersTheValuesAskedFor)
{
    logInSample();
    const QString userId = KXUser::me()->user_id;
    const QString token = KXUser::me()->token;
    WebVC *own = push(served("browser.html"));

    // From the page itself, through the engine's navigation.
    const int before = int(callsNamed(own->webView(), "dataAnswer").size());
    evaluate(own->webView(), "olderCall('forClient.getData', {CallbackMethodName: 'dataAnswer', ParamList: ['userId']})");
    EXPECT_EQ(waitForCall(own->webView(), "dataAnswer", before + 1),
              QJsonArray({"string", "{\"userId\":\"" + userId + "\"}"}));

    struct Case {
        const char *desc;
        bool loggedIn;
        bool frame;
        QString userId;
        QString token;
    };
    // Logged out comes last because KXUser::clear is not undone in the loop. The frame case shows
    // the token's extra condition: the same user's id is given, but the token is "0".
    const std::vector<Case> cases = {
        {"logged in, the page's own call", true, false, userId, token},
        {"logged in, a frame inside the page", true, true, userId, "0"},
        {"logged out", false, false, "0", "0"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.desc);
        if (!c.loggedIn)
            KXUser::clear();
        // The last argument of askData says whether the call comes from the main frame, hence the
        // negated flag.
        const QJsonArray answer = askData(
            own, {{"ParamList", QVariantList{"userId", "token", "appVersion", "osVersion", "clientTime", "deviceId"}}},
            !c.frame);
        // Stops the test here if the answer did not come, since the lines below read both
        // elements.
        ASSERT_EQ(answer.size(), 2);
        EXPECT_EQ(answer.at(0).toString(), "string") << "one text in single quotes";
        const QString text = answer.at(1).toString();
        EXPECT_TRUE(text.startsWith("{\"") && text.endsWith("\"}")) << text.toStdString();
        const QJsonObject values = QJsonDocument::fromJson(text.toUtf8()).object();
        EXPECT_EQ(values.size(), 6);
        EXPECT_EQ(values.value("userId").toString(), c.userId);
        EXPECT_EQ(values.value("token").toString(), c.token);
        EXPECT_EQ(values.value("appVersion").toString(), KXDevice::appVersion());
        EXPECT_EQ(values.value("osVersion").toString(), KXDevice::osVersion());
        EXPECT_EQ(values.value("clientTime").toString(), kWebVCPageCallInstallTime);
        // QUuid::fromString gives a null id for text it cannot parse, so this checks the form of
        // deviceId without knowing its value.
        EXPECT_FALSE(QUuid::fromString(values.value("deviceId").toString()).isNull());
    }
}

TEST_F(WebVCPageCallTest, WithoutNamesTheDataCallAnswersAllValuesAsAnObjectWithoutTheUser)
{
    logInSample();
    WebVC *own = push(served("browser.html"));
    // An empty ParamList and a missing one must give the same answer.
    for (const QVariantMap &argument : {QVariantMap{{"ParamList", QVariantList{}}}, QVariantMap{}}) {
        const QJsonArray answer = askData(own, argument);
        ASSERT_EQ(answer.size(), 2);
        EXPECT_EQ(answer.at(0).toString(), "object") << "an object literal, not a text";
        const QJsonObject values = QJsonDocument::fromJson(answer.at(1).toString().toUtf8()).object();
        // QJsonObject returns its keys sorted, so the expected list is alphabetical and says
        // nothing about the order in the answer.
        EXPECT_EQ(QStringList(values.keys()),
                  QStringList({"appVersion", "clientTime", "deviceId", "osVersion", "token", "userId"}));
        // Zero although a user is logged in and the page is on an own host: the id and token have
        // to be asked for by name.
        EXPECT_EQ(values.value("userId").toString(), "0");
        EXPECT_EQ(values.value("token").toString(), "0");
        EXPECT_EQ(values.value("clientTime").toString(), kWebVCPageCallInstallTime);
    }
}

TEST_F(WebVCPageCallTest, AnotherHostGetsTheUserIdButNoToken)
{
    logInSample();
    WebVC *elsewhere = push(servedElsewhere("browser.html"));
    const QJsonArray answer = askData(elsewhere, {{"ParamList", QVariantList{"userId", "token"}}});
    ASSERT_EQ(answer.size(), 2);
    // Compares the raw text, so the order counts too: userId before token, as in ParamList and not
    // alphabetically.
    EXPECT_EQ(answer.at(1).toString(), "{\"userId\":\"" + KXUser::me()->user_id + "\",\"token\":\"0\"}");
}

TEST_F(WebVCPageCallTest, UnreadableDataCallsAreSwallowedWithoutAnswer)
{
    WebVC *own = push(served("browser.html"));
    struct Case {
        const char *desc;
        QString address;
    };
    // Each address lacks something the answer needs: the whole argument, a usable function name,
    // or a name at all. In the second, plain pasting would run injected() and then call
    // dataAnswer, which is why both names are checked at the end.
    const std::vector<Case> cases = {
        {"no argument", "http://mirevato/forClient.getData"},
        {"a callback name that is no function name",
         dataCall({{"CallbackMethodName", "injected();dataAnswer"}, {"ParamList", QVariantList{"userId"}}})},
        {"no callback name", dataCall({{"ParamList", QVariantList{"userId"}}})},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.desc);
        EXPECT_FALSE(ask(own, c.address)) << "not loaded";
    }
    // An answer that does come shows the earlier ones had their turn.
    const QJsonArray sentinel = askData(own, {{"ParamList", QVariantList{"userId"}}});
    // The id is "0" because this test logs nobody in.
    EXPECT_EQ(sentinel, QJsonArray({"string", "{\"userId\":\"0\"}"}));
    // The sentinel answers under a numbered name from askData, so it does not count as a call of
    // plain dataAnswer.
    EXPECT_EQ(callsNamed(own->webView(), "dataAnswer"), QJsonArray()) << "nothing else was answered";
    EXPECT_EQ(callsNamed(own->webView(), "injected"), QJsonArray());
}

TEST_F(WebVCPageCallTest, PageTitleSetsTheTitleOnlyWithATitleField)
{
    WebVC *browser = push(served("browser.html"), "帮助");
    EXPECT_FALSE(ask(browser, "http://mirevato/pagetitle?from=page"));
    EXPECT_EQ(browser->title(), "帮助") << "without title= nothing changes";
    // The escapes decode to 活动, a space and 页. The & does not end the value, so &x=1 stays in the
    // title.
    EXPECT_FALSE(ask(browser, "http://mirevato/pagetitle?title=%E6%B4%BB%E5%8A%A8%20%E9%A1%B5&x=1"));
    EXPECT_EQ(browser->title(), QString::fromUtf8("活动 页&x=1")) << "everything after the first title=, decoded";
    // Any other address loads in place.
    EXPECT_TRUE(ask(browser, served("browser-second.html")));
}

TEST_F(WebVCPageCallTest, BridgeActionsOpenTheirScreens)
{
    WebVC *browser = push(served("browser.html"));

    // openInner: a new browser titled "Voxabo" with the tool button.
    const QString inner = served("browser-second.html");
    // The call is refused as a load at once, while the new screen may come later, so the test
    // waits for the top of the stack to change.
    EXPECT_FALSE(ask(browser, bridgeAddress("nativeOnItemClick", QVariantMap{{"dataType", "openInner"}, {"url", inner}})));
    ASSERT_TRUE(ui::test::runUntil([&] { return navigation->topViewController() != browser; }));
    auto *opened = dynamic_cast<WebVC *>(navigation->topViewController());
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(opened->url(), QUrl(inner));
    EXPECT_EQ(opened->title(), "Voxabo");
    EXPECT_TRUE(opened->isShowTool());
    EXPECT_NE(opened->toolButton(), nullptr);
    // The browser has to be on top again, because the next step recognises a new screen by the top
    // no longer being the browser.
    navigation->popToViewController(browser, false);

    // openUserCenter, from the page itself.
    evaluate(browser->webView(), "bridgeCall('nativeOnItemClick', {dataType: 'openUserCenter', dataId: '4242'})");
    ASSERT_TRUE(ui::test::runUntil([&] { return navigation->topViewController() != browser; }));
    auto *profile = dynamic_cast<UserDetailInfoVC *>(navigation->topViewController());
    ASSERT_NE(profile, nullptr);
    // Checked before the id is read, since the profile is created by the app code and user() could
    // be null.
    ASSERT_NE(profile->user(), nullptr);
    EXPECT_EQ(profile->user()->user_id, "4242");
    navigation->popToViewController(browser, false);

    // openNews: the news detail screen.
    EXPECT_FALSE(ask(browser, bridgeAddress("nativeOnItemClick", QVariantMap{{"dataType", "openNews"}, {"dataId", "1001"}})));
    ASSERT_TRUE(ui::test::runUntil([&] { return navigation->topViewController() != browser; }));
    auto *news = dynamic_cast<FeedInfomationVC *>(navigation->topViewController());
    ASSERT_NE(news, nullptr);
    EXPECT_EQ(news->feedId(), "1001");
    navigation->popToViewController(browser, false);
    ui::test::runFor(10);

    // showImage: the viewer from the root screen, with this screen as its data source.
    const QString picture = served("share-picture.png");
    EXPECT_FALSE(ask(browser, bridgeAddress("nativeOnItemClick", QVariantMap{{"dataType", "showImage"}, {"url", picture}})));
    ZKFacebookImageViewer *viewer = nullptr;
    // The viewer is looked for among the navigation's children, not at the top of the stack. The
    // assignment inside the condition keeps the match for the checks below.
    ASSERT_TRUE(ui::test::runUntil([&] {
        for (ui::ViewController *child : navigation->childViewControllers())
            if ((viewer = dynamic_cast<ZKFacebookImageViewer *>(child)))
                return true;
        return false;
    }));
    // The browser supplies the picture itself: one image, whose address is the url from the call,
    // and no default image to show meanwhile.
    EXPECT_EQ(viewer->imageDatasource(), browser);
    EXPECT_EQ(browser->showImgURL(), picture);
    EXPECT_EQ(browser->numberImagesForImageViewer(*viewer), 1);
    EXPECT_EQ(browser->imageURLAtIndex(0, *viewer), QUrl(picture));
    EXPECT_TRUE(browser->imageDefaultAtIndex(0, *viewer).isNull());
    ASSERT_NE(viewer->senderView(), nullptr) << "the stand-in thumbnail lives with the viewer";
    EXPECT_EQ(viewer->senderView()->superview(), nullptr) << "and is off the screen";
    EXPECT_EQ(viewer->originalFrameRelativeToScreen().size, ui::Size(20, 20));
}

TEST_F(WebVCPageCallTest, TheBridgesLoginGoesThroughTheLoginDialog)
{
    WebVC *browser = push(served("browser.html"));

    // A failed account check is reported to the page as a cancelled login.
    EXPECT_FALSE(ask(browser, bridgeAddress("nativeLogin", QVariantMap{})));
    ASSERT_TRUE(ui::test::runUntil([&] { return shownLogin() != nullptr; }));
    // Prepared while the dialog is open, so the check started by the next line fails.
    server().setReply("user.existthirdpartinfo4login", 500, "<html>busy</html>", "text/html");
    shownLogin()->thirdPartyLogin();
    const QJsonArray cancelled = waitForCall(browser->webView(), "bridgeAnswer", 1);
    // The answer has three parts, used below as data, a code and a message: code "2" goes with the
    // cancelled login, "0" with a successful one.
    ASSERT_EQ(cancelled.size(), 3);
    EXPECT_EQ(cancelled.at(1).toString(), "2");
    EXPECT_EQ(cancelled.at(2).toString(), "login:user has cancled");
    // The failed check has already been reported but leaves the dialog open, so it is closed by
    // hand before the next login is asked for.
    shownLogin()->onCancel();
    ASSERT_TRUE(ui::test::runUntil([&] { return shownLogin() == nullptr; }));
    // Removes the prepared 500 reply, so the login below does not meet it.
    server().reset();

    // A login is reported with the user's values.
    EXPECT_FALSE(ask(browser, bridgeAddress("nativeLogin", QVariantMap{})));
    logInOnShownLogin();
    // The cancelled login was the first bridgeAnswer on this page, so the login's answer is the
    // second.
    const QJsonArray loggedIn = waitForCall(browser->webView(), "bridgeAnswer", 2);
    ASSERT_EQ(loggedIn.size(), 3);
    EXPECT_EQ(loggedIn.at(1).toString(), "0");
    EXPECT_EQ(loggedIn.at(2).toString(), "login:ok");
    // The first part is JSON passed as text, so it is parsed before userId is compared with the
    // user now logged in.
    EXPECT_EQ(QJsonDocument::fromJson(loggedIn.at(0).toString().toUtf8()).object().value("userId").toString(),
              KXUser::me()->user_id);
}
