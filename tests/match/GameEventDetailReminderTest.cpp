// The match page's loads and its reminder control: one guess request and
// one analytics event on opening, no second match request while one runs, the five-minute cut-off
// with fractions, and one id for the entry, the notification and the shown
// state even when the opener's id is not the record's.
#include "MatchScreenFixture.h"

#include "match/GameEventDetailVC.h"
#include "match/MatchReminders.h"

#include "../core/QStringPrinter.h"
#include "../platform/analytics/RecordedEvents.h"

#include "foundation/ClassRegistry.h"
#include "ui/LocalNotificationCenter.h"

using namespace matchtest;

namespace {

// The tests fix the clock, give the match a start time relative to it and open the page by class
// name, as other screens do. They then call the page's own actions directly and compare what it
// shows with the reminder store, the scheduled notifications, the recorded events and the server's
// request counts. Those are kept outside the page, so a test compares with an earlier reading or
// clears up between pages where one would affect the next.
const QString kPageMatchAction = QStringLiteral("competition.match");
const QString kPageGuessAction = QStringLiteral("bet.infov2");
// In seconds, like the match timestamps, so `kPageNow + 3600` is a match one hour away.
const qint64 kPageNow = 1'800'000'000;

// `id` is what the server calls the match and may differ from the id the page was opened with. The
// default status 0 is a match not yet begun, the state in which a reminder is offered.
QByteArray pageMatchReply(const QString &id, double timestamp, int status = 0)
{
    const QJsonObject data{{"match_id", id},
                           {"title", QStringLiteral("春季赛")},
                           {"phase", QStringLiteral("小组赛")},
                           {"status", status},
                           {"timestamp", timestamp},
                           {"teams", QJsonArray{QJsonObject{{"name", "晨曦"}}, QJsonObject{{"name", "怒潮"}}}}};
    return QJsonDocument(QJsonObject{{"code", 200}, {"message", ""}, {"data", data}}).toJson(QJsonDocument::Compact);
}

class GameEventDetailReminderTest : public MatchScreenFixture {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(MatchScreenFixture::SetUp());
        // The clock takes milliseconds, hence the factor of 1000. With time standing still, the
        // distance to the cut-off cannot shrink while a page loads.
        KXClock::setNowProvider([] { return QDateTime::fromMSecsSinceEpoch(kPageNow * 1000); });
    }
    GameEventDetailVC *open(const QString &matchID)
    {
        // release() gives up the unique_ptr's ownership, because the page is handed to the
        // navigation stack by the push below.
        auto *page = dynamic_cast<GameEventDetailVC *>(
            fnd::ClassRegistry::create<ui::ViewController>("GameEventDetailVC").release());
        EXPECT_NE(page, nullptr);
        // The EXPECT above records a failure but does not stop the function, so null is returned
        // here and callers test the page before using it.
        if (!page)
            return nullptr;
        // Set before the push, since the page needs the id for the load that opening starts.
        page->setValueForKey("matchID", matchID);
        push(page);
        EXPECT_TRUE(ui::test::runUntil([page] { return page->matchDetail() && page->matchHandle() == -1; }, 20000));
        return page;
    }
    // Reads the match ids out of the notifications really scheduled, so a test can compare them
    // with what the reminder store says.
    static QStringList scheduledIds()
    {
        QStringList ids;
        for (const auto &n : ui::LocalNotificationCenter::shared().scheduledLocalNotifications())
            ids.append(n.userInfo.value(MatchReminders::ItemIdKey).toString());
        return ids;
    }
};

TEST_F(GameEventDetailReminderTest, OpeningAsksForTheGuessOnceAndRefreshWaitsForTheRunningMatchLoad)
{
    server().setReply(kPageMatchAction, 200, pageMatchReply("3101", kPageNow + 3600, 2));
    GameEventDetailVC *page = open("3101");
    ASSERT_TRUE(page && page->matchDetail());
    ASSERT_TRUE(ui::test::runUntil([page] { return !page->guessRunning(); }, 20000));
    EXPECT_EQ(server().requestsFor(kPageGuessAction).size(), 1) << "view load and appearance ask once";
    EXPECT_EQ(server().requestsFor(kPageMatchAction).size(), 1);
    EXPECT_EQ(page->title(), "晨曦  VS  怒潮");
    EXPECT_EQ(page->contentTitleLabel()->text(), "春季赛 小组赛");
    EXPECT_TRUE(page->contentAlertView()->isHidden()) << "a finished match offers no reminder";

    // Set after opening, so that only the refresh is slow and the second call finds the first
    // one's request still running.
    server().setDelay(kPageMatchAction, 2000);
    page->refreashAction();
    page->refreashAction();
    ASSERT_TRUE(waitRequests(kPageMatchAction, 2));
    ASSERT_TRUE(ui::test::runUntil([page] { return page->matchHandle() == -1; }, 20000));
    // One request from opening and one from the two refreshes make 2; a second refresh that was
    // not held back would make 3. The count is read after the load has ended, so a late extra
    // would show.
    EXPECT_EQ(server().requestsFor(kPageMatchAction).size(), 2);
}

// The analytics client started for one test and stopped after it.
struct StartedAnalytics {
    StartedAnalytics()
    {
        analytics::AnalyticsClient::shared().reset();
        analytics::AnalyticsClient::shared().startWithAppKey(QStringLiteral("matchPageTestKey"), 0, QStringLiteral("develop"));
    }
    // As a destructor this also runs when a failed assertion leaves the test early, so the client
    // does not stay started for the next test.
    ~StartedAnalytics() { analytics::AnalyticsClient::shared().reset(); }
};

TEST_F(GameEventDetailReminderTest, OpeningRecordsTheGuessEventWithTheDetailLabelOnlyOnce)
{
    StartedAnalytics started;
    // Collects the label of each matching event, so comparing lists checks the number of events
    // and their labels together.
    const auto detailEvents = [] {
        QStringList labels;
        for (const QJsonObject &record : analyticstest::recordedRecords()) {
            if (record.value("event").toString() == "gameEvent_Guess")
                labels << record.value("label").toString();
        }
        return labels;
    };
    // Records from before this opening may be present, so the expectation is this list plus one
    // "detail" for each opening.
    const QStringList before = detailEvents();
    server().setReply(kPageMatchAction, 200, pageMatchReply("3101", kPageNow + 3600, 2));
    GameEventDetailVC *page = open("3101");
    ASSERT_TRUE(page && page->matchDetail());
    QStringList expected = before;
    expected << "detail";
    EXPECT_EQ(detailEvents(), expected);

    // Coming back from a screen pushed over it is no new opening.
    auto *over = new ui::ViewController();
    push(over);
    navigation->popViewControllerAnimated(false);
    ASSERT_TRUE(ui::test::runUntil([page] { return page->appearance() == ui::ViewController::Appearance::Appeared; }, 10000));
    EXPECT_EQ(detailEvents(), expected);

    // A second page is a second opening.
    navigation->popViewControllerAnimated(false);
    ui::test::runFor(0);
    ASSERT_TRUE(open("3101"));
    expected << "detail";
    EXPECT_EQ(detailEvents(), expected);
}

TEST_F(GameEventDetailReminderTest, TheCutOffCountsFractionsOfASecond)
{
    // The limit is 300 seconds and includes 300 itself. At 299.5 it is too late; rounding that to
    // a whole 300 would wrongly leave the reminder open.
    const struct {
        double in;
        bool open;
    } cases[] = {{300, true}, {299.5, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.in);
        server().setReply(kPageMatchAction, 200, pageMatchReply("3103", double(kPageNow) + c.in));
        GameEventDetailVC *page = open("3103");
        ASSERT_TRUE(page && page->matchDetail());
        EXPECT_FALSE(page->contentAlertView()->isHidden());
        EXPECT_EQ(page->contentAlertButton()->isHidden(), !c.open);
        // The action is called directly, even when the button is hidden, so the late case shows
        // that the action itself refuses: no entry is made, the label gives the reason and no
        // toast appears.
        page->insertsFunc(page->contentAlertButton());
        EXPECT_EQ(page->contentAlertLabel()->text(), c.open ? GameEventDetailVC::CanRemindText : MatchReminders::TooLateText);
        EXPECT_EQ(page->contentAlertButton()->isSelected(), c.open);
        EXPECT_EQ(page->contentAlertIcon()->isSelected(), c.open);
        EXPECT_EQ(MatchReminders::isReminded("3103"), c.open);
        EXPECT_EQ(ui::Toast::status(), c.open ? MatchReminders::SetText : QString());
        // Both cases use match "3103", so a reminder left by the first would make the second look
        // reminded.
        if (c.open)
            MatchReminders::remove("3103");
        navigation->popViewControllerAnimated(false);
        ui::test::runFor(0);
    }
}

TEST_F(GameEventDetailReminderTest, ACancelRemovesWhatTheSetMadeWhenTheOpenersIdDiffers)
{
    // The page was opened with an id the server answers under another.
    server().setReply(kPageMatchAction, 200, pageMatchReply("M1", kPageNow + 3600));
    // Opened as "S1" but answered as "M1": from here on the record's id counts, in the store and
    // in the notification.
    GameEventDetailVC *page = open("S1");
    ASSERT_TRUE(page && page->matchDetail());
    page->insertsFunc(page->contentAlertButton());
    EXPECT_TRUE(MatchReminders::isReminded("M1"));
    EXPECT_FALSE(MatchReminders::isReminded("S1"));
    EXPECT_EQ(scheduledIds(), QStringList{"M1"});
    EXPECT_EQ(ui::LocalNotificationCenter::shared().scheduledLocalNotifications().first().alertBody,
              "晨曦 vs 怒潮将在5分钟后开始");

    page->refreashAction();
    ASSERT_TRUE(ui::test::runUntil([page] { return page->matchHandle() == -1; }, 20000));
    EXPECT_TRUE(page->contentAlertButton()->isSelected()) << "the shown state reads the same id";

    // The same action sets and cancels, depending on whether a reminder exists. Looking under "S1"
    // here would find none and leave the "M1" entry and its notification in place.
    page->insertsFunc(page->contentAlertButton());
    EXPECT_EQ(ui::Toast::status(), MatchReminders::CancelledText);
    EXPECT_FALSE(MatchReminders::isReminded("M1"));
    EXPECT_TRUE(scheduledIds().isEmpty()) << "nothing left behind";
}

TEST_F(GameEventDetailReminderTest, AReminderSetInTheListShowsOnThePage)
{
    // Added straight to the shared store before the page exists, so the selected state can only
    // come from the page reading that store as it loads.
    MatchReminders::add({"3103", double(kPageNow + 3600), {"晨曦", "怒潮"}, "t"});
    server().setReply(kPageMatchAction, 200, pageMatchReply("3103", kPageNow + 3600));
    GameEventDetailVC *page = open("3103");
    ASSERT_TRUE(page && page->matchDetail());
    EXPECT_TRUE(page->contentAlertButton()->isSelected());
    EXPECT_TRUE(page->contentAlertIcon()->isSelected());
}

TEST_F(GameEventDetailReminderTest, AFailedLoadSaysWhyAndOffersToTryAgain)
{
    // The HTTP status is 200 and the failure is in the body's code, so the page has to judge by
    // that code and show the message beside it.
    server().setReply(kPageMatchAction, 200, R"({"code":404,"message":"比赛不存在","data":{}})");
    // open() is not used here because it waits for a loaded match, which a failed load never
    // gives.
    auto *page = dynamic_cast<GameEventDetailVC *>(fnd::ClassRegistry::create<ui::ViewController>("GameEventDetailVC").release());
    ASSERT_TRUE(page);
    page->setMatchID("9999");
    push(page);
    ASSERT_TRUE(ui::test::runUntil([] { return ui::Toast::status() == "比赛不存在"; }, 20000));
    EXPECT_FALSE(page->matchDetail());
    // The handle is back at -1 after a failure too; left set, it would look like a running load
    // and hold back a later refresh.
    EXPECT_EQ(page->matchHandle(), -1);
}

} // namespace
