/*
 * Sends nativeOnItemClick and nativeLogin addresses from the bridge page and checks the answer its
 * callback gets, the actions handed to the host, and the effect on toast, pasteboard and opener. A
 * test opens the page first, then builds each address with bridgeAddressOf. BridgeHost reads its
 * page type and login setting when an address arrives, so both must be set before the call. The
 * page stays open across the rows of a table, so state left by one row has to be reset for the
 * next.
 */
#include "WebBridgePageFixture.h"

#include "ui/Pasteboard.h"
#include "ui/overlays/Toast.h"

namespace {

using bridgeweb::bridgeAddressOf;
using bridgeweb::PageAnswer;

class WebBridgeItemClickTest : public bridgeweb::BridgePageTest {
protected:
    // The answer and the actions of one nativeOnItemClick call.
    PageAnswer click(const QVariantMap &params)
    {
        // The host only appends to this list, so without the clear a second click would also find
        // the first one's action.
        bridge.actions.clear();
        return answerOf(bridgeAddressOf("nativeOnItemClick", params));
    }
    // A toast the call must replace.
    static void markToast() { ui::Toast::showSuccess("before"); }
    // markToast leaves a success toast, so a call that shows no info toast yields the placeholder
    // and cannot pass on a text left by an earlier call.
    static QString infoToast()
    {
        return ui::Toast::kind() == ui::Toast::Kind::Info ? ui::Toast::status() : QStringLiteral("<no info toast>");
    }
};

} // namespace

// A parameter error does not hold the action back: openInner without url answers code 1 and still
// hands its action. Only the unsupported rows expect none.
TEST_F(WebBridgeItemClickTest, EachDataTypeAnswersAndHandsItsActionWithTheParametersAsTheyAre)
{
    const QVariantMap url{{"url", "http://127.0.0.1/x"}};
    // The page type decides whether some names are supported: openAlbum is ok with 0 and
    // unsupported with 2, openHeroDetail is ok with 3 and unsupported with 2. The code has no
    // column because it follows from the status: 0 for a status ending in :ok, otherwise 1.
    const struct {
        const char *desc;
        int pageType;
        QVariantMap params; // without dataType
        const char *dataType;
        QString status;
        int action; // -1: none
    } cases[] = {
        {"openInner", 0, url, "openInner", "openInner:ok", KXWebBridgeActionOpenInner},
        {"openInner without url", 0, {}, "openInner", "openInner:parameter error", KXWebBridgeActionOpenInner},
        {"openUserCenter", 0, {{"dataId", "1002"}}, "openUserCenter", "openUserCenter:ok",
         KXWebBridgeActionOpenUserCenter},
        {"openUserCenter without dataId", 2, {{"dataId", ""}}, "openUserCenter", "openUserCenter:parameter error",
         KXWebBridgeActionOpenUserCenter},
        {"showImage", 0, url, "showImage", "showImage:ok", KXWebBridgeActionShowImage},
        {"showImage without url", 2, {}, "showImage", "showImage:parameter error", KXWebBridgeActionShowImage},
        {"playVideo", 0, {}, "playVideo", "playVideo:ok", KXWebBridgeActionPlayVideo},
        {"downloadVideo", 0, {}, "downloadVideo", "downloadVideo:ok", KXWebBridgeActionDownloadVideo},
        {"openVideoSource", 0, {}, "openVideoSource", "openVideoSource:ok", KXWebBridgeActionOpenVideoSource},
        {"openCompetitionDetail", 0, {}, "openCompetitionDetail", "openCompetitionDetail:ok",
         KXWebBridgeActionOpenCompetitionDetail},
        {"reply", 0, {{"toNickname", "旅人"}, {"toUserId", "1002"}, {"toCommentId", "77"}}, "reply", "reply:ok",
         KXWebBridgeActionReply},
        {"reply without toCommentId", 0, {{"toNickname", "旅人"}, {"toUserId", "1002"}}, "reply",
         "reply:parameter error", KXWebBridgeActionReply},
        {"openHeroDetail on the week-free list", 3, {{"heroId", "9"}}, "openHeroDetail", "openHeroDetail:ok",
         KXWebBridgeActionOpenHeroDetail},
        {"openDynamicTopic after launch", 0, {}, "openDynamicTopic", "openDynamicTopic:ok",
         KXWebBridgeActionOpenDynamicTopic},
        {"openTopic after launch", 0, {}, "openTopic", "openTopic:ok", KXWebBridgeActionOpenTopic},
        {"openNews", 1, {{"newsId", "5"}}, "openNews", "openNews:ok", KXWebBridgeActionOpenNews},
        {"openAlbum after launch", 0, {}, "openAlbum", "openAlbum:ok", KXWebBridgeActionOpenAlbum},
        {"openHeroDetail outside the week-free list", 2, {}, "openHeroDetail", "openHeroDetail:unsupported methods",
         -1},
        {"openAlbum in the browser", 2, {}, "openAlbum", "openAlbum:unsupported methods", -1},
        {"a listed name without a behaviour", 0, {}, "login", "login:unsupported methods", -1},
        {"a getter as dataType", 2, {}, "getToken", "getToken:unsupported methods", -1},
        {"modifyTitle as dataType", 2, {{"title", "t"}}, "modifyTitle", "modifyTitle:unsupported methods", -1},
        {"an unknown dataType", 0, {}, "flyAway", "flyAway:unsupported methods", -1},
        {"no dataType", 0, {}, "", "unsupported methods", -1},
    };
    ASSERT_TRUE(open(KXWebBridgePageTypeNews));
    for (const auto &c : cases) {
        // The host passes this on with each bridge address, so a row can change it without loading
        // the page again.
        bridge.pageType = c.pageType;
        QVariantMap params = c.params;
        // Added before the click because the action must carry dataType along with the other
        // parameters.
        params.insert("dataType", c.dataType);
        const PageAnswer answer = click(params);
        EXPECT_EQ(answer.status.toString(), c.status) << c.desc;
        EXPECT_EQ(answer.code.toString(), c.status.endsWith(":ok") ? "0" : "1") << c.desc;
        EXPECT_EQ(answer.data.toString(), "0") << c.desc;
        if (c.action < 0) {
            EXPECT_TRUE(bridge.actions.empty()) << c.desc;
            continue;
        }
        ASSERT_EQ(bridge.actions.size(), 1u) << c.desc;
        EXPECT_EQ(bridge.actions[0].action, c.action) << c.desc;
        EXPECT_EQ(bridge.actions[0].paramDic, params) << c.desc;
    }

    bridge.pageType = KXWebBridgePageTypeNews;
    // The name stands in the list but not under a dataType key, so the status comes back without a
    // name in front.
    const PageAnswer asArray = answerOf(bridgeAddressOf("nativeOnItemClick", QVariantList{"openNews"}));
    EXPECT_EQ(asArray.status.toString(), "unsupported methods") << "a ParamList array has no dataType";
}

// The dataType is repeated in the status of an answer that is evaluated in the page, so it must
// stay plain text on the way.
TEST_F(WebBridgeItemClickTest, AHostileDataTypeComesBackAsTextAndRunsNothing)
{
    ASSERT_TRUE(open(KXWebBridgePageTypeNews));
    // Each text tries another way out of a string literal or a script. In the second, a backslash
    // stands before the quote: if only the quote were escaped, the two backslashes would pair up
    // and the quote would still close the literal. The third uses line breaks, the fourth a
    // closing script tag.
    const QString hostile[] = {
        "x\");window.hacked=1;//",
        "x\\\");window.hacked=1;//",
        QString("x\n\u2028);window.hacked=1;//"),
        "</script><img src=x onerror=\"window.hacked=1\">",
    };
    for (const QString &dataType : hostile) {
        const PageAnswer answer = click({{"dataType", dataType}});
        EXPECT_EQ(answer.status.toString(), dataType + ":unsupported methods") << dataType.toStdString();
    }
    // The page is not reloaded between the clicks, so one look at the end covers all four texts.
    EXPECT_EQ(text("typeof window.hacked"), "undefined");
}

TEST_F(WebBridgeItemClickTest, CopyContentPutsTheTextOnThePasteboard)
{
    ASSERT_TRUE(open(KXWebBridgePageTypeWeb));
    // A known earlier text tells a copy from a pasteboard left alone.
    ui::Pasteboard::general().setString("earlier");
    markToast();
    PageAnswer answer = click({{"dataType", "copyContent"}, {"content", "复制这段 text"}});
    EXPECT_EQ(answer.status.toString(), "copyContent:ok");
    EXPECT_EQ(ui::Pasteboard::general().string(), "复制这段 text");
    EXPECT_EQ(infoToast(), "复制成功");
    EXPECT_TRUE(bridge.actions.empty());

    // Both are set back because the first click left its text and the same info toast behind, and
    // the toast check below would pass on that leftover.
    ui::Pasteboard::general().setString("earlier");
    markToast();
    answer = click({{"dataType", "copyContent"}});
    EXPECT_EQ(answer.status.toString(), "copyContent:parameter error");
    EXPECT_EQ(ui::Pasteboard::general().string(), "earlier") << "nothing to copy";
    EXPECT_EQ(infoToast(), "复制成功") << "the effect goes ahead whatever the answer";
}

TEST_F(WebBridgeItemClickTest, ShowTipsShowsTheContent)
{
    ASSERT_TRUE(open(KXWebBridgePageTypeWeb));
    markToast();
    const PageAnswer answer = click({{"dataType", "showTips"}, {"content", "活动已开始"}});
    EXPECT_EQ(answer.status.toString(), "showTips:ok");
    EXPECT_EQ(infoToast(), "活动已开始");
    EXPECT_TRUE(bridge.actions.empty());
}

// The list of opened addresses is not cleared between the clicks, so a size that stays 1 shows
// that the later ones opened nothing.
TEST_F(WebBridgeItemClickTest, OpenOuterHandsTheAddressToTheSystemOpener)
{
    ASSERT_TRUE(open(KXWebBridgePageTypeWeb));
    PageAnswer answer = click({{"dataType", "openOuter"}, {"url", "http://127.0.0.1/outside?a=1&b=%E4%B8%AD"}});
    EXPECT_EQ(answer.status.toString(), "openOuter:ok");
    ASSERT_EQ(opened.size(), 1u);
    // The query has percent escapes of its own and bridgeAddressOf escapes them again, so %E4
    // travels as %25E4. The opener must get the address as the page wrote it.
    EXPECT_EQ(opened[0], QUrl("http://127.0.0.1/outside?a=1&b=%E4%B8%AD"));
    EXPECT_TRUE(bridge.actions.empty());

    // The answer is ok although nothing is opened, so the page cannot tell from it whether the
    // address was accepted.
    answer = click({{"dataType", "openOuter"}, {"url", "javascript:alert(1)"}});
    EXPECT_EQ(answer.status.toString(), "openOuter:ok");
    EXPECT_EQ(opened.size(), 1u) << "the opener takes web addresses only";

    answer = click({{"dataType", "openOuter"}});
    EXPECT_EQ(answer.status.toString(), "openOuter:parameter error");
    EXPECT_EQ(opened.size(), 1u);
}

// A counted vote makes two calls into the page: onAnswer with the answer, then chgUpNum with the
// comment id. Code 0 alone does not mean a vote was counted: the user's own comment and the
// offline row answer upOperate:ok too, with a toast but no counter call and no action.
TEST_F(WebBridgeItemClickTest, UpOperateVotesCountsAndHandsAction5)
{
    // User 1002 differs from the fixture's user 1001, which makes this another's comment.
    const QVariantMap others{{"dataType", "upOperate"}, {"commentId", "c-7"}, {"userId", "1002"}};
    // Without a comment id the code is 1, yet the counter is called with an empty id and the
    // action is handed. When logged out, Cancel ends the vote with code 2, while LogIn goes on to
    // count it even with the network forced off. With no login block the vote goes ahead and no
    // login starts.
    const struct {
        const char *desc;
        bool loggedIn;
        bridgeweb::BridgeHost::Login login;
        bool online;
        QVariantMap params;
        QString code;
        QString status;
        QString toast;     // empty: none checked
        QString upNum;     // the counter's argument; null: not called
        bool action;
        int loginsStarted;
    } cases[] = {
        {"the user's own comment", true, bridgeweb::BridgeHost::Login::Cancel, true,
         {{"dataType", "upOperate"}, {"commentId", "c-7"}, {"userId", "1001"}}, "0", "upOperate:ok",
         "把顶留给别人吧", QString(), false, 0},
        {"another's comment", true, bridgeweb::BridgeHost::Login::Cancel, true, others, "0", "upOperate:ok", "",
         "c-7", true, 0},
        {"offline", true, bridgeweb::BridgeHost::Login::Cancel, false, others, "0", "upOperate:ok",
         "网络已断开，请连接后重试", QString(), false, 0},
        {"no comment id", true, bridgeweb::BridgeHost::Login::None, true, {{"dataType", "upOperate"}, {"userId", "1002"}},
         "1", "upOperate:parameter error", "", "", true, 0},
        {"logged out, the login cancelled", false, bridgeweb::BridgeHost::Login::Cancel, true, others, "2",
         "upOperate:user has cancled", "", QString(), false, 1},
        {"logged out, then logged in: no network test", false, bridgeweb::BridgeHost::Login::LogIn, false, others,
         "0", "upOperate:ok", "", "c-7", true, 1},
        {"logged out without a login block", false, bridgeweb::BridgeHost::Login::None, true, others, "0",
         "upOperate:ok", "", "c-7", true, 0},
        {"an id that would end the counter's literal", true, bridgeweb::BridgeHost::Login::None, true,
         {{"dataType", "upOperate"}, {"commentId", "1');window.hacked=1;('"}, {"userId", "1002"}}, "0",
         "upOperate:ok", "", "1');window.hacked=1;('", true, 0},
    };
    ASSERT_TRUE(open(KXWebBridgePageTypeNews));
    for (const auto &c : cases) {
        // A row that logs in leaves its user behind, so every row starts from nobody.
        KXUser::clear();
        if (c.loggedIn)
            logIn();
        bridge.login = c.login;
        bridge.loginsStarted = 0;
        bridge.actions.clear();
        fnd::Reachability::shared().setForcedStatus(c.online ? fnd::Reachability::Status::WiFi
                                                             : fnd::Reachability::Status::NotReachable);
        markToast();
        // A counted vote has two answers, which click() would report as a failure. Its clearing of
        // the actions is therefore done by hand above.
        const std::vector<PageAnswer> got = call(bridgeAddressOf("nativeOnItemClick", c.params));
        ASSERT_FALSE(got.empty()) << c.desc;
        EXPECT_EQ(got[0].callback, "onAnswer") << c.desc;
        EXPECT_EQ(got[0].code.toString(), c.code) << c.desc;
        EXPECT_EQ(got[0].status.toString(), c.status) << c.desc;
        // Null and empty differ here: a null upNum means the counter is not called, an empty one
        // that it is called with an empty argument.
        if (c.upNum.isNull()) {
            EXPECT_EQ(got.size(), 1u) << c.desc << ": the counter stays";
        } else {
            ASSERT_EQ(got.size(), 2u) << c.desc;
            EXPECT_EQ(got[1].callback, "chgUpNum") << c.desc;
            EXPECT_EQ(got[1].data.toString(), c.upNum) << c.desc;
            EXPECT_EQ(got[1].count, 1) << c.desc;
        }
        if (!c.toast.isEmpty()) {
            EXPECT_EQ(infoToast(), c.toast) << c.desc;
        }
        EXPECT_EQ(bridge.loginsStarted, c.loginsStarted) << c.desc;
        if (c.action) {
            ASSERT_EQ(bridge.actions.size(), 1u) << c.desc;
            EXPECT_EQ(bridge.actions[0].action, KXWebBridgeActionUpOperate) << c.desc;
            EXPECT_EQ(bridge.actions[0].paramDic, c.params) << c.desc;
        } else {
            EXPECT_TRUE(bridge.actions.empty()) << c.desc;
        }
    }
    // The quote and bracket in the last row's id would close the counter's call and run the
    // assignment if the id went in unescaped.
    EXPECT_EQ(text("typeof window.hacked"), "undefined");
}

// A user already logged in is answered under the name nativeLogin with code 1, a finished login
// under the name login. The block's result is translated: 2 gives code 2, and 1 gives code 0.
TEST_F(WebBridgeItemClickTest, NativeLoginAnswersByTheLoginsResult)
{
    const struct {
        const char *desc;
        bool loggedIn;
        bridgeweb::BridgeHost::Login login;
        QString code; // empty: no answer
        QString status;
        int loginsStarted;
    } cases[] = {
        {"already logged in", true, bridgeweb::BridgeHost::Login::LogIn, "1", "nativeLogin:user has logged", 0},
        {"the login cancelled", false, bridgeweb::BridgeHost::Login::Cancel, "2", "login:user has cancled", 1},
        {"logged in", false, bridgeweb::BridgeHost::Login::LogIn, "0", "login:ok", 1},
        {"no login block", false, bridgeweb::BridgeHost::Login::None, "", "", 0},
    };
    ASSERT_TRUE(open(KXWebBridgePageTypeWeb));
    for (const auto &c : cases) {
        KXUser::clear();
        if (c.loggedIn)
            logIn();
        bridge.login = c.login;
        bridge.loginsStarted = 0;
        const std::vector<PageAnswer> got = call(bridgeAddressOf("nativeLogin", QVariantMap{}));
        EXPECT_EQ(bridge.loginsStarted, c.loginsStarted) << c.desc;
        // call() has already waited for the host to see the address, so an empty list means that
        // the bridge gave no answer.
        if (c.code.isEmpty()) {
            EXPECT_TRUE(got.empty()) << c.desc;
            continue;
        }
        ASSERT_EQ(got.size(), 1u) << c.desc;
        EXPECT_EQ(got[0].code.toString(), c.code) << c.desc;
        EXPECT_EQ(got[0].status.toString(), c.status) << c.desc;
        // Codes 1 and 2 carry a plain 0 as data, which is not an object to read user values from.
        if (c.code != "0") {
            EXPECT_EQ(got[0].data.toString(), "0") << c.desc;
            continue;
        }
        const QJsonObject values = got[0].dataObject();
        // QJsonObject returns its keys sorted, so the names stand in alphabetical order, and a
        // missing or extra one fails. The outer parentheses keep the list's commas from splitting
        // the macro's arguments.
        EXPECT_EQ(values.keys(), (QStringList{"appVersion", "avatar", "clientTime", "deviceId", "nickname", "osVersion",
                                              "phone", "qq", "sex", "token", "userId"}))
            << c.desc;
        EXPECT_EQ(values.value("userId").toString(), "1001") << c.desc;
        EXPECT_EQ(values.value("token").toString(), "tok-1001") << c.desc << ": the configured host is trusted";
    }
}
