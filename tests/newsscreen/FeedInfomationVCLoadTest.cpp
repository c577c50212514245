/*
 * Drives the news detail screen through its load: the detail request first and, once it succeeds,
 * three follow-ups for recommendations, hot comments and counters. Delays and canned replies are
 * given to the server before the push, because pushing starts the load. Progress is read from the
 * request handles, where -1 means idle, mostly together with newsDetailData(), since idle handles
 * alone do not prove that a load succeeded. The server and the toast outlive a single screen, so
 * tests that loop over cases reset the server, and pop the screen before the next round.
 */
#include "FeedInfomationVCFixture.h"

#include "news/model/NewsDetailData.h"

#include "comment/CommentKeyBoard.h"
#include "comment/CommentViewModel.h"
#include "comment/YJCommentView.h"
#include "community/model/VZFeedListData.h"
#include "network/KXURLCache.h"

#include "ui/controls/Button.h"
#include "ui/text/Label.h"
#include "ui/testing/TouchInput.h"

#include <QList>
#include <QPointer>
#include <QString>

#include <memory>
#include <utility>

namespace {

// What the shared toast showed while the loop ran, in order, repeats folded.
struct FeedInfoLoadToastLog {
    // Kind and text are kept together, so a new text under the same kind counts as a change.
    QList<std::pair<ui::Toast::Kind, QString>> seen;
    // Meant to be called from a runUntil condition. It sees the toast only at those moments, so
    // one that comes and goes between two samples is not recorded.
    void sample()
    {
        const std::pair<ui::Toast::Kind, QString> now{ui::Toast::kind(), ui::Toast::status()};
        // The empty check comes first because last() must not be called on an empty list.
        if (seen.isEmpty() || seen.last() != now)
            seen << now;
    }
    bool showedError() const
    {
        for (const auto &entry : seen) {
            if (entry.first == ui::Toast::Kind::Error)
                return true;
        }
        return false;
    }
};

// These names are used both to set delays and replies on the server and to look up what was sent,
// so one constant serves both sides.
const QString kFeedInfoLoadRecommend = QStringLiteral("news.getabout");
const QString kFeedInfoLoadHot = QStringLiteral("news.gethotcomment");
const QString kFeedInfoLoadCounters = QStringLiteral("news.getdynamic");
const QString kFeedInfoLoadDetail = QStringLiteral("news.getbyid");

} // namespace

class FeedInfomationVCLoadTest : public FeedInfomationVCFixture {};

TEST_F(FeedInfomationVCLoadTest, TheScreenAsksForTheItemMarksItReadAndKeepsTheOverlayUntilTheLastFollowUp)
{
    // Holding the counters back for 600 ms opens a stretch of time in which the other two
    // follow-ups have answered and this one has not.
    server().setDelay(kFeedInfoLoadCounters, 600);
    FeedInfomationVC *screen = push(kPlainNews);
    EXPECT_EQ(screen->title(), "详情");
    EXPECT_TRUE(KXCommons::checkHaveRead(kPlainNews));

    // waitSettled() would run past the moment under test, so the wait names just the detail and
    // two of the three follow-ups.
    ASSERT_TRUE(ui::test::runUntil(
        [&] { return screen->newsDetailData() && screen->recommendRequestHandle() == -1
                     && screen->hotCommendRequestHandle() == -1; },
        kFeedInfoWaitMs));
    // Proves that the moment was caught. With the counters already in, the overlay check that
    // follows would say nothing.
    EXPECT_NE(screen->getDynamicHandl(), -1);
    EXPECT_TRUE(overlayShowing()) << "two follow-ups answered, the counters have not";
    ASSERT_TRUE(waitSettled(screen));
    EXPECT_EQ(ui::Toast::kind(), ui::Toast::Kind::None);

    const QList<QJsonObject> detail = server().requestsFor(kFeedInfoLoadDetail);
    ASSERT_EQ(detail.size(), 1);
    const QJsonObject params = detail.first().value("params").toObject();
    EXPECT_EQ(params.value("id").toString(), kPlainNews);
    EXPECT_EQ(params.value("webview").toString(), "1");
    EXPECT_EQ(params.value("is_economize").toString(), "0") << "on Wi-Fi nothing is saved";
    for (const QString &action : {kFeedInfoLoadRecommend, kFeedInfoLoadHot, kFeedInfoLoadCounters}) {
        const QList<QJsonObject> sent = server().requestsFor(action);
        // One request for each action: the load must not ask twice, and each follow-up carries the
        // id the screen was opened with.
        ASSERT_EQ(sent.size(), 1) << action.toStdString();
        EXPECT_EQ(sent.first().value("params").toObject().value("id").toString(), kPlainNews) << action.toStdString();
    }
    EXPECT_EQ(screen->newsDetailData()->id, kPlainNews);
    // This count is the server's own. The canned counters() reply says 129, so the two sources
    // cannot be taken for each other.
    EXPECT_EQ(screen->yjCommentView()->likeCnt(), "128");
}

TEST_F(FeedInfomationVCLoadTest, TheDetailAsksForTheLightPageOnlyWhileSavingTrafficOnCellular)
{
    struct Case {
        const char *desc;
        fnd::Reachability::Status network;
        bool saving;
        // Expected as a string, since the parameter is sent as "1" or "0". It is "1" only when
        // both conditions hold, and each of the other two cases drops one of them.
        QString economize;
    };
    const Case cases[] = {
        {"saving on cellular", fnd::Reachability::Status::Cellular, true, "1"},
        {"saving on Wi-Fi", fnd::Reachability::Status::WiFi, true, "0"},
        {"not saving on cellular", fnd::Reachability::Status::Cellular, false, "0"},
    };
    for (const Case &c : cases) {
        server().reset();
        // A detail of the same parameters would come from the response cache.
        KXURLCache::clearCacheWithParam({{"api", kFeedInfoLoadDetail}});
        // Network and saving mode are set before the push, since the detail request is made while
        // the screen comes up.
        fnd::Reachability::shared().setForcedStatus(c.network);
        KXAppEngine::shareEngine().setSaveNetworkModel(c.saving);
        FeedInfomationVC *screen = push(kPlainNews);
        ASSERT_TRUE(waitSettled(screen)) << c.desc;
        const QList<QJsonObject> sent = server().requestsFor(kFeedInfoLoadDetail);
        ASSERT_EQ(sent.size(), 1) << c.desc;
        EXPECT_EQ(sent.first().value("params").toObject().value("is_economize").toString(), c.economize) << c.desc;
        navigation->popViewControllerAnimated(false);
        // Gives the loop a turn after the pop, so that the old screen can go before the next case
        // resets the server.
        ui::test::runFor(0);
    }
    // The engine is shared, so the setting would otherwise reach later tests.
    KXAppEngine::shareEngine().setSaveNetworkModel(false);
}

TEST_F(FeedInfomationVCLoadTest, OnlyTheLastFollowUpToAnswerMayShowItsError)
{
    struct Case {
        const char *desc;
        // The delays fix the order of the answers. With 600, 150 and 0 the counters come first,
        // the hot comments second and the recommendations last, so in the second case the failing
        // recommendations are the ones allowed to speak.
        int recommendMs, hotMs, countersMs;
        QString failing; // the follow-up that fails, or none
        bool errorShown;
    };
    const Case cases[] = {
        {"the last one fails", 0, 150, 600, kFeedInfoLoadCounters, true},
        {"the last one fails, in another order", 600, 150, 0, kFeedInfoLoadRecommend, true},
        {"the first one fails", 0, 300, 600, kFeedInfoLoadRecommend, false},
        {"the middle one fails", 600, 300, 0, kFeedInfoLoadHot, false},
        {"none fails", 300, 0, 600, QString(), false},
    };
    for (const Case &c : cases) {
        server().reset();
        server().setDelay(kFeedInfoLoadRecommend, c.recommendMs);
        server().setDelay(kFeedInfoLoadHot, c.hotMs);
        server().setDelay(kFeedInfoLoadCounters, c.countersMs);
        // The canned failure travels with HTTP status 200 and has its error code in the body, so
        // the request itself goes through and the screen has to read the failure from the reply.
        if (!c.failing.isEmpty())
            server().setReply(c.failing, 200, businessFailure("follow-up failed"));
        // An error left by the previous case would be the first thing sampled and would be counted
        // against this one.
        ui::Toast::dismiss();
        FeedInfomationVC *screen = push(kPlainNews);
        FeedInfoLoadToastLog log;
        // Sampling inside the condition records the toast while the replies come in, not just at
        // the end.
        ASSERT_TRUE(ui::test::runUntil([&] { log.sample(); return settled(screen) && screen->newsDetailData(); },
                                       kFeedInfoWaitMs))
            << c.desc;
        log.sample();
        if (c.errorShown) {
            EXPECT_EQ(ui::Toast::kind(), ui::Toast::Kind::Error) << c.desc;
            EXPECT_EQ(ui::Toast::status(), "follow-up failed") << c.desc;
        } else {
            // The final state is not enough here: an error shown early could be gone again by the
            // time the last follow-up answers. The log would still hold it.
            EXPECT_FALSE(log.showedError()) << c.desc;
            EXPECT_EQ(ui::Toast::kind(), ui::Toast::Kind::None) << c.desc;
        }
        navigation->popViewControllerAnimated(false);
        ui::test::runFor(0);
    }
}

TEST_F(FeedInfomationVCLoadTest, AFailedDetailShowsItsErrorAndABlankStateWhoseTapLoadsAgain)
{
    server().setReply(kFeedInfoLoadDetail, 200, businessFailure("资讯暂时无法查看"));
    FeedInfomationVC *screen = push(kPlainNews);
    // The server's message must reach the user word for word, beside the blank state's own fixed
    // texts below.
    ASSERT_TRUE(waitForToast(ui::Toast::Kind::Error, "资讯暂时无法查看"));
    KXBlankView *blank = kxblank::blankView(screen->view());
    ASSERT_NE(blank, nullptr);
    ASSERT_NE(blank->titleLabel(), nullptr);
    ASSERT_NE(blank->messageLabel(), nullptr);
    EXPECT_EQ(blank->titleLabel()->text(), "加载失败");
    EXPECT_EQ(blank->messageLabel()->text(), "请点击屏幕重新加载");
    EXPECT_EQ(blank->topOffset(), -20);
    EXPECT_FALSE(screen->newsDetailData());
    for (const QString &action : {kFeedInfoLoadRecommend, kFeedInfoLoadHot, kFeedInfoLoadCounters})
        EXPECT_TRUE(server().requestsFor(action).isEmpty()) << "nothing follows a failed detail";

    // Drops the canned failure and also the requests recorded so far. That is why one detail
    // request is expected below, although the screen has sent two in all.
    server().reset();
    ui::test::tap(blank);
    // Waiting for the data as well keeps this from ending before the retry has started, when the
    // handles are still idle from the failed load.
    ASSERT_TRUE(ui::test::runUntil([&] { return screen->newsDetailData() && settled(screen); }, kFeedInfoWaitMs));
    EXPECT_EQ(kxblank::blankView(screen->view()), nullptr);
    EXPECT_EQ(server().requestsFor(kFeedInfoLoadDetail).size(), 1);
    EXPECT_EQ(server().requestsFor(kFeedInfoLoadCounters).size(), 1);
}

TEST_F(FeedInfomationVCLoadTest, ASecondLoadWhileOneRunsSendsNothing)
{
    // Keeps the first detail request running while the test asks for a second. push() returns once
    // the screen has appeared and does not wait for the reply.
    server().setDelay(kFeedInfoLoadDetail, 400);
    // Slow enough that the counters the detail starts are surely still on
    // their way when the test asks again, however loaded the machine.
    server().setDelay(kFeedInfoLoadCounters, 1500);
    FeedInfomationVC *screen = push(kPlainNews);
    screen->obtainTopicDetailInfoFromWeb();
    // The data is set when the detail arrives, and that is also when the counters request starts.
    ASSERT_TRUE(ui::test::runUntil([&] { return bool(screen->newsDetailData()); }, kFeedInfoWaitMs));
    screen->obtainDynamicReuqest(); // the one the detail started is still running
    screen->obtainDynamicReuqest();
    ASSERT_TRUE(waitSettled(screen));
    EXPECT_EQ(server().requestsFor(kFeedInfoLoadDetail).size(), 1);

    // The handle is idle again, so this call does send. Of the four counters calls, the detail's
    // and this one reach the server and the two in between do not, which makes 2.
    screen->obtainDynamicReuqest();
    ASSERT_TRUE(waitSettled(screen));
    EXPECT_EQ(server().requestsFor(kFeedInfoLoadCounters).size(), 2) << "once idle, a new one goes";
}

TEST_F(FeedInfomationVCLoadTest, CountersReachTheDetailTheBarAndTheOpenersRow)
{
    struct Case {
        const char *desc;
        QString hadGood, hadBad;
        // 1 stands for liked, 2 for disliked and 0 for neither.
        int state;
        QString rowUp, rowDown; // the row's flags afterwards (they start "1", "1")
    };
    // The row starts with both flags at "1", which none of the replies contains, so any write to
    // it shows. For a liked item its down flag turns to "0"; for neither, both stay "1" while the
    // detail takes "0" and "0".
    const Case cases[] = {
        {"liked", "1", "0", 1, "1", "0"},
        {"disliked", "0", "1", 2, "0", "1"},
        {"neither: the row keeps its flags", "0", "0", 0, "1", "1"},
    };
    for (const Case &c : cases) {
        server().reset();
        server().setReply(kFeedInfoLoadCounters, 200, counters(c.hadGood, c.hadBad));
        auto row = std::make_shared<VZFeedListData>();
        row->is_up = "1";
        row->is_down = "1";
        auto *screen = new FeedInfomationVC(kPlainNews);
        // The row is handed over before the push, so it is in place when the counters reply comes.
        screen->setReloadModel(row);
        navigation->pushViewController(screen, false);
        ASSERT_TRUE(ui::test::runUntil([&] { return screen->newsDetailData() && settled(screen); }, kFeedInfoWaitMs))
            << c.desc;
        const NewsDetailData &detail = *screen->newsDetailData();
        EXPECT_EQ(detail.comment_count, "46") << c.desc;
        EXPECT_EQ(detail.good_count, "129") << c.desc;
        // The reply's bad_count arrives as down_count, both here and in the row.
        EXPECT_EQ(detail.down_count, "7") << c.desc;
        EXPECT_EQ(detail.is_up, c.hadGood) << c.desc;
        EXPECT_EQ(detail.is_down, c.hadBad) << c.desc;
        YJCommentView *bar = screen->yjCommentView();
        EXPECT_EQ(bar->likeCnt(), "129") << c.desc;
        EXPECT_EQ(bar->unlikeCnt(), "7") << c.desc;
        EXPECT_EQ(bar->commentCnt(), "46") << c.desc;
        EXPECT_EQ(bar->btnState(), c.state) << c.desc;
        EXPECT_EQ(screen->commentViewdata()->btnState, c.state) << c.desc;
        EXPECT_EQ(row->comment_count, "46") << c.desc;
        EXPECT_EQ(row->good_count, "129") << c.desc;
        EXPECT_EQ(row->down_count, "7") << c.desc;
        EXPECT_EQ(row->is_up, c.rowUp) << c.desc;
        EXPECT_EQ(row->is_down, c.rowDown) << c.desc;
        navigation->popViewControllerAnimated(false);
        ui::test::runFor(0);
    }
}

TEST_F(FeedInfomationVCLoadTest, AClosedItemShowsCommentsClosedAndItsWriteButtonDoesNothing)
{
    // Logged in, so that a missing login cannot be the reason the keyboard stays closed.
    logIn();
    FeedInfomationVC *screen = push(kLockedNews);
    ASSERT_TRUE(waitSettled(screen));
    ASSERT_TRUE(screen->newsDetailData());
    ui::Button *write = screen->yjCommentView()->writeCommentBtn();
    ASSERT_NE(write, nullptr);
    EXPECT_EQ(write->title(ui::ControlStateNormal), "评论已关闭");
    EXPECT_FALSE(write->isUserInteractionEnabled());
    ui::test::tap(write);
    // The keyboard gets a little time to open, so the check does not pass merely because it came
    // too early.
    ui::test::runFor(50);
    EXPECT_FALSE(screen->keyboard()->isShow());

    // An open item's button opens the keyboard: the tap above could have.
    FeedInfomationVC *open = push(kPlainNews);
    ASSERT_TRUE(waitSettled(open));
    ui::Button *openWrite = open->yjCommentView()->writeCommentBtn();
    EXPECT_NE(openWrite->title(ui::ControlStateNormal), "评论已关闭");
    ui::test::tap(openWrite);
    EXPECT_TRUE(ui::test::runUntil([&] { return open->keyboard()->isShow(); }));
}

TEST_F(FeedInfomationVCLoadTest, CountersAndReturnsKeepTheTextBeingTypedAndTheReplyTarget)
{
    logIn();
    FeedInfomationVC *screen = push(kPlainNews);
    ASSERT_TRUE(waitSettled(screen));
    // Each id has its own value, so two of them swapped on the way into the view model would be
    // noticed below. "c1" is checked as parentID, "u2" as toUserID, "p3" as preID and "t4" as
    // toPostID.
    screen->showCommentKeyboardWithPlaceHolderTopicIDParentIDToUserIDPreIDPostIDMaxComment(
        "回复:阿岚", kPlainNews, QStringLiteral("c1"), QStringLiteral("u2"), QStringLiteral("p3"),
        QStringLiteral("t4"), 300);
    screen->keyboard()->setText("写到一半的回复");
    // Only the address is kept, for comparison. The model is read again later through the screen.
    const CommentViewModel *model = screen->commentViewdata().get();

    // These counters differ from the ones loaded at first, so the refresh is visible in the bar
    // while the draft is open.
    server().setReply(kFeedInfoLoadCounters, 200, counters("1", "0"));
    screen->obtainDynamicReuqest();
    ASSERT_TRUE(waitSettled(screen));
    EXPECT_EQ(screen->yjCommentView()->btnState(), 1) << "the counts and state are refreshed";
    EXPECT_EQ(screen->yjCommentView()->likeCnt(), "129");

    // Covering the screen and coming back makes it disappear and appear again, the second event
    // that could wipe the draft.
    auto *pushed = new ui::ViewController;
    navigation->pushViewController(pushed, false);
    ASSERT_TRUE(ui::test::runUntil([&] { return pushed->appearance() == ui::ViewController::Appearance::Appeared; }));
    navigation->popViewControllerAnimated(false);
    ASSERT_TRUE(ui::test::runUntil(
        [&] { return screen->appearance() == ui::ViewController::Appearance::Appeared; }));

    EXPECT_EQ(screen->keyboard()->text(), "写到一半的回复");
    const CommentViewModel &kept = *screen->commentViewdata();
    EXPECT_EQ(&kept, model) << "the same bar state, not a new one";
    EXPECT_EQ(kept.topicID, kPlainNews);
    EXPECT_EQ(kept.parentID, QStringLiteral("c1"));
    EXPECT_EQ(kept.toUserID, QStringLiteral("u2"));
    EXPECT_EQ(kept.preID, QStringLiteral("p3"));
    EXPECT_EQ(kept.toPostID, QStringLiteral("t4"));
    // The same object has new counts and old ids: a refresh may write the counts and the state but
    // must leave the reply target alone.
    EXPECT_EQ(kept.likeCnt, "129");
    EXPECT_EQ(kept.btnState, 1);
}

// Leaving the screen cancels nothing: every reply still arrives, and must
// find the screen gone without touching it (the sanitizer build watches).
TEST_F(FeedInfomationVCLoadTest, PoppedWithARequestInFlightTheLateReplyTouchesNothing)
{
    // Each round holds back another reply. For a follow-up the detail must answer first, so the
    // test waits until the server has seen the request before it pops the screen.
    for (const QString &action : {kFeedInfoLoadDetail, kFeedInfoLoadRecommend, kFeedInfoLoadHot, kFeedInfoLoadCounters}) {
        server().reset();
        server().setDelay(action, 400);
        // As the last follow-up to answer, the counters would be allowed to show their error. A
        // failing reply thus gives the toast check below something to catch.
        if (action == kFeedInfoLoadCounters)
            server().setReply(action, 200, businessFailure("counters failed"));
        // The QPointer turns null when the screen is destroyed, so the test can wait for that
        // without touching freed memory.
        QPointer<FeedInfomationVC> screen = push(kPlainNews);
        ASSERT_TRUE(ui::test::runUntil([&] { return !server().requestsFor(action).isEmpty(); }, kFeedInfoWaitMs))
            << action.toStdString();
        navigation->popViewControllerAnimated(false);
        ASSERT_TRUE(ui::test::runUntil([&] { return screen.isNull(); })) << action.toStdString();
        // The held reply comes in after the delay.
        ui::test::runFor(700);
        // 700 ms is well past the 400 ms delay, so the reply has had its chance to do harm by now.
        EXPECT_EQ(navigation->topViewController(), root) << action.toStdString();
        EXPECT_NE(ui::Toast::kind(), ui::Toast::Kind::Error) << action.toStdString();
    }
}
