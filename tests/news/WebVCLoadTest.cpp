/*
 * Exercises WebVC's loading: the progress overlay, local data against an address, setCustomData
 * before and after the view exists, the title, and the event for a mall address. The dev server is
 * shared state: hold and release decide when a load can end, and its request log shows what was
 * fetched. A hold has to come before the navigation it is to catch, since a load already answered
 * cannot be kept open.
 */
#include "BrowserScreenFixture.h"

#include "news/WebVC.h"

#include "ui/overlays/ActionSheet.h"
#include "ui/overlays/Toast.h"
#include "ui/testing/EventLoop.h"
#include "web/WebView.h"

#include <QHostAddress>
#include <QJsonObject>
#include <QPointer>
#include <QTcpServer>

#include <gtest/gtest.h>

namespace {

const QByteArray kWebVCLoadHoldForm = "application/x-www-form-urlencoded";

int webVCLoadRequestsFor(const QString &path)
{
    int count = 0;
    for (const QJsonValue &request : testsupport::DevServer::shared().requests())
        count += request.toObject().value("path").toString() == path;
    return count;
}

// A loopback port nobody listens on (just given up by a listener).
quint16 webVCLoadClosedPort()
{
    QTcpServer listener;
    // Port 0 lets the system pick a free port; serverPort then gives the number chosen.
    listener.listen(QHostAddress::LocalHost, 0);
    const quint16 port = listener.serverPort();
    listener.close();
    return port;
}

} // namespace

class WebVCLoadTest : public browsertest::BrowserScreenFixture {
protected:
    void hold(const QString &file)
    {
        int status = 0;
        server().post("/__admin/hold", "path=web/" + file.toUtf8() + "&bytes=40", kWebVCLoadHoldForm, &status);
        // ASSERT_EQ returns from this helper only; the test that called it is marked failed but
        // goes on to its next line.
        ASSERT_EQ(status, 200);
    }
    void release(const QString &file)
    {
        int status = 0;
        server().post("/__admin/release", "path=web/" + file.toUtf8(), kWebVCLoadHoldForm, &status);
        ASSERT_EQ(status, 200);
    }
    // The kind is checked as well, so a message or error toast does not count as the loading
    // overlay.
    static bool overlayShown() { return ui::Toast::isVisible() && ui::Toast::kind() == ui::Toast::Kind::Progress; }
};

TEST_F(WebVCLoadTest, TheOverlayCoversALoadAndGoesWhenItFinishesOrFails)
{
    WebVC *browser = push(served("browser.html"));
    EXPECT_FALSE(overlayShown());

    hold("browser-second.html");
    followLink(browser, "next");
    EXPECT_TRUE(ui::test::runUntil([] { return overlayShown(); }, LoadTimeoutMs)) << "shown when the load starts";
    release("browser-second.html");
    waitForPage(browser, QUrl(served("browser-second.html")));
    EXPECT_FALSE(ui::Toast::isVisible()) << "gone when it finishes";

    // A load stopped half-way fails; the page stays as it was.
    hold("browser.html");
    followLink(browser, "back");
    ASSERT_TRUE(ui::test::runUntil([] { return overlayShown(); }, LoadTimeoutMs));
    // QPointer turns null when its button is deleted, so a new button differs from it even if it
    // is allocated at the old address.
    const QPointer<ui::Button> backBefore = browser->backButton();
    browser->webView()->stopLoading();
    EXPECT_TRUE(ui::test::runUntil([&] { return browser->backButton() != backBefore; })) << "the bar is built again";
    EXPECT_FALSE(ui::Toast::isVisible()) << "gone when it fails";
    // Stopping the load in the view does not lift the hold at the server, so it is released here.
    release("browser.html");

    // A server nobody answers on fails too, without a message; the screen stays usable.
    const QPointer<ui::Button> beforeRefused = browser->backButton();
    browser->setCustomData("http://127.0.0.1:" + QString::number(webVCLoadClosedPort()) + "/nothing.html");
    EXPECT_TRUE(ui::test::runUntil([&] { return browser->backButton() != beforeRefused; }, LoadTimeoutMs));
    // A late toast gets 50 ms to appear before its absence is checked.
    ui::test::runFor(50);
    EXPECT_EQ(ui::Toast::kind(), ui::Toast::Kind::None);
    ui::ActionSheet *sheet = openToolSheet(browser);
    ASSERT_NE(sheet, nullptr);
    bool offersRefresh = false;
    for (int i = 0; i < sheet->numberOfButtons(); ++i)
        offersRefresh = offersRefresh || sheet->buttonTitle(i) == "刷新";
    EXPECT_TRUE(offersRefresh);
    choose(sheet, "取消");
}

TEST_F(WebVCLoadTest, LocalDataWinsOverTheAddressOnEveryReload)
{
    auto *browser = make(served("browser.html"), "帮助", true);
    // Given before the push, so the local text is there when the view first loads.
    browser->loadLocalData("<html><head><title>Local</title></head><body><p id='marker'>local</p></body></html>");
    navigation->pushViewController(browser, false);
    const auto shownMarker = [&] {
        // The empty string stands for a page without the marker; reading textContent of null would
        // throw in the page.
        return evaluate(browser->webView(), "document.getElementById('marker') ? document.getElementById('marker').textContent : ''").toString();
    };
    ASSERT_TRUE(ui::test::runUntil([&] { return !browser->webView()->isLoading() && shownMarker() == "local"; },
                                   LoadTimeoutMs));
    browser->reloadPage();
    ui::test::runUntil([&] { return !browser->webView()->isLoading(); }, LoadTimeoutMs);
    EXPECT_EQ(shownMarker(), "local");
    // One count covers both the first load and the reload, as the log is read after the two.
    EXPECT_EQ(webVCLoadRequestsFor("/files/web/browser.html"), 0) << "the address is never asked for";
    EXPECT_EQ(browser->title(), "帮助");
}

TEST_F(WebVCLoadTest, TheCustomDataFormLoadsTheAddressOnceTheViewExists)
{
    auto *browser = new WebVC();
    // Without a view the address is only stored, and the push starts the load. Further down the
    // view exists, so the same call navigates at once.
    browser->setCustomData(served("browser.html"));
    EXPECT_EQ(browser->url(), QUrl(served("browser.html")));
    EXPECT_EQ(browser->webView(), nullptr) << "nothing before the view";
    navigation->pushViewController(browser, false);
    waitForPage(browser, QUrl(served("browser.html")));

    browser->setCustomData(served("browser-second.html"));
    waitForPage(browser, QUrl(served("browser-second.html")));
    EXPECT_EQ(browser->customData(), served("browser-second.html"));
}

TEST_F(WebVCLoadTest, TheCallersTitleHoldsOnTheFirstPageOnly)
{
    WebVC *titled = push(served("browser.html"), "帮助");
    EXPECT_EQ(titled->setupTitle(), "帮助");
    EXPECT_EQ(titled->title(), "帮助");
    followLink(titled, "next");
    waitForPage(titled, QUrl(served("browser-second.html")));
    // The document's title takes over on the second page, and going back restores 帮助, so the
    // caller's title must be kept while another page is shown.
    EXPECT_TRUE(ui::test::runUntil([&] { return titled->title() == "Browser second page"; }))
        << titled->title().toStdString();
    ui::test::tap(titled->backButton());
    waitForPage(titled, QUrl(served("browser.html")));
    EXPECT_TRUE(ui::test::runUntil([&] { return titled->title() == "帮助"; })) << titled->title().toStdString();
    navigation->popToViewController(opener, false);

    WebVC *untitled = push(served("browser.html"));
    EXPECT_TRUE(ui::test::runUntil([&] { return untitled->title() == "Browser first page"; }))
        << "without a caller's title the document's";
}

TEST_F(WebVCLoadTest, AMallAddressRecordsItsEvent)
{
    push(served("browser.html"));
    EXPECT_FALSE(recordedEvents().contains("more_mall"));
    // The address differs from the one before only in its query, so the query is what brings the
    // event; a count of 1 also rules out a double record.
    push(served("browser.html?from=game.mall.list"));
    EXPECT_EQ(recordedEvents().count("more_mall"), 1);
}
