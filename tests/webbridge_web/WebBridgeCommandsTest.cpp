/*
 * Sends bridge addresses to a loaded page's bridge and checks what comes back to the page and what
 * changes on the app's side. A test opens a page of some type, call() or answerOf() sends an
 * address, and the callback's data, code and status are read from the resulting PageAnswer. The
 * page type decides which names are admitted, and some tests switch it on the bridge between calls
 * without opening another page. Effects outside the answer are read from the controller's title
 * and from the actions the bridge recorded.
 */
#include "WebBridgePageFixture.h"

#include "core/KXDevice.h"

namespace {

using bridgeweb::bridgeAddressOf;
using bridgeweb::PageAnswer;

class WebBridgeCommandsTest : public bridgeweb::BridgePageTest {};

} // namespace

TEST_F(WebBridgeCommandsTest, AddressesAreReadAsPagesSendThem)
{
    ASSERT_TRUE(open(KXWebBridgePageTypeNews));
    const QVariantMap argument{{"CallbackMethodName", "onAnswer"}, {"ParamList", QVariantMap{{"title", "a (b) c)"}}}};
    // An address with an empty command is built and its fixed beginning cut off. What remains is
    // the argument part, which the rows attach to commands and queries of their own.
    const QString encodedArgument =
        bridgeweb::bridgeAddressWithArgument("", argument).mid(QString("http://mirevato/?mirevatoJSSDK").size());
    const struct {
        const char *desc;
        QString address;
        QString status; // empty: no answer at all
        QString title;  // the screen's title afterwards
    } cases[] = {
        {"a dataType is not a command", bridgeAddressOf("openNews", QVariantMap{{"dataType", "openNews"}}),
         "unsupported methods", "old"},
        // Escapes of letters reach no delegate: the engine's addresses come
        // normalised, so an escaped "?" is what shows that nothing is decoded.
        {"a percent-encoded command matches nothing",
         "http://mirevato/nativeModifyTitle%3F?mirevatoJSSDK" + encodedArgument, "unsupported methods", "old"},
        {"a percent-encoded name of a command matches nothing",
         "http://mirevato/native%20ModifyTitle?mirevatoJSSDK" + encodedArgument, "unsupported methods", "old"},
        {"the command follows the last bridge prefix",
         "http://mirevato/openNews/http://mirevato/nativeModifyTitle?mirevatoJSSDK" + encodedArgument,
         "nativeModifyTitle:ok", "a (b) c)"},
        {"parentheses inside the JSON belong to it", "http://mirevato/nativeModifyTitle?mirevatoJSSDK" + encodedArgument,
         "nativeModifyTitle:ok", "a (b) c)"},
        // Without an argument there is neither a title nor a callback to answer.
        {"a ( before the JSON empties the argument",
         "http://mirevato/nativeModifyTitle?x=(1&mirevatoJSSDK" + encodedArgument, "", ""},
    };
    for (const auto &c : cases) {
        // The title is reset for each row, so "old" afterwards proves that no title command ran.
        // The last row ends with an empty title instead: the command did run, but without an
        // argument it found no title to set and no callback to answer.
        controller.setTitle("old");
        const std::vector<PageAnswer> got = call(c.address);
        EXPECT_EQ(controller.title(), c.title) << c.desc;
        if (c.status.isEmpty()) {
            EXPECT_TRUE(got.empty()) << c.desc;
            continue;
        }
        // Stops the test before got[0] is read from an empty vector, and also catches a command
        // answered twice.
        ASSERT_EQ(got.size(), 1u) << c.desc;
        EXPECT_EQ(got[0].status.toString(), c.status) << c.desc;
        // The code follows from the status: "1" for "unsupported methods", "0" for a status that
        // ends in ":ok".
        EXPECT_EQ(got[0].code.toString(), c.status.endsWith(":ok") ? "0" : "1") << c.desc;
        EXPECT_EQ(got[0].data.toString(), "0") << c.desc;
        // The callback gets three arguments: data, code and status.
        EXPECT_EQ(got[0].count, 3) << c.desc;
    }
}

TEST_F(WebBridgeCommandsTest, GetDataTestsEveryNameAndAnswersTheValuesAskedFor)
{
    logIn();
    // ParamList has to be a non-empty array, and its names are tested against the page type's list
    // before any value is given: "getUserId" next to "openHeroDetail" on a news page yields
    // nothing at all. The status of a success carries the first name asked for, even one such as
    // "openInner" that adds no value. The expected keys are in alphabetical order because a
    // QJsonObject sorts them, not in the order of the request.
    const struct {
        const char *desc;
        int pageType;
        QVariant paramList;
        QString code;
        QString status;
        QStringList keys; // of the data object, when code is "0"
    } cases[] = {
        {"an object as ParamList", KXWebBridgePageTypeNews, QVariantMap{{"getUserId", 1}}, "1",
         "nativeGetData:parameter error", {}},
        {"an empty ParamList", KXWebBridgePageTypeNews, QVariantList{}, "1", "nativeGetData:parameter error", {}},
        {"only login on a news page", KXWebBridgePageTypeNews, QVariantList{"login"}, "0", "login:ok", {}},
        {"two getters", KXWebBridgePageTypeNews, QVariantList{"getUserId", "getNickname"}, "0", "getUserId:ok",
         {"nickname", "userId"}},
        {"a listed name that is no getter adds nothing", KXWebBridgePageTypeWeb,
         QVariantList{"openInner", "getSex"}, "0", "openInner:ok", {"sex"}},
        {"getUserId on the week-free list", KXWebBridgePageTypeHeroFree, QVariantList{"getUserId"}, "1",
         "nativeGetData:unsupported methods", {}},
        {"one name outside the list refuses the whole call", KXWebBridgePageTypeNews,
         QVariantList{"getUserId", "openHeroDetail"}, "1", "nativeGetData:unsupported methods", {}},
    };
    ASSERT_TRUE(open(KXWebBridgePageTypeNews));
    for (const auto &c : cases) {
        // Changing the type on the live bridge is enough for the next call to use the other list,
        // so the page is opened just once.
        bridge.pageType = c.pageType;
        const PageAnswer answer = answerOf(bridgeAddressOf("nativeGetData", c.paramList));
        EXPECT_EQ(answer.code.toString(), c.code) << c.desc;
        EXPECT_EQ(answer.status.toString(), c.status) << c.desc;
        if (c.code != "0") {
            EXPECT_EQ(answer.data.toString(), "0") << c.desc;
            continue;
        }
        // An empty result reaches the page as the literal {}, which is an object, while a filled
        // one arrives as JSON text that the page has to parse. The type is checked to keep this
        // difference.
        if (c.keys.isEmpty()) {
            EXPECT_EQ(answer.dataType, "object") << c.desc << ": the empty object literal";
            EXPECT_TRUE(answer.data.toObject().isEmpty()) << c.desc;
        } else {
            EXPECT_EQ(answer.dataType, "string") << c.desc << ": the JSON text";
            EXPECT_EQ(answer.dataObject().keys(), c.keys) << c.desc;
        }
    }
    // The last row left the bridge on the news type, whose list holds both of these getters.
    const PageAnswer values = answerOf(bridgeAddressOf("nativeGetData", QVariantList{"getNickname", "getAvatar"}));
    EXPECT_EQ(values.dataObject().value("nickname").toString(), "峡谷旅人");
    EXPECT_EQ(values.dataObject().value("avatar").toString(), "http://127.0.0.1/a.png");
}

TEST_F(WebBridgeCommandsTest, TheFeatureAnswerListsThePageTypesCommands)
{
    ASSERT_TRUE(open(KXWebBridgePageTypeWeb));
    const PageAnswer web = answerOf(bridgeAddressOf("nativeSupportFeatures", QVariantList{}));
    EXPECT_EQ(web.code.toString(), "0");
    // The status ends in the first name of the page type's list, here "login"; the week-free list
    // below therefore gives "openHeroDetail".
    EXPECT_EQ(web.status.toString(), "nativeSupportFeatures:login");
    const QJsonObject features = web.dataObject();
    EXPECT_EQ(features.value("platfrom").toString(), "iOS");
    EXPECT_EQ(features.value("version").toString(), KXDevice::appVersion());
    const QJsonArray list = features.value("supportList").toArray();
    // A wrong size stops the test here, so the loop cannot index past the end of either list.
    ASSERT_EQ(list.size(), 21);
    for (int i = 0; i < list.size(); ++i)
        EXPECT_EQ(list.at(i).toString(), WebSupportList::getWebList().at(i)) << i;

    bridge.pageType = KXWebBridgePageTypeHeroFree;
    const PageAnswer heroFree = answerOf(bridgeAddressOf("nativeSupportFeatures", QVariantList{}));
    EXPECT_EQ(heroFree.status.toString(), "nativeSupportFeatures:openHeroDetail");
    EXPECT_EQ(heroFree.dataObject().value("supportList").toArray(), QJsonArray{"openHeroDetail"});
}

TEST_F(WebBridgeCommandsTest, ModifyTitleSetsTheScreensTitleAndAnEmptyOneIsAParameterError)
{
    ASSERT_TRUE(open(KXWebBridgePageTypeWeb));
    // A missing or empty title is reported as an error, yet it still clears the screen's title.
    // Starting each row from "old" separates a cleared title from one left untouched.
    const struct {
        const char *desc;
        QVariantMap params;
        QString title;
        QString code;
        QString status;
    } cases[] = {
        {"a title", {{"title", "新的标题"}}, "新的标题", "0", "nativeModifyTitle:ok"},
        {"an empty title clears it", {{"title", ""}}, "", "1", "nativeModifyTitle:parameter error"},
        {"no title clears it", {}, "", "1", "nativeModifyTitle:parameter error"},
    };
    for (const auto &c : cases) {
        controller.setTitle("old");
        const PageAnswer answer = answerOf(bridgeAddressOf("nativeModifyTitle", c.params));
        EXPECT_EQ(controller.title(), c.title) << c.desc;
        EXPECT_EQ(answer.code.toString(), c.code) << c.desc;
        EXPECT_EQ(answer.status.toString(), c.status) << c.desc;
    }
}

TEST_F(WebBridgeCommandsTest, SharingThePageAnswersAndHandsTheScreenAction6)
{
    ASSERT_TRUE(open(KXWebBridgePageTypeWeb));
    // The inner address contains ?, = and &, which also separate parts of a query, so the
    // comparison below shows that the argument survives the trip through the bridge address whole.
    const QVariantMap params{{"title", "分享"}, {"url", "http://127.0.0.1/x?a=1&b=2"}};
    const PageAnswer answer = answerOf(bridgeAddressOf("nativeSharePage", params));
    EXPECT_EQ(answer.code.toString(), "0");
    EXPECT_EQ(answer.status.toString(), "nativeSharePage:ok");
    // One action is expected for one call; the check also guards the index below.
    ASSERT_EQ(bridge.actions.size(), 1u);
    EXPECT_EQ(bridge.actions[0].action, KXWebBridgeActionSharePage);
    EXPECT_EQ(bridge.actions[0].paramDic, params);
}

TEST_F(WebBridgeCommandsTest, OnlyADottedIdentifierIsCalledBack)
{
    ASSERT_TRUE(open(KXWebBridgePageTypeWeb));
    const PageAnswer dotted = answerOf(bridgeAddressOf("nativeSupportFeatures", QVariantList{}, "app.bridge.onAnswer"));
    EXPECT_EQ(dotted.callback, "app.bridge.onAnswer");

    // Each of these names holds characters outside a dotted identifier and would run as code if it
    // were pasted into the answer script.
    for (const QString hostile : {"onAnswer);window.hacked=1;(", "window.hacked=1;onAnswer", "onAnswer//"}) {
        EXPECT_TRUE(call(bridgeAddressOf("nativeSupportFeatures", QVariantList{}, hostile)).empty())
            << hostile.toStdString();
        // "openNews" is not a command, so this goes through the refusal, while the call above goes
        // through the feature answer. Neither may produce a callback for such a name.
        EXPECT_TRUE(call(bridgeAddressOf("openNews", QVariantList{}, hostile)).empty()) << hostile.toStdString();
    }
    // Asked in the page itself: the global would exist if the text of a callback name had run as
    // script.
    EXPECT_EQ(text("typeof window.hacked"), "undefined");
}
