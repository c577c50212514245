/*
 * Checks which pages get the logged-in user's token, phone and qq over the bridge and which get
 * empty texts instead. The tests vary the host name, the calling frame and the way the document
 * was loaded, then read the values from nativeGetData or from a login's answer. A user has to be
 * logged in before the values are read, or the two outcomes would look alike.
 */
#include "WebBridgePageFixture.h"

namespace {

using bridgeweb::bridgeAddressOf;
using bridgeweb::PageAnswer;

// One call asks for all of these and gets a single answer, whose status names the first,
// getUserId.
const QVariantList kTrustTestGetters{"getUserId", "getToken", "getPhone", "getQq", "getNickname"};

class WebBridgeTrustTest : public bridgeweb::BridgePageTest {
protected:
    // The values a call of the page gets for the getters above.
    QJsonObject valuesOf(bool fromFrame = false)
    {
        const PageAnswer answer = answerOf(bridgeAddressOf("nativeGetData", kTrustTestGetters), fromFrame);
        EXPECT_EQ(answer.status.toString(), "getUserId:ok");
        return answer.dataObject();
    }
    static void expectTrusted(const QJsonObject &values, const char *desc)
    {
        EXPECT_EQ(values.value("token").toString(), "tok-1001") << desc;
        EXPECT_EQ(values.value("phone").toString(), "13800000000") << desc;
        EXPECT_EQ(values.value("qq").toString(), "10001") << desc;
        EXPECT_EQ(values.value("userId").toString(), "1001") << desc;
    }
    // The user id and nickname must still be right, so an answer that is empty as a whole does not
    // pass.
    static void expectUntrusted(const QJsonObject &values, const char *desc)
    {
        for (const char *key : {"token", "phone", "qq"}) {
            // A missing key would also read as an empty text, so the value must first prove to be
            // a string.
            ASSERT_TRUE(values.value(key).isString()) << desc << ": " << key;
            EXPECT_EQ(values.value(key).toString(), "") << desc << ": " << key;
        }
        EXPECT_EQ(values.value("userId").toString(), "1001") << desc << ": the user id reaches every page";
        EXPECT_EQ(values.value("nickname").toString(), "峡谷旅人") << desc;
    }
};

} // namespace

TEST_F(WebBridgeTrustTest, ABrowserPageIsTrustedOnlyFromAConfiguredHost)
{
    logIn();
    ASSERT_TRUE(open(KXWebBridgePageTypeWeb, pageUrl("127.0.0.1")));
    expectTrusted(valuesOf(), "the configured host");

    // Server, port and path stay the same; only the host name changes.
    ASSERT_TRUE(open(KXWebBridgePageTypeWeb, pageUrl("localhost")));
    ASSERT_EQ(web->url().host(), "localhost");
    expectUntrusted(valuesOf(), "the same server by another name");
}

// The calling frame is judged, not just the page around it: the same page gets the full values
// from its main frame.
TEST_F(WebBridgeTrustTest, AFrameInsideATrustedPageIsAnsweredAsUntrusted)
{
    logIn();
    ASSERT_TRUE(open(KXWebBridgePageTypeWeb));
    expectUntrusted(valuesOf(true), "a browser page's frame");
    ASSERT_FALSE(bridge.callFromMainFrame.empty());
    EXPECT_FALSE(bridge.callFromMainFrame.back()) << "the call came from the frame";

    ASSERT_TRUE(openAsLoadedHtml(KXWebBridgePageTypeNews));
    expectTrusted(valuesOf(), "the news page's own HTML");
    expectUntrusted(valuesOf(true), "a frame inside the news page's HTML");
}

TEST_F(WebBridgeTrustTest, OnANewsPageOnlyTheHtmlTheApplicationLoadedIsTrusted)
{
    logIn();
    ASSERT_TRUE(openAsLoadedHtml(KXWebBridgePageTypeNews));
    ASSERT_TRUE(web->showsLoadedHTML());
    expectTrusted(valuesOf(), "the loaded HTML");

    // Address and page type match those of the loaded HTML, so only the way the document arrived
    // can make the difference.
    ASSERT_TRUE(navigatePageTo(pageUrl()));
    ASSERT_FALSE(web->showsLoadedHTML());
    expectUntrusted(valuesOf(), "a document the page navigated to, from the same address");

    ASSERT_TRUE(open(KXWebBridgePageTypeNews, pageUrl()));
    expectUntrusted(valuesOf(), "a document loaded by address");
}

// Deferred keeps the completion in pending, so the page can change between the call and its
// answer. Both directions are tried.
TEST_F(WebBridgeTrustTest, ALoginsAnswerIsJudgedOnThePageShownWhenItEnds)
{
    bridge.login = bridgeweb::BridgeHost::Login::Deferred;
    ASSERT_TRUE(open(KXWebBridgePageTypeWeb, pageUrl("127.0.0.1")));
    EXPECT_TRUE(call(bridgeAddressOf("nativeLogin", QVariantMap{})).empty()) << "no answer before the login ends";
    ASSERT_TRUE(bridge.pending);

    ASSERT_TRUE(open(KXWebBridgePageTypeWeb, pageUrl("localhost")));
    logIn();
    // Counted after the page change, because the answers are read from the page shown now.
    const size_t before = answers().size();
    bridge.pending(1);
    const std::vector<PageAnswer> got = answers();
    ASSERT_EQ(got.size(), before + 1) << "the answer reaches the page shown now";
    EXPECT_EQ(got.back().status.toString(), "login:ok");
    expectUntrusted(got.back().dataObject(), "the page shown when the login ended");

    // The other way round: the call of an outside page, answered into an own one.
    bridge.pending = nullptr;
    // A user still logged in would be answered at once, and no login would be left pending.
    KXUser::clear();
    EXPECT_TRUE(call(bridgeAddressOf("nativeLogin", QVariantMap{})).empty());
    ASSERT_TRUE(bridge.pending);
    ASSERT_TRUE(open(KXWebBridgePageTypeWeb, pageUrl("127.0.0.1")));
    logIn();
    bridge.pending(1);
    const std::vector<PageAnswer> own = answers();
    ASSERT_EQ(own.size(), 1u);
    expectTrusted(own.back().dataObject(), "an own page shown when the login ended");
}
