#include "WebViewTestSupport.h"

#include "ui/testing/EventLoop.h"
#include "web/WebViewError.h"

#include "support/RefusingPort.h"

#include <QJsonObject>
#include <QSignalSpy>

using namespace ui;
using webtest::WebViewTest;

namespace {

using WebViewLoadingTest = WebViewTest;

QStringList requestedPaths()
{
    QStringList paths;
    for (const QJsonValue &r : testsupport::DevServer::shared().requests())
        paths << r.toObject().value("path").toString();
    return paths;
}

// A loopback port nobody listens on.
quint16 closedPort()
{
    return testsupport::refusingPort();
}

TEST_F(WebViewLoadingTest, HtmlTextIsShownAtItsBaseAddress)
{
    struct Case {
        const char *desc;
        QUrl base;
        QUrl expected;
    } cases[] = {
        {"a base on the server", served(""), served("")},
        {"no base", QUrl(), QUrl("about:blank")},
    };
    for (const Case &c : cases) {
        log.clear();
        ASSERT_TRUE(loadHtml("<title>From text</title><p id='m'>text body</p>", c.base)) << c.desc;
        EXPECT_EQ(log.events, (QStringList{"start", "finish"})) << c.desc;
        ASSERT_EQ(log.asked.size(), 1u) << c.desc;
        EXPECT_EQ(log.asked[0].url, c.expected) << c.desc << ": the delegate is offered the base, not the text";
        EXPECT_EQ(log.asked[0].type, WebNavigationType::Other) << c.desc;
        EXPECT_EQ(web->url(), c.expected) << c.desc;
        EXPECT_EQ(web->title(), "From text") << c.desc;
        EXPECT_EQ(text("document.getElementById('m').textContent"), "text body") << c.desc;
        EXPECT_FALSE(web->isLoading()) << c.desc;
        EXPECT_EQ(web->estimatedProgress(), 1) << c.desc;
    }
}

TEST_F(WebViewLoadingTest, HtmlTextFetchesItsRelativeAddressesFromTheBase)
{
    server().reset();
    ASSERT_TRUE(loadHtml("<script src='loaded.js'></script><a id='l' href='second.html'>next</a>", served("")));
    EXPECT_EQ(text("window.loadedFromBase"), "yes") << "the script came from the server";
    EXPECT_TRUE(requestedPaths().contains("/files/web/loaded.js"));
    EXPECT_EQ(text("document.getElementById('l').href"), served("second.html").toString());
    EXPECT_EQ(web->title(), "") << "a document without a title has none, not its address";
}

TEST_F(WebViewLoadingTest, AServedPageLoadsOnceWithItsProgressAndHeaders)
{
    server().reset();
    QSignalSpy progress(web, &WebView::estimatedProgressChanged);
    web->loadRequest(served("page.html"), {{"X-Kx-Test", "yes"}});
    ASSERT_TRUE(waitForLoadEnd(0));
    EXPECT_EQ(log.events, (QStringList{"start", "finish"}));
    EXPECT_EQ(web->url(), served("page.html"));
    EXPECT_EQ(web->title(), "Served page");
    EXPECT_EQ(text("document.getElementById('marker').textContent"), "served");
    QJsonObject request;
    for (const QJsonValue &r : server().requests())
        if (r.toObject().value("path").toString() == "/files/web/page.html")
            request = r.toObject();
    ASSERT_FALSE(request.isEmpty());
    EXPECT_EQ(request.value("headers").toObject().value("x-kx-test").toString(), "yes") << "the request's own header";
    ASSERT_FALSE(progress.isEmpty());
    EXPECT_EQ(progress.last().at(0).toDouble(), 1.0);
    test::runFor(200);
    EXPECT_EQ(log.events.size(), 2) << "nothing more is reported once the page is shown";
}

TEST_F(WebViewLoadingTest, AnHttpErrorStillShowsTheServersPage)
{
    ASSERT_TRUE(load(QUrl(server().baseUrl() + "/api/devserver.html500")));
    EXPECT_EQ(log.events, (QStringList{"start", "finish"}));
    EXPECT_FALSE(text("document.body.textContent").isEmpty());
}

TEST_F(WebViewLoadingTest, LoadsThatShowNothingFailWithTheEnginesError)
{
    const QUrl refused(QString("http://127.0.0.1:%1/page.html").arg(closedPort()));
    ASSERT_TRUE(load(refused));
    EXPECT_EQ(log.events, (QStringList{"start", "fail"}));
    ASSERT_EQ(log.errors.size(), 1u);
    const fnd::Error &error = log.errors[0];
    EXPECT_EQ(error.domain(), WebViewError::LoadDomain);
    EXPECT_EQ(error.code(), -102) << "connection refused";
    EXPECT_EQ(error.userInfo().value(WebViewError::UrlKey).toString(), refused.toString());
    EXPECT_EQ(error.userInfo().value(WebViewError::KindKey).toString(), "connection");
    EXPECT_FALSE(error.localizedDescription().isEmpty());
    EXPECT_FALSE(web->isLoading());
}

TEST_F(WebViewLoadingTest, AStoppedLoadFails)
{
    web->loadRequest(QUrl(server().baseUrl() + "/api/devserver.html500?__delay_ms=10000"));
    ASSERT_TRUE(test::runUntil([&] { return log.events.contains("start"); }, LoadTimeoutMs));
    EXPECT_TRUE(web->isLoading());
    web->stopLoading();
    ASSERT_TRUE(waitForLoadEnd(0));
    EXPECT_EQ(log.events, (QStringList{"start", "fail"}));
    EXPECT_EQ(log.errors.at(0).domain(), WebViewError::LoadDomain);
    EXPECT_FALSE(web->isLoading());
}

TEST_F(WebViewLoadingTest, HtmlTextTooLongForTheEngineFailsWithoutLoading)
{
    ASSERT_TRUE(loadHtml("<title>first</title>", QUrl()));
    log.clear();
    const QString huge = "<p>" + QString(WebView::MaximumHTMLBytes, 'x') + "</p>";
    ASSERT_TRUE(loadHtml(huge, served("")));
    EXPECT_EQ(log.events, QStringList{"fail"});
    EXPECT_EQ(log.errors.at(0).domain(), WebViewError::Domain);
    EXPECT_EQ(log.errors.at(0).code(), WebViewError::ContentTooLarge);
    EXPECT_EQ(web->title(), "first") << "the page shown stays";
}

TEST_F(WebViewLoadingTest, HistoryGoesBackAndForward)
{
    EXPECT_FALSE(web->canGoBack());
    ASSERT_TRUE(load(served("page.html")));
    ASSERT_TRUE(load(served("second.html")));
    EXPECT_TRUE(web->canGoBack());
    EXPECT_FALSE(web->canGoForward());

    struct Step {
        const char *desc;
        std::function<void()> act;
        QUrl url;
        WebNavigationType type;
        bool back, forward;
    } steps[] = {
        {"back", [&] { web->goBack(); }, served("page.html"), WebNavigationType::BackForward, false, true},
        {"forward", [&] { web->goForward(); }, served("second.html"), WebNavigationType::BackForward, true, false},
        {"reload", [&] { web->reload(); }, served("second.html"), WebNavigationType::Reload, true, false},
    };
    for (const Step &s : steps) {
        log.clear();
        s.act();
        ASSERT_TRUE(waitForLoadEnd(0)) << s.desc;
        EXPECT_EQ(log.events, (QStringList{"start", "finish"})) << s.desc;
        ASSERT_FALSE(log.asked.empty()) << s.desc;
        EXPECT_EQ(log.asked.back().type, s.type) << s.desc;
        EXPECT_EQ(web->url(), s.url) << s.desc;
        EXPECT_EQ(web->canGoBack(), s.back) << s.desc;
        EXPECT_EQ(web->canGoForward(), s.forward) << s.desc;
    }
}

} // namespace
