/*
 * Runs script calls in a page that stands in for a news article and watches what the screen does
 * with them. A test opens the article once, then for each call notes the number of video requests,
 * runs the script, checks the navigation controller or the server's requests, and brings the news
 * screen back on top. That return matters, because an opened screen is recognised by the top
 * controller no longer being the news screen. Addresses sent outside the application gather in one
 * list for the whole test.
 */
#include "../newsscreen/FeedInfomationVCFixture.h"

#include "news/FeedInfomationVC.h"
#include "news/FeedInfomationWebView.h"
#include "news/NewsScreens.h"
#include "news/model/NewsDetailData.h"
#include "news/WebSupportList.h"
#include "news/WebVC.h"

#include "account/KXUser.h"
#include "comment/ZKFacebookImageViewer.h"
#include "community/model/FeedDynamicTopicData.h"
#include "core/BZInteractiveNavigationController.h"
#include "guide/VZSubjectsDetailVC.h"
#include "match/GameEventDetailVC.h"
#include "post/NewFeedDetailVC.h"
#include "post/PostScreens.h"
#include "post/VZFeedDetailVC.h"
#include "usercenter/UserDetailInfoVC.h"
#include "video/PlayerController.h"

#include "image/ImageLoader.h"
#include "image/WebImage.h"
#include "support/DevServer.h"
#include "ui/Animation.h"
#include "ui/Pasteboard.h"
#include "ui/controllers/NavigationController.h"
#include "ui/controls/ImageNamed.h"
#include "ui/overlays/Toast.h"
#include "ui/overlays/UrlOpener.h"
#include "ui/testing/EventLoop.h"
#include "web/WebRequest.h"
#include "web/WebView.h"

#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QList>
#include <QUrl>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <optional>

// The news screen answering its article page: the fixture page
// news-calls.html (with news-calls.js) in the article view of a loaded news
// item, making bridge calls, older "forClient.getData" calls and links as
// the servers' pages do. Every call goes through the engine, the article
// view's navigation decision and the screen.
// What one call should have opened; null for nothing.
using PageCallsCheck = std::function<void(ui::ViewController *opened)>;

// Where the effect of a call shows, which decides how expectOpened() looks for it. The first three
// can be waited for; Nothing can only be checked after a fixed pause.
enum class PageCallsWhere { Pushed, Presented, VideoRequest, Nothing };

class FeedInfomationPageCallsTest : public FeedInfomationVCFixture {
protected:
    // The load limit leaves room for the web engine to start with the first page. Scripts run in a
    // page that is already up, so they get a shorter one.
    static constexpr int kPageCallsLoadMs = 20000;
    static constexpr int kPageCallsScriptMs = 5000;

    void SetUp() override
    {
        FeedInfomationVCFixture::SetUp();
        // The screens the page opens are other libraries', made by the names
        // they register at start-up.
        ASSERT_TRUE(NewsScreens::registerAll());
        ASSERT_TRUE(PostScreens::registerAll());
        ASSERT_TRUE(VZSubjectsDetailVC::registerByName());
        ASSERT_TRUE(GameEventDetailVC::registerByName());
        // With animations finishing at once, the waits for pushed and presented screens do not
        // have to cover their running time. The setting is shared by the whole process, so
        // TearDown() switches it back.
        ui::Animation::setCompleteImmediately(true);
        // The handler writes into this fixture, so TearDown() must put the previous one back
        // before the fixture goes. Returning true reports the address as opened, while no real
        // browser starts.
        m_previousOpener = ui::UrlOpener::setHandler([this](const QUrl &url) {
            openedOutside << url;
            return true;
        });
        // The news list admits these once the remote strategy adds them.
        for (const char *name : {"openTopic", "openDynamicTopic", "openVideoSource", "openAlbum", "openHeroDetail"})
            WebSupportList::shared().setApisForStrategy(QString::fromLatin1(name), WebSupportList::getList());
        const QString base = testsupport::DevServer::shared().baseUrl();
        // Addresses the server does not have: no picture ever reaches the cache by itself.
        pictures = {base + "/files/images/page-calls-1.jpg", base + "/files/images/page-calls-2.jpg",
                    base + "/files/images/page-calls-3.jpg"};
        // The image cache is shared by the tests of a process. One of them stores a picture under
        // the third address, and left there it would serve as a placeholder where a later test
        // expects none.
        img::ImageLoader::shared()->clearMemoryCache();
    }

    void TearDown() override
    {
        ui::UrlOpener::setHandler(m_previousOpener);
        ui::Animation::setCompleteImmediately(false);
        KXUser::clear();
        FeedInfomationVCFixture::TearDown();
    }

    // The news item loaded, then the fixture page as its article (an HTML
    // string without a base address, as the screen loads the detail's page),
    // with the item's pictures replaced by `pictures`.
    FeedInfomationVC *openArticle(const QString &newsId = kPlainNews)
    {
        // The item's own article has to finish loading before the fixture page is put in its
        // place; a load still under way could otherwise replace the fixture page again.
        FeedInfomationVC *screen = push(newsId);
        EXPECT_TRUE(ui::test::runUntil(
            [screen] {
                return settled(screen) && screen->newsDetailData() && screen->webView()
                       && !screen->webView()->isLoading();
            },
            kPageCallsLoadMs));
        // The expectation above has already recorded the failure; returning here avoids using a
        // null detail. The caller then holds a screen without the fixture page.
        if (!screen->newsDetailData())
            return screen;
        // Replacing the detail's pictures gives the viewer tests known positions: the address at
        // index 1 of `pictures` must open the viewer at index 1.
        KXArrayOf<QString> images;
        for (const QString &picture : pictures)
            images.append(picture);
        screen->newsDetailData()->image_urls = images;

        int status = 0;
        QString html = QString::fromUtf8(testsupport::DevServer::shared().get("/files/web/news-calls.html", &status));
        EXPECT_EQ(status, 200);
        const QString script = QString::fromUtf8(testsupport::DevServer::shared().get("/files/web/news-calls.js"));
        // A page loaded from a string without a base address cannot resolve the relative script
        // address, so the script is put inline. The replacement needs the tag exactly as written
        // here: with any other spelling nothing is replaced, newsCalls never appears and the wait
        // below runs out.
        html.replace("<script src=\"news-calls.js\"></script>", "<script>" + script + "</script>");
        screen->webView()->loadHTMLString(html);
        // The end of loading alone does not prove that the new page is there, so its script object
        // is asked for as well. The question has a short limit because one asked while the
        // document is being replaced may go unanswered, and it is then simply repeated.
        EXPECT_TRUE(ui::test::runUntil(
            [&] {
                return !web(screen)->isLoading()
                       && evaluate(screen, "window.newsCalls ? 'ready' : ''", 500).toString() == "ready";
            },
            kPageCallsLoadMs));
        // JSON text is also a valid script literal, so the page receives the very list the detail
        // now holds, and an address picked by the page matches one of the detail's.
        evaluate(screen, "newsCalls.pictures = " + QString::fromUtf8(QJsonDocument(QJsonArray::fromStringList(pictures)).toJson(QJsonDocument::Compact)));
        return screen;
    }

    // The screen's webView() is the article view; the engine's view sits inside it. Scripts and
    // the screen's load hooks need the inner one.
    static ui::WebView *web(FeedInfomationVC *screen) { return screen->webView()->webView(); }

    static QVariant evaluate(FeedInfomationVC *screen, const QString &script, int timeoutMs = kPageCallsScriptMs)
    {
        // The callback shares ownership of the result, so an answer arriving after the wait has
        // given up does not write into a dead local. The optional tells "no answer yet" from an
        // answer with an empty value. The wait lasts a second longer than the script's own limit,
        // which lets the engine report its timeout first; without a value the result is an empty
        // QVariant.
        auto result = std::make_shared<std::optional<QVariant>>();
        web(screen)->evaluateJavaScript(
            script, timeoutMs, [result](const QVariant &value, const std::optional<fnd::Error> &) { *result = value; });
        ui::test::runUntil([&] { return result->has_value(); }, timeoutMs + 1000);
        return result->value_or(QVariant());
    }
    static int answerCount(FeedInfomationVC *screen)
    {
        // The page hands over its collected answers as the text of a JSON array. A script that
        // fails or times out gives empty text, which parses to no array and counts as 0.
        return int(QJsonDocument::fromJson(evaluate(screen, "newsCalls.answersText()").toString().toUtf8())
                       .array()
                       .size());
    }
    // Runs the page's call and waits until the bridge has answered it.
    static void bridgeAndWait(FeedInfomationVC *screen, const QString &call)
    {
        // Answers pile up in the page over a whole test, so only growth counts: with 3 answers
        // before the call, the wait ends at 4. The script returning is not enough, as the bridge
        // answers later.
        const int before = answerCount(screen);
        evaluate(screen, call);
        EXPECT_TRUE(ui::test::runUntil([&] { return answerCount(screen) > before; }, kPageCallsScriptMs))
            << call.toStdString();
    }
    // Runs a call that gets no answer, then one that does: navigations are
    // decided in order, so the first has been decided once the second is answered.
    static void callAndSettle(FeedInfomationVC *screen, const QString &call)
    {
        evaluate(screen, call);
        // The pause lets the first navigation start before the next is requested, since a page's
        // later navigation can replace one that is still pending.
        ui::test::runFor(50);
        bridgeAndWait(screen, "newsCalls.bridge('nativeSupportFeatures', {})");
        ui::test::runFor(50);
    }

    // The viewer is looked for among the navigation controller's children, which is neither the
    // top screen nor a presented one. A check for "nothing opened" therefore has to ask for it
    // separately.
    ZKFacebookImageViewer *shownViewer() const
    {
        for (ui::ViewController *child : navigation->childViewControllers())
            if (auto *viewer = dynamic_cast<ZKFacebookImageViewer *>(child))
                return viewer;
        return nullptr;
    }
    // A dialog may be held by the screen or by the navigation controller around it, so both are
    // asked, the screen first.
    ui::ViewController *presented(FeedInfomationVC *screen) const
    {
        if (ui::ViewController *shown = screen->presentedViewController())
            return shown;
        return navigation->presentedViewController();
    }
    // The screen on top again, nothing presented.
    void backTo(FeedInfomationVC *screen)
    {
        // The dialog is dismissed through whichever controller presented it, and has to be gone
        // before the stack is popped; otherwise the next case would find it and take it for its
        // own.
        if (ui::ViewController *shown = presented(screen)) {
            shown->presentingViewController()->dismissViewControllerAnimated(false);
            ui::test::runUntil([&] { return presented(screen) == nullptr; });
        }
        if (navigation->topViewController() != screen)
            navigation->popToViewController(screen, false);
        ui::test::runFor(10);
    }
    static int videoRequests()
    {
        // The server's list covers the whole test and is not emptied between cases, so callers
        // compare with a count taken before the call.
        return int(testsupport::DevServer::shared().requestsFor("video.get").size());
    }
    // Checks that the call opened what it should, or nothing at all.
    void expectOpened(FeedInfomationVC *screen, PageCallsWhere where, const PageCallsCheck &check, int videoBefore)
    {
        // Pushed and Presented call the check without testing it, so a case of either kind must
        // carry one: calling an empty std::function throws. VideoRequest and Nothing ignore it and
        // may leave it empty. A failed ASSERT leaves only this method, and the caller's loop goes
        // on with its next case.
        switch (where) {
        case PageCallsWhere::Pushed:
            ASSERT_TRUE(ui::test::runUntil([&] { return navigation->topViewController() != screen; }));
            check(navigation->topViewController());
            break;
        case PageCallsWhere::Presented:
            ASSERT_TRUE(ui::test::runUntil([&] { return presented(screen) != nullptr; }));
            check(presented(screen));
            break;
        case PageCallsWhere::VideoRequest:
            EXPECT_TRUE(ui::test::runUntil([&] { return videoRequests() > videoBefore; }, kPageCallsScriptMs));
            break;
        case PageCallsWhere::Nothing:
            // There is no event to wait for when nothing should happen, so a late screen, viewer
            // or video request gets 200 ms to show itself. Addresses sent outside are not looked
            // at here; the tests check their list themselves.
            ui::test::runFor(200);
            EXPECT_EQ(navigation->topViewController(), screen);
            EXPECT_EQ(presented(screen), nullptr);
            EXPECT_EQ(shownViewer(), nullptr);
            EXPECT_EQ(videoRequests(), videoBefore);
            break;
        }
    }

    QStringList pictures;
    QList<QUrl> openedOutside;

private:
    ui::UrlOpener::Handler m_previousOpener;
};

struct PageCallsCase {
    const char *name;
    QString script;
    PageCallsWhere where;
    PageCallsCheck check;
};

// A wrong or null controller is recorded as a failure and comes back as null, so callers test the
// result before using it. EXPECT is used because ASSERT works only in functions that return void.
template <class T>
T *pageCallsAs(ui::ViewController *controller)
{
    auto *typed = dynamic_cast<T *>(controller);
    EXPECT_NE(typed, nullptr);
    return typed;
}

TEST_F(FeedInfomationPageCallsTest, BridgeActionsOpenTheirScreensAndTheRestNothing)
{
    FeedInfomationVC *screen = openArticle();
    ASSERT_NE(screen->webView(), nullptr);
    // Logged in, so that an up-vote reaches the screen without the login dialog.
    KXUser::setUserInfo(QVariantMap{{"user_id", "777"}, {"token", "page-calls-token"}});
    ASSERT_TRUE(KXUser::isLogin());
    // Wraps a parameter object in the page's bridge call: item("{dataType: 'playVideo'}") becomes
    // newsCalls.bridge('nativeOnItemClick', {dataType: 'playVideo'}).
    const auto item = [](const QString &params) { return "newsCalls.bridge('nativeOnItemClick', " + params + ")"; };

    // The cases share one screen and run in this order. openHeroDetail and openAlbum are expected
    // to open nothing although SetUp() has added both names to the supported list, so their result
    // does not come from a missing entry.
    const QList<PageCallsCase> cases = {
        {"1 playVideo", item("{dataType: 'playVideo'}"), PageCallsWhere::VideoRequest, {}},
        {"2 downloadVideo", item("{dataType: 'downloadVideo'}"), PageCallsWhere::VideoRequest, {}},
        {"3 openCompetitionDetail", item("{dataType: 'openCompetitionDetail', dataId: 'm-31'}"),
         PageCallsWhere::Pushed,
         [](ui::ViewController *opened) {
             if (auto *match = pageCallsAs<GameEventDetailVC>(opened)) {
                 EXPECT_EQ(match->matchID(), "m-31");
             }
         }},
        {"4 reply", item("{dataType: 'reply', toNickname: 'a', toUserId: '1', toCommentId: '2'}"),
         PageCallsWhere::Nothing, {}},
        {"5 upOperate", item("{dataType: 'upOperate', commentId: 'c-5', userId: '555'}"), PageCallsWhere::Nothing, {}},
        {"6 nativeSharePage", "newsCalls.bridge('nativeSharePage', {title: '分享'})", PageCallsWhere::Nothing, {}},
        {"7 openInner", item("{dataType: 'openInner', url: 'http://127.0.0.1:9/inner.html'}"), PageCallsWhere::Pushed,
         [](ui::ViewController *opened) {
             if (auto *browser = pageCallsAs<WebVC>(opened)) {
                 EXPECT_EQ(browser->url(), QUrl("http://127.0.0.1:9/inner.html"));
                 // The call carries no title, so this one is supplied by the application.
                 EXPECT_EQ(browser->title(), "Voxabo");
                 EXPECT_TRUE(browser->isShowTool());
             }
         }},
        {"8 openUserCenter", item("{dataType: 'openUserCenter', dataId: '4242'}"), PageCallsWhere::Pushed,
         [](ui::ViewController *opened) {
             if (auto *profile = pageCallsAs<UserDetailInfoVC>(opened)) {
                 ASSERT_NE(profile->user(), nullptr);
                 EXPECT_EQ(profile->user()->user_id, "4242");
             }
         }},
        {"9 openHeroDetail", item("{dataType: 'openHeroDetail', dataId: '9'}"), PageCallsWhere::Nothing, {}},
        {"10 openNews", item("{dataType: 'openNews', dataId: '1002'}"), PageCallsWhere::Pushed,
         [](ui::ViewController *opened) {
             if (auto *news = pageCallsAs<FeedInfomationVC>(opened)) {
                 EXPECT_EQ(news->feedId(), "1002");
             }
         }},
        {"11 openTopic", item("{dataType: 'openTopic', dataId: 't-11'}"), PageCallsWhere::Pushed,
         [](ui::ViewController *opened) {
             if (auto *post = pageCallsAs<VZFeedDetailVC>(opened)) {
                 EXPECT_EQ(post->feedID(), "t-11");
             }
         }},
        {"12 openDynamicTopic", item("{dataType: 'openDynamicTopic', dataId: 'd-12'}"), PageCallsWhere::Pushed,
         [](ui::ViewController *opened) {
             if (auto *topic = pageCallsAs<NewFeedDetailVC>(opened)) {
                 ASSERT_NE(topic->topic(), nullptr);
                 EXPECT_EQ(topic->topic()->id, "d-12");
             }
         }},
        {"13 openVideoSource", item("{dataType: 'openVideoSource'}"), PageCallsWhere::Presented,
         [](ui::ViewController *opened) {
             auto *dialog = pageCallsAs<BZInteractiveNavigationController>(opened);
             if (dialog) {
                 EXPECT_NE(dynamic_cast<WebVC *>(dialog->topViewController()), nullptr) << "the source page";
             }
         }},
        {"14 openAlbum", item("{dataType: 'openAlbum', dataId: '14'}"), PageCallsWhere::Nothing, {}},
    };

    for (const PageCallsCase &c : cases) {
        SCOPED_TRACE(c.name);
        const int videoBefore = videoRequests();
        bridgeAndWait(screen, c.script);
        expectOpened(screen, c.where, c.check, videoBefore);
        // A video request must be over before the next case, or its late answer and toast would
        // fall into that case. Where none was started the handle is already -1 and the wait ends
        // at once.
        ui::test::runUntil([&] { return screen->getVideoHandle() == -1; }, kPageCallsScriptMs);
        ui::Toast::dismiss();
        backTo(screen);
    }
    EXPECT_TRUE(openedOutside.isEmpty());
    // This is the address of a page loaded from a string without a base. Any other would mean that
    // one of the calls had been let through as a real navigation and had replaced the article.
    EXPECT_EQ(web(screen)->url(), QUrl("about:blank")) << "the news page stayed: " << web(screen)->url().toString().toStdString();
}

TEST_F(FeedInfomationPageCallsTest, OlderCallsActByTheirDataType)
{
    FeedInfomationVC *screen = openArticle();
    ASSERT_NE(screen->webView(), nullptr);
    // Older calls put the parameters under ParamList: older("{dataType: 'video'}") becomes
    // newsCalls.older({ParamList: {dataType: 'video'}}).
    const auto older = [](const QString &params) { return "newsCalls.older({ParamList: " + params + "})"; };

    struct OlderCase {
        const char *name;
        QString script;
        PageCallsWhere where;
        PageCallsCheck check;
        // Being last and defaulted, the flag can be left out of every row except the one that
        // needs a player.
        bool withPlayer = false;
    };
    // Two rows differ from the bridge's behaviour or from their neighbour: "inner" presents its
    // browser where the bridge's openInner pushes it, and "video" sends no request when the screen
    // already has a player.
    const QList<OlderCase> cases = {
        {"video", older("{dataType: 'video'}"), PageCallsWhere::VideoRequest, {}},
        {"video with a player", older("{dataType: 'video'}"), PageCallsWhere::Nothing, {}, true},
        {"video_download", older("{dataType: 'video_download'}"), PageCallsWhere::VideoRequest, {}},
        {"video_source", older("{dataType: 'video_source'}"), PageCallsWhere::Presented,
         [](ui::ViewController *opened) {
             if (auto *dialog = pageCallsAs<BZInteractiveNavigationController>(opened)) {
                 EXPECT_NE(dynamic_cast<WebVC *>(dialog->topViewController()), nullptr);
             }
         }},
        {"inner", older("{dataType: 'inner', url: 'http://127.0.0.1:9/inner.html'}"), PageCallsWhere::Presented,
         [](ui::ViewController *opened) {
             auto *dialog = pageCallsAs<BZInteractiveNavigationController>(opened);
             ASSERT_NE(dialog, nullptr);
             auto *browser = dynamic_cast<WebVC *>(dialog->topViewController());
             ASSERT_NE(browser, nullptr);
             EXPECT_EQ(dialog->viewControllers().size(), 1u) << "the browser is the dialog's root";
             EXPECT_EQ(browser->url(), QUrl("http://127.0.0.1:9/inner.html"));
             EXPECT_TRUE(browser->isLeftBtnClose());
             EXPECT_TRUE(browser->isShowTool());
         }},
        {"topic", older("{dataType: 'topic', dataId: 't-1'}"), PageCallsWhere::Pushed,
         [](ui::ViewController *opened) {
             if (auto *post = pageCallsAs<VZFeedDetailVC>(opened)) {
                 EXPECT_EQ(post->feedID(), "t-1");
             }
         }},
        {"news", older("{dataType: 'news', dataId: '1002'}"), PageCallsWhere::Pushed,
         [](ui::ViewController *opened) {
             if (auto *news = pageCallsAs<FeedInfomationVC>(opened)) {
                 EXPECT_EQ(news->feedId(), "1002");
             }
         }},
        {"album", older("{dataType: 'album', dataId: 'ignored'}"), PageCallsWhere::Pushed,
         [](ui::ViewController *opened) {
             if (auto *album = pageCallsAs<VZSubjectsDetailVC>(opened)) {
                 EXPECT_TRUE(album->subjectID().isEmpty());
                 EXPECT_TRUE(album->subjectTitle().isEmpty());
                 EXPECT_EQ(album->tempData(), nullptr);
             }
         }},
        {"user", older("{dataType: 'user', dataId: '5151'}"), PageCallsWhere::Pushed,
         [](ui::ViewController *opened) {
             if (auto *profile = pageCallsAs<UserDetailInfoVC>(opened)) {
                 ASSERT_NE(profile->user(), nullptr);
                 EXPECT_EQ(profile->user()->user_id, "5151");
             }
         }},
        {"dynamicTopic", older("{dataType: 'dynamicTopic', dataId: 'd-7'}"), PageCallsWhere::Pushed,
         [](ui::ViewController *opened) {
             if (auto *topic = pageCallsAs<NewFeedDetailVC>(opened)) {
                 ASSERT_NE(topic->topic(), nullptr);
                 EXPECT_EQ(topic->topic()->id, "d-7");
             }
         }},
    };

    for (const OlderCase &c : cases) {
        SCOPED_TRACE(c.name);
        // The player is set for its own case and taken away afterwards. Left in place, it would
        // still be there for the video_download row that follows.
        if (c.withPlayer)
            screen->setPlayerController(std::make_shared<PlayerController>(std::make_shared<KXVideoDatas>()));
        const int videoBefore = videoRequests();
        // The page gets no answer to an older call, so there is no answer count to wait for; the
        // bridge call sent after it marks the point where it has been decided.
        callAndSettle(screen, c.script);
        expectOpened(screen, c.where, c.check, videoBefore);
        ui::test::runUntil([&] { return screen->getVideoHandle() == -1; }, kPageCallsScriptMs);
        if (c.withPlayer)
            screen->setPlayerController(nullptr);
        ui::Toast::dismiss();
        backTo(screen);
    }

    // "outer" and "app" go outside the application, the address as given.
    callAndSettle(screen, older("{dataType: 'outer', url: 'https://example.test/outer?x=1'}"));
    callAndSettle(screen, older("{dataType: 'app', url: 'https://example.test/app'}"));
    // The list has not been emptied since the test began, so this exact match also shows that none
    // of the cases above sent an address outside. The query has to arrive unchanged.
    EXPECT_EQ(openedOutside,
              (QList<QUrl>{QUrl("https://example.test/outer?x=1"), QUrl("https://example.test/app")}));

    // "copy": the pasteboard and the success toast.
    ui::Pasteboard::general().setString("before");
    // The pasteboard was given another text first, so a match can come only from this call.
    callAndSettle(screen, older("{dataType: 'copy', content: '霜语者出装'}"));
    EXPECT_EQ(ui::Pasteboard::general().string(), "霜语者出装");
    EXPECT_EQ(ui::Toast::kind(), ui::Toast::Kind::Success);
    EXPECT_EQ(ui::Toast::status(), "复制成功");
    EXPECT_EQ(navigation->topViewController(), screen);
}

TEST_F(FeedInfomationPageCallsTest, UnusableOlderCallsAreRefusedWithoutEffect)
{
    FeedInfomationVC *screen = openArticle();
    ASSERT_NE(screen->webView(), nullptr);
    ui::Pasteboard::general().setString("kept");
    // Each address breaks one step of reading a call: finding the argument, parsing it, or taking
    // an object from ParamList. The one without ParamList names "copy" at the top level, where it
    // must not be picked up. The last is well formed and is refused only because no custom jump
    // hook is set.
    const QList<std::pair<const char *, QString>> calls = {
        {"no parenthesis", "http://mirevato/forClient.getData"},
        {"not JSON", "http://mirevato/forClient.getData(%7BdataType%3A)"},
        {"ParamList an array", "http://mirevato/forClient.getData(%7B%22ParamList%22%3A%5B%22copy%22%5D%7D)"},
        {"ParamList a text", "http://mirevato/forClient.getData(%7B%22ParamList%22%3A%22copy%22%7D)"},
        {"no ParamList", "http://mirevato/forClient.getData(%7B%22dataType%22%3A%22copy%22%7D)"},
        {"unknown dataType, no hook",
         "http://mirevato/forClient.getData(%7B%22ParamList%22%3A%7B%22dataType%22%3A%22weather%22%7D%7D)"},
    };
    for (const auto &[name, address] : calls) {
        SCOPED_TRACE(name);
        // As the engine asks the article view, and from the page itself.
        EXPECT_FALSE(screen->webViewShouldStartLoadWithRequestNavigationType(
            web(screen), ui::WebRequest{QUrl::fromEncoded(address.toUtf8()), true},
            ui::WebNavigationType::LinkClicked));
        callAndSettle(screen, "newsCalls.go('" + address + "')");
        EXPECT_EQ(navigation->topViewController(), screen);
        EXPECT_EQ(presented(screen), nullptr);
        EXPECT_EQ(web(screen)->url(), QUrl("about:blank")) << web(screen)->url().toString().toStdString();
        EXPECT_EQ(evaluate(screen, "document.getElementById('marker').textContent").toString(), "news-calls");
    }
    // Three of the addresses mention "copy" in an unusable place; acting on any of them would have
    // replaced this text.
    EXPECT_EQ(ui::Pasteboard::general().string(), "kept");
    EXPECT_TRUE(openedOutside.isEmpty());
}

TEST_F(FeedInfomationPageCallsTest, AnUnknownDataTypeGoesToTheCustomJumpHookWhenSet)
{
    FeedInfomationVC *screen = openArticle();
    ASSERT_NE(screen->webView(), nullptr);
    QList<QVariantMap> seen;
    FeedInfomationWebView *seenView = nullptr;
    bool answer = false;
    // The hook captures `answer` by reference, so the one hook refuses at first and allows once
    // the variable is changed further down.
    screen->setCustomJump([&](const QVariantMap &call, FeedInfomationWebView *articleView) {
        seen << call;
        seenView = articleView;
        return answer;
    });

    callAndSettle(screen, "newsCalls.older({ParamList: {dataType: 'weather', city: '杭州'}, extra: 3})");
    ASSERT_EQ(seen.size(), 1);
    EXPECT_EQ(seen.at(0).value("extra").toInt(), 3) << "the whole call object";
    EXPECT_EQ(seen.at(0).value("ParamList").toMap().value("city").toString(), "杭州");
    EXPECT_EQ(seenView, screen->webView());

    // Its answer is the load decision.
    const ui::WebRequest unknown{
        QUrl::fromEncoded("http://mirevato/forClient.getData(%7B%22ParamList%22%3A%7B%22dataType%22%3A%22x%22%7D%7D)"),
        true};
    // The decision is asked for directly because the page cannot report it. The hook's false must
    // come back as false and, after the change, its true as true, with nothing added by the
    // screen.
    EXPECT_FALSE(screen->jsWithWeb(web(screen), unknown, ui::WebNavigationType::LinkClicked));
    answer = true;
    EXPECT_TRUE(screen->jsWithWeb(web(screen), unknown, ui::WebNavigationType::LinkClicked));

    // Kinds the screen knows never reach it.
    seen.clear();
    // A known kind is handled before the hook is considered, so the emptied list has to stay
    // empty.
    callAndSettle(screen, "newsCalls.older({ParamList: {dataType: 'copy', content: 'c'}})");
    EXPECT_TRUE(seen.isEmpty());
}

TEST_F(FeedInfomationPageCallsTest, WebLinksOpenTheBrowserAndOtherAddressesLoadInPlace)
{
    FeedInfomationVC *screen = openArticle();
    ASSERT_NE(screen->webView(), nullptr);
    // The article's own HTML string loaded: its address has no web scheme.
    EXPECT_EQ(evaluate(screen, "document.getElementById('marker').textContent").toString(), "news-calls");
    EXPECT_TRUE(screen->webViewShouldStartLoadWithRequestNavigationType(
        web(screen), ui::WebRequest{QUrl("about:blank"), true}, ui::WebNavigationType::Other));

    for (const char *link : {"https-link", "http-link"}) {
        SCOPED_TRACE(link);
        // The href property gives the link's resolved address, so the browser is compared with
        // what the page really links to and the addresses are not repeated here.
        const QString href = evaluate(screen, QString("document.getElementById('%1').href").arg(link)).toString();
        evaluate(screen, QString("document.getElementById('%1').click()").arg(link));
        ASSERT_TRUE(ui::test::runUntil([&] { return navigation->topViewController() != screen; }));
        auto *browser = dynamic_cast<WebVC *>(navigation->topViewController());
        ASSERT_NE(browser, nullptr);
        EXPECT_EQ(browser->url(), QUrl(href));
        EXPECT_EQ(browser->shareType(), 2);
        EXPECT_TRUE(browser->isShowTool());
        backTo(screen);
        // The news page is where it was.
        EXPECT_EQ(web(screen)->url(), QUrl("about:blank")) << web(screen)->url().toString().toStdString();
        EXPECT_EQ(evaluate(screen, "document.getElementById('marker').textContent").toString(), "news-calls");
    }

    // An anchor of the page and another scheme stay in the article view.
    evaluate(screen, "document.getElementById('anchor').click()");
    // Following an anchor produces nothing to wait for, so the test allows a fixed time in which a
    // browser could wrongly be pushed.
    ui::test::runFor(200);
    EXPECT_EQ(navigation->topViewController(), screen);
    // Only the decision is asked for; the address itself is not loaded. True leaves the load to
    // the article view, and the empty list below shows that the address was not handed to the
    // system either.
    EXPECT_TRUE(screen->webViewShouldStartLoadWithRequestNavigationType(
        web(screen), ui::WebRequest{QUrl("kxapp://open?id=1"), true}, ui::WebNavigationType::LinkClicked));
    EXPECT_EQ(navigation->topViewController(), screen);
    EXPECT_TRUE(openedOutside.isEmpty());
}

TEST_F(FeedInfomationPageCallsTest, ShowImageOpensTheViewerOnThePictureAmongAllTheDetailsPictures)
{
    FeedInfomationVC *screen = openArticle();
    ASSERT_NE(screen->webView(), nullptr);

    // An address that is not among the detail's pictures opens nothing.
    bridgeAndWait(screen, "newsCalls.bridge('nativeOnItemClick', {dataType: 'showImage', url: newsCalls.pictureAt(1) + '?other'})");
    // The bridge has already answered, and the pause leaves time for a late viewer. The address
    // asked for is the second picture's with a query added, so the whole address has to match, not
    // just its path.
    ui::test::runFor(100);
    EXPECT_EQ(shownViewer(), nullptr);

    // The second picture, tapped on the page.
    evaluate(screen, "document.getElementById('bridge-picture').click()");
    ASSERT_TRUE(ui::test::runUntil([&] { return shownViewer() != nullptr; }));
    ZKFacebookImageViewer *viewer = shownViewer();
    // Indexes count from 0, so the second picture is 1. The viewer gets only this position and
    // takes the screen as its data source; the number of pictures, their addresses and the
    // placeholders are then asked of the screen, as the checks below do.
    EXPECT_EQ(viewer->initialIndex(), 1);
    EXPECT_EQ(viewer->imageDatasource(), screen);
    EXPECT_EQ(viewer->imageURL(), QUrl(pictures.at(1)));
    EXPECT_EQ(screen->imagesArray().texts(), pictures);
    ASSERT_EQ(screen->numberImagesForImageViewer(*viewer), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(screen->imageURLAtIndex(i, *viewer), QUrl(pictures.at(i))) << i;

    // The placeholder: the cached picture, else the bundle's "default.jpg".
    QImage red(4, 4, QImage::Format_ARGB32);
    red.fill(Qt::red);
    const img::WebImage cached{ui::Image(red)};
    // The picture is stored under the key the loader derives from the address, since under another
    // one the lookup would miss. Index 2 then yields the red picture, while index 0 has nothing
    // cached and falls back to the bundle's.
    img::ImageLoader::shared()->cache().storeInMemory(img::ImageLoader::cacheKey(QUrl(pictures.at(2))), cached);
    EXPECT_EQ(screen->imageDefaultAtIndex(2, *viewer).qimage().pixelColor(0, 0), QColor(Qt::red));
    const ui::Image standIn = screen->imageDefaultAtIndex(0, *viewer);
    // Checked first because two null images could compare as equal, and the next line would then
    // pass without any bundle picture.
    ASSERT_FALSE(standIn.isNull());
    EXPECT_TRUE(standIn == ui::imageNamed("default.jpg"));
}

TEST_F(FeedInfomationPageCallsTest, OlderImageCallsOpenTheViewerToo)
{
    FeedInfomationVC *screen = openArticle();
    ASSERT_NE(screen->webView(), nullptr);
    // The third picture is used, so the expected index 2 can be neither a default of 0 nor the
    // index 1 of the bridge test. The viewer still receives all three pictures, not just the one
    // named in the call.
    callAndSettle(screen, "newsCalls.older({ParamList: {dataType: 'image', url: newsCalls.pictureAt(2)}})");
    ASSERT_TRUE(ui::test::runUntil([&] { return shownViewer() != nullptr; }));
    EXPECT_EQ(shownViewer()->initialIndex(), 2);
    EXPECT_EQ(screen->numberImagesForImageViewer(*shownViewer()), 3);
}
