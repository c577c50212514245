// The followed rooms and their reminders against the development server,
// which keeps each user's follows and reminders: the two segments, the
// prompts with suggestions, the wait for both requests, and the reminder
// rows that move with each flip.
#include "LiveScreenFixture.h"

#include "../core/LogCapture.h"
#include "../network/RequestOutcome.h"

#include "match/KXLiveFocesData.h"
#include "match/KXLiveFocesRequestResult.h"
#include "match/KXRequestManager+LiveUserRoot.h"
#include "match/MyLiveRemindCell.h"
#include "match/MyLiveRemindViewController.h"
#include "match/MyLiveViewController.h"
#include "match/TNBLiveRoomData.h"
#include "match/TNBLiveRoomView.h"

#include "foundation/Reachability.h"
#include "ui/Screen.h"
#include "ui/controls/Switch.h"
#include "ui/testing/TouchInput.h"

namespace {

using livetest::LiveScreenFixture;
namespace L = KXRequestManagerLiveUserRoot;

// These method names are the keys under which the fixture finds recorded requests and sets replies
// or delays.
const QString kFollowed = QStringLiteral("liveshow.getuserfocusrooms");
const QString kSuggested = QStringLiteral("liveshow.getrooms");
const QString kRemind = QStringLiteral("liveshow.enableroomremind");

// The sample user starts following 9002 (offline, reminder on), 9004 and
// 9010 (both live); odd rooms from 9007 on are offline.
class MyLiveViewControllerTest : public LiveScreenFixture {
protected:
    // Waits for the server's answer before returning, so a screen opened afterwards already sees
    // the change. Callers need ASSERT_NO_FATAL_FAILURE, since a failed ASSERT leaves this helper
    // alone.
    static void follow(const QString &room, bool on)
    {
        const auto outcome = testsupport::runStartedRequest(
            [&](auto s, auto f) { return L::liveshowFocusroomWithRoomId(room, on ? "1" : "0", s, f); });
        ASSERT_EQ(outcome.successes, 1) << room.toStdString();
    }
    // The followed rooms as the server lists them: "f" + id of the live
    // ones and of the others, in reply order.
    static std::pair<QStringList, QStringList> followedByServer()
    {
        const auto outcome = testsupport::runStartedRequest(
            [](auto s, auto f) { return L::getUserFocusRoomsWithPageNum("1", "100", s, f); });
        std::pair<QStringList, QStringList> split;
        // The cast gives null for a failed request or another record type. The test is then marked
        // as failed and two empty lists are returned.
        const auto reply = std::dynamic_pointer_cast<KXLiveFocesRequestResult>(outcome.record);
        EXPECT_TRUE(reply);
        if (reply) {
            for (const auto &room : reply->data.records())
                (room->live_status == "1" ? split.first : split.second) << "f" + room->room_id;
        }
        return split;
    }
    // Returns once both requests are settled, so a test can look at the rows straight away. It
    // uses EXPECT because ASSERT cannot be used in a function that returns a value; after a
    // timeout the screen is still handed back.
    MyLiveViewController *open()
    {
        auto *screen = new MyLiveViewController();
        push(screen);
        EXPECT_TRUE(waitDecided(screen));
        return screen;
    }
    static bool waitDecided(MyLiveViewController *screen)
    {
        // A handle of -1 means that no request is pending. Both handles and the list's own loading
        // flag must be clear, because the rows are decided from the two answers together.
        return ui::test::runUntil(
            [screen] {
                return screen->getFocusRoomsHandl() == -1 && screen->get4LiveRoomsHandl() == -1
                    && !screen->listView()->isLoading();
            },
            20000);
    }
    static QStringList shownIds(MyLiveViewController *screen)
    {
        QStringList ids;
        // The list mixes two record types, and the prefix tells them apart: "f" for a followed
        // room, "s" for a suggested one. The pointer form of any_cast gives null on a mismatch
        // instead of throwing, so one type can be tried after the other.
        for (const std::any &record : screen->listView()->dataArray()) {
            if (const auto *room = std::any_cast<std::shared_ptr<KXLiveFocesData>>(&record))
                ids << "f" + (*room)->room_id;
            else if (const auto *room = std::any_cast<std::shared_ptr<TNBLiveRoomData>>(&record))
                ids << "s" + (*room)->room_id;
        }
        return ids;
    }
    static ui::Button *segment(MyLiveViewController *screen, int tag)
    {
        return qobject_cast<ui::Button *>(screen->segmentedView()->viewWithTag(tag));
    }
    void choose(MyLiveViewController *screen, int tag)
    {
        segment(screen, tag)->sendActionsForControlEvents(ui::TouchUpInside);
    }
};

TEST_F(MyLiveViewControllerTest, FiveFollowedTwoLiveSplitIntoTheTwoSegments)
{
    // Both rooms are offline, so with 9002 there are three in the second segment, while 9004 and
    // 9010 fill the first.
    ASSERT_NO_FATAL_FAILURE(follow("9007", true));
    ASSERT_NO_FATAL_FAILURE(follow("9009", true));
    // Asked before the screen opens, so that the last recorded request checked below is the
    // screen's own and not this one.
    const auto [live, notLive] = followedByServer();
    ASSERT_EQ(live.size(), 2);
    ASSERT_EQ(notLive.size(), 3);
    MyLiveViewController *screen = open();
    EXPECT_EQ(screen->title(), "关注的主播");
    EXPECT_EQ(lastParams(kFollowed).value("page_size").toString(), "100");
    EXPECT_EQ(lastParams(kSuggested).value("page_size").toString(), "4");
    EXPECT_TRUE(segment(screen, MyLiveViewController::LiveSegmentTag)->isSelected());
    EXPECT_EQ(shownIds(screen), live);
    TNBViewsModelTableViewController *list = screen->listView();
    EXPECT_EQ(list->tableView()->tableHeaderView(), nullptr);
    EXPECT_EQ(rows(list), 2); // one row of two, then the hidden load-more row
    TNBRoomCell *row = rowCell(list, 0);
    ASSERT_TRUE(row);
    EXPECT_FALSE(row->card(1)->isHidden());
    EXPECT_TRUE(row->card(0)->isFocusRoomData());

    choose(screen, MyLiveViewController::NotLiveSegmentTag);
    EXPECT_FALSE(segment(screen, MyLiveViewController::LiveSegmentTag)->isSelected());
    EXPECT_EQ(shownIds(screen), notLive);
    // Three rooms at two to a row take two rows, and the hidden load-more row makes three.
    EXPECT_EQ(rows(list), 3);
    // The second row holds the third room alone, so its right-hand card has nothing to show.
    row = rowCell(list, 1);
    ASSERT_TRUE(row);
    EXPECT_TRUE(row->card(1)->isHidden());

    // A followed room's card opens that room.
    row->card(0)->coverButton()->sendActionsForControlEvents(ui::TouchUpInside);
    ASSERT_TRUE(ui::test::runUntil([&] { return openedRoom() != nullptr; }, 10000));
    // Row 1, card 0 stands for index 1 * 2 + 0 = 2 in the segment's list.
    EXPECT_EQ("f" + openedRoom()->roomID(), notLive.at(2));
}

TEST_F(MyLiveViewControllerTest, AnEmptyGroupShowsItsPromptAndUpToFourSuggestions)
{
    // 9002 is the one offline room among the initial follows, so dropping it empties the second
    // segment and leaves the first with two.
    ASSERT_NO_FATAL_FAILURE(follow("9002", false));
    MyLiveViewController *screen = open();
    choose(screen, MyLiveViewController::NotLiveSegmentTag);
    ui::TableView *table = screen->listView()->tableView();
    EXPECT_EQ(table->tableHeaderView(), screen->noOpenLivePromatView());
    // 9004 is followed and still appears among the suggestions, with the "s" of a suggested
    // record.
    EXPECT_EQ(shownIds(screen), QStringList({"s9001", "s9002", "s9003", "s9004"}));
    // Row 1, card 1 is index 1 * 2 + 1 = 3, the last of the four suggestions.
    TNBRoomCell *row = rowCell(screen->listView(), 1);
    ASSERT_TRUE(row);
    row->card(1)->coverButton()->sendActionsForControlEvents(ui::TouchUpInside);
    ASSERT_TRUE(ui::test::runUntil([&] { return openedRoom() != nullptr; }, 10000));
    EXPECT_EQ(openedRoom()->roomID(), "9004");

    // The prompt's texts.
    QStringList texts;
    for (ui::View *sub : screen->noOpenLivePromatView()->subviews())
        if (auto *label = qobject_cast<ui::Label *>(sub))
            texts << label->text();
    EXPECT_EQ(texts, QStringList({"关注的主播都在直播中喔~", "你可能能喜欢的直播"}));
}

TEST_F(MyLiveViewControllerTest, NoFollowedRoomShowsItsPromptWithTheSuggestions)
{
    for (const char *room : {"9002", "9004", "9010"})
        ASSERT_NO_FATAL_FAILURE(follow(room, false));
    MyLiveViewController *screen = open();
    // With nothing followed at all, both segments show the same prompt, unlike the case where just
    // one group is empty.
    for (int tag : {MyLiveViewController::LiveSegmentTag, MyLiveViewController::NotLiveSegmentTag}) {
        choose(screen, tag);
        EXPECT_EQ(screen->listView()->tableView()->tableHeaderView(), screen->notFoucsRoomsPromatView());
        EXPECT_EQ(shownIds(screen).size(), 4);
    }
}

TEST_F(MyLiveViewControllerTest, NothingChangesUntilTheSuggestionsAnswer)
{
    const QStringList live = followedByServer().first;
    // Holding back one of the two answers opens a gap in which the followed rooms are known and
    // the suggestions are not.
    server().setDelay(kSuggested, 1500);
    auto *screen = new MyLiveViewController();
    push(screen);
    // The recorded request is checked as well as the handle, so that -1 here means answered and
    // not merely unsent.
    ASSERT_TRUE(ui::test::runUntil([&] { return !server().requestsFor(kFollowed).isEmpty() && screen->getFocusRoomsHandl() == -1; }, 20000));
    // Shows that the gap is still open. If the suggestions had already answered, the checks for an
    // empty list below would say nothing about waiting.
    ASSERT_NE(screen->get4LiveRoomsHandl(), -1);
    EXPECT_TRUE(shownIds(screen).isEmpty());
    EXPECT_EQ(screen->listView()->tableView()->tableHeaderView(), nullptr);
    ASSERT_TRUE(waitDecided(screen));
    EXPECT_EQ(shownIds(screen), live);
}

TEST_F(MyLiveViewControllerTest, OfflineWithNothingHeldShowsTheOfflinePrompt)
{
    // Both replies fail and the network is reported as gone before the screen opens, so it never
    // holds any rooms. The wait in open() still ends, as a failed request clears its handle too.
    server().setReply(kFollowed, 500, "<html>down</html>", "text/html");
    server().setReply(kSuggested, 500, "<html>down</html>", "text/html");
    fnd::Reachability::shared().setForcedStatus(fnd::Reachability::Status::NotReachable);
    MyLiveViewController *screen = open();
    EXPECT_EQ(screen->noNetPromatView()->superview(), screen->listView()->tableView());
    EXPECT_TRUE(shownIds(screen).isEmpty());
}

class MyLiveRemindTest : public MyLiveViewControllerTest {
protected:
    MyLiveRemindViewController *openReminders(MyLiveViewController *screen)
    {
        screen->remindButton()->sendActionsForControlEvents(ui::TouchUpInside);
        MyLiveRemindViewController *reminders = nullptr;
        // The screen is found through the navigation stack, as the button gives no pointer to it.
        // Waiting for Appeared lets the push finish before a test touches the rows; callers check
        // the result for null.
        EXPECT_TRUE(ui::test::runUntil(
            [&] {
                reminders = qobject_cast<MyLiveRemindViewController *>(navigation->topViewController());
                return reminders && reminders->appearance() == ui::ViewController::Appearance::Appeared;
            },
            10000));
        return reminders;
    }
    static QStringList rowIds(MyLiveRemindViewController *reminders)
    {
        QStringList ids;
        for (const auto &room : reminders->rows())
            ids << room->room_id;
        return ids;
    }
    static MyLiveRemindCell *cell(MyLiveRemindViewController *reminders, int row)
    {
        // Cells exist after layout, so it is forced first. A row without a cell, or with one of
        // another type, gives null.
        reminders->tableView()->layoutIfNeeded();
        return qobject_cast<MyLiveRemindCell *>(reminders->tableView()->cellForRow(ui::IndexPath::forRow(row, 0)));
    }
    // A user flip of the row's switch, answered by the server.
    static void flip(MyLiveRemindViewController *reminders, int row)
    {
        MyLiveRemindCell *c = cell(reminders, row);
        ASSERT_TRUE(c);
        // Counted before the tap, so the wait below is for this flip's own request and not for an
        // earlier one.
        const int sent = int(server().requestsFor(kRemind).size());
        const bool was = c->notifSwitch()->isOn();
        ui::test::tap(c->notifSwitch());
        // The switch turns at once, ahead of the server's answer. An unchanged switch means that
        // the tap did not reach it.
        ASSERT_NE(c->notifSwitch()->isOn(), was) << "row " << row;
        ASSERT_TRUE(waitRequests(kRemind, sent + 1));
        // A recorded request shows that the server was asked, not that the screen has handled the
        // reply. This short run gives the reply time to arrive.
        ui::test::runFor(100);
    }
    bool waitRows(MyLiveRemindViewController *reminders, const QStringList &ids)
    {
        // Rows move after the reply, so the order is polled. The ids must match in sequence, not
        // just as a set.
        return ui::test::runUntil([&] { return rowIds(reminders) == ids; }, 10000);
    }
};

TEST_F(MyLiveRemindTest, RowsMoveByTheirReminderAndTheServerKeepsThem)
{
    MyLiveViewController *screen = open();
    MyLiveRemindViewController *reminders = openReminders(screen);
    ASSERT_TRUE(reminders);
    EXPECT_EQ(reminders->title(), "开播提醒");
    // Rows A (9002, reminded), B and C (in the server's order).
    const QStringList start = rowIds(reminders);
    ASSERT_EQ(start.size(), 3);
    const QString A = start[0], B = start[1], C = start[2];
    ASSERT_EQ(A, "9002");
    EXPECT_TRUE(cell(reminders, 0)->notifSwitch()->isOn());
    EXPECT_FALSE(cell(reminders, 2)->notifSwitch()->isOn());
    // 9002 is the only offline room followed here, so the first row's record is also the front of
    // the list of rooms not live.
    EXPECT_EQ(cell(reminders, 0)->authorNameLabel()->text(), screen->notOpenLiveRooms().front()->anchor_name);

    // A room switched on goes to the very top, ahead of those already reminded: A, B, C becomes C,
    // A, B.
    ASSERT_NO_FATAL_FAILURE(flip(reminders, 2)); // C on
    ASSERT_TRUE(waitRows(reminders, {C, A, B}));
    EXPECT_EQ(lastParams(kRemind).value("room_id").toString(), C);
    EXPECT_EQ(lastParams(kRemind).value("status").toString(), "1");
    // The records are those of the followed-rooms screen.
    EXPECT_EQ(reminders->rows().front()->is_remind, "1");
    const auto &live = screen->liveRooms();
    // Comparing shared pointers tests for the same object, not for equal contents. Both screens
    // hold one record, so a flip made here shows there without copying anything back.
    EXPECT_TRUE(std::find(live.begin(), live.end(), reminders->rows().front()) != live.end());

    // A room switched off lands just behind the rooms still reminded. A is the only one left, so C
    // takes the second place, before B.
    ASSERT_NO_FATAL_FAILURE(flip(reminders, 0)); // C off from C, A, B
    ASSERT_TRUE(waitRows(reminders, {A, C, B}));
    EXPECT_EQ(lastParams(kRemind).value("status").toString(), "0");

    ASSERT_NO_FATAL_FAILURE(flip(reminders, 0)); // A off: the last reminded room stays
    // The order is expected to stay the same, so there is no change to wait for. A wrong move gets
    // this time to show itself.
    ui::test::runFor(200);
    EXPECT_EQ(rowIds(reminders), QStringList({A, C, B}));
    EXPECT_TRUE(reminders->remindedRooms().empty());
    EXPECT_FALSE(cell(reminders, 0)->notifSwitch()->isOn());

    // Back and in again: the server kept them, and the followed rooms are asked for again.
    ASSERT_NO_FATAL_FAILURE(flip(reminders, 2)); // B on
    ASSERT_TRUE(waitRows(reminders, {B, A, C}));
    // Taken before going back, so that the request sent on return can be told from the earlier
    // ones.
    const int asked = int(server().requestsFor(kFollowed).size());
    navigation->popViewControllerAnimated(false);
    ASSERT_TRUE(waitRequests(kFollowed, asked + 1));
    // The reminder rows come from this screen's rooms, so the fresh answers must be in before the
    // reminders open again.
    ASSERT_TRUE(waitDecided(screen));
    reminders = openReminders(screen);
    ASSERT_TRUE(reminders);
    EXPECT_EQ(rowIds(reminders).first(), B);
    EXPECT_EQ(reminders->remindedRooms().size(), 1u);
    EXPECT_TRUE(cell(reminders, 0)->notifSwitch()->isOn());
    EXPECT_FALSE(cell(reminders, 1)->notifSwitch()->isOn());
}

TEST_F(MyLiveRemindTest, AFailedFlipTurnsTheSwitchBackAndKeepsTheRows)
{
    MyLiveViewController *screen = open();
    MyLiveRemindViewController *reminders = openReminders(screen);
    ASSERT_TRUE(reminders);
    // Set after both screens have loaded, and for the reminder call alone, so the rows are there
    // and just the flip fails.
    server().setReply(kRemind, 500, "<html>down</html>", "text/html");
    LogCapture log;
    const QStringList before = rowIds(reminders);
    // The third row starts without a reminder, so the tap turns its switch on and the failure has
    // to turn it off again.
    MyLiveRemindCell *c = cell(reminders, 2);
    ASSERT_TRUE(c);
    ui::test::tap(c->notifSwitch());
    EXPECT_TRUE(c->notifSwitch()->isOn());
    ASSERT_TRUE(waitRequests(kRemind, 1));
    // The switch goes back when the failed reply is handled, which is later than the request being
    // recorded, hence a second wait.
    ASSERT_TRUE(ui::test::runUntil([&] { return !c->notifSwitch()->isOn(); }, 10000));
    EXPECT_EQ(rowIds(reminders), before);
    // The record still says "0": a failed flip changes neither the room's data nor its place.
    EXPECT_EQ(reminders->rows().back()->is_remind, "0");
    EXPECT_EQ(log.texts(fnd::log::Level::Error).count("修改关注 失败"), 1);
}

TEST_F(MyLiveRemindTest, OfflineTheReminderScreenShowsOnlyThePrompt)
{
    MyLiveViewController *screen = open();
    // The network goes after the followed rooms have loaded. The reminder screen therefore shows
    // its prompt although there are rooms it could list.
    fnd::Reachability::shared().setForcedStatus(fnd::Reachability::Status::NotReachable);
    MyLiveRemindViewController *reminders = openReminders(screen);
    ASSERT_TRUE(reminders);
    // No table is built in this case, so the cell helper, which goes through the table, cannot be
    // used here.
    EXPECT_FALSE(reminders->tableView());
    ASSERT_TRUE(reminders->noNetPromatView());
    EXPECT_EQ(reminders->noNetPromatView()->superview(), reminders->view());
}

TEST_F(MyLiveRemindTest, TheRowIsLaidOutInDesignUnits)
{
    MyLiveViewController *screen = open();
    MyLiveRemindViewController *reminders = openReminders(screen);
    ASSERT_TRUE(reminders);
    MyLiveRemindCell *c = cell(reminders, 0);
    ASSERT_TRUE(c);
    const double w = ui::Screen::bounds().width();
    // Sizes are given for a width of 375 and scale with the screen. At a width of 750 the row is
    // 130 high and the switch starts at 750 - 122 = 628.
    EXPECT_DOUBLE_EQ(MyLiveRemindCell::cellHeight({}), 65 * w / 375);
    EXPECT_DOUBLE_EQ(c->notifSwitch()->frame().x(), w - 61 * w / 375);
    // Anything but a followed room only logs.
    LogCapture log;
    c->setData(QString("x"));
    EXPECT_EQ(log.texts(fnd::log::Level::Error).count("数据格式错误"), 1);
    // The first row is 9002, whose reminder is on. The refused data must leave that state as it
    // was.
    EXPECT_TRUE(c->notifSwitch()->isOn());
}

} // namespace
