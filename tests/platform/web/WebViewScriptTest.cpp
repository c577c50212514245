#include "WebViewTestSupport.h"

#include "ui/testing/EventLoop.h"
#include "web/WebViewError.h"

using namespace ui;
using webtest::WebViewTest;

namespace {

const char kPage[] = "<title>Scripts</title><script>function pageFunction(x) { return 'page:' + x; }</script>";

class WebViewScriptTest : public WebViewTest {
protected:
    void SetUp() override
    {
        WebViewTest::SetUp();
        ASSERT_TRUE(loadHtml(kPage, served("")));
    }
};

TEST_F(WebViewScriptTest, AnswersComeBackAsValues)
{
    struct Case {
        const char *desc;
        QString script;
        QVariant expected;
    } cases[] = {
        {"a number", "6 * 7", 42},
        {"a fraction", "1 / 4", 0.25},
        {"text", "'a' + 'b'", "ab"},
        {"text outside Latin-1", "'最热' + '评论'", "最热评论"},
        {"a boolean", "1 < 2", true},
        {"an array", "[1, 'x']", QVariantList{1, "x"}},
        {"an object", "({n: 1, s: 'y'})", QVariantMap{{"n", 1}, {"s", "y"}}},
        {"undefined", "undefined", QVariant()},
        {"null", "null", QVariant()},
        {"the last statement's value", "var a = 2; a * 3", 6},
        {"a global of an earlier script", "a + 1", 3},
        {"a function of the page", "pageFunction('z')", "page:z"},
        {"the document's title", "document.title", "Scripts"},
        {"placeholders and quotes stay as written", "'%1 %2 \"q\" \\'s\\''", "%1 %2 \"q\" 's'"},
        {"a settled promise", "Promise.resolve('later')", "later"},
        {"a promise settled by a timer", "new Promise(r => setTimeout(() => r(7), 30))", 7},
    };
    for (const Case &c : cases) {
        const webtest::ScriptAnswer a = answer(c.script);
        EXPECT_EQ(a.calls, 1) << c.desc;
        EXPECT_FALSE(a.error) << c.desc << ": " << (a.error ? a.error->localizedDescription().toStdString() : "");
        EXPECT_EQ(a.value, c.expected) << c.desc << ": got " << a.value.toString().toStdString();
    }
}

TEST_F(WebViewScriptTest, ThrownErrorsAndRejectionsComeBackAsErrors)
{
    struct Case {
        const char *desc;
        QString script;
        QString inMessage;
    } cases[] = {
        {"a throw", "throw new Error('boom')", "boom"},
        {"an unknown function", "getShareInfoIos();", "getShareInfoIos"},
        {"a syntax error", "((", "SyntaxError"},
        {"a rejected promise", "Promise.reject(new Error('nope'))", "nope"},
    };
    for (const Case &c : cases) {
        const webtest::ScriptAnswer a = answer(c.script);
        EXPECT_EQ(a.calls, 1) << c.desc;
        ASSERT_TRUE(a.error) << c.desc;
        EXPECT_EQ(a.error->domain(), WebViewError::Domain) << c.desc;
        EXPECT_EQ(a.error->code(), WebViewError::ScriptThrew) << c.desc;
        EXPECT_TRUE(a.error->localizedDescription().contains(c.inMessage))
            << c.desc << ": " << a.error->localizedDescription().toStdString();
        EXPECT_FALSE(a.value.isValid()) << c.desc;
    }
}

TEST_F(WebViewScriptTest, ALateAnswerTimesOutOnce)
{
    const auto late = evaluate("new Promise(r => setTimeout(() => r('late'), 800))", 100);
    const auto quick = evaluate("'quick'", 600);
    ASSERT_TRUE(test::runUntil([&] { return late->calls > 0; }, ScriptTimeoutMs));
    ASSERT_TRUE(late->error);
    EXPECT_EQ(late->error->code(), WebViewError::ScriptTimedOut);
    EXPECT_FALSE(late->value.isValid());
    EXPECT_EQ(quick->value, "quick");
    EXPECT_FALSE(quick->error);

    test::runFor(1000);
    EXPECT_EQ(late->calls, 1) << "the answer that came after the limit is dropped";
    EXPECT_FALSE(late->value.isValid());
    EXPECT_EQ(quick->calls, 1) << "a limit that passes after the answer changes nothing";
}

TEST_F(WebViewScriptTest, APromiseOfAReplacedPageEnds)
{
    const auto never = evaluate("new Promise(() => {})");
    test::runFor(100);
    EXPECT_EQ(never->calls, 0) << "without a limit, the wait goes on";
    ASSERT_TRUE(load(served("page.html")));
    ASSERT_TRUE(test::runUntil([&] { return never->calls > 0; }, ScriptTimeoutMs));
    ASSERT_TRUE(never->error);
    EXPECT_EQ(never->error->code(), WebViewError::PageReplaced);
    EXPECT_EQ(never->calls, 1);
}

TEST_F(WebViewScriptTest, PagesThatForbidEvalStillAnswer)
{
    ASSERT_TRUE(loadHtml("<meta http-equiv='Content-Security-Policy' content=\"script-src 'self'\">"
                         "<title>Strict</title>",
                         served("")));
    ASSERT_EQ(text("(function () { try { eval('1'); return 'eval'; } catch (e) { return 'refused'; } })()"), "refused")
        << "the page's policy is in force";
    const webtest::ScriptAnswer a = answer("6 * 7");
    EXPECT_FALSE(a.error);
    EXPECT_EQ(a.value, 42);
    EXPECT_EQ(text("document.title"), "Strict");
}

TEST_F(WebViewScriptTest, CallbacksPendingWhenTheViewGoesAreDropped)
{
    const auto promised = evaluate("new Promise(r => setTimeout(() => r(1), 50))");
    const auto plain = evaluate("1 + 1");
    const auto limited = evaluate("new Promise(() => {})", 100);
    delete web;
    web = nullptr;
    test::runFor(400);
    EXPECT_EQ(promised->calls, 0);
    EXPECT_EQ(plain->calls, 0);
    EXPECT_EQ(limited->calls, 0) << "no time-out either";
}

} // namespace
