// The post header with its page: the server's post pages (post-6001.html,
// post-6004.html) in the content web view, their recorded calls read back
// from window.postCalls.
#include "../postheader/FeedTopicDetailViewFixture.h"

#include "../account/AccountScreenChecks.h"

#include "core/KXAppEngine.h"
#include "core/KXThemeManager.h"

#include "core/BZInteractiveNavigationController.h"
#include "news/WebVC.h"

#include "foundation/UserDefaults.h"
#include "ui/Pasteboard.h"
#include "web/WebView.h"

#include <QJsonArray>
#include <QStringList>

namespace {

// Adds to the header fixture a way to see what reached the page: the page notes each call in
// window.postCalls, and the tests read that list back and compare its entries and their order.
class FeedTopicDetailViewPageTest : public FeedTopicDetailViewFixture {
protected:
    // The longest a wait may take, in milliseconds. The waits end as soon as their condition
    // holds, so a passing test does not spend it.
    static constexpr int kLoadMs = 30000;

    // What the application ran in the page, in order.
    static QStringList pageCalls(ui::WebView *web)
    {
        QStringList calls;
        // The script's result arrives through a callback, so the event loop has to run until this
        // flag is set before the list can be returned.
        bool done = false;
        // The list crosses as one JSON string. A page that has not made its array yet gives an
        // empty list, so callers can poll this from the start of a load.
        web->evaluateJavaScript("JSON.stringify(window.postCalls || [])",
                                [&](const QVariant &result, const std::optional<fnd::Error> &) {
                                    for (const QJsonValue &v : QJsonDocument::fromJson(result.toString().toUtf8()).array())
                                        calls << v.toString();
                                    done = true;
                                });
        ui::test::runUntil([&] { return done; }, kLoadMs);
        return calls;
    }
    static QString dayScript(bool night)
    {
        // The night flag picks only the function name. The colours are looked up by key alone, so
        // the theme must be switched before this is called for the night entry.
        return QStringLiteral("%1:#%2,#%3")
            .arg(night ? "nightModel" : "dayModel", KXAppEngine::stringForColorKey("B2"),
                 KXAppEngine::stringForColorKey("T18"));
    }
};

TEST_F(FeedTopicDetailViewPageTest, TheFirstReportShowsTheRowsAndTheScriptsRunInOrder)
{
    // The remote switch off: the page hides its download button.
    ASSERT_NO_FATAL_FAILURE(AccountScreenChecks::setSwitches({{"f_service_offlinedownloadbtn_switch", "0"}}));
    const auto post = fetchPost("6001");
    ASSERT_TRUE(post);
    TopicHeaderRecorder recorder;
    FeedTopicDetailView *view = makeHeader(post, &recorder);
    // The host's table shows the header on screen.
    screen->view()->addSubview(view);
    ASSERT_NE(view->getWeb(), nullptr);
    // Until the page reports its height the native rows stay hidden and the header keeps a
    // provisional height of 2000.
    EXPECT_TRUE(view->headerView()->isHidden());
    EXPECT_TRUE(view->feedDetailUpComments()->isHidden());
    EXPECT_TRUE(view->backView()->isHidden());
    EXPECT_EQ(view->frame().height(), 2000);

    // The height report and the end of the load are separate events, so both are awaited before
    // the frames are read.
    ASSERT_TRUE(ui::test::runUntil([&] { return !recorder.heights.isEmpty(); }, kLoadMs));
    ASSERT_TRUE(ui::test::runUntil([&] { return !view->getWeb()->isLoading(); }, kLoadMs));
    const double w = ui::Screen::bounds().size.width;
    const double webBottom = view->getWeb()->frame().maxY();
    // Below the web view come two gaps of 0.04 of the width plus 15 and 10. At a width of 375 that
    // is 15 + 15 + 15 + 10, so 55 under the page.
    EXPECT_DOUBLE_EQ(recorder.heights.last(), webBottom + 0.04 * w + 15 + 0.04 * w + 10);
    EXPECT_FALSE(view->headerView()->isHidden());
    EXPECT_FALSE(view->backView()->isHidden());

    // Scripts reach the page asynchronously, so the entries are awaited before they are read by
    // index.
    ASSERT_TRUE(ui::test::runUntil([&] { return pageCalls(view->getWeb()).size() >= 3; }, kLoadMs));
    const QStringList calls = pageCalls(view->getWeb());
    ASSERT_GE(calls.size(), 3);
    // The order is the download state, then the theme, then the network. The switch set to "0"
    // above is what makes the first one say hide.
    EXPECT_EQ(calls.at(0), "checkVideoDown:3001,hide");
    EXPECT_EQ(calls.at(1), dayScript(false));
    EXPECT_EQ(calls.at(2), "isSaveModel:0");

    // A taller page reports again.
    const int before = recorder.heights.size();
    // Calls the page's own height function, so the report takes the same way as one the page makes
    // itself. The count taken before tells the new report from the earlier ones.
    view->getWeb()->evaluateJavaScript("setBlockHeight(900)", [](const QVariant &, const std::optional<fnd::Error> &) {});
    ASSERT_TRUE(ui::test::runUntil([&] { return recorder.heights.size() > before; }, kLoadMs));
    EXPECT_GT(recorder.heights.last(), recorder.heights.at(before - 1));

    // Night theme reaches the page.
    manager->switchToTheme(KXThemeTypeNight);
    view->viewSwitchTheme();
    // Looks for the entry anywhere in the list, so other calls may come before or after it.
    ASSERT_TRUE(ui::test::runUntil([&] { return pageCalls(view->getWeb()).contains(dayScript(true)); }, kLoadMs));
}

TEST_F(FeedTopicDetailViewPageTest, AThemeSwitchWhileLoadingReachesThePageAtTheEndOfTheLoad)
{
    const auto post = fetchPost("6004");
    ASSERT_TRUE(post);
    TopicHeaderRecorder recorder;
    FeedTopicDetailView *view = makeHeader(post, &recorder);
    screen->view()->addSubview(view);
    // Before the document has arrived.
    ASSERT_TRUE(recorder.heights.isEmpty());
    // The switch falls between making the header and the first wait for the page, so the theme has
    // to be kept until the document can take it.
    manager->switchToTheme(KXThemeTypeNight);
    // The native parts change at once.
    EXPECT_EQ(view->backView()->backgroundColor(), KXAppEngine::colorForColorKey("B3"));
    ASSERT_TRUE(ui::test::runUntil([&] { return !view->getWeb()->isLoading(); }, kLoadMs));
    // The whole list is compared below, so a day script sent ahead of the night one would fail as
    // well.
    ASSERT_TRUE(ui::test::runUntil([&] { return pageCalls(view->getWeb()).size() >= 2; }, kLoadMs));
    // No video: no download state; the theme, then the network.
    EXPECT_EQ(pageCalls(view->getWeb()), (QStringList{dayScript(true), "isSaveModel:0"}));
}

TEST_F(FeedTopicDetailViewPageTest, TrafficSavingReachesThePageOnlyOnCellular)
{
    const auto post = fetchPost("6004");
    ASSERT_TRUE(post);
    TopicHeaderRecorder recorder;
    FeedTopicDetailView *view = makeHeader(post, &recorder);
    screen->view()->addSubview(view);
    ASSERT_TRUE(ui::test::runUntil([&] { return !recorder.heights.isEmpty() && !view->getWeb()->isLoading(); }, kLoadMs));
    const struct {
        bool saving;
        fnd::Reachability::Status network;
        // The entry the page should note last. Only saving and cellular together give 1; either
        // one alone gives 0.
        const char *told;
    } cases[] = {
        {true, fnd::Reachability::Status::Cellular, "isSaveModel:1"},
        {true, fnd::Reachability::Status::WiFi, "isSaveModel:0"},
        {false, fnd::Reachability::Status::Cellular, "isSaveModel:0"},
    };
    for (const auto &c : cases) {
        KXAppEngine::shareEngine().setSaveNetworkModel(c.saving);
        // The list must grow as well as end in the right entry: the second and third cases both
        // expect isSaveModel:0, so without the count the third would pass on the entry left by the
        // second.
        const qsizetype before = pageCalls(view->getWeb()).size();
        fnd::Reachability::shared().setForcedStatus(c.network);
        EXPECT_TRUE(ui::test::runUntil(
            [&] {
                const QStringList calls = pageCalls(view->getWeb());
                return calls.size() > before && calls.last() == QLatin1String(c.told);
            },
            kLoadMs))
            << c.told << " saving " << c.saving;
    }
    // The engine is shared, so the setting is put back for whatever runs next.
    KXAppEngine::shareEngine().setSaveNetworkModel(false);
}

TEST_F(FeedTopicDetailViewPageTest, OnlyThePostsOwnDocumentMayCallTheApplication)
{
    const auto post = fetchPost("6004");
    ASSERT_TRUE(post);
    TopicHeaderRecorder recorder;
    FeedTopicDetailView *view = makeHeader(post, &recorder);
    screen->view()->addSubview(view);
    ASSERT_TRUE(ui::test::runUntil([&] { return !recorder.heights.isEmpty() && !view->getWeb()->isLoading(); }, kLoadMs));
    // Runs a script without waiting for its result; the effect is looked for on the pasteboard.
    const auto run = [view](const QString &script) {
        view->getWeb()->evaluateJavaScript(script, [](const QVariant &, const std::optional<fnd::Error> &) {});
    };
    // A script expression that yields the request address, with a copy request as JSON inside it.
    // The text to copy replaces %1, so each sender can be told by what lands on the pasteboard.
    const QString call = QStringLiteral(
        "'http://mirevato/forClient.getData(' + JSON.stringify({ParamList: {dataType: 'copy', content: '%1'}}) + ')'");

    // A frame inside the post (another site's player) is refused.
    ui::Pasteboard::general().setString("kept");
    run("var f = document.createElement('iframe'); f.src = " + call.arg("从框架") + "; document.body.appendChild(f);");
    // Nothing signals a refused request, so the test gives it a fixed half second and then checks
    // that the old text is still there.
    ui::test::runFor(500);
    EXPECT_EQ(ui::Pasteboard::general().string(), "kept");

    // The post's own document is answered.
    run("location.href = " + call.arg("从正文") + ";");
    EXPECT_TRUE(ui::test::runUntil([] { return ui::Pasteboard::general().string() == "从正文"; }, kLoadMs));
}

// The pages of links and of the outside video site open as web screens:
// a link presented from the application's root with its toolbar and a close
// button on the left, the site's embed page pushed over the post without a
// toolbar.
TEST_F(FeedTopicDetailViewPageTest, LinksAndTheSitesEmbedPageOpenAsWebScreens)
{
    // The base address of the embed page is read from the user defaults, so it has to be set
    // before voredPlay runs.
    fnd::UserDefaults::standard().setObject("http://127.0.0.1:9/vored", FeedTopicDetailView::VoredEmbedKey);
    const auto post = fetchPost("6001");
    ASSERT_TRUE(post);
    TopicHeaderRecorder recorder;
    FeedTopicDetailView *view = makeHeader(post, &recorder);

    const QUrl link("http://127.0.0.1:9/topic/77.html");
    view->linkPushed(link);
    // The presented controller is a navigation controller of its own, with the web screen on top
    // of it.
    ASSERT_TRUE(ui::test::runUntil([this] { return navigation->presentedViewController() != nullptr; }, kLoadMs));
    auto *presented = dynamic_cast<BZInteractiveNavigationController *>(navigation->presentedViewController());
    ASSERT_NE(presented, nullptr);
    auto *linkPage = dynamic_cast<WebVC *>(presented->topViewController());
    ASSERT_NE(linkPage, nullptr);
    EXPECT_EQ(linkPage->url(), link);
    EXPECT_TRUE(linkPage->isShowTool());
    EXPECT_TRUE(linkPage->isLeftBtnClose());
    // The post's own navigation stack stays as it was.
    EXPECT_EQ(navigation->topViewController(), screen) << "presented, not pushed";
    // Dismisses the link and waits until it is gone, so the embed page is opened from the bare
    // post screen.
    navigation->dismissViewControllerAnimated(false);
    ASSERT_TRUE(ui::test::runUntil([this] { return navigation->presentedViewController() == nullptr; }, kLoadMs));

    // No player yet: the embed page opens at once.
    view->voredPlay();
    ASSERT_TRUE(ui::test::runUntil([this] { return navigation->topViewController() != screen; }, kLoadMs));
    auto *embed = dynamic_cast<WebVC *>(navigation->topViewController());
    ASSERT_NE(embed, nullptr);
    // The stored base is followed by the embed path and its query. Only the address and the
    // toolbar flag are checked, so the page itself need not load.
    EXPECT_EQ(embed->url(), QUrl("http://127.0.0.1:9/vored/embed/page.html?p=vxb&auto=1"));
    EXPECT_FALSE(embed->isShowTool());
    // Takes the pushed page off again and removes the key, since the standard defaults are shared
    // with other tests.
    navigation->popToViewController(screen, false);
    fnd::UserDefaults::standard().removeObjectForKey(FeedTopicDetailView::VoredEmbedKey);
}

} // namespace
