/*
 * Checks sharing when a web page supplies what is shared: the sheet hands a script to the opener's
 * block, the block evaluates it in a real page, and the page's text comes back as the title, text,
 * link and picture. SetUp() loads the page, answer() replaces what it will reply, and
 * lastRequest() reads the argument it was last called with. The outcome is read from the fixture's
 * share service, the toast or the pasteboard. A test sets the page's answer and the service's
 * scripted response before it opens the sheet or picks a channel, since both are used up during
 * that run.
 */
#include "../account/ShareSheetFixture.h"

#include "account/KXUser.h"
#include "account/ShareSheet.h"

#include "support/DevServer.h"
#include "ui/Pasteboard.h"
#include "web/WebView.h"
#include "web/WebViewDelegate.h"

#include <QUrl>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

namespace {

// The first page starts the engine, which takes long on a cold machine.
constexpr int kSharePageLoadTimeoutMs = 20000;
// Limits one script inside the web view; evaluate() waits a second longer than this.
constexpr int kSharePageScriptTimeoutMs = 5000;

// Counts a failed load as an end too, so that SetUp() stops waiting at once instead of running
// into its timeout. Whether the page is usable is decided by the script check that follows.
class SharePageLoads : public ui::WebViewDelegate {
public:
    void webViewDidFinishLoad(ui::WebView *) override { ++ended; }
    void webViewDidFailLoadWithError(ui::WebView *, const fnd::Error &) override { ++ended; }
    int ended = 0;
};

// The development server's share page in a web view on the root screen, and
// the opener's script block that evaluates in it, as a page screen does.
class ShareSheetPageTest : public sharetest::ShareSheetFixture {
protected:
    void SetUp() override
    {
        // The base has to run first, because it provides the root screen the page is added to. A
        // failed ASSERT in SetUp() keeps the test body from running.
        ShareSheetFixture::SetUp();
        ASSERT_TRUE(testsupport::DevServer::shared().isRunning());
        page = new ui::WebView(ui::Rect(0, 0, 375, 600));
        // Set before the request starts, so the end of the load cannot be missed.
        page->setDelegate(&m_loads);
        root->view()->addSubview(page);
        page->loadRequest(pageUrl());
        ASSERT_TRUE(ui::test::runUntil([&] { return m_loads.ended > 0; }, kSharePageLoadTimeoutMs));
        // Proves that the page itself was loaded: on a page without kx the expression throws,
        // evaluate() yields an invalid value and its text is empty.
        ASSERT_EQ(evaluate("typeof kx.getShareData").toString(), "function");
    }

    static QUrl pageUrl() { return QUrl(testsupport::DevServer::shared().baseUrl() + "/files/web/share.html"); }

    QVariant evaluate(const QString &script)
    {
        // Shared with the callback, which may still come after this function has stopped waiting.
        // The optional tells "no answer yet" from an answer whose value is invalid, as after a
        // script error.
        auto result = std::make_shared<std::optional<QVariant>>();
        page->evaluateJavaScript(script, kSharePageScriptTimeoutMs,
                                 [result](const QVariant &value, const std::optional<fnd::Error> &) { *result = value; });
        // Waits 6000 ms against the script's own 5000, so that the view can report its timeout
        // before this gives up.
        ui::test::runUntil([&] { return result->has_value(); }, kSharePageScriptTimeoutMs + 1000);
        return result->value_or(QVariant());
    }
    // What the page answers next (a script expression), instead of its own
    // data; false when the page did not take it.
    bool answer(const QString &expression)
    {
        // The expression is run as code in the page, so JSON.stringify(...) is stored as its
        // resulting text. The test is against undefined, not for truth, because an empty text is a
        // valid answer to set. A script error gives an invalid value and so false.
        return evaluate("kx.answer = " + expression + "; kx.answer !== undefined") == QVariant(true);
    }
    // The page's answer as the JSON text of an object with these members.
    static QString stringified(const QString &members) { return "JSON.stringify({" + members + "})"; }
    QString lastRequest() { return evaluate("kx.requests[kx.requests.length - 1]").toString(); }

    // The opener's block: the script evaluated in the page, its text answered
    // (nothing when the page fails or is late).
    ShareSheet::RunJsString block()
    {
        // The block may outlive the page; the pointer turns null when the view is deleted.
        const QPointer<ui::WebView> web(page);
        return [web](const QString &script, ShareSheet *, ShareSheet::ScriptAnswer reply) {
            // The reply is given even without a page, so the sheet is not left waiting for it.
            if (!web) {
                reply(QString());
                return;
            }
            web->evaluateJavaScript(script, kSharePageScriptTimeoutMs,
                                    [reply](const QVariant &value, const std::optional<fnd::Error> &error) {
                                        reply(error ? QString() : value.toString());
                                    });
        };
    }

    ui::WebView *page = nullptr;

private:
    SharePageLoads m_loads;
};

} // namespace

TEST_F(ShareSheetPageTest, ThePageGetsOneSingleQuotedObjectTextWithTheChannelsLabel)
{
    struct Case {
        const char *desc;
        QString channel;
        int target;
        QString userId;
        QString argument;
    };
    // The arguments are compared as text, which also fixes the order of the members. Parsing would
    // not do: the user id 10"86 goes in unescaped, and the result is no longer valid JSON.
    const std::vector<Case> cases = {
        {"WeChat friend, logged out: no userId", "微信好友", 22, {},
         R"({"channel":"WX_FRIEND","game":"krov","yjGame":"克洛夫"})"},
        {"moments: the label keeps its leading blank", "朋友圈", 23, {},
         R"({"channel":" WX_MOMENTS","game":"krov","yjGame":"克洛夫"})"},
        {"QQ friend, logged in", "QQ好友", 24, "10086",
         R"({"channel":"QQ","game":"krov","userId":"10086","yjGame":"克洛夫"})"},
        {"QQ zone", "QQ空间", 6, "10086", R"({"channel":"Q_ZONE","game":"krov","userId":"10086","yjGame":"克洛夫"})"},
        {"Weibo", "新浪微博", 1, {}, R"({"channel":"SINA_WEIBO","game":"krov","yjGame":"克洛夫"})"},
        {"values go in as they are", "微信好友", 22, R"(10"86)",
         R"({"channel":"WX_FRIEND","game":"krov","userId":"10"86","yjGame":"克洛夫"})"},
        {"a name outside the table: no channel", "腾讯微博", 2, {}, R"({"game":"krov","yjGame":"克洛夫"})"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.desc);
        // The login state is set in every case, because the user of one case would otherwise carry
        // over into the next.
        if (c.userId.isEmpty())
            KXUser::clear();
        else
            KXUser::setUserInfo(QVariantMap{{"user_id", c.userId}, {"token", "tok-page"}});
        // Shared items pile up over the cases, so success is one more than before, not a fixed
        // number.
        const int before = int(service().sharedItems().size());
        script(c.target, share::ResponseState::Success);
        QPointer<ShareSheet> sheet = ShareSheet::shareSheetShareChannel(c.channel, block());
        ASSERT_TRUE(gone(sheet));
        EXPECT_EQ(lastRequest(), c.argument);
        // The page is asked here as well, only without a channel; the failure comes afterwards,
        // and nothing is shared that could be compared.
        if (c.target == share::platform::TencentWeibo) {
            EXPECT_TRUE(toastShows(ui::Toast::Kind::Error, "分享失败")) << "Tencent Weibo is not registered";
            continue;
        }
        ASSERT_TRUE(sharedCount(before + 1));
        const share::ShareService::SharedItem item = service().sharedItems().last();
        EXPECT_EQ(item.target, c.target);
        EXPECT_EQ(item.content.value(KXShareParameters::TitleKey).toString(), "克洛夫战场助手");
        EXPECT_TRUE(samePicture(item.content.value(KXShareParameters::ImagesKey),
                                QVariant(testsupport::DevServer::shared().baseUrl() + "/files/web/share-picture.png")))
            << "the page's own picture address";
        EXPECT_EQ(item.content.value(KXShareParameters::UrlKey).toUrl(), pageUrl());
        if (c.target != share::platform::SinaWeibo) {
            EXPECT_EQ(item.content.value(KXShareParameters::TextKey).toString(),
                      "英雄、出装、攻略与赛事，一个助手全搞定。");
        }
    }
}

TEST_F(ShareSheetPageTest, TheAnswersMembersOrThoseOfAnObjectParamListAreShared)
{
    // The answer is a script expression. The picture is a QVariant because it is either an address
    // or the logo itself.
    struct Case {
        const char *desc;
        QString answer;
        QString title, text, url;
        QVariant image;
    };
    // Shared by all cases. Where the members of ParamList win, these must not show through: the
    // title has to be "in", not "top".
    const QString top = R"("title":"top","desc":"top text","url":"http://127.0.0.1/top")";
    const QVariant logo = logo512();
    const std::vector<Case> cases = {
        {"ParamList as an object wins",
         stringified(top + R"(,"imgLink":"","ParamList":{"title":"in","desc":"in text","url":"http://127.0.0.1/in",)"
                           R"("imgLink":"https://127.0.0.1/in.png"})"),
         "in", "in text", "http://127.0.0.1/in", QVariant("https://127.0.0.1/in.png")},
        {"ParamList that is no object is ignored",
         stringified(top + R"(,"imgLink":"http://127.0.0.1/top.png","ParamList":["in"])"), "top", "top text",
         "http://127.0.0.1/top", QVariant("http://127.0.0.1/top.png")},
        {"no picture link: logo512", stringified(top), "top", "top text", "http://127.0.0.1/top", logo},
        {"a local file is no picture link", stringified(top + R"(,"imgLink":"file:///etc/passwd")"), "top",
         "top text", "http://127.0.0.1/top", logo},
        {"a bare path is no picture link", stringified(top + R"(,"imgLink":"/etc/hosts")"), "top", "top text",
         "http://127.0.0.1/top", logo},
        {"a data address is no picture link",
         stringified(top + R"(,"imgLink":"data:image/png;base64,iVBORw0KGgo=")"), "top", "top text",
         "http://127.0.0.1/top", logo},
        {"an ftp address is no picture link", stringified(top + R"(,"imgLink":"ftp://127.0.0.1/a.png")"), "top",
         "top text", "http://127.0.0.1/top", logo},
        {"an https address is the picture", stringified(top + R"(,"imgLink":"https://127.0.0.1/a.png")"), "top",
         "top text", "http://127.0.0.1/top", QVariant("https://127.0.0.1/a.png")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.desc);
        ASSERT_TRUE(answer(c.answer));
        const int before = int(service().sharedItems().size());
        script(share::platform::WeChatSession, share::ResponseState::Success);
        QPointer<ShareSheet> sheet = ShareSheet::shareSheetShareChannel("微信好友", block());
        ASSERT_TRUE(sharedCount(before + 1));
        ASSERT_TRUE(gone(sheet));
        const QVariantMap content = service().sharedItems().last().content;
        EXPECT_EQ(content.value(KXShareParameters::TitleKey).toString(), c.title);
        EXPECT_EQ(content.value(KXShareParameters::TextKey).toString(), c.text);
        EXPECT_EQ(content.value(KXShareParameters::UrlKey).toUrl(), QUrl(c.url));
        EXPECT_TRUE(samePicture(content.value(KXShareParameters::ImagesKey), c.image));
    }
}

TEST_F(ShareSheetPageTest, TheCopyChannelCopiesThePagesLinkOrSaysThereIsNone)
{
    QPointer<ShareSheet> sheet = ShareSheet::shareSheetShareChannel("复制链接", block());
    EXPECT_TRUE(toastShows(ui::Toast::Kind::Success, "复制成功"));
    EXPECT_EQ(lastRequest(), R"({"channel":"OTHER","game":"krov","yjGame":"克洛夫"})");
    EXPECT_EQ(ui::Pasteboard::general().url(), pageUrl());
    EXPECT_TRUE(gone(sheet));

    // Removes the success toast, so the next check can only be met by a new one.
    clearToast();
    ASSERT_TRUE(answer(stringified(R"("title":"t","desc":"d")")));
    // The sheet is given a link of its own, "u", but the copy still fails: once the page is asked,
    // only the link in its answer counts.
    sheet = ShareSheet::showShareSheetWithTitle("t", "d", {}, "u", block());
    pick(sheet, "复制链接");
    EXPECT_TRUE(toastShows(ui::Toast::Kind::Error, "链接为空，复制失败"));
    EXPECT_TRUE(gone(sheet)) << "the sheet closes";
    // The link from the first copy is still there, so a failed copy leaves the pasteboard as it
    // was.
    EXPECT_EQ(ui::Pasteboard::general().url(), pageUrl());
    EXPECT_TRUE(service().sharedItems().isEmpty());
}

TEST_F(ShareSheetPageTest, AnAnswerWithoutALinkFailsAndLeavesThePanelForAnOrdinaryPick)
{
    ASSERT_TRUE(answer(stringified(R"("title":"t","desc":"d","imgLink":"http://127.0.0.1/p.png")")));
    QPointer<ShareSheet> sheet = ShareSheet::showShareSheetWithTitle("t", "d", {}, "u", block());
    pick(sheet, "QQ好友");
    EXPECT_TRUE(toastShows(ui::Toast::Kind::Error, "分享失败"));
    EXPECT_EQ(lastRequest(), R"({"channel":"QQ","game":"krov","yjGame":"克洛夫"})");
    // Gives a sheet that is about to close the time to do so, before it is checked to be still
    // open.
    ui::test::runFor(50);
    EXPECT_EQ(shownSheet(), sheet.data()) << "the panel stays open";

    // Remembered so that the second pick can be shown to go ahead without another request.
    const int asked = evaluate("kx.requests.length").toInt();
    script(share::platform::QZone, share::ResponseState::Success);
    pick(sheet, "QQ空间");
    ASSERT_TRUE(sharedCount(1));
    EXPECT_EQ(evaluate("kx.requests.length").toInt(), asked) << "the page is not asked again";
    // The logo is shared, not the p.png of the failed answer, so nothing of that answer is kept.
    EXPECT_TRUE(samePicture(service().sharedItems().last().content.value(KXShareParameters::ImagesKey), logo512()));
    EXPECT_TRUE(gone(sheet));
}

TEST_F(ShareSheetPageTest, AnAnswerThatIsNoObjectTextFails)
{
    // In order: an empty text, a text that is not JSON, the JSON of a list, the JSON of a string,
    // and an object given as itself instead of as text.
    for (const QString &expression : {QString(R"("")"), QString(R"("not json")"), QString("JSON.stringify([1, 2])"),
                                      QString(R"(JSON.stringify("text"))"), QString(R"({"title":"object"})")}) {
        SCOPED_TRACE(expression.toStdString());
        // Each pass expects the same toast, so the one before has to be gone first.
        clearToast();
        ASSERT_TRUE(answer(expression));
        QPointer<ShareSheet> sheet = ShareSheet::shareSheetShareChannel("微信好友", block());
        EXPECT_TRUE(toastShows(ui::Toast::Kind::Error, "分享失败"));
        EXPECT_TRUE(gone(sheet));
    }
    EXPECT_TRUE(service().sharedItems().isEmpty());
    EXPECT_EQ(service().consentPanel(), nullptr);
}
