#include "news/WebVC.h"

#include "support/DevServer.h"
#include "ui/HostWindow.h"
#include "ui/Window.h"
#include "ui/controllers/NavigationController.h"
#include "ui/testing/EventLoop.h"
#include "web/WebView.h"

#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

constexpr int kLoadTimeoutMs = 20000;

// How often the development server was asked for the path.
int requestsFor(const QString &path)
{
    int count = 0;
    for (const QJsonValue &request : testsupport::DevServer::shared().requests())
        count += request.toObject().value("path").toString() == path;
    return count;
}

const QString kPage = QStringLiteral("/files/web/page.html");

} // namespace

TEST(WebVCTest, ThePageLoadsWhenTheScreenIsFirstShownAndStaysWhenItComesBack)
{
    testsupport::DevServer &server = testsupport::DevServer::shared();
    ASSERT_TRUE(server.isRunning());
    server.reset();

    ui::HostWindow host;
    ui::Window window(&host);
    auto *browser = new WebVC(QUrl(server.baseUrl() + kPage));
    auto *navigation = new ui::NavigationController(browser);
    browser->loadViewIfNeeded();
    ASSERT_NE(browser->webView(), nullptr);
    EXPECT_EQ(browser->webView()->frame(), browser->view()->bounds()) << "the page fills the screen";
    EXPECT_FALSE(ui::test::runUntil([&] { return requestsFor(kPage) > 0; }, 500))
        << "nothing is loaded before the screen shows";

    window.setRootViewController(navigation);
    window.makeKeyAndVisible();
    host.show();
    ASSERT_TRUE(ui::test::runUntil([&] { return requestsFor(kPage) == 1 && !browser->webView()->isLoading(); },
                                   kLoadTimeoutMs));
    EXPECT_EQ(browser->webView()->url(), browser->url());

    navigation->pushViewController(new ui::ViewController, false);
    navigation->popViewControllerAnimated(false);
    EXPECT_FALSE(ui::test::runUntil([&] { return requestsFor(kPage) > 1; }, 500)) << "coming back does not reload";
}

TEST(WebVCTest, TheToolButtonIsOfferedUnlessTheOpenerTurnsItOff)
{
    WebVC offered(QUrl("http://127.0.0.1/"));
    EXPECT_TRUE(offered.isShowTool());

    WebVC fixedPage(QUrl("http://127.0.0.1/"));
    fixedPage.setIsShowTool(false);
    EXPECT_FALSE(fixedPage.isShowTool());
}
