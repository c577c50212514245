// The live screens reached in the running application: the guide tab's
// "直播" entry opens the live-room list with its rooms and star anchors; the
// Me tab's "我的直播" row, signed in, opens the followed rooms, whose
// "开播提醒" opens the reminder switches of those rooms.
#include "journeys/JourneyFixture.h"
#include "../account/SampleLogin.h"

#include "match/MyLiveRemindViewController.h"
#include "match/MyLiveViewController.h"
#include "match/TNBLiveViewController.h"
#include "match/TNBSelectPopView.h"
#include "match/TNBViewsModelTableViewController.h"
#include "match/TNBYJPressedButton.h"

#include "core/KXAppEngine.h"
#include "core/YJTabBarViewController.h"

#include "ui/controllers/NavigationController.h"
#include "ui/scroll/ScrollView.h"
#include "ui/table/TableView.h"
#include "ui/testing/ViewFinder.h"

namespace {

// Counted from zero, in the order of the tab bar's buttons.
constexpr size_t kLiveJourneyGuideTab = 1;
constexpr size_t kLiveJourneyMeTab = 4;
constexpr int kLiveJourneyWaitMs = 20000;

class LiveJourney : public JourneyFixture {};

TEST_F(LiveJourney, TheGuideEntryOpensTheRoomListWithItsStarAnchors)
{
    ASSERT_TRUE(openFromTab(kLiveJourneyGuideTab, QStringLiteral("直播"), kLiveJourneyWaitMs));
    auto *list = waitForScreen<TNBLiveViewController>(kLiveJourneyWaitMs);
    ASSERT_NE(list, nullptr) << "the entry's native view names the live-room list";
    // The rooms and the star anchors are two separate states of the screen, so both must be
    // reached before anything is counted. Waiting for the ten rooms alone could let the test go on
    // while the anchors are still loading.
    ASSERT_TRUE(waitUntil(
        [list] {
            return list->liveRooms().size() == 10
                && list->starAnchorState() == TNBLiveViewController::StarAnchorState::Loaded;
        },
        kLiveJourneyWaitMs));
    // Rows are not one for each room: the ten rooms awaited above come with six rows in section 0.
    EXPECT_EQ(list->viewsModelTableView()->tableView()->numberOfRows(0), 6);
    tap(list->rightButton());
    // A pop view that does not exist yet counts as not displayed, so the poll goes on instead of
    // reading through null.
    ASSERT_TRUE(waitUntil([list] { return list->selectPopView() && list->selectPopView()->isDisplay(); }, 5000));
    EXPECT_EQ(list->selectPopView()->buttons().size(), 7u);
}

TEST_F(LiveJourney, TheMeRowOpensTheFollowedRoomsAndTheirReminders)
{
    // A fatal failure inside a helper only leaves that helper. The macro also ends this test,
    // which would otherwise go on signed out.
    ASSERT_NO_FATAL_FAILURE(testsupport::logInSample());
    ASSERT_TRUE(openFromTab(kLiveJourneyMeTab, QStringLiteral("我的直播"), kLiveJourneyWaitMs));
    auto *mine = waitForScreen<MyLiveViewController>(kLiveJourneyWaitMs);
    ASSERT_NE(mine, nullptr) << "the row names the followed rooms";
    // Both handles must be back at -1 and the list filled. The handles alone would not show that
    // any room came, and the reminder screen opened next is expected to list the followed rooms.
    ASSERT_TRUE(waitUntil(
        [mine] {
            return mine->getFocusRoomsHandl() == -1 && mine->get4LiveRoomsHandl() == -1
                && !mine->liveRooms().empty();
        },
        kLiveJourneyWaitMs));
    tap(mine->remindButton());
    auto *reminders = waitForScreen<MyLiveRemindViewController>(kLiveJourneyWaitMs);
    ASSERT_NE(reminders, nullptr);
    EXPECT_EQ(reminders->rows().size(), 3u) << "the sample user follows three rooms";
}

} // namespace
