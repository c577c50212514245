#include "WebViewTestSupport.h"

#include "ui/testing/EventLoop.h"

#include <QDesktopServices>
#include <QJsonObject>

using namespace ui;
using webtest::WebViewTest;

namespace webtest {

// Stands in for the desktop's handler of an outside scheme.
class OutsideOpener : public QObject {
    Q_OBJECT

public:
    QList<QUrl> opened;

public slots:
    void open(const QUrl &url) { opened << url; }
};

} // namespace webtest

namespace {

// Time for a refused navigation to show whatever it would start.
constexpr int kSettleMs = 300;

// The page of the bridge tests: links the application's bridge answers, and
// one to the server that the test refuses.
const char kBridgePage[] = R"HTML(<title>Bridge page</title>
<a id="host" href="http://mirevato/mirevatoJSSDK/forClient.getData({&quot;CallbackMethodName&quot;:&quot;cb&quot;,&quot;t&quot;:&quot;a b&quot;})">host</a>
<a id="scheme" href="mirevatojssdk://share?title=x">scheme</a>
<a id="server" href="second.html?bridge=1">server</a>
<a id="plain" href="second.html">plain</a>
<form id="form" action="second.html"><input name="q" value="v"></form>
<p id="marker">still here</p>)HTML";

class WebViewNavigationTest : public WebViewTest {
protected:
    void SetUp() override
    {
        WebViewTest::SetUp();
        log.allow = [](const QUrl &url) {
            const QString text = url.toString();
            return !text.contains("mirevato", Qt::CaseInsensitive) && !text.contains("bridge=1");
        };
        server().reset();
        ASSERT_TRUE(loadHtml(kBridgePage, served("")));
        log.clear();
    }

    // Runs the script and waits until the delegate was asked something.
    void navigateBy(const QString &script)
    {
        answer(script);
        test::runUntil([&] { return !log.asked.empty(); }, ScriptTimeoutMs);
    }

    bool serverSaw(const QString &pathPart)
    {
        for (const QJsonValue &r : server().requests())
            if (r.toObject().value("path").toString().contains(pathPart))
                return true;
        return false;
    }
};

TEST_F(WebViewNavigationTest, BridgeAddressesAreAskedAboutAndNotLoaded)
{
    struct Case {
        const char *desc;
        QString link; // clicked, or empty where the script navigates
        QString script;
        QUrl expected;
    } cases[] = {
        {"a link to the bridge host", "host", {},
         QUrl("http://mirevato/mirevatoJSSDK/forClient.getData({\"CallbackMethodName\":\"cb\",\"t\":\"a b\"})")},
        {"a link of the bridge scheme", "scheme", {}, QUrl("mirevatojssdk://share?title=x")},
        {"the bridge scheme set by a script", {}, "location.href = 'mirevatojssdk://call?id=7'",
         QUrl("mirevatojssdk://call?id=7")},
        {"a refused address on the server", "server", {}, served("second.html?bridge=1")},
    };
    for (const Case &c : cases) {
        log.clear();
        const QString element = QString("document.getElementById('%1')").arg(c.link);
        navigateBy(c.link.isEmpty() ? c.script : element + ".click()");
        test::runFor(kSettleMs);
        ASSERT_EQ(log.asked.size(), 1u) << c.desc;
        EXPECT_EQ(log.asked[0].url, c.expected) << c.desc;
        EXPECT_EQ(log.asked[0].type, WebNavigationType::LinkClicked) << c.desc;
        if (!c.link.isEmpty()) {
            EXPECT_EQ(log.asked[0].url.toString(QUrl::FullyEncoded), text(element + ".href"))
                << c.desc << ": the encoded address is the page's own text of it";
        }
        EXPECT_TRUE(log.events.isEmpty()) << c.desc << ": no start, finish or failure for a refused navigation";
        EXPECT_EQ(web->url(), served("")) << c.desc;
        EXPECT_EQ(text("document.getElementById('marker').textContent"), "still here") << c.desc;
        EXPECT_FALSE(web->isLoading()) << c.desc;
    }
    EXPECT_FALSE(serverSaw("second.html")) << "the refused address was never requested";
}

TEST_F(WebViewNavigationTest, FramesAskToo)
{
    navigateBy("var f = document.createElement('iframe'); f.src = 'mirevatojssdk://frame?x=1';"
               "document.body.appendChild(f); 0");
    test::runFor(kSettleMs);
    ASSERT_EQ(log.asked.size(), 1u);
    EXPECT_EQ(log.asked[0].url, QUrl("mirevatojssdk://frame?x=1"));
    EXPECT_FALSE(log.asked[0].isMainFrame) << "a frame's navigation is told apart from the page's";
    EXPECT_TRUE(log.events.isEmpty());
    EXPECT_EQ(text("document.getElementById('marker').textContent"), "still here");
}

TEST_F(WebViewNavigationTest, AllowedNavigationsLoadWithTheirType)
{
    struct Case {
        const char *desc;
        QString script;
        WebNavigationType type;
        QString path;
    } cases[] = {
        {"a link", "document.getElementById('plain').click()", WebNavigationType::LinkClicked, "second.html"},
        {"a form", "document.getElementById('form').submit()", WebNavigationType::FormSubmitted,
         "second.html?q=v"},
    };
    for (const Case &c : cases) {
        ASSERT_TRUE(loadHtml(kBridgePage, served(""))) << c.desc;
        log.clear();
        answer(c.script);
        ASSERT_TRUE(waitForLoadEnd(0)) << c.desc;
        ASSERT_EQ(log.asked.size(), 1u) << c.desc;
        EXPECT_EQ(log.asked[0].type, c.type) << c.desc;
        EXPECT_EQ(log.asked[0].url, served(c.path)) << c.desc;
        EXPECT_TRUE(log.asked[0].isMainFrame) << c.desc;
        EXPECT_EQ(log.events, (QStringList{"start", "finish"})) << c.desc;
        EXPECT_EQ(web->url(), served(c.path)) << c.desc;
        EXPECT_EQ(web->title(), "Second page") << c.desc;
    }
}

TEST_F(WebViewNavigationTest, SchemesTheEngineDoesNotShowNeverLeaveTheApplication)
{
    webtest::OutsideOpener opener;
    QDesktopServices::setUrlHandler("weixin", &opener, "open");
    log.allow = nullptr;
    navigateBy("location.href = 'weixin://dl/chat'");
    test::runFor(kSettleMs);
    QDesktopServices::unsetUrlHandler("weixin");
    ASSERT_EQ(log.asked.size(), 1u) << "the delegate still hears of it";
    EXPECT_EQ(log.asked[0].url, QUrl("weixin://dl/chat"));
    EXPECT_TRUE(opener.opened.isEmpty()) << "a page cannot hand addresses to the desktop";
    EXPECT_TRUE(log.events.isEmpty());
    EXPECT_EQ(text("document.getElementById('marker').textContent"), "still here");
}

TEST_F(WebViewNavigationTest, ARefusedAddressLoadsWhenAllowedLater)
{
    navigateBy("document.getElementById('server').click()");
    test::runFor(kSettleMs);
    ASSERT_TRUE(log.events.isEmpty());
    log.clear();
    log.allow = nullptr;
    ASSERT_TRUE(load(served("second.html?bridge=1")));
    EXPECT_EQ(log.events, (QStringList{"start", "finish"}));
    EXPECT_EQ(web->title(), "Second page");
}

// The application tells its own HTML apart from documents its pages go to,
// whatever their address: only its own text may learn the user's secrets.
TEST_F(WebViewNavigationTest, OnlyTheApplicationsOwnHTMLCountsAsLoadedHTML)
{
    EXPECT_TRUE(web->showsLoadedHTML()) << "the text given to the view";
    log.allow = nullptr;

    answer("document.getElementById('plain').click()");
    ASSERT_TRUE(waitForLoadEnd(0));
    EXPECT_EQ(web->title(), "Second page");
    EXPECT_FALSE(web->showsLoadedHTML()) << "a document the page navigated to";

    ASSERT_TRUE(loadHtml(kBridgePage, served("")));
    ASSERT_TRUE(web->showsLoadedHTML());
    ASSERT_TRUE(load(served("second.html")));
    EXPECT_FALSE(web->showsLoadedHTML()) << "a document loaded by address";
}

// The engine keeps no replies: a page the server allows to be cached is
// fetched again on the next visit.
TEST_F(WebViewNavigationTest, ThePagesAreFetchedAgainOnEveryVisit)
{
    log.allow = nullptr;
    const QUrl cacheable = served("second.html?maxAge=3600");
    for (int visit = 0; visit < 2; ++visit) {
        ASSERT_TRUE(load(cacheable)) << visit;
        ASSERT_TRUE(loadHtml(kBridgePage, served(""))) << visit;
    }
    int fetched = 0;
    for (const QJsonValue &r : server().requests())
        fetched += r.toObject().value("path").toString().contains("second.html");
    EXPECT_EQ(fetched, 2);
}

} // namespace

#include "WebViewNavigationTest.moc"
