// The square as the running application shows it: the third tab makes it
// by its registered name, a tap on the tab shows the first page with the
// publish item on the tab bar and records the tab's event, and a row opens
// the post detail whose counts come back to the row.
#include "CommunityTabFixture.h"

#include "../platform/analytics/RecordedEvents.h"

#include "community/CommunityScreens.h"
#include "community/NewDynamicRootVC.h"
#include "community/model/NewFeedListData.h"
#include "core/KXModelTableViewController.h"
#include "core/KXThemeWindow.h"
#include "core/YJTabBarButton.h"
#include "core/YJTableView.h"
#include "post/PostScreens.h"
#include "post/VZFeedDetailVC.h"
#include "post/header/PostHeaderScreens.h"

#include "analytics/AnalyticsClient.h"
#include "ui/controllers/BarButtonItem.h"
#include "ui/controllers/NavigationItem.h"
#include "ui/testing/TouchInput.h"

#include <QFile>
#include <QJsonDocument>

namespace {

// Drives the square from the launch to a post and back: the third tab is tapped, the first page
// loads, and its first row is opened and left again. Server replies are awaited with runUntil, and
// the replies for the post are set before the row is selected, because opening it sends the
// requests. The row's record is held through a shared pointer, so the counts the detail screen
// learns can be read from that same object after the pop.
class SquareTabTest : public CommunityTabFixture {
protected:
    SquareTabTest() : CommunityTabFixture("square-test") {}
};

TEST_F(SquareTabTest, TappingTheSquareTabShowsTheFirstPageWithThePublishItem)
{
    delegate.applicationDidFinishLaunchingWithOptions(application(), {});
    ASSERT_NE(tabBar(), nullptr);
    ASSERT_NE(tabBar()->tableBar(), nullptr);
    auto *square = dynamic_cast<NewDynamicRootVC *>(tabBar()->viewControllers().at(2));
    ASSERT_NE(square, nullptr) << "the 广场 entry makes the square";

    YJTabBarButton *squareTab = tabBar()->tableBar()->tabBarItems().at(2);
    // The controllers exist as soon as the launch returns, but a tap needs the main screen as the
    // window's root and the tab button inside that window.
    ASSERT_TRUE(ui::test::runUntil([this, squareTab] { return windowRoot() == navigation() && squareTab->window(); },
                                   15000));
    ASSERT_EQ(delegate.window()->host(), &host);
    ui::test::tap(squareTab);
    ASSERT_TRUE(ui::test::runUntil([] { return tabBar()->selectedIndex() == 2; }, 15000));
    // Tested from left to right: the table controller is looked at only after the view has loaded,
    // and its rows only when it is not null.
    ASSERT_TRUE(ui::test::runUntil(
        [square] { return square->isViewLoaded() && square->tableVC() && !square->tableVC()->isEmpty(); }, 30000));
    EXPECT_EQ(square->title(), "广场");
    // Requests are kept in order of arrival, so the front one is the first page load, whatever
    // followed it.
    const QList<QJsonObject> pages = server().requestsFor("dynamic.getlist");
    ASSERT_FALSE(pages.empty());
    EXPECT_EQ(pages.front().value("params").toObject().value("sort").toString(), "0");
    EXPECT_TRUE(analyticstest::recordedEvents().contains("square"));

    ASSERT_NE(square->publishButton(), nullptr);
    ASSERT_TRUE(ui::test::runUntil(
        [square] {
            // The publish button is wrapped in a bar item, so it is found by its custom view.
            // Empty entries are skipped.
            for (const auto &item : tabBar()->navigationItem()->rightBarButtonItems())
                if (item && item->customView() == square->publishButton())
                    return true;
            return false;
        },
        15000))
        << "the tab bar shows the square's publish item";

    // A row opens the post detail; what it learns comes back to the row.
    const auto record = std::any_cast<std::shared_ptr<NewFeedListData>>(square->tableVC()->dataArray().front());
    // Carries the record's own id and author, so the reply describes the post that was opened.
    const QJsonObject fresh{{"id", record->id}, {"user_id", record->user_id}, {"good_count", "5151"},
                            {"comment_count", "23"}, {"type", "1"}, {"content", "<p>新</p>"}};
    server().setReply("dynamic.getbyid", 200,
                      QJsonDocument(QJsonObject{{"code", 200}, {"message", ""}, {"data", fresh}}).toJson());
    // Repeats the counts 5151 and 23 of the first reply, so the result does not depend on which of
    // the two arrives last.
    const QJsonObject counts{{"good_count", "5151"}, {"comment_count", "23"}, {"had_good", "0"}, {"had_bad", "0"}};
    server().setReply("topic.getdynamic", 200,
                      QJsonDocument(QJsonObject{{"code", 200}, {"message", ""}, {"data", counts}}).toJson());
    // Calls the table's selection callback directly instead of tapping, so no cell is needed and
    // null is passed for it. The detail screen is expected on the stack as soon as the call
    // returns.
    square->tableVCDidSelectRowAtIndexPathCellItem(*square->tableVC(), ui::IndexPath::forRow(0, 0), nullptr,
                                                   square->tableVC()->dataArray().front());
    auto *detail = dynamic_cast<VZFeedDetailVC *>(navigation()->topViewController());
    ASSERT_NE(detail, nullptr);
    // Both handles must be back at -1 and the data present before the pop, so that the counts have
    // arrived by the time the screen is left.
    ASSERT_TRUE(ui::test::runUntil(
        [detail] { return detail->data() && detail->getTopicHandl() == -1 && detail->getDynamicHandl() == -1; },
        30000));
    navigation()->popViewControllerAnimated(false);
    ASSERT_TRUE(ui::test::runUntil([] { return navigation()->viewControllers().size() == 1; }, 15000));
    EXPECT_EQ(record->good_count, "5151");
    EXPECT_EQ(record->comment_count, "23");
}

} // namespace
