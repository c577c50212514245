/*
 * Drives WebVC screens against pages from a development server and reads the outcome from the
 * screen's own state and the navigation controller around it. The first two tests build their
 * objects by hand, and the load test tells a load from a reload by counting the server's logged
 * requests. The bar tests lean on the fixture, which pushes or presents a browser, follows links
 * and waits for pages. Bar buttons depend on the page history, so a test waits for the page before
 * it asks for a button, and asks again after each change.
 */
#include "BrowserScreenFixture.h"

#include "news/WebVC.h"

#include "support/DevServer.h"
#include "ui/HostWindow.h"
#include "ui/Window.h"
#include "ui/controllers/NavigationController.h"
#include "ui/controllers/NavigationItem.h"
#include "ui/controls/Button.h"
#include "ui/text/Font.h"
#include "ui/text/Label.h"
#include "ui/testing/EventLoop.h"
#include "ui/testing/Rendering.h"
#include "ui/testing/TouchInput.h"
#include "web/WebView.h"

#include <QDir>
#include <QImage>
#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr int kWebVCTestLoadTimeoutMs = 20000;

// How often the development server was asked for the path.
int webVCTestRequestsFor(const QString &path)
{
    int count = 0;
    // The comparison is a bool that adds 0 or 1, so two requests for the same path give 2. The
    // match is exact, and an entry without a path reads as an empty string and adds nothing.
    for (const QJsonValue &request : testsupport::DevServer::shared().requests())
        count += request.toObject().value("path").toString() == path;
    return count;
}

// Serves both as the tail of the loaded address and as the key looked up in the request log, so
// the two cannot drift apart.
const QString kWebVCTestPage = QStringLiteral("/files/web/page.html");

} // namespace

TEST(WebVCTest, ThePageLoadsWithTheViewAndStaysWhenTheScreenComesBack)
{
    testsupport::DevServer &server = testsupport::DevServer::shared();
    ASSERT_TRUE(server.isRunning());
    // The server is shared, so requests logged before this point must not enter the counts below.
    server.reset();

    ui::HostWindow host;
    ui::Window window(&host);
    auto *browser = new WebVC(QUrl(server.baseUrl() + kWebVCTestPage));
    auto *navigation = new ui::NavigationController(browser);
    // A wait that should fail: the condition must stay false for the whole 300 ms, although the
    // browser already sits in a navigation controller. Creating it must not start the load.
    EXPECT_FALSE(ui::test::runUntil([&] { return webVCTestRequestsFor(kWebVCTestPage) > 0; }, 300))
        << "nothing is loaded before the view loads";

    window.setRootViewController(navigation);
    window.makeKeyAndVisible();
    host.show();
    // Checked without running the event loop first, so the web view must exist as soon as the
    // window has been shown.
    ASSERT_NE(browser->webView(), nullptr);
    EXPECT_EQ(browser->webView()->frame(), browser->view()->bounds()) << "the page fills the screen";
    // Both halves are needed. The server logs the request while the page is still on its way, and
    // a web view that has not started yet may also report that it is not loading.
    ASSERT_TRUE(ui::test::runUntil(
        [&] { return webVCTestRequestsFor(kWebVCTestPage) == 1 && !browser->webView()->isLoading(); },
        kWebVCTestLoadTimeoutMs));
    EXPECT_EQ(browser->webView()->url(), browser->url());

    // Covers the browser with another screen and uncovers it again, without animation. The count
    // stands at 1, so a reload would push it to 2 and end the wait below with true.
    navigation->pushViewController(new ui::ViewController, false);
    navigation->popViewControllerAnimated(false);
    EXPECT_FALSE(ui::test::runUntil([&] { return webVCTestRequestsFor(kWebVCTestPage) > 1; }, 500))
        << "coming back does not reload";
}

TEST(WebVCTest, TheToolButtonIsOnlyThereWhenTheOpenerAsksForIt)
{
    // Openers of pages with tools turn it on; fixed pages (the user agreement) leave it off.
    EXPECT_FALSE(WebVC(QUrl("http://127.0.0.1/")).isShowTool());
    WebVC withTools(QUrl("http://127.0.0.1/"));
    withTools.setIsShowTool(true);
    EXPECT_TRUE(withTools.isShowTool());
}

class WebVCBarTest : public browsertest::BrowserScreenFixture {};

TEST_F(WebVCBarTest, TheLeftButtonClosesOnTheFirstPageAndGoesBackLaterWithCloseBesideIt)
{
    WebVC *browser = push(served("browser.html"), "帮助");
    ASSERT_NE(browser->backButton(), nullptr);
    EXPECT_EQ(browser->backButton()->frame().size, ui::Size(40, 40));
    EXPECT_EQ(browser->closeButton(), nullptr) << "no history, no close button";
    EXPECT_EQ(browser->navigationItem()->leftBarButtonItems().size(), 1u);

    followLink(browser, "next");
    waitForPage(browser, QUrl(served("browser-second.html")));
    ASSERT_NE(browser->closeButton(), nullptr);
    EXPECT_EQ(browser->closeButton()->currentTitle(), "关闭");
    EXPECT_EQ(ui::Font::pointSize(browser->closeButton()->titleLabel()->font()), 16);
    EXPECT_EQ(browser->closeButton()->frame().size, ui::Size(40, 40));
    EXPECT_EQ(browser->navigationItem()->leftBarButtonItems().size(), 2u);

    // The same button has two meanings: while the page history has an earlier page it goes there,
    // and the navigation stack stays as it is.
    ui::test::tap(browser->backButton());
    waitForPage(browser, QUrl(served("browser.html")));
    EXPECT_EQ(navigation->topViewController(), browser) << "back in the page history first";
    EXPECT_EQ(browser->closeButton(), nullptr);

    QPointer<WebVC> guard(browser);
    ui::test::tap(browser->backButton());
    // The browser may be destroyed once it is popped, so the wait looks at the navigation
    // controller and leaves the browser alone.
    ASSERT_TRUE(ui::test::runUntil([&] { return navigation->topViewController() == opener; }))
        << "on the first page the left button closes the screen";
}

TEST_F(WebVCBarTest, CloseLeavesAtOnceAndAPresentedBrowserIsDismissed)
{
    WebVC *pushed = push(served("browser.html"));
    followLink(pushed, "next");
    waitForPage(pushed, QUrl(served("browser-second.html")));
    ASSERT_NE(pushed->closeButton(), nullptr);
    // There is a page to go back to at this point, so the left button would stay in the browser.
    // Close skips that history.
    ui::test::tap(pushed->closeButton());
    ASSERT_TRUE(ui::test::runUntil([&] { return navigation->topViewController() == opener; }))
        << "close pops the pushed screen whatever its history";

    present(served("browser.html"), "帮助");
    ASSERT_NE(navigation->presentedViewController(), nullptr);
    // The presented controller is a navigation controller wrapping the browser, hence the two
    // casts to reach the WebVC.
    auto *dialog = dynamic_cast<ui::NavigationController *>(navigation->presentedViewController());
    ASSERT_NE(dialog, nullptr);
    auto *presented = dynamic_cast<WebVC *>(dialog->topViewController());
    ASSERT_NE(presented, nullptr);
    ui::test::tap(presented->backButton());
    EXPECT_TRUE(ui::test::runUntil([&] { return navigation->presentedViewController() == nullptr; }))
        << "at the root of its own navigation controller the screen is dismissed";
}

TEST_F(WebVCBarTest, TheToolButtonShowsWhenAskedForExceptUnderTheGamesTitle)
{
    struct Case {
        const char *desc;
        QString title;
        bool showTool;
        bool shown;
    };
    // The first and third rows differ in the title alone, which shows that the title overrides the
    // request for the button.
    const std::vector<Case> cases = {
        {"asked for", "帮助", true, true},
        {"not asked for", "帮助", false, false},
        {"under 精品手游", "精品手游", true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.desc);
        WebVC *browser = push(served("browser.html"), c.title, c.showTool);
        EXPECT_EQ(browser->toolButton() != nullptr, c.shown);
        EXPECT_EQ(browser->navigationItem()->rightBarButtonItems().size(), c.shown ? 1u : 0u);
        if (c.shown) {
            EXPECT_EQ(browser->toolButton()->frame().size, ui::Size(40, 40));
            EXPECT_EQ(browser->toolButton()->contentEdgeInsets(), ui::EdgeInsets(0, 10, 0, 10));
        }
        // Each case starts from the opener again, and the short run lets pending work of the
        // popped screen finish before the next push.
        navigation->popToViewController(opener, false);
        ui::test::runFor(10);
    }
}

TEST_F(WebVCBarTest, TheScreenIsDrawnInDayAndNightWithItsBarButtons)
{
    WebVC *browser = push(served("browser.html"), "帮助");
    // The second page gives the browser a history; without it closeButton() would be null and the
    // loop below would stop.
    followLink(browser, "next");
    waitForPage(browser, QUrl(served("browser-second.html")));
    // The tool button is expected although push got no flag for it, so this test relies on the
    // fixture's default asking for it.
    for (ui::Button *button : {browser->backButton(), browser->closeButton(), browser->toolButton()}) {
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->frame().size, ui::Size(40, 40));
        EXPECT_NE(button->window(), nullptr) << "in the bar on screen";
    }
    const QImage day = saveShot(host.get(), m_sandbox.root(), "browser-day");
    // Kept in a variable before the theme changes, because the button is fetched anew afterwards
    // and may be another object.
    const ui::Image dayBack = browser->backButton()->image(ui::ControlStateNormal);
    theme->switchToTheme(KXThemeTypeNight);
    ui::test::runFor(50);
    const QImage night = saveShot(host.get(), m_sandbox.root(), "browser-night");
    ASSERT_FALSE(day.isNull());
    ASSERT_FALSE(night.isNull());
    // Equal sizes let one point address the same spot in both pictures.
    EXPECT_EQ(day.size(), night.size());
    EXPECT_TRUE(QFile::exists(m_sandbox.root() + "/shots/browser-night.png"));

    // The bar's middle, away from the buttons and the title: the night cover darkens it.
    const QPoint bar(day.width() / 2 + 100, 20 + 22);
    // qGray turns a colour into a brightness from 0 to 255, so the smaller value is the darker
    // one.
    EXPECT_LT(qGray(night.pixel(bar)), qGray(day.pixel(bar)));
    ASSERT_NE(browser->backButton(), nullptr);
    EXPECT_FALSE(browser->backButton()->image(ui::ControlStateNormal) == dayBack)
        << "the bar is built again with the night pictures";
}
