/*
 * Tests the article view alone, in a real window but without the news screen: its header, the
 * stacked footer sections, the taps it reports and the scripts it exchanges with the page. The
 * fixture replaces process-wide state (network status, registered managers, application delegate,
 * share switch) in SetUp() and puts back the network status, managers and delegate in TearDown().
 * Data goes in through the view's setters, followed by layOut() before frames are read. Page tests
 * call loadFixture() or load the page themselves, then read the page's own record of calls through
 * pageValue().
 */
#include "news/FeedInfomationWebView.h"
#include "news/FeedInfomationWebViewDelegate.h"
#include "news/model/NewsDetailData.h"
#include "news/model/NewsHotCommentModel.h"
#include "news/model/NewsRecommend.h"

#include "account/ShareSheet.h"
#include "core/KXAppDelegateWindow.h"
#include "core/KXAppEngine.h"
#include "core/KXThemeManager.h"
#include "core/kxdate.h"
#include "foundation/PropertyList.h"
#include "foundation/Reachability.h"
#include "foundation/Sandbox.h"
#include "support/DevServer.h"
#include "support/TempSandbox.h"
#include "ui/Animation.h"
#include "ui/ApplicationEvents.h"
#include "ui/HostWindow.h"
#include "ui/Window.h"
#include "ui/controllers/Application.h"
#include "ui/controllers/ViewController.h"
#include "ui/controls/Button.h"
#include "ui/table/TableView.h"
#include "ui/table/TableViewCell.h"
#include "ui/testing/EventLoop.h"
#include "ui/testing/TouchInput.h"
#include "ui/testing/ViewFinder.h"
#include "ui/text/Label.h"
#include "web/WebView.h"

#include <QDir>
#include <QList>
#include <QUrl>
#include <QJsonObject>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace {

// Milliseconds for one stage of a load. loadFixture() waits for three stages, so a load can take
// longer than this in total.
constexpr int kArticleTestLoadMs = 20000;
const QString kArticleTestPage = QStringLiteral("/files/web/news-article.html");

// Records the article view's own messages.
class ArticleTestDelegate : public QObject,
                            public FeedInfomationWebViewDelegate,
                            public FeedInfomationWebViewDidSelectedTopic,
                            public FeedInfomationWebViewDidSelectedNews,
                            public FeedInfomationWebViewDidSelectedMoreHotComment {
public:
    // Kind and id are joined in one text, such as "topic:r0", so a single list comparison checks
    // the message, its argument, the order and the absence of further messages.
    void webViewDidSelectedTopic(FeedInfomationWebView *, const QString &id) override { calls << "topic:" + id; }
    void webViewDidSelectedNews(FeedInfomationWebView *, const QString &id) override { calls << "news:" + id; }
    void webViewDidSelectedMoreHotComment(FeedInfomationWebView *) override { calls << "more"; }
    QStringList calls;
};

// The application's delegate as far as the share sheet asks: its window.
class ArticleTestAppDelegate : public ui::ApplicationEventTarget, public KXAppDelegateWindow {
public:
    ui::Window *window() const override { return m_window; }
    void setWindow(ui::Window *window) override { m_window = window; }

private:
    // Not owned. The fixture clears it before the host window is destroyed.
    ui::Window *m_window = nullptr;
};

// Goes through the reply's own parser, so the view gets rows in the form a server answer would
// give them, including an empty or unknown type.
KXArrayOf<NewsRecommendData> articleRecommendations(const QVariantList &rows)
{
    NewsRecommend reply;
    reply.parse(QVariantMap{{"code", "0"}, {"data", rows}});
    return reply.data;
}

// Only id and text differ between the rows: a count of 2 gives the ids 100 and 101. Zero gives a
// reply with an empty list.
KXArrayOf<NewsHotCommentModelData> articleHotComments(int count)
{
    QVariantList rows;
    for (int i = 0; i < count; ++i)
        rows << QVariantMap{{"id", QString::number(100 + i)},   {"user_name", "玩家"},
                            {"content", "评论内容 " + QString::number(i)}, {"good_count", "3"},
                            {"publish_time", "1700000000"},       {"user_id", "7"}};
    NewsHotCommentModel reply;
    reply.parse(QVariantMap{{"code", "0"}, {"data", rows}});
    return reply.data;
}

class FeedInfomationWebViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Remembered as an optional, so that "nothing forced" can be restored as well as a
        // particular status.
        m_previousNetwork = fnd::Reachability::shared().forcedStatus();
        fnd::Reachability::shared().setForcedStatus(fnd::Reachability::Status::WiFi);
        // A copy is kept and walked, because unregistering changes the engine's own list. The copy
        // also keeps the managers alive until TearDown() registers them again.
        m_savedManagers = KXAppEngine::shareEngine().managerArray();
        for (const auto &manager : m_savedManagers)
            KXAppEngine::unregisterManager(manager);
        // A fresh theme manager is the only one registered during a test, so theme changes from
        // other tests have no effect here.
        theme = std::make_shared<KXThemeManager>();
        KXAppEngine::registerManager(theme);
        theme->switchToTheme(KXThemeTypeDay);
        // Off before the article view is built, so tests start without the share row unless they
        // ask for it. The file is written under the sandbox, which already exists as a member by
        // now.
        setShareSwitch(false);

        host = std::make_unique<ui::HostWindow>();
        window = new ui::Window(host.get());
        root = new ui::ViewController();
        window->setRootViewController(root);
        window->makeKeyAndVisible();
        host->show();
        m_previousDelegate = ui::Application::sharedApplication()->delegate();
        // The share sheet finds its window through the application's delegate, so both are in
        // place before a test can open it.
        m_appDelegate.setWindow(window);
        ui::Application::sharedApplication()->setDelegate(&m_appDelegate);
        // The height of 618 matters to the test of the shrinking page, which needs a document
        // lower than the view.
        article = new FeedInfomationWebView(ui::Rect(0, 0, root->view()->bounds().width(), 618));
        root->view()->addSubview(article);
    }

    void TearDown() override
    {
        // The application lets go of the fixture's delegate first, because that delegate is a
        // member and dies with the fixture. Its window is cleared next, before the host goes, so
        // it never points to a destroyed window.
        ui::Application::sharedApplication()->setDelegate(m_previousDelegate);
        m_appDelegate.setWindow(nullptr);
        host.reset();
        ui::View::deleteUnclaimedViews();
        // Walks a copy, since each call takes an entry out of the list being read. The saved
        // managers are then registered in their former order.
        for (const auto &m : std::vector<KXAppEngine::Manager>(KXAppEngine::shareEngine().managerArray()))
            KXAppEngine::unregisterManager(m);
        for (const auto &m : m_savedManagers)
            KXAppEngine::registerManager(m);
        // One test turns traffic saving on; resetting it here keeps that from reaching the next
        // test even when an assertion ended the test early.
        KXAppEngine::shareEngine().setSaveNetworkModel(false);
        fnd::Reachability::shared().setForcedStatus(m_previousNetwork);
    }

    static void setShareSwitch(bool on)
    {
        QDir().mkpath(fnd::Sandbox::caches());
        // The switch is stored as the text "1" or "0". A failed write leaves this helper at once,
        // without loading the configuration, but does not end the calling test.
        ASSERT_TRUE(fnd::PropertyList::writeFile(fnd::Sandbox::caches() + "/ucm.plist",
                                                 QVariantMap{{"f_verify_thirdShare", on ? "1" : "0"}},
                                                 fnd::PropertyList::Format::Xml));
        // The engine works from its loaded configuration, so the new file has no effect until it
        // is read again.
        KXAppEngine::loadUCMConfigDic();
    }

    // Brings the article to a loaded and measured page. It returns nothing because the fatal
    // assertions need a void function; after a failure here the calling test still goes on.
    void loadFixture()
    {
        int status = 0;
        const QByteArray html = testsupport::DevServer::shared().get(kArticleTestPage, &status);
        ASSERT_EQ(status, 200);
        article->loadHTMLString(QString::fromUtf8(html));
        // First waits for the load to begin. Right after the call the flag can still be false, and
        // waiting for the end alone would then succeed before anything was loaded.
        ASSERT_TRUE(ui::test::runUntil([&] { return article->webView()->isLoading(); }, kArticleTestLoadMs));
        ASSERT_TRUE(ui::test::runUntil([&] { return !article->webView()->isLoading(); }, kArticleTestLoadMs));
        // The height reaches the view separately from the end of the load. Callers that compare
        // frames need it to have arrived.
        ASSERT_TRUE(ui::test::runUntil([&] { return article->contentSize().height > 300; }, kArticleTestLoadMs));
    }

    // The page's value of a script, as JSON-ish text.
    QVariant pageValue(const QString &script)
    {
        // The script has 5000 ms and the loop 6000 ms, which leaves a second for a late answer to
        // arrive while `value` still exists. Without an answer the result is an invalid variant,
        // which reads as 0 or as an empty list.
        std::optional<QVariant> value;
        article->webView()->evaluateJavaScript(
            script, 5000, [&](const QVariant &result, const std::optional<fnd::Error> &) { value = result; });
        ui::test::runUntil([&] { return value.has_value(); }, 6000);
        return value.value_or(QVariant());
    }
    // The record grows for as long as the page lives and is not cleared here, so tests look at the
    // part after a known position.
    QStringList pageCalls() { return pageValue("window.articleCalls").toStringList(); }
    // Waits until the page has recorded `count` calls, then a little longer
    // for any that should not come; answers them all.
    QStringList pageCallsAfter(int count)
    {
        // With a count of 0 this wait ends at once and only the quiet period remains, which is how
        // a test shows that nothing was sent.
        ui::test::runUntil([&] { return pageCalls().size() >= count; }, 5000);
        // A condition that is never true makes a fixed pause with the event loop running.
        ui::test::runUntil([] { return false; }, 300);
        return pageCalls();
    }

    void layOut()
    {
        // Lets queued work run before the layout is forced, so that the frames read afterwards
        // include its effects.
        ui::test::runUntil([] { return false; }, 50);
        article->layoutIfNeeded();
    }

    // Declared first, so it is created before the other members and destroyed after them; whatever
    // they still do with files falls inside the sandbox.
    testsupport::TempSandbox m_sandbox;
    std::shared_ptr<KXThemeManager> theme;
    std::unique_ptr<ui::HostWindow> host;
    // The fixture holds these three as plain pointers and deletes none of them itself. TearDown()
    // relies on resetting the host, so they must not be used after that.
    ui::Window *window = nullptr;
    ui::ViewController *root = nullptr;
    FeedInfomationWebView *article = nullptr;

private:
    ArticleTestAppDelegate m_appDelegate;
    ui::ApplicationEventTarget *m_previousDelegate = nullptr;
    std::optional<fnd::Reachability::Status> m_previousNetwork;
    std::vector<KXAppEngine::Manager> m_savedManagers;
};

// The source line needs has_video to be true and the first video to come from the one site. The
// third case shows that a match further down the list does not count.
TEST_F(FeedInfomationWebViewTest, HeaderShowsTitleAuthorAndTheSourceLineOnlyForTheOneSite)
{
    const struct {
        const char *desc;
        QString hasVideo;
        QVariantList videos;
        bool sourceLine;
    } cases[] = {
        {"first video from the site", "1", {QVariantMap{{"source_site", "爱拍"}}, QVariantMap{{"source_site", "x"}}}, true},
        {"another site", "1", {QVariantMap{{"source_site", "别处"}}}, false},
        {"only a later video from the site", "1", {QVariantMap{{"source_site", "x"}}, QVariantMap{{"source_site", "爱拍"}}}, false},
        {"has_video not true", "0", {QVariantMap{{"source_site", "爱拍"}}}, false},
        {"no videos", "1", {}, false},
    };
    for (const auto &c : cases) {
        auto detail = std::make_shared<NewsDetailData>();
        // The title is too long for one line on purpose: the label must still be 20 high and leave
        // the author line where it is.
        detail->parse(QVariantMap{{"title", "一个很长很长的新闻标题，长到一行放不下，还要再长一些，再长一些，再长一些"},
                                  {"author", "编辑部"},
                                  {"publish_time", "1500000000"},
                                  {"has_video", c.hasVideo},
                                  {"videos", c.videos}});
        // One view takes all the cases in turn, so the second case also checks that the source
        // line of the first is taken away again.
        article->setNewsDetailData(detail);
        layOut();
        // 15 above the title, 20 for the title, 20 for the author line and 15 below make 70.
        EXPECT_EQ(article->headerView()->frame().height(), 70) << c.desc;
        // A bottom edge at 0 puts the header's top at -70, in the space that the top inset of 70
        // opens.
        EXPECT_EQ(article->headerView()->frame().maxY(), 0) << c.desc << ": the header lies above the page";
        EXPECT_EQ(article->titleLabel()->frame(), ui::Rect(15, 15, article->bounds().width() - 30, 20)) << c.desc;
        EXPECT_EQ(article->authorLabel()->frame().y(), 35) << c.desc;
        EXPECT_EQ(article->authorLabel()->frame().height(), 20) << c.desc;
        // The date is made with the same formatter as the view's, so the check does not depend on
        // the machine's time zone.
        EXPECT_EQ(article->authorLabel()->text(),
                  "作者:编辑部    " + kxdate::formatterYearDateStrSince1970(1500000000))
            << c.desc;
        // The source line is switched by its alpha, so the label and button have to be checked
        // through that and not through isHidden().
        EXPECT_EQ(article->voredLabel()->alpha(), c.sourceLine ? 1 : 0) << c.desc;
        EXPECT_EQ(article->voredButton()->alpha(), c.sourceLine ? 1 : 0) << c.desc;
        if (c.sourceLine) {
            const ui::Rect label = article->voredLabel()->frame();
            const ui::Rect button = article->voredButton()->frame();
            EXPECT_EQ(article->voredLabel()->text(), "来自:");
            EXPECT_EQ(article->voredButton()->titleLabel()->text(), "爱拍原创");
            EXPECT_EQ(label.x(), 15) << c.desc;
            EXPECT_EQ(button.x(), label.maxX()) << c.desc;
            EXPECT_GT(button.width(), 0) << c.desc;
            // The author line is a chain: label at 15, button directly after it, then the author
            // 15 further on. Without the source line the author moves back to 15.
            EXPECT_EQ(article->authorLabel()->frame().x(), button.maxX() + 15) << c.desc;
            // In the article view's coordinates, on the author line.
            EXPECT_EQ(label.y(), article->headerView()->frame().y() + 35) << c.desc;
            // A tap opens the video site's store page, an address of the settings.
            QList<QUrl> opened;
            ui::Application::sharedApplication()->setURLOpener([&](const QUrl &url) {
                opened << url;
                return true;
            });
            ui::test::tap(article->voredButton());
            // The opener refers to the local list `opened`, so it is removed before that list goes
            // out of scope.
            ui::Application::sharedApplication()->setURLOpener({});
            EXPECT_EQ(opened, QList<QUrl>{QUrl(KXAppEngine::stringForSystemKey(FeedInfomationWebView::voredStoreURLKey()))})
                << c.desc;
            // Without this an empty setting could match an empty address. value(0) also copes with
            // an empty list, where it gives an empty address.
            EXPECT_FALSE(opened.value(0).isEmpty()) << "the bundle's settings hold the address";
        } else {
            EXPECT_EQ(article->authorLabel()->frame().x(), 15) << c.desc;
        }
    }
}

// Goes through all eight combinations of the three sections. A hidden section takes no room in the
// stack, and the lowest visible one sets the footer's height.
TEST_F(FeedInfomationWebViewTest, FooterSectionsStackBySwitchAndContent)
{
    const QVariantList rows{QVariantMap{{"id", "1"}, {"title", "推荐一"}, {"type", "0"}},
                            QVariantMap{{"id", "2"}, {"title", "推荐二"}, {"type", "2"}}};
    const struct {
        const char *desc;
        bool share;
        bool recommendations;
        bool comments;
    } cases[] = {
        {"nothing", false, false, false},          {"only comments", false, false, true},
        {"only recommendations", false, true, false}, {"recommendations and comments", false, true, true},
        {"only the share row", true, false, false}, {"share row and comments", true, false, true},
        {"share row and recommendations", true, true, false}, {"everything", true, true, true},
    };
    for (const auto &c : cases) {
        // The view is not told about the switch directly, so it is set before the setters and the
        // layout that have to find the new value.
        setShareSwitch(c.share);
        // An empty array is passed instead of skipping the call, because the view would otherwise
        // keep the rows of the case before.
        article->setRecommendArray(c.recommendations ? articleRecommendations(rows) : KXArrayOf<NewsRecommendData>());
        article->setHotCommentArray(c.comments ? articleHotComments(2) : KXArrayOf<NewsHotCommentModelData>());
        layOut();
        const ui::Rect share = article->shareView()->frame();
        const ui::Rect recommend = article->recommendTableView()->frame();
        const ui::Rect hot = article->hotCommentTableView()->frame();
        EXPECT_EQ(article->footerView()->frame().y(), article->contentSize().height)
            << c.desc << ": the footer starts where the page ends";
        EXPECT_EQ(article->shareView()->isHidden(), !c.share) << c.desc;
        EXPECT_EQ(article->recommendTableView()->isHidden(), !c.recommendations) << c.desc;
        EXPECT_EQ(article->hotCommentTableView()->isHidden(), !c.comments) << c.desc;
        // Checked even when the row is hidden: it keeps its frame, so a hidden row still has a
        // bottom edge at 100. The positions below must therefore go by visibility and not by that
        // edge.
        EXPECT_EQ(share, ui::Rect(0, 0, article->bounds().width(), 100)) << c.desc;
        // Table header (49) and two rows of 44.
        if (c.recommendations) {
            EXPECT_EQ(recommend.height(), 49 + 2 * 44) << c.desc;
        }
        // The share row's 100 and a gap of 10 give 110; without the row just the gap remains.
        EXPECT_EQ(recommend.y(), c.share ? 110 : 10) << c.desc;
        // The comments follow the recommendations without a gap. With the share row and two
        // recommendations that is 110 + 137 = 247, without the share row 10 + 137 = 147.
        const double hotTop = c.recommendations ? recommend.maxY() : (c.share ? 110 : 10);
        EXPECT_EQ(hot.y(), hotTop) << c.desc;
        if (c.comments) {
            EXPECT_GT(hot.height(), 49 + 40) << c.desc << ": header, rows and the more button";
        }
        // The sections are taken from top to bottom, so a later one overrides an earlier one. Only
        // recommendations give 147, only the share row gives 100, and nothing visible gives 0.
        double bottom = 0;
        if (c.share)
            bottom = share.maxY();
        if (c.recommendations)
            bottom = recommend.maxY();
        if (c.comments)
            bottom = hot.maxY();
        EXPECT_EQ(article->footerView()->frame().height(), bottom)
            << c.desc << ": the last visible section ends the footer; none binds it when all are hidden";
        // The insets make room outside the page: 70 above for the header and the footer's height
        // below, so that both can be scrolled into view.
        EXPECT_EQ(article->contentInset(), ui::EdgeInsets(70, 0, bottom, 0)) << c.desc;
    }
}

TEST_F(FeedInfomationWebViewTest, RecommendationTapsOpenByTypeAndMoreCommentsReachesTheDelegate)
{
    ArticleTestDelegate delegate;
    article->setFeedDelegate(&delegate);
    // The types 0, 1 and empty open a topic, 2 opens a news item and 3 sends nothing. The number
    // in an id is the row's index, so a wrong row would show up too.
    const struct {
        QString type;
        QString expected;
    } cases[] = {{"0", "topic:r0"}, {"1", "topic:r1"}, {"", "topic:r2"}, {"2", "news:r3"}, {"3", ""}};
    QVariantList rows;
    for (int i = 0; i < int(std::size(cases)); ++i)
        rows << QVariantMap{{"id", "r" + QString::number(i)}, {"title", "推荐"}, {"type", cases[i].type}};
    article->setRecommendArray(articleRecommendations(rows));
    article->setHotCommentArray(articleHotComments(1));
    layOut();
    // The table is laid out on its own, since cellForRow() below has to find a cell for all five
    // rows.
    article->recommendTableView()->layoutIfNeeded();
    for (int i = 0; i < int(std::size(cases)); ++i) {
        delegate.calls.clear();
        ui::TableViewCell *cell = article->recommendTableView()->cellForRow(ui::IndexPath::forRow(i, 0));
        ASSERT_NE(cell, nullptr) << "row " << i;
        EXPECT_NE(ui::test::findViewWithText(cell, "推荐"), nullptr) << "the row shows its title";
        ui::test::tap(cell);
        // The whole list is compared, so a row that sent a second message would fail as well.
        EXPECT_EQ(delegate.calls, cases[i].expected.isEmpty() ? QStringList() : QStringList{cases[i].expected})
            << "type \"" << cases[i].type.toStdString() << "\"";
    }
    delegate.calls.clear();
    ui::test::tap(article->hotCommentFooterButton());
    EXPECT_EQ(delegate.calls, QStringList{"more"});
    EXPECT_EQ(article->hotCommentFooterButton()->titleLabel()->text(), "查看更多评论");

    // Taken away here also because `delegate` is local to the test and is gone before TearDown()
    // destroys the article view.
    article->setFeedDelegate(nullptr);
    ui::test::tap(article->hotCommentFooterButton());
    // The one "more" is from the tap before; a second one would mean that the old delegate was
    // still being called.
    EXPECT_TRUE(delegate.calls == QStringList{"more"}) << "without a delegate nothing is sent";
}

TEST_F(FeedInfomationWebViewTest, TheFooterFollowsThePageAsItGrowsAndShrinks)
{
    // One comment gives the footer a visible section. With no share row and no recommendations its
    // table stays at 10, however high the page is.
    article->setHotCommentArray(articleHotComments(1));
    loadFixture();
    layOut();
    const double first = article->contentSize().height;
    EXPECT_EQ(article->webView()->frame().height(), first) << "the page is as high as its document";
    EXPECT_EQ(article->footerView()->frame().y(), first);

    const struct {
        // The order matters: the wait below looks for a changed height, so each step has to differ
        // from the one before it.
        int block;
        const char *desc;
    } steps[] = {{1500, "grows"}, {40, "shrinks below the view's own height"}, {600, "grows again"}};
    for (const auto &s : steps) {
        // Read before the script runs; read afterwards, it could already be the new height, and
        // the wait would never end.
        const double before = article->contentSize().height;
        // The trailing 1 gives the script a simple result, so the engine need not convert whatever
        // setBlockHeight returns.
        pageValue(QStringLiteral("setBlockHeight(%1); 1").arg(s.block));
        ASSERT_TRUE(ui::test::runUntil([&] { return article->contentSize().height != before; }, 5000)) << s.desc;
        layOut();
        const double height = article->contentSize().height;
        // The height of the root element's box follows the content in both directions. A scroll
        // height would not fall below the viewport's, and the shrinking step would go unnoticed.
        const double document = pageValue("document.documentElement.getBoundingClientRect().height").toDouble();
        // A document can have a fractional height, so a difference of up to one point is accepted.
        EXPECT_NEAR(height, document, 1) << s.desc;
        EXPECT_EQ(article->webView()->frame().height(), height) << s.desc;
        EXPECT_EQ(article->footerView()->frame().y(), height) << s.desc;
        EXPECT_EQ(article->hotCommentTableView()->frame().y(), 10) << s.desc;
        if (s.block < 100) {
            // Shows that the small step really reached the case it is meant for: a page lower than
            // the view that holds it.
            EXPECT_LT(height, article->bounds().height()) << s.desc;
        }
    }
}

TEST_F(FeedInfomationWebViewTest, ThemeAndTrafficScriptsReachThePageOnlyOnceLoaded)
{
    // While the page loads, neither script is sent.
    int status = 0;
    const QByteArray html = testsupport::DevServer::shared().get(kArticleTestPage, &status);
    ASSERT_EQ(status, 200);
    article->loadHTMLString(QString::fromUtf8(html));
    ASSERT_TRUE(ui::test::runUntil([&] { return article->isLoading(); }, kArticleTestLoadMs));
    // The two direct calls and the network change all fall into the load, so both ways of
    // triggering a script are covered.
    article->switchWebTheme();
    article->switchWebNet();
    fnd::Reachability::shared().setForcedStatus(fnd::Reachability::Status::Cellular);
    ASSERT_TRUE(ui::test::runUntil([&] { return !article->isLoading(); }, kArticleTestLoadMs));
    // The finished load sends nothing by itself either: the view leaves the first theme and
    // traffic calls to its owner.
    EXPECT_EQ(pageCallsAfter(0), QStringList()) << "nothing was sent while loading";

    // After the load, as the screen calls them.
    const QString dayB2 = KXAppEngine::stringForColorKey("B2");
    article->switchWebTheme();
    article->switchWebNet();
    // The network is still the cellular one forced during the load; with saving off that alone
    // gives 0.
    EXPECT_EQ(pageCallsAfter(2), (QStringList{"dayModel:#" + dayB2, "isSaveModel:0"}))
        << "cellular without the saving setting";

    KXAppEngine::shareEngine().setSaveNetworkModel(true);
    // Cellular is already forced, so going to Wi-Fi first makes a real change each time. The
    // record grows from two entries to four: 0 for Wi-Fi, then 1 for cellular.
    fnd::Reachability::shared().setForcedStatus(fnd::Reachability::Status::WiFi);
    fnd::Reachability::shared().setForcedStatus(fnd::Reachability::Status::Cellular);
    const QStringList afterReachability = pageCallsAfter(4);
    ASSERT_GE(afterReachability.size(), 4);
    EXPECT_EQ(afterReachability.mid(2, 1), QStringList{"isSaveModel:0"}) << "saving on, but on Wi-Fi";
    EXPECT_EQ(afterReachability.last(), "isSaveModel:1") << "saving on over cellular";

    // The position from which the record is new. Comparing all that follows it shows that the
    // theme change sent one script and no traffic script.
    const int before = afterReachability.size();
    theme->switchToTheme(KXThemeTypeNight);
    const QString nightB2 = KXAppEngine::stringForColorKey("B2");
    EXPECT_NE(nightB2, dayB2);
    const QStringList afterTheme = pageCallsAfter(before + 1);
    EXPECT_EQ(afterTheme.mid(before), QStringList{"nightModel:#" + nightB2}) << "again on a theme change";
}

TEST_F(FeedInfomationWebViewTest, ShareButtonsAskThePageAndTheSheetReportsTheShare)
{
    testsupport::DevServer &server = testsupport::DevServer::shared();
    // The server is shared between tests, so requests recorded earlier would break the check below
    // that nothing has been reported yet.
    server.reset();
    // The share row must be visible before its buttons can be tapped, and the switch is off after
    // SetUp().
    setShareSwitch(true);
    loadFixture();
    layOut();
    EXPECT_FALSE(article->shareView()->isHidden());
    EXPECT_EQ(article->weboLabel()->text(), "分享到微博");
    EXPECT_EQ(article->weixinLabel()->text(), "分享到朋友圈");
    EXPECT_EQ(article->moreLabel()->text(), "分享更多");

    // The two channel buttons ask the page for its share data at once.
    ui::test::tap(article->weboButton());
    // Waits for the page's own count before reading the entry, because the tap reaches the page
    // asynchronously. The second button must add one entry and leave the first in place.
    ASSERT_TRUE(ui::test::runUntil([&] { return pageValue("window.shareRequests.length").toInt() == 1; }, 5000));
    EXPECT_TRUE(pageValue("window.shareRequests[0]").toString().contains(ShareSheet::pageChannelLabel("新浪微博")));
    ui::test::tap(article->weixinButton());
    ASSERT_TRUE(ui::test::runUntil([&] { return pageValue("window.shareRequests.length").toInt() == 2; }, 5000));
    EXPECT_TRUE(pageValue("window.shareRequests[1]").toString().contains(ShareSheet::pageChannelLabel("朋友圈")));

    // The more button shows the panel; picking a channel reports the share.
    EXPECT_TRUE(server.requestsFor("taskcenter.itemshare").isEmpty());
    // The sheet then stands at its final place when its first channel is tapped.
    ui::Animation::setCompleteImmediately(true);
    ui::test::tap(article->moreButton());
    ShareSheet *sheet = nullptr;
    // Waits for the channel buttons as well as for the sheet, since first() below needs a list
    // that is not empty.
    ui::test::runUntil([&] {
        sheet = ui::test::findViewOfType<ShareSheet>(window);
        return sheet && !sheet->channelButtons().isEmpty();
    });
    ASSERT_NE(sheet, nullptr);
    ui::test::tap(sheet->channelButtons().first());
    // The setting is static and would otherwise stay on for the tests that run after this one.
    ui::Animation::setCompleteImmediately(false);
    ASSERT_TRUE(ui::test::runUntil([&] { return !server.requestsFor("taskcenter.itemshare").isEmpty(); }, 5000));
    // The report is found by its method name, and the share's kind lies one level down, inside
    // "params".
    const QJsonObject report = server.requestsFor("taskcenter.itemshare").first();
    EXPECT_EQ(report.value("params").toObject().value("type").toString(), "info");
}

} // namespace
