// The news detail screen's page actions without the article view: the menu,
// the favourite, the bar's like and dislike, writing and sending a comment,
// the comment list, replies to hot comments, their sheet and the
// recommendations, against the development server's kept favourites and likes
// and the real response cache.
#include "FeedInfomationVCFixture.h"
#include "../account/AccountScreenChecks.h"

#include "news/model/NewsDetailData.h"
#include "news/model/NewsHotCommentModelData.h"
#include "news/model/NewsHotCommentModelDataParent.h"

#include "account/ShareSheet.h"
#include "comment/CommentKeyBoard.h"
#include "comment/CommentViewModel.h"
#include "comment/FeedTopicCommendCell.h"
#include "comment/KXCommentOperationView.h"
#include "comment/KXCommentsListVC.h"
#include "comment/YJCommentView.h"
#include "core/KXThemeManager.h"
#include "post/PostScreens.h"
#include "post/VZFeedDetailVC.h"
#include "widgets/KXPopupMenu.h"
#include "widgets/KXPopupMenuItem.h"

#include "foundation/UserDefaults.h"
#include "ui/Animation.h"
#include "ui/table/IndexPath.h"
#include "ui/table/TableView.h"
#include "ui/testing/TouchInput.h"
#include "ui/testing/ViewFinder.h"

#include <QColor>
#include <QImage>
#include <QList>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace {

// Every cache check stores an entry for this second item next to the open one, so a deletion that
// reaches too far shows. It is also the item that a recommendation opens.
const QString kActionsTestOtherNews = QStringLiteral("1003");
// Like and dislike share this request and differ only in its action parameter: "0" for a like, "1"
// for a dislike.
const QString kActionsTestLikeAction = QStringLiteral("useraction.add");
const QString kActionsTestDetail = QStringLiteral("news.getbyid");

// Drives the page through its more button, its bar's button numbers and its delegate methods, then
// compares three places: what the server received, what the detail object holds and what the bar
// shows. Requests run asynchronously and their handles read -1 when idle, so the tests wait for
// that before they check a result. Several tests reset the server's record after opening the page,
// which keeps the opening requests out of their counts.
class FeedInfomationVCActionsTest : public FeedInfomationVCFixture {
protected:
    // The button is disabled while a menu is up, so an earlier menu has to be closed before this
    // is called again. The result is whatever menu the page holds after the tap, and callers check
    // it for null.
    KXPopupMenu *openMenu(FeedInfomationVC *screen)
    {
        ui::test::tap(screen->moreButton());
        ui::test::runFor(0);
        return screen->menu();
    }
    static QStringList titlesOf(const KXPopupMenu *menu)
    {
        QStringList titles;
        for (const auto &item : menu->dataArray())
            titles << item->title;
        return titles;
    }
    // Tags name the action whatever the row or title: without sharing, the refresh item moves up
    // to row 2 but keeps tag 3.
    static std::vector<qint64> tagsOf(const KXPopupMenu *menu)
    {
        std::vector<qint64> tags;
        for (const auto &item : menu->dataArray())
            tags.push_back(item->tag);
        return tags;
    }
    // Picks the row with the title, as a tap on it does.
    static void choose(KXPopupMenu *menu, const QString &title)
    {
        const QStringList titles = titlesOf(menu);
        const int row = int(titles.indexOf(title));
        // indexOf gives -1 for a title the menu lacks, and the assertion stops before that becomes
        // a row. It returns from this helper only; the calling test is marked failed but runs on.
        ASSERT_GE(row, 0) << title.toStdString();
        menu->didSelectRow(*menu->tableView(), ui::IndexPath::forRow(row, 0));
        ui::test::runFor(0);
    }
    void chooseFromMenu(FeedInfomationVC *screen, const QString &title)
    {
        KXPopupMenu *menu = openMenu(screen);
        ASSERT_NE(menu, nullptr);
        choose(menu, title);
    }
    // Gives false when the time runs out, so callers wrap it in an assertion. A handle is also -1
    // before its request starts, so a condition that must see a request finish has to check that
    // it was sent too.
    static bool waitIdle(const std::function<bool()> &idle) { return ui::test::runUntil(idle, kFeedInfoWaitMs); }
};

// ---- the menu ------------------------------------------------------------------------------

TEST_F(FeedInfomationVCActionsTest, TheMenuOffersItsItemsByTheFlagTheSwitchesTheOpenerAndTheTheme)
{
    struct Case {
        const char *desc;
        QString isFav;
        bool share;
        bool themeSwitch;
        int theme;
        QStringList titles;
        std::vector<qint64> tags;
    };
    // Titles and tags run in parallel. Both theme titles carry tag 2, and the title names the
    // theme that a tap would switch to: the night theme offers "日间模式".
    const Case cases[] = {
        {"every item", "0", true, true, KXThemeTypeDay, {"收藏", "分享", "夜间模式", "刷新"}, {0, 1, 2, 3}},
        {"a favourite without sharing", "1", false, true, KXThemeTypeDay, {"已收藏", "夜间模式", "刷新"}, {0, 2, 3}},
        {"opened from a push", "0", false, false, KXThemeTypeDay, {"收藏", "刷新"}, {0, 3}},
        {"in the night theme", "0", false, true, KXThemeTypeNight, {"收藏", "日间模式", "刷新"}, {0, 2, 3}},
    };
    // One page serves all rows, so each row sets the flag, the limits, the switch and the theme
    // anew before opening the menu, which is expected to reflect the state at that moment.
    FeedInfomationVC *screen = openLoaded(kPlainNews);
    int opened = 0;
    for (const Case &c : cases) {
        screen->newsDetailData()->is_fav = c.isFav;
        // An empty map takes the sharing limit away again, so a row without sharing does not
        // inherit the "1" of the row before.
        setRemoteLimits(c.share ? QVariantMap{{"f_verify_thirdShare", "1"}} : QVariantMap{});
        screen->setShowThemeSwitch(c.themeSwitch);
        manager->switchToTheme(c.theme);
        KXPopupMenu *menu = openMenu(screen);
        ++opened;
        ASSERT_NE(menu, nullptr) << c.desc;
        EXPECT_EQ(titlesOf(menu), c.titles) << c.desc;
        EXPECT_EQ(tagsOf(menu), c.tags) << c.desc;
        for (const auto &item : menu->dataArray()) {
            EXPECT_FALSE(item->normalImage.isNull()) << c.desc << " " << item->title.toStdString();
            EXPECT_FALSE(item->highlightedImage.isNull()) << c.desc << " " << item->title.toStdString();
        }
        // The favourite item comes first in every row. The expected colours are looked up after
        // the theme switch, so they belong to the theme under test.
        const auto &first = menu->dataArray().first();
        const QColor title = KXAppEngine::colorForColorKey("T10");
        const QColor touched = KXAppEngine::colorForColorKey("T7");
        // With two equal colours the swap below could not be seen, and both checks would pass
        // whichever way round the item was coloured.
        ASSERT_NE(title, touched);
        // A favourite shows in the touched colour, the other way round.
        EXPECT_EQ(first->normalColor, c.isFav == "1" ? touched : title) << c.desc;
        EXPECT_EQ(first->highlightedColor, c.isFav == "1" ? title : touched) << c.desc;
        // The disabled button keeps a second menu from opening over this one; cancelling has to
        // enable it again, or the next row could not open its menu.
        EXPECT_FALSE(screen->moreButton()->isUserInteractionEnabled()) << c.desc;
        EXPECT_EQ(menu->superview(), window) << c.desc;

        // A touch outside the list cancels: the menu goes, the button works again.
        ui::test::tap(menu, ui::Point(10, window->bounds().height() - 10));
        ui::test::runFor(0);
        EXPECT_EQ(screen->menu(), nullptr) << c.desc;
        EXPECT_TRUE(screen->moreButton()->isUserInteractionEnabled()) << c.desc;
    }
    // The last row leaves the night theme on. The event count below then adds up over the whole
    // loop: four openings, four events, and none for a cancel.
    manager->switchToTheme(KXThemeTypeDay);
    EXPECT_EQ(recorded("event").count("topic_more"), opened);
}

TEST_F(FeedInfomationVCActionsTest, TheMenuShowsInDayAndNight)
{
    setRemoteLimits({{"f_verify_thirdShare", "1"}});
    FeedInfomationVC *screen = openLoaded(kPlainNews);
    QColor boxColor[2];
    for (int night = 0; night < 2; ++night) {
        manager->switchToTheme(night ? KXThemeTypeNight : KXThemeTypeDay);
        KXPopupMenu *menu = openMenu(screen);
        ASSERT_NE(menu, nullptr);
        ui::test::runFor(50);
        const QImage shot =
            AccountScreenChecks::saveShot(&host, sandbox.root(), night ? "news-menu-night" : "news-menu-day");
        ASSERT_FALSE(shot.isNull());
        // Converting to a null view gives window coordinates, which are used directly as pixel
        // positions in the shot.
        const ui::Rect box = menu->bgView()->convertRectToView(menu->bgView()->bounds(), nullptr);
        // Between the icons' column and the box's left edge.
        boxColor[night] = shot.pixelColor(int(box.origin.x + 6), int(box.origin.y + box.size.height / 2));
        ui::test::tap(menu, ui::Point(10, window->bounds().height() - 10));
        ui::test::runFor(0);
    }
    manager->switchToTheme(KXThemeTypeDay);
    EXPECT_NE(boxColor[0], boxColor[1]) << "the box follows the theme";
}

TEST_F(FeedInfomationVCActionsTest, ChoicesRefreshOnceSwitchTheThemeAndShareThePage)
{
    setRemoteLimits({{"f_verify_thirdShare", "1"}});
    FeedInfomationVC *screen = openLoaded(kPlainNews);
    // Clears the requests made while the page opened, so that the count of detail requests below
    // starts at zero.
    server().reset();
    // The detail would come from the response cache, without a request.
    KXURLCache::clearCacheWithParam({{"api", kActionsTestDetail}});
    // The delay keeps the first refresh running while the second is chosen. With a quick answer
    // the first could already be over, and a second request would then be right.
    server().setDelay(kActionsTestDetail, 400);
    chooseFromMenu(screen, "刷新");
    // Choosing an item closes the menu just as a cancel does, and the next choice needs the button
    // working again.
    EXPECT_TRUE(screen->moreButton()->isUserInteractionEnabled());
    chooseFromMenu(screen, "刷新");
    ASSERT_TRUE(waitSettled(screen));
    EXPECT_EQ(server().requestsFor(kActionsTestDetail).size(), 1) << "the second waits for nothing";

    chooseFromMenu(screen, "夜间模式");
    EXPECT_EQ(manager->themeType(), KXThemeTypeNight);
    // This title is only offered once the night theme is on, so finding it also confirms the
    // choice before it. The day theme is back afterwards.
    chooseFromMenu(screen, "日间模式");
    EXPECT_EQ(manager->themeType(), KXThemeTypeDay);

    // The setting is global, so it is switched on only for the sheet's appearance and the tap, and
    // off again before the wait for the request.
    ui::Animation::setCompleteImmediately(true);
    chooseFromMenu(screen, "分享");
    ShareSheet *sheet = nullptr;
    // The sheet is looked up by type in the window, and its channel buttons may come later than
    // the sheet itself, so the wait asks for both before the first button is tapped.
    ui::test::runUntil([&] {
        sheet = ui::test::findViewOfType<ShareSheet>(window);
        return sheet && !sheet->channelButtons().isEmpty();
    });
    ASSERT_NE(sheet, nullptr);
    EXPECT_TRUE(sheet->isOnlyShow()) << "the page gives its own share data";
    ui::test::tap(sheet->channelButtons().first());
    ui::Animation::setCompleteImmediately(false);
    ASSERT_TRUE(ui::test::runUntil([] { return !server().requestsFor("taskcenter.itemshare").isEmpty(); },
                                   kFeedInfoWaitMs));
    EXPECT_EQ(paramsOf(server().requestsFor("taskcenter.itemshare").first()).value("type").toString(), "info");
    EXPECT_EQ(recorded("event").count("topic_share"), 1);
}

TEST_F(FeedInfomationVCActionsTest, RefreshAsksForTheItemAgainAfterAFailedOrEmptyArticle)
{
    struct Case {
        const char *desc;
        int status;
        QByteArray body;
        QByteArray contentType;
    };
    // A successful reply with the right id but an empty article: neither the HTTP status nor the
    // code tells of a failure, only the missing content does.
    const QByteArray emptyItem = QJsonDocument(QJsonObject{{"code", 200}, {"message", ""},
                                                           {"data", QJsonObject{{"id", kPlainNews}, {"content", ""}}}})
                                     .toJson(QJsonDocument::Compact);
    // The failures sit at different depths: the HTTP status, the business reply inside an HTTP
    // 200, an item with nothing to show, and a success without any item.
    const std::vector<Case> cases{
        {"a server error page", 500, "<html><body>Internal Server Error</body></html>", "text/html"},
        {"a business error", 200, businessFailure("资讯暂时无法查看"), "application/json; charset=utf-8"},
        {"an item without its article", 200, emptyItem, "application/json; charset=utf-8"},
        {"a reply with no item", 200, R"({"code":200,"message":"","data":null})", "application/json; charset=utf-8"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.desc);
        server().reset();
        // A detail kept by an earlier row or test would be answered from the cache, and the
        // prepared reply would never be asked for.
        KXURLCache::clearCacheWithParam({{"api", kActionsTestDetail}});
        server().setReply(kActionsTestDetail, c.status, c.body, c.contentType);
        FeedInfomationVC *screen = push(kPlainNews);
        ASSERT_TRUE(waitSettled(screen));
        // Exactly one request shows that the page does not try again by itself, so the request
        // seen later comes from the menu's refresh.
        ASSERT_EQ(server().requestsFor(kActionsTestDetail).size(), 1);

        server().reset(); // the server now answers the item as it is
        chooseFromMenu(screen, "刷新");
        // The page is already settled when the refresh is chosen, so that condition alone could
        // hold at once. The request list was emptied by the reset, so a new entry proves that the
        // refresh went out.
        ASSERT_TRUE(waitIdle([&] { return !server().requestsFor(kActionsTestDetail).isEmpty() && settled(screen); }));
        ASSERT_TRUE(screen->newsDetailData());
        EXPECT_FALSE(screen->newsDetailData()->content.isEmpty()) << "the refreshed item has its article";
        EXPECT_EQ(kxblank::blankView(screen->view()), nullptr);
        // Each row needs a page that meets the failure on its first load, so this one is removed
        // before the next is pushed.
        navigation->popViewControllerAnimated(false);
        ui::test::runFor(0);
    }
}

// ---- favourite ------------------------------------------------------------------------------

TEST_F(FeedInfomationVCActionsTest, AFavouriteAsksForALoginSendsAfterItAndDropsOnlyThatDetail)
{
    FeedInfomationVC *screen = openLoaded(kPlainNews);
    const net::URLRequest thisDetail = cachedRequest(kActionsTestDetail, {{"id", kPlainNews}});
    const net::URLRequest otherDetail = cachedRequest(kActionsTestDetail, {{"id", kActionsTestOtherNews}});
    storeCached(thisDetail);
    storeCached(otherDetail);

    // Nobody is logged in yet, so the choice leads to the login page instead of a request. The
    // test then calls that page's result callback by hand, first with false and later with true.
    chooseFromMenu(screen, "收藏");
    ASSERT_TRUE(waitForLogin());
    // A cancelled login sends nothing.
    shownLogin()->result()(false);
    ui::test::runFor(50);
    EXPECT_TRUE(server().requestsFor("userfav.add").isEmpty());

    screen->favRequest();
    // The user has to be logged in before the callback reports success, because the callback is
    // what carries on with the favourite.
    logIn();
    shownLogin()->result()(true);
    // The handle is -1 both before the request and after its answer, so the sent request is
    // checked along with it.
    ASSERT_TRUE(waitIdle([&] { return !server().requestsFor("userfav.add").isEmpty() && screen->favHandl() == -1; }));
    const QJsonObject added = paramsOf(server().requestsFor("userfav.add").first());
    EXPECT_EQ(added.value("target_type").toString(), "0");
    EXPECT_EQ(added.value("target_id").toString(), kPlainNews);
    EXPECT_TRUE(toastIs(ui::Toast::Kind::Success, "已收藏到个人中心"));
    EXPECT_EQ(screen->newsDetailData()->is_fav, "1");
    // The stored detail dates from before the favourite; if it stayed, the next load could bring
    // the old flag back. The other item's entry is not affected and has to survive.
    EXPECT_FALSE(isCached(thisDetail));
    EXPECT_TRUE(isCached(otherDetail));
    EXPECT_EQ(recorded("event").count("topic_collect"), 1);
    // The login page is still presented. It has to be gone before the menu button underneath can
    // be tapped again.
    navigation->dismissViewControllerAnimated(false);
    ASSERT_TRUE(ui::test::runUntil([this] { return !navigation->presentedViewController(); }));

    // The server keeps it: a fresh detail says so.
    screen->obtainTopicDetailInfoFromWeb();
    ASSERT_TRUE(waitSettled(screen));
    EXPECT_EQ(screen->newsDetailData()->is_fav, "1");
    KXPopupMenu *menu = openMenu(screen);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(titlesOf(menu).first(), "已收藏");
    choose(menu, "已收藏");
    ASSERT_TRUE(waitIdle([&] { return !server().requestsFor("userfav.delete").isEmpty() && screen->favHandl() == -1; }));
    EXPECT_TRUE(toastIs(ui::Toast::Kind::Success, "取消收藏成功"));
    EXPECT_EQ(screen->newsDetailData()->is_fav, "0");
}

TEST_F(FeedInfomationVCActionsTest, AFailedFavouriteKeepsTheFlagAndTheNextTapSendsAgain)
{
    logIn();
    FeedInfomationVC *screen = openLoaded(kPlainNews);
    server().setReply("userfav.add", 200, businessFailure("收藏失败"));
    // The second round shows that a failure frees the handle: a handle left busy would hold back
    // the next tap. Requests add up, so their number equals the attempt, 1 and then 2.
    for (int attempt = 1; attempt <= 2; ++attempt) {
        screen->favRequest();
        ASSERT_TRUE(waitForToast(ui::Toast::Kind::Error, "收藏失败"));
        EXPECT_EQ(screen->favHandl(), -1);
        EXPECT_EQ(screen->newsDetailData()->is_fav, "0");
        EXPECT_EQ(server().requestsFor("userfav.add").size(), attempt);
        // Without this, the second round's wait could be satisfied by the toast left over from the
        // first.
        ui::Toast::dismiss();
    }
}

// ---- like and dislike -----------------------------------------------------------------------

TEST_F(FeedInfomationVCActionsTest, LikeAndDislikeGoOutOnlyOnAZeroFlagWithoutALoginAndDropTheirCaches)
{
    struct Case {
        const char *desc;
        bool like;
        QString flag;
        bool sent;
    };
    // Only "0" lets a request go out. An empty flag, meaning the state is not known, is held back
    // just like "1".
    const Case cases[] = {
        {"like", true, "0", true},
        {"like, already liked", true, "1", false},
        {"like, no flag", true, "", false},
        {"dislike", false, "0", true},
        {"dislike, already disliked", false, "1", false},
        {"dislike, no flag", false, "", false},
    };
    FeedInfomationVC *screen = openLoaded(kPlainNews);
    const net::URLRequest thisDetail = cachedRequest(kActionsTestDetail, {{"id", kPlainNews}});
    const net::URLRequest otherDetail = cachedRequest(kActionsTestDetail, {{"id", kActionsTestOtherNews}});
    const net::URLRequest thisDynamic = cachedRequest("topic.getdynamic", {{"topicId", kPlainNews}});
    const net::URLRequest otherDynamic = cachedRequest("topic.getdynamic", {{"topicId", kActionsTestOtherNews}});
    for (const Case &c : cases) {
        server().reset();
        for (const net::URLRequest &request : {thisDetail, otherDetail, thisDynamic, otherDynamic})
            storeCached(request);
        NewsDetailData &detail = *screen->newsDetailData();
        // The opposite flag is fixed at "0", so only the flag under test can decide whether the
        // request goes out.
        detail.is_up = c.like ? c.flag : QStringLiteral("0");
        detail.is_down = c.like ? QStringLiteral("0") : c.flag;
        detail.good_count = "128";
        detail.down_count = "6";
        // This has to come before the two bar values below, because rebuilding from the detail
        // would put its dislike count of 6 back over the "40".
        screen->reloadCommentData();
        // The bar shows a count of its own, so a rebuild from the detail shows.
        screen->commentViewdata()->unLikeCnt = "40";
        // The detail never holds "-", so a bar that shows the detail's like count after the click
        // must have been rebuilt.
        screen->yjCommentView()->setLikeCnt("-");

        // The bar reports its buttons by number: 0 writes a comment, 1 likes, 2 dislikes and 3
        // opens the comment list.
        screen->onBtnClicked(c.like ? 1 : 2);
        EXPECT_EQ(screen->yjCommentView()->likeCnt(), detail.good_count) << c.desc << ": the bar is rebuilt";
        // In the rows that send nothing the handle is -1 from the start and the wait ends at once.
        ASSERT_TRUE(waitIdle([&] { return screen->goodDownHandl() == -1; })) << c.desc;
        ui::test::runFor(0);
        EXPECT_EQ(shownLogin(), nullptr) << c.desc;
        const QList<QJsonObject> sent = server().requestsFor(kActionsTestLikeAction);
        if (!c.sent) {
            EXPECT_TRUE(sent.isEmpty()) << c.desc;
            EXPECT_EQ(c.like ? detail.is_up : detail.is_down, c.flag) << c.desc;
            EXPECT_TRUE(isCached(thisDetail)) << c.desc;
            continue;
        }
        ASSERT_EQ(sent.size(), 1) << c.desc;
        EXPECT_EQ(paramsOf(sent.first()).value("target_type").toString(), "0") << c.desc;
        EXPECT_EQ(paramsOf(sent.first()).value("target_id").toString(), kPlainNews) << c.desc;
        EXPECT_EQ(paramsOf(sent.first()).value("action").toString(), c.like ? "0" : "1") << c.desc;
        if (c.like) {
            EXPECT_EQ(detail.is_up, "1") << c.desc;
            EXPECT_EQ(detail.good_count, "129") << c.desc;
            EXPECT_EQ(screen->yjCommentView()->btnState(), 1) << c.desc;
        } else {
            EXPECT_EQ(detail.is_down, "1") << c.desc;
            // The new count starts from the bar's value, not from the detail's: 40 + 1 = 41, where
            // the detail's own 6 would have given 7. The like above goes from 128 to 129.
            EXPECT_EQ(detail.down_count, "41") << c.desc << ": the bar's count, one up";
            EXPECT_EQ(screen->yjCommentView()->btnState(), 2) << c.desc;
        }
        // Every cached detail goes; the dislike also drops this item's counters.
        EXPECT_FALSE(isCached(thisDetail)) << c.desc;
        EXPECT_FALSE(isCached(otherDetail)) << c.desc;
        // A like leaves this item's counters in the cache and a dislike removes them, so the
        // expected value is the like flag itself.
        EXPECT_EQ(isCached(thisDynamic), c.like) << c.desc;
        EXPECT_TRUE(isCached(otherDynamic)) << c.desc;
    }
}

TEST_F(FeedInfomationVCActionsTest, LikeAndDislikeShareOneHandleAndTheServerKeepsTheDislike)
{
    FeedInfomationVC *screen = openLoaded(kPlainNews);
    server().reset();
    // Keeps the dislike running while the like is tapped. Both use one handle, so the like is
    // dropped, not queued, and the item's like flag stays "0".
    server().setDelay(kActionsTestLikeAction, 400);
    screen->onBtnClicked(2);
    screen->onBtnClicked(1);
    ASSERT_TRUE(waitIdle([&] { return screen->goodDownHandl() == -1; }));
    const QList<QJsonObject> sent = server().requestsFor(kActionsTestLikeAction);
    ASSERT_EQ(sent.size(), 1) << "the like waited for nothing";
    EXPECT_EQ(paramsOf(sent.first()).value("action").toString(), "1");
    EXPECT_EQ(screen->newsDetailData()->is_up, "0");

    // The counters as the server now has them.
    screen->newsDetailData()->is_down = "0";
    // The dislike has already changed the local values. Setting them back means that the "1" and
    // "7" below can only come from the counters request.
    screen->newsDetailData()->down_count = "0";
    screen->obtainDynamicReuqest();
    ASSERT_TRUE(waitSettled(screen));
    EXPECT_EQ(screen->newsDetailData()->is_down, "1");
    EXPECT_EQ(screen->newsDetailData()->down_count, "7");
    EXPECT_EQ(screen->yjCommentView()->btnState(), 2);
}

// ---- writing and sending ------------------------------------------------------------------

TEST_F(FeedInfomationVCActionsTest, TheWriteButtonOpensACommentOnTheItem)
{
    logIn();
    FeedInfomationVC *screen = openLoaded(kPlainNews);
    CommentKeyBoard *keyboard = screen->keyboard();
    // A reply opened earlier leaves its target behind.
    screen->commentViewdata()->parentID = QStringLiteral("900001");
    ui::test::tap(screen->yjCommentView()->writeCommentBtn());
    ui::test::runFor(0);
    EXPECT_TRUE(keyboard->isShow());
    EXPECT_EQ(keyboard->placeHolder(), "说点什么吧...");
    EXPECT_EQ(screen->currentPlaceholder(), "说点什么吧...");
    EXPECT_EQ(keyboard->maxLength(), 300);
    EXPECT_TRUE(keyboard->needPic());
    const CommentViewModel &bar = *screen->commentViewdata();
    EXPECT_EQ(bar.topicID, std::optional<QString>(kPlainNews));
    // The optional has to hold an empty string: the comment is on the item itself. Both the old
    // parent "900001" and an optional without a value would fail here.
    EXPECT_EQ(bar.parentID, std::optional<QString>(QString("")));
}

TEST_F(FeedInfomationVCActionsTest, ASentCommentToastsReloadsTheHotCommentsAndCountsOneMore)
{
    logIn();
    FeedInfomationVC *screen = openLoaded(kPlainNews);
    CommentKeyBoard *keyboard = screen->keyboard();
    const int comments = screen->newsDetailData()->comment_count.toInt();
    const net::URLRequest hot = cachedRequest("news.gethotcomment", {{"id", kPlainNews}});
    // Gives the cache an entry to lose. If it stayed after sending, the reload could be answered
    // from it and the new comment would be missing.
    storeCached(hot);
    server().reset();
    // Opening the composer through the write button also sets the topic and the empty parent that
    // the sent comment carries.
    screen->onBtnClicked(0);
    keyboard->setText("这次更新不错");
    screen->commentKeyboard_sendButtonClickInKeyboard(keyboard);

    ASSERT_TRUE(waitForToast(ui::Toast::Kind::Success, "发表成功"));
    const QList<QJsonObject> posted = server().requestsFor("news.dopost");
    ASSERT_EQ(posted.size(), 1);
    const QJsonObject params = paramsOf(posted.first());
    EXPECT_EQ(params.value("topicId").toString(), kPlainNews);
    // A missing key would also read as an empty string on the next line, so the presence of the
    // parent is checked separately.
    EXPECT_TRUE(params.contains("parentId"));
    EXPECT_EQ(params.value("parentId").toString(), "");
    EXPECT_EQ(params.value("content").toString(), "这次更新不错");
    EXPECT_EQ(params.value("apiVersion").toString(), "v2");
    EXPECT_EQ(keyboard->text(), "");
    EXPECT_FALSE(isCached(hot));
    EXPECT_EQ(fnd::UserDefaults::standard().integerForKey(BaseKeyboardViewController::ReplyCommentTimeLimitKey), now)
        << "the write button's comment counts as a reply";

    // The raised count and the reload of the hot comments are separate steps, so the wait covers
    // both before the bar and the request count are checked.
    ASSERT_TRUE(waitIdle([&] {
        return screen->newsDetailData()->comment_count == QString::number(comments + 1)
               && screen->hotCommendRequestHandle() == -1;
    }));
    EXPECT_EQ(server().requestsFor("news.gethotcomment").size(), 1);
    EXPECT_EQ(screen->yjCommentView()->commentCnt(), QString::number(comments + 1));
}

TEST_F(FeedInfomationVCActionsTest, ACommentTooSoonIsRefusedAndAFailedOneKeepsItsText)
{
    logIn();
    const QString key = BaseKeyboardViewController::ReplyCommentTimeLimitKey;
    // One key names both the remote limit in seconds and the stored time of the last reply. With
    // 30 allowed and the last reply 10 seconds ago, the first comment comes too soon.
    setRemoteLimits({{key, "30"}});
    fnd::UserDefaults::standard().setInteger(now - 10, key);
    FeedInfomationVC *screen = openLoaded(kPlainNews);
    CommentKeyBoard *keyboard = screen->keyboard();
    screen->onBtnClicked(0);
    keyboard->setText("太快了");
    screen->commentKeyboard_sendButtonClickInKeyboard(keyboard);
    EXPECT_TRUE(toastIs(ui::Toast::Kind::Info, "喔噢，火箭级的发表速度！请稍等一下再试试~"));
    ui::test::runFor(50);
    EXPECT_TRUE(server().requestsFor("news.dopost").isEmpty());

    // The last reply is now 10 + 20 = 30 seconds old, exactly the limit, and that is enough to
    // send.
    now += 20;
    server().setReply("news.dopost", 200, businessFailure("发表失败"));
    screen->onBtnClicked(0);
    keyboard->setText("三十秒后");
    screen->commentKeyboard_sendButtonClickInKeyboard(keyboard);
    ASSERT_TRUE(waitForToast(ui::Toast::Kind::Error, "发表失败"));
    EXPECT_EQ(server().requestsFor("news.dopost").size(), 1);
    EXPECT_EQ(screen->pulishComment(), -1);
    EXPECT_EQ(keyboard->text(), "三十秒后");
    // The stored time was the old now minus 10. The clock has since moved on by 20, so the same
    // moment is now minus 30; a recorded failure would have stored now itself.
    EXPECT_EQ(fnd::UserDefaults::standard().integerForKey(key), now - 30) << "a failure records no time";
}

// ---- the comment list and the recommendations -----------------------------------------------

TEST_F(FeedInfomationVCActionsTest, TheCommentCountOpensTheListWhoseCommentsRaiseTheCount)
{
    FeedInfomationVC *screen = openLoaded(kPlainNews);
    const int comments = screen->newsDetailData()->comment_count.toInt();
    screen->onBtnClicked(3);
    ui::test::runFor(0);
    auto *list = dynamic_cast<KXCommentsListVC *>(navigation->topViewController());
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->feedId(), kPlainNews);
    EXPECT_FALSE(list->isTopic());
    ASSERT_TRUE(list->commentSuccessBlock());
    // Calls the block by hand, as the list would after a comment was sent. The page's count has to
    // rise even though the list covers it.
    list->commentSuccessBlock()(list);
    EXPECT_EQ(screen->newsDetailData()->comment_count, QString::number(comments + 1));
    navigation->popViewControllerAnimated(false);
    // The bar is read only after the page has fully come back, when it has to show the count
    // raised in the meantime.
    ASSERT_TRUE(ui::test::runUntil([screen] { return screen->appearance() == ui::ViewController::Appearance::Appeared; }));
    EXPECT_EQ(screen->yjCommentView()->commentCnt(), QString::number(comments + 1));
}

TEST_F(FeedInfomationVCActionsTest, RecommendationsOpenThePostOrTheNewsItem)
{
    // The post page is the post library's, made by the name it registers.
    ASSERT_TRUE(PostScreens::registerAll());
    FeedInfomationVC *screen = openLoaded(kPlainNews);
    screen->webViewDidSelectedTopic(nullptr, "5001");
    auto *post = dynamic_cast<VZFeedDetailVC *>(navigation->topViewController());
    ASSERT_NE(post, nullptr);
    EXPECT_EQ(post->feedID(), "5001");
    navigation->popViewControllerAnimated(false);
    ui::test::runFor(0);
    screen->webViewDidSelectedNews(nullptr, kActionsTestOtherNews);
    auto *news = dynamic_cast<FeedInfomationVC *>(navigation->topViewController());
    ASSERT_NE(news, nullptr);
    // After the pop, the first page is on top again and has the same type, so the cast alone would
    // succeed even if nothing had opened.
    EXPECT_NE(news, screen);
    EXPECT_EQ(news->feedId(), kActionsTestOtherNews);
}

// ---- hot comments: replies and the sheet -------------------------------------------------------

TEST_F(FeedInfomationVCActionsTest, ATappedHotCommentAsksForALoginThenOpensTheReplyAndALongPressTheSheet)
{
    FeedInfomationVC *screen = openLoaded(kPlainNews);
    // The nested parent is the quoted comment. It has its own id and author, so the checks below
    // can tell a reply to it from a reply to the comment.
    const auto comment = NewsHotCommentModelData::createWithDictionary(QVariantMap{
        {"id", "1001003"},
        {"user_id", "40003"},
        {"user_name", "攻略组"},
        {"content", "下周会出完整的对线攻略"},
        {"is_up", "0"},
        {"parent", QVariantMap{{"id", "1001001"}, {"user_id", "40001"}, {"user_name", "铁壁守卫"}, {"content", "二技能"}}}});
    ASSERT_TRUE(comment && comment->parent);
    auto *cell = new FeedTopicCommendCell();
    screen->view()->addSubview(cell);
    cell->setFrame(ui::Rect(0, 200, 320, 80));

    screen->feedTopicCommendCellContentDidTap(comment, ui::Point(20, 20), cell);
    ASSERT_TRUE(waitForLogin());
    EXPECT_FALSE(screen->keyboard()->isShow());
    // Closes the login without calling its result, so no pending reply carries on once the user is
    // logged in.
    navigation->dismissViewControllerAnimated(false, {});
    ui::test::runFor(0);

    logIn();
    struct Case {
        const char *desc;
        bool quoted;
        QString placeholder, parentId;
    };
    // The two rows differ only in the method called: the comment gives parent 1001003 and its
    // author's name, the quote gives 1001001 and the quoted author's. The topic is the news item
    // in both.
    for (const Case &c : {Case{"the comment", false, "回复:攻略组", "1001003"},
                          Case{"the quoted comment", true, "回复:铁壁守卫", "1001001"}}) {
        if (c.quoted)
            screen->feedTopicCommendcellSubCommendDidTap(comment->parent, ui::Point(20, 40), cell);
        else
            screen->feedTopicCommendCellContentDidTap(comment, ui::Point(20, 20), cell);
        ui::test::runFor(0);
        EXPECT_TRUE(screen->keyboard()->isShow()) << c.desc;
        EXPECT_EQ(screen->keyboard()->placeHolder(), c.placeholder) << c.desc;
        EXPECT_EQ(screen->keyboard()->maxLength(), 300) << c.desc;
        EXPECT_EQ(screen->commentViewdata()->parentID, std::optional<QString>(c.parentId)) << c.desc;
        EXPECT_EQ(screen->commentViewdata()->topicID, std::optional<QString>(kPlainNews)) << c.desc;
        // Closes the composer so that the next row's check shows a new opening and not the one
        // left from this row.
        screen->keyboard()->dismiss();
        ui::test::runFor(0);
    }

    // Even a privileged user gets no delete on a news comment.
    KXUser::setUserInfo(QVariantMap{{"user_id", "10001"}, {"token", "tk-comment"}, {"privilege", "1"}});
    screen->feedTopicCommendCellSubCommendDidLongPrss(comment->parent, ui::Point(30, 40), cell);
    auto *sheet = ui::test::findViewOfType<KXCommentOperationView>(screen->view());
    ASSERT_NE(sheet, nullptr);
    EXPECT_TRUE(screen->isOperationViewShow());
    EXPECT_EQ(sheet->operationType(), 0);
    EXPECT_EQ(sheet->items(), (QStringList{"复制", "举报"}));
    // Only the quoted comment is set and the other slot stays null, which tells the sheet which of
    // the two its actions are for.
    EXPECT_EQ(sheet->hotParentCommntData(), comment->parent);
    EXPECT_EQ(sheet->hotCommentData(), nullptr);
    EXPECT_EQ(sheet->inController(), screen);
    // Hiding the sheet has to clear the page's flag too, or the page would go on reporting a sheet
    // that is gone.
    sheet->hiden();
    EXPECT_FALSE(screen->isOperationViewShow());
}

} // namespace
