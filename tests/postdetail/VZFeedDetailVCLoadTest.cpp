// The post detail's requests against the server's log, one table per
// trigger, and how the floor replies are merged, paged and shown.
#include "PostDetailFixture.h"

#include "comment/YJCommentView.h"
#include "core/kxl3.h"
#include "post/header/FeedTopicDetailView.h"
#include "post/model/VZPostListData.h"
#include "video/PlayerController.h"

#include "ui/controls/Button.h"
#include "ui/testing/TouchInput.h"
#include "ui/testing/ViewFinder.h"

#include <QPointer>

namespace {

// Builds the log entry one floors request should leave, so a whole request can be compared as a
// string. `sort` is the floor number to continue from, empty for the start of the list, and
// `include` says whether that floor itself comes back. floorsLine("desc", "16", "0") gives
// "dynamic.getcommentslist 6001 desc sort=16 include=0".
QString floorsLine(const QString &type, const QString &sort, const QString &include,
                   const QString &post = QStringLiteral("6001"))
{
    return QStringLiteral("dynamic.getcommentslist %1 %2 sort=%3 include=%4").arg(post, type, sort, include);
}

// A record of this type puts the screen in floor-anchor mode: it opens at `floor` of the post
// `topic_id` and takes the feed's title from `topic_title`.
std::shared_ptr<VZPostListData> replyRecord(const QString &floor)
{
    auto reply = std::make_shared<VZPostListData>();
    reply->topic_id = QStringLiteral("6001");
    reply->topic_title = QStringLiteral("新版本讨论");
    reply->floor = floor;
    return reply;
}

// A null root gives null, so a section header that was not made reaches the caller as a missing
// button.
ui::Button *buttonIn(ui::View *root)
{
    return root ? ui::test::findViewOfType<ui::Button>(root) : nullptr;
}

// The section header's order switch, once the table has laid out.
ui::Button *orderSwitchOf(VZFeedDetailVC *screen)
{
    screen->tableController()->tableView()->layoutIfNeeded();
    return buttonIn(screen->sectionHeader());
}

} // namespace

// Adds nothing to the fixture. TEST_F takes the suite's name from the class, so the class exists
// to give these tests a name of their own.
class VZFeedDetailVCLoadTest : public PostDetailFixture {};

// The post has 25 floors and a page holds ten, so the pages are 25 to 16, 15 to 6 and 5 to 1. The
// last one is short, and that ends the paging.
TEST_F(VZFeedDetailVCLoadTest, OpeningAsksPostAndCountsAtOnceThenTheNewestFloorsAndPagesOn)
{
    VZFeedDetailVC *screen = openLoaded(new VZFeedDetailVC(Post));
    EXPECT_EQ(screen->title(), "动态详情");
    const QStringList opening = detailLog();
    ASSERT_EQ(opening.size(), 3);
    // The first two requests go out together and may be logged in either order, so they are
    // compared as a set. Only the floors request has a fixed place, because it waits for the post.
    EXPECT_EQ(QSet<QString>({opening.at(0), opening.at(1)}),
              QSet<QString>({"dynamic.getbyid 6001", "topic.getdynamic 6001"}))
        << "post and counts at once";
    EXPECT_EQ(opening.at(2), floorsLine("desc", "", "0")) << "the floors after the post";
    EXPECT_EQ(floorNumbers(screen), postDetailRange(25, 16));
    ASSERT_NE(screen->data(), nullptr);
    EXPECT_EQ(screen->data()->id, Post);
    EXPECT_FALSE(screen->tableController()->view()->isHidden()) << "shown once the header measured itself";
    EXPECT_NE(screen->moreButton(), nullptr);
    EXPECT_TRUE(screen->tableController()->needHeaderRefreshing());

    struct Page {
        const char *desc;
        QString line;
        QStringList floors;
        bool more;
    };
    // `floors` is everything shown after the page, not the page alone: the second request
    // continues below floor 16 and brings the list to 25 down to 6, the third continues below 6
    // and completes it.
    const Page pages[] = {
        {"the second page after the last floor's number", floorsLine("desc", "16", "0"), postDetailRange(25, 6), true},
        {"the short last page ends paging", floorsLine("desc", "6", "0"), postDetailRange(25, 1), false},
    };
    // Counts the floors requests since the server's log began. The opening made the first, so the
    // first footer pull waits for the second.
    int asked = 1;
    for (const Page &page : pages) {
        const int from = requestCount();
        screen->tableController()->footerRefreshing();
        ASSERT_TRUE(waitForFloors(screen, ++asked)) << page.desc;
        EXPECT_EQ(detailLog(from), QStringList{page.line}) << page.desc << ": only the floors";
        EXPECT_EQ(floorNumbers(screen), page.floors) << page.desc;
        EXPECT_EQ(screen->tableController()->needMore(), page.more) << page.desc;
    }
    EXPECT_EQ(screen->noCommentView(), nullptr) << "an empty page of a post with floors shows no footer";
}

// Opening at floor 12 asks with include=1, so 12 itself heads the page and the page ends at 3. The
// next page continues from 3 with include=0, or floor 3 would come twice. Tapping the bar then
// leaves the mode, and everything the mode had hidden is checked to be back.
TEST_F(VZFeedDetailVCLoadTest, AReplyRecordOpensAtItsFloorWithTheBarInPlaceOfThePost)
{
    VZFeedDetailVC *screen = openLoaded(new VZFeedDetailVC(replyRecord("12")));
    EXPECT_TRUE(screen->isAnswer());
    EXPECT_EQ(screen->feed()->title, "新版本讨论");
    const QStringList opening = detailLog();
    ASSERT_EQ(opening.size(), 3);
    EXPECT_EQ(opening.at(2), floorsLine("desc", "12", "1")) << "from the reply's floor, itself included";
    EXPECT_EQ(floorNumbers(screen), postDetailRange(12, 3));
    EXPECT_EQ(screen->moreButton(), nullptr);
    EXPECT_FALSE(screen->tableController()->needHeaderRefreshing());
    EXPECT_DOUBLE_EQ(screen->sectionHeaderHeight(0), 0) << "no section header in this mode";
    ASSERT_NE(screen->descView(), nullptr);
    EXPECT_EQ(screen->tableController()->tableView()->tableHeaderView(), screen->descView());
    EXPECT_DOUBLE_EQ(screen->descView()->frame().height(), 35);
    EXPECT_FALSE(screen->tableController()->view()->isHidden());

    int from = requestCount();
    screen->tableController()->footerRefreshing();
    ASSERT_TRUE(waitForFloors(screen, 2));
    EXPECT_EQ(detailLog(from), QStringList{floorsLine("desc", "3", "0")}) << "the last floor's sort";
    EXPECT_EQ(floorNumbers(screen), postDetailRange(12, 1));

    // The bar loads the whole post from the top, newest first.
    from = requestCount();
    ui::View *label = ui::test::findViewWithText(screen->descView(), VZFeedDetailVC::LoadPostTitle);
    ASSERT_NE(label, nullptr);
    ui::test::tap(buttonIn(screen->descView()));
    ASSERT_TRUE(waitForFloors(screen, 3));
    const QStringList reload = detailLog(from);
    ASSERT_EQ(reload.size(), 3);
    // Compares the first four space-separated fields, which are the call, the post, the type and
    // the sort; the include field is left out of the comparison. The empty sort shows that the
    // reload no longer starts from floor 12.
    EXPECT_EQ(reload.at(2).section(' ', 0, 3), floorsLine("desc", "", "0").section(' ', 0, 3));
    EXPECT_FALSE(screen->isAnswer());
    EXPECT_TRUE(screen->lastID().isEmpty());
    EXPECT_EQ(floorNumbers(screen), postDetailRange(25, 16));
    EXPECT_NE(screen->moreButton(), nullptr);
    EXPECT_TRUE(screen->tableController()->needHeaderRefreshing());
    EXPECT_NE(screen->tableController()->tableView()->tableHeaderView(), screen->descView())
        << "the post header replaces the bar";
    EXPECT_GT(screen->sectionHeaderHeight(0), 0);
}

// The switch starts unselected, which stands for newest first. Each change asks for a first page
// with an empty sort, and the reply replaces the shown floors instead of being merged: 25 to 16
// becomes 1 to 10.
TEST_F(VZFeedDetailVCLoadTest, TheOrderSwitchReloadsOnlyTheFloorsAndScrollsToTheFirst)
{
    VZFeedDetailVC *screen = openLoaded(new VZFeedDetailVC(Post));
    ui::TableView *table = screen->tableController()->tableView();
    ui::Button *orderSwitch = orderSwitchOf(screen);
    ASSERT_NE(orderSwitch, nullptr);
    EXPECT_FALSE(orderSwitch->isSelected());

    struct Step {
        const char *desc;
        QString type;
        QString status;
        QStringList floors;
    };
    const Step steps[] = {
        {"to the oldest first", "asc", "切换最早", postDetailRange(1, 10)},
        {"back to the newest first", "desc", "切换最新", postDetailRange(25, 16)},
    };
    int asked = 1;
    for (const Step &step : steps) {
        // Moves the list off its resting place, so the scroll checked below has to come from the
        // reload.
        table->setContentOffset(ui::Point(0, 200));
        const int from = requestCount();
        screen->newsFunc(orderSwitchOf(screen));
        // The toast is checked before waiting for the floors, since it belongs to the tap and not
        // to the reply.
        EXPECT_EQ(ui::Toast::status(), step.status) << step.desc;
        ASSERT_TRUE(waitForFloors(screen, ++asked)) << step.desc;
        EXPECT_EQ(detailLog(from), QStringList{floorsLine(step.type, "", "0")}) << step.desc;
        EXPECT_EQ(screen->topicType(), step.type) << step.desc;
        EXPECT_EQ(floorNumbers(screen), step.floors) << step.desc;
        EXPECT_FALSE(screen->scrollToStart()) << step.desc;
        table->layoutIfNeeded();
        // The row's top minus the scroll offset is its distance from the table's top edge. With
        // the post header still scrolled into view above it, that distance would be the header's
        // height, far more than the one point allowed.
        EXPECT_LE(table->rectForRow(ui::IndexPath::forRow(0, 0)).minY() - table->contentOffset().y, 1.0)
            << step.desc << ": the first floor at the top";
    }
}

// After a comment is sent the screen asks for floors above the highest one it shows, always in
// "asc", and the current order decides where they go. Newest first, it asks from 25, gets 26 and
// 27 and puts them on top reversed. Oldest first, it has 1 to 10, asks from 10 and appends what
// follows.
TEST_F(VZFeedDetailVCLoadTest, ASentCommentMergesTheNewerFloorsByTheOrder)
{
    struct Case {
        const char *desc;
        bool oldestFirst;
        QString line;
        QStringList top;
    };
    const Case cases[] = {
        {"newest first: the new floors on top, newest first", false, floorsLine("asc", "25", "0"),
         {"27", "26", "25", "24"}},
        {"oldest first: appended", true, floorsLine("asc", "10", "0"), postDetailRange(1, 12)},
    };
    for (const Case &c : cases) {
        // Empties the log for each case, so the count of floors requests starts again with the
        // opening.
        server().reset();
        VZFeedDetailVC *screen = openLoaded(new VZFeedDetailVC(Post));
        int floorRequests = 1;
        if (c.oldestFirst) {
            screen->newsFunc(orderSwitchOf(screen));
            ASSERT_TRUE(waitForFloors(screen, ++floorRequests)) << c.desc;
        }
        ASSERT_NO_FATAL_FAILURE(addFloor("第一条新评论"));
        ASSERT_NO_FATAL_FAILURE(addFloor("第二条新评论"));
        // Taken after both floors are added, so the entries counted from here are the ones the
        // screen causes itself.
        const int from = requestCount();
        screen->refreashDataOnSendFinish();
        EXPECT_TRUE(detailLog(from).isEmpty()) << c.desc << ": a second later, not at once";
        ASSERT_TRUE(waitForFloors(screen, ++floorRequests)) << c.desc;
        // The counts are asked for beside the floors, and the floors may be answered first.
        // Waiting for both entries and an idle screen keeps the comparison below from running too
        // early.
        ASSERT_TRUE(ui::test::runUntil([&] { return detailLog(from).size() == 2 && idle(screen); }, WaitMs));
        const QStringList sent = detailLog(from);
        EXPECT_EQ(QSet<QString>(sent.cbegin(), sent.cend()),
                  QSet<QString>({c.line, "topic.getdynamic 6001"}))
            << c.desc;
        const QStringList shown = floorNumbers(screen);
        // Only as many floors as `top` holds are compared. In the oldest-first case those are 1 to
        // 12, which proves the append without depending on how far the merged page reaches.
        EXPECT_EQ(shown.mid(0, int(c.top.size())), c.top) << c.desc;
        EXPECT_EQ(screen->requestType(), 2) << c.desc;
        navigation->popToRootViewControllerAnimated(false);
        ui::test::runFor(0);
    }

    // In floor-anchor mode nothing reloads.
    server().reset();
    VZFeedDetailVC *anchored = openLoaded(new VZFeedDetailVC(replyRecord("12")));
    const int from = requestCount();
    anchored->refreashDataOnSendFinish();
    // Longer than the one-second delay a reload would have, so a request that was merely late
    // would still be in the log.
    ui::test::runFor(1500);
    EXPECT_TRUE(detailLog(from).isEmpty());
}

// Post 6002 has no floors. The invitation takes the table's footer, and the section header must be
// missing from both answers the table asks for, its view and its height; a height without a view
// would leave an empty gap.
TEST_F(VZFeedDetailVCLoadTest, APostWithoutFloorsShowsTheInvitationAndNoSectionHeader)
{
    VZFeedDetailVC *screen = openLoaded(new VZFeedDetailVC(QStringLiteral("6002")));
    EXPECT_TRUE(screen->tableController()->isEmpty());
    ASSERT_NE(screen->noCommentView(), nullptr);
    EXPECT_EQ(screen->tableController()->tableView()->tableFooterView(), screen->noCommentView());
    EXPECT_DOUBLE_EQ(screen->noCommentView()->frame().height(), 250);
    EXPECT_NE(ui::test::findViewWithText(screen->noCommentView(), "还没有人回复，来一发吧!"), nullptr);
    EXPECT_EQ(screen->sectionHeaderindexPath(0), nullptr);
    EXPECT_DOUBLE_EQ(screen->sectionHeaderHeight(0), 0);
}

// The same menu entry switches the filter on and off: "desc" becomes "owner" and then "desc"
// again, with one floors request for each choice. Floors 17 and 9 are the poster's own among the
// 25.
TEST_F(VZFeedDetailVCLoadTest, OnlyThePostersFloorsAndNoFooterWhenThePosterWroteNone)
{
    VZFeedDetailVC *screen = openLoaded(new VZFeedDetailVC(Post));
    screen->menuChose(VZFeedDetailVC::MenuOwnerTag);
    EXPECT_EQ(ui::Toast::status(), "只看PO主");
    ASSERT_TRUE(waitForFloors(screen, 2));
    EXPECT_EQ(screen->topicType(), "owner");
    EXPECT_EQ(floorNumbers(screen), (QStringList{"17", "9"}));

    // Comments 7009 and 7017 are floors 9 and 17, the two the filter has just shown. With both
    // gone the filter finds nothing although the post still has floors.
    for (const QString &id : {QStringLiteral("7009"), QStringLiteral("7017")})
        ASSERT_EQ(postDetailServerPost(DeleteApi, {{"commentId", id}}, "10002").value("code").toInt(), 200);
    screen->menuChose(VZFeedDetailVC::MenuOwnerTag);
    EXPECT_EQ(ui::Toast::status(), "取消查看PO主");
    ASSERT_TRUE(waitForFloors(screen, 3));
    EXPECT_EQ(screen->topicType(), "desc") << "twice returns to the newest first";
    screen->menuChose(VZFeedDetailVC::MenuOwnerTag);
    ASSERT_TRUE(waitForFloors(screen, 4));
    EXPECT_TRUE(screen->tableController()->isEmpty());
    // The invitation depends on the post having no floors, not on the list being empty, so an
    // empty filtered list must not bring it up as post 6002 does.
    EXPECT_EQ(screen->noCommentView(), nullptr) << "the post has floors, only none by the poster";
}

TEST_F(VZFeedDetailVCLoadTest, AFailedFloorsPageKeepsTheFloorsAndSaysWhy)
{
    VZFeedDetailVC *screen = openLoaded(new VZFeedDetailVC(Post));
    // The HTTP status stays 200 and the failure is in the body's code, so the screen has to read
    // the body to notice it. The body's message is what the toast must repeat.
    server().setReply(FloorsApi, 200, R"({"code":500,"message":"楼层加载失败"})");
    screen->tableController()->footerRefreshing();
    ASSERT_TRUE(waitForFloors(screen, 2));
    EXPECT_EQ(floorNumbers(screen), postDetailRange(25, 16));
    EXPECT_EQ(ui::Toast::kind(), ui::Toast::Kind::Error);
    EXPECT_EQ(ui::Toast::status(), "楼层加载失败");
    EXPECT_EQ(screen->requestType(), 2);
}

TEST_F(VZFeedDetailVCLoadTest, AFailedFirstLoadOffersARetryInPlaceOfTheCommentBar)
{
    server().setReply(PostApi, 200, R"({"code":404,"message":"话题不存在"})");
    // Uses push instead of openLoaded because this opening ends without floors: the failed post
    // keeps the floors request from being sent.
    auto *screen = push(new VZFeedDetailVC(Post));
    ASSERT_TRUE(ui::test::runUntil([&] { return kxl3::NoDataButton(screen) && idle(screen); }, WaitMs));
    ui::Button *retry = kxl3::NoDataButton(screen);
    EXPECT_EQ(retry->title(ui::ControlStateNormal), "加载失败，请点击屏幕重新加载");
    ASSERT_NE(screen->yjCommentView(), nullptr);
    EXPECT_TRUE(screen->yjCommentView()->isHidden());
    EXPECT_EQ(screen->data(), nullptr);
    EXPECT_TRUE(server().requestsFor(FloorsApi).isEmpty()) << "no floors without the post";

    // Drops the canned failure so the retry can succeed, and empties the log, which is why the
    // wait below is for the first floors request and not a later one.
    server().reset();
    ui::test::tap(retry);
    ASSERT_TRUE(waitForFloors(screen, 1));
    ASSERT_NE(screen->data(), nullptr);
    EXPECT_FALSE(screen->yjCommentView()->isHidden());
    EXPECT_EQ(floorNumbers(screen), postDetailRange(25, 16));
}

// The callback runs once as the screen leaves and hands over the very object the screen loaded;
// with no post loaded it is not called at all.
TEST_F(VZFeedDetailVCLoadTest, BackDataGetsTheLoadedPostOnceWhenTheScreenLeaves)
{
    struct Case {
        const char *desc;
        bool loaded;
        int calls;
    };
    const Case cases[] = {{"loaded", true, 1}, {"closed before the post came", false, 0}};
    for (const Case &c : cases) {
        server().reset();
        // Three seconds keep the post's reply away until the screen has been popped.
        if (!c.loaded)
            server().setDelay(PostApi, 3000);
        int calls = 0;
        std::shared_ptr<VZFeedListData> handed;
        auto *screen = new VZFeedDetailVC(Post);
        // Captures the locals by reference, so the screen must be gone before they are. The wait
        // for `watched` to become null below sees to that within each case.
        screen->setBackData([&](const std::shared_ptr<VZFeedListData> &post) {
            ++calls;
            handed = post;
        });
        push(screen);
        if (c.loaded)
            ASSERT_TRUE(waitForFloors(screen, 1)) << c.desc;
        const QPointer<VZFeedDetailVC> watched(screen);
        // Taken before the pop, since the screen may be destroyed afterwards. Comparing the two
        // shared pointers later checks that they are the same object, not equal copies.
        const auto loaded = screen->data();
        navigation->popViewControllerAnimated(false);
        ASSERT_TRUE(ui::test::runUntil([&] { return !watched; }, WaitMs)) << c.desc;
        EXPECT_EQ(calls, c.calls) << c.desc;
        if (c.loaded)
            EXPECT_EQ(handed, loaded) << c.desc;
    }
}

TEST_F(VZFeedDetailVCLoadTest, RepliesAfterTheScreenWasReleasedTouchNothing)
{
    server().setDelay(PostApi, 800);
    server().setDelay(CountsApi, 800);
    QPointer<VZFeedDetailVC> screen(push(new VZFeedDetailVC(Post)));
    // The request has to reach the server before the pop; otherwise no reply would be on its way
    // when the screen is destroyed.
    ASSERT_TRUE(ui::test::runUntil([] { return !server().requestsFor(PostApi).isEmpty(); }, WaitMs));
    navigation->popViewControllerAnimated(false);
    ASSERT_TRUE(ui::test::runUntil([&] { return !screen; }, WaitMs));
    // The delayed replies arrive now, to nobody; the sanitizer watches.
    ui::test::runFor(1500);
    // On a living screen the post's reply is followed by the floors request, so an empty floors
    // log shows that the reply found nobody to act on it. The 1500 ms above outlast the 800 ms
    // delay.
    EXPECT_TRUE(server().requestsFor(FloorsApi).isEmpty()) << "the post's reply started nothing";
}

// A record handed over between construction and opening wins over the template's id. The second
// case can tell the two apart because 6002 has no floors: showing 25 to 16 means 6001 was opened.
TEST_F(VZFeedDetailVCLoadTest, AGuideTemplateOpensThePostOfItsIdOrOfTheRecordHandedAfter)
{
    struct Case {
        const char *desc;
        QString id;
        std::shared_ptr<VZFeedListData> handed;
        QString shown;
    };
    const Case cases[] = {
        {"the template's id", "6001", nullptr, "6001"},
        {"the record handed after it", "6002",
         VZFeedListData::createWithDictionary(QVariantMap{{"id", "6001"}, {"title", "新版本讨论"}}), "6001"},
    };
    for (const Case &c : cases) {
        server().reset();
        auto *screen = new VZFeedDetailVC(c.id, QStringLiteral("攻略"), nullptr);
        if (c.handed)
            screen->setCustomData(c.handed);
        openLoaded(screen);
        const QStringList sent = detailLog();
        ASSERT_EQ(sent.size(), 3) << c.desc;
        EXPECT_EQ(sent.at(2), floorsLine("desc", "", "0", c.shown)) << c.desc;
        ASSERT_NE(screen->data(), nullptr) << c.desc;
        EXPECT_EQ(screen->data()->id, c.shown) << c.desc;
        EXPECT_EQ(floorNumbers(screen), postDetailRange(25, 16)) << c.desc;
        navigation->popToRootViewControllerAnimated(false);
        ui::test::runFor(0);
    }
    EXPECT_EQ(VZFeedDetailVC().feed()->id, "1") << "plain init opens post 1";
}

// Covering the screen ends an inline video but leaves a full-screen one running, because the
// header keeps its player then. Both outcomes are checked by the header's pointer and by the
// player's lifetime.
TEST_F(VZFeedDetailVCLoadTest, LeavingWithTheVideoInlineRemovesThePlayerButFullScreenKeepsIt)
{
    struct Case {
        const char *desc;
        bool fullScreen;
        bool kept;
    };
    const Case cases[] = {{"inline", false, false}, {"full screen", true, true}};
    for (const Case &c : cases) {
        server().reset();
        VZFeedDetailVC *screen = openLoaded(new VZFeedDetailVC(Post));
        ASSERT_NE(screen->topicView(), nullptr) << c.desc;
        auto *header = qobject_cast<FeedTopicDetailView *>(screen->topicView()->view());
        ASSERT_NE(header, nullptr) << c.desc;
        header->startVideoFromPage({{"dataType", "video"}, {"cover_width", "640"}, {"cover_height", "360"}, {"y", "120"}});
        ASSERT_TRUE(ui::test::runUntil([header] { return header->playerController() != nullptr; }, WaitMs)) << c.desc;
        EXPECT_FALSE(screen->tableController()->needHeaderRefreshing()) << c.desc << ": no pull while it plays";
        // A weak pointer, so that the test does not keep the player alive itself; expired() then
        // tells whether the last owner let go of it.
        const std::weak_ptr<PlayerController> player = header->playerController();
        header->playerController()->setIsFullScreen(c.fullScreen);

        // Another screen covers the post.
        auto *cover = new ui::ViewController();
        navigation->pushViewController(cover, false);
        // The player is dropped as part of leaving, so the checks wait until the screen has fully
        // disappeared.
        ASSERT_TRUE(ui::test::runUntil(
            [screen] { return screen->appearance() == ui::ViewController::Appearance::Disappeared; }, WaitMs));
        EXPECT_EQ(header->playerController() != nullptr, c.kept) << c.desc;
        EXPECT_EQ(!player.expired(), c.kept) << c.desc;
        navigation->popToRootViewControllerAnimated(false);
        ui::test::runFor(0);
    }
}
