/*
 * Pushes KXTaskWebVC onto the fixture's navigation and watches its web view, the shared toast
 * overlay and the dev server's request log. One test holds a page at the server to see the screen
 * while it loads, then releases it and checks the finished state. The other gives addresses that
 * must not lead to a load and checks that view, overlay and log stay quiet.
 */
#include "BrowserScreenFixture.h"

#include "news/KXTaskWebVC.h"

#include "ui/overlays/Toast.h"
#include "ui/testing/EventLoop.h"
#include "web/WebView.h"

#include <QJsonObject>

#include <gtest/gtest.h>

#include <vector>

namespace {

int kxTaskWebVCRequestsUnder(const QString &prefix)
{
    int count = 0;
    // Each comparison adds 1 or 0, so the sum is the number of logged paths that begin with the
    // prefix.
    for (const QJsonValue &request : testsupport::DevServer::shared().requests())
        count += request.toObject().value("path").toString().startsWith(prefix);
    return count;
}

} // namespace

class KXTaskWebVCTest : public browsertest::BrowserScreenFixture {};

TEST_F(KXTaskWebVCTest, ThePageLoadsUnderTheOverlay)
{
    int status = 0;
    // Held before the push, because a local page could otherwise finish before the progress
    // overlay is seen.
    server().post("/__admin/hold", "path=web/browser.html&bytes=40", "application/x-www-form-urlencoded", &status);
    ASSERT_EQ(status, 200);
    auto *screen = new KXTaskWebVC();
    screen->setUrl(served("browser.html"));
    screen->setTitle("积分规则");
    navigation->pushViewController(screen, false);
    ASSERT_NE(screen->webView(), nullptr);
    EXPECT_EQ(screen->webView()->frame(), screen->view()->bounds()) << "the page fills the screen";
    EXPECT_TRUE(screen->webView()->scalesPageToFit());
    EXPECT_TRUE(ui::test::runUntil(
        [] { return ui::Toast::isVisible() && ui::Toast::kind() == ui::Toast::Kind::Progress; }, LoadTimeoutMs));

    server().post("/__admin/release", "path=web/browser.html", "application/x-www-form-urlencoded", &status);
    ASSERT_TRUE(ui::test::runUntil(
        [&] { return !screen->webView()->isLoading() && screen->webView()->url() == QUrl(served("browser.html")); },
        LoadTimeoutMs));
    EXPECT_TRUE(ui::test::runUntil([] { return !ui::Toast::isVisible(); }));
    EXPECT_EQ(screen->title(), "积分规则");
    EXPECT_TRUE(ui::test::runUntil([&] { return evaluate(screen->webView(), "window.calls.length").toInt() == 0; }))
        << "no user information for this page";
}

TEST_F(KXTaskWebVCTest, AnEmptyOrMalformedAddressLoadsNothing)
{
    for (const QString &address : {QString(), QString("http://127.0.0.1:1/a page.html"), QString("http://[::1")}) {
        SCOPED_TRACE(address.toStdString());
        auto *screen = new KXTaskWebVC();
        screen->setUrl(address);
        navigation->pushViewController(screen, false);
        ASSERT_NE(screen->webView(), nullptr);
        // Here runUntil is expected to time out: 300 ms without a load or an overlay is the pass.
        EXPECT_FALSE(ui::test::runUntil([&] { return screen->webView()->isLoading() || ui::Toast::isVisible(); }, 300));
        EXPECT_TRUE(screen->webView()->url().isEmpty() || screen->webView()->url() == QUrl("about:blank"))
            << screen->webView()->url().toString().toStdString();
        // The next address starts again from the opener, not on top of this screen.
        navigation->popToViewController(opener, false);
        ui::test::runFor(10);
    }
    EXPECT_EQ(kxTaskWebVCRequestsUnder("/files/"), 0);
}
