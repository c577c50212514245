// The live-room list against the development server: pages of ten rooms two
// to a row, the guards of the page and star-anchor requests, the star-anchor
// grid, the banner and the ways into a room.
#include "LiveScreenFixture.h"

#include "match/TNBLiveRoomData.h"
#include "match/TNBLiveRoomView.h"
#include "match/TNBLiveViewController.h"
#include "match/TNBSelectPopView.h"
#include "match/TNBYJPressedButton.h"

#include "core/KXAppEngine.h"
#include "core/kxrefresh.h"
#include "widgets/YJBannerView.h"

#include "foundation/Reachability.h"
#include "ui/Screen.h"
#include "ui/overlays/Toast.h"
#include "ui/testing/TouchInput.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

using livetest::LiveScreenFixture;

// These action names serve both to script a reply and to look up the requests the server received,
// so they must match what the screen sends.
const QString kRooms = QStringLiteral("liveshow.getrooms");
const QString kAnchors = QStringLiteral("liveshow.getstaranchors");
const QString kBanner = QStringLiteral("ad.list");

// Wraps a reply's data in the outer object with code 200. The data may be an array, as for rooms
// and anchors, or an object, as for the banner.
QByteArray envelope(const QJsonValue &data, int listSize = 10)
{
    return QJsonDocument(QJsonObject{{"code", 200}, {"message", ""}, {"data", data}, {"list_size", listSize}})
        .toJson(QJsonDocument::Compact);
}

// Makes anchors with rooms numbered from 9001, the even indexes live and the odd ones not: index 0
// is room 9001 and live, index 1 is room 9002 and offline.
QJsonArray anchors(int count)
{
    QJsonArray list;
    for (int i = 0; i < count; ++i)
        list.append(QJsonObject{{"name", QString("主播%1").arg(i)},
                                {"room_id", QString::number(9001 + i)},
                                {"live_status", i % 2 ? "0" : "1"}});
    return list;
}

class TNBLiveViewControllerTest : public LiveScreenFixture {
protected:
    TNBLiveViewController *open()
    {
        auto *screen = new TNBLiveViewController();
        push(screen);
        return screen;
    }
    // Loaded means all of these at once: no rooms request running (its handle is -1), at least one
    // room held, the star anchors arrived and the pull header at rest. The banner has its own
    // request and is not covered, so a test that needs it waits separately.
    static bool waitLoaded(TNBLiveViewController *screen)
    {
        return ui::test::runUntil(
            [screen] {
                return screen->getLiveRoomsHandl() == -1 && !screen->liveRooms().empty()
                    && screen->starAnchorState() == TNBLiveViewController::StarAnchorState::Loaded
                    && !kxrefresh::headerRefreshing(screen->viewsModelTableView()->tableView());
            },
            20000);
    }
    // Leaves out the rooms held and the star anchors' state, so it can also be used where the
    // anchors have failed and waitLoaded would run into its time limit.
    static bool waitIdleRooms(TNBLiveViewController *screen)
    {
        return ui::test::runUntil(
            [screen] {
                return screen->getLiveRoomsHandl() == -1
                    && !kxrefresh::headerRefreshing(screen->viewsModelTableView()->tableView());
            },
            20000);
    }
    // Counts every rooms request the server has recorded, whatever its page, so tests compare it
    // with an expected total or with a count taken earlier.
    static int roomRequests() { return int(server().requestsFor(kRooms).size()); }
};

TEST_F(TNBLiveViewControllerTest, PagesOfTenFillTwoCardsARowAndElevenRoomsMakeSixRows)
{
    TNBLiveViewController *screen = open();
    ASSERT_TRUE(waitLoaded(screen));
    EXPECT_EQ(screen->title(), "直播");
    EXPECT_EQ(lastParams(kRooms).value("page_no").toString(), "1");
    EXPECT_EQ(lastParams(kRooms).value("page_size").toString(), "10");
    EXPECT_EQ(lastParams(kBanner).value("position").toString(), "live_top");
    TNBViewsModelTableViewController *list = screen->viewsModelTableView();
    EXPECT_EQ(rows(list), 6); // 5 rows of rooms and the load-more row

    // Page 2 answers one room: 11 rooms in 6 rows, the last with one card.
    server().setReply(kRooms, 200,
                      envelope(QJsonArray{QJsonObject{{"room_id", "9999"}, {"anchor", "末位"}, {"live_status", "1"},
                                                      {"platform_watch_count", "10050"}}}));
    // The one-room reply is already in place, so this load of page 2 gets it instead of the
    // server's own second page.
    list->footerRefreshing();
    // Both conditions are needed: the eleventh room shows that the reply was added to the list,
    // the handle that the request is finished.
    ASSERT_TRUE(ui::test::runUntil([&] { return screen->liveRooms().size() == 11 && screen->getLiveRoomsHandl() == -1; }, 20000));
    EXPECT_EQ(lastParams(kRooms).value("page_no").toString(), "2");
    // Eleven rooms at two a row round up to 6 rows, and the load-more row makes 7.
    EXPECT_EQ(rows(list), 7);
    // Rows count from 0, so row 5 is the sixth and holds only the room at index 10, on its left
    // card.
    TNBRoomCell *last = rowCell(list, 5);
    ASSERT_TRUE(last);
    EXPECT_FALSE(last->card(0)->isHidden());
    EXPECT_TRUE(last->card(1)->isHidden());
    EXPECT_EQ(last->card(0)->authorNameLabel()->text(), "末位");
    // 10050 viewers are shown in units of ten thousand, with the odd 50 dropped.
    EXPECT_EQ(last->card(0)->watchCountLabel()->text(), "1W");
    // Row 6 is the load-more row, which has no rooms behind it and so no data item.
    EXPECT_FALSE(list->getCellDataItem(ui::IndexPath::forRow(6, 0)).has_value());

    // A tap on a card opens that room.
    TNBRoomCell *first = rowCell(list, 0);
    ASSERT_TRUE(first);
    // The right card of the first row is the second room of the list. Its id is read before the
    // tap, so the comparison does not depend on the cell once another screen is on top.
    const QString firstId = first->card(1)->data()->room_id;
    first->card(1)->coverButton()->sendActionsForControlEvents(ui::TouchUpInside);
    ASSERT_TRUE(ui::test::runUntil([&] { return openedRoom() != nullptr; }, 10000));
    EXPECT_EQ(openedRoom()->roomID(), firstId);
    EXPECT_EQ(firstId, "9002");
}

TEST_F(TNBLiveViewControllerTest, APullWhilePageTwoLoadsSendsNothingAndEndsWithThatReply)
{
    TNBLiveViewController *screen = open();
    ASSERT_TRUE(waitLoaded(screen));
    TNBViewsModelTableViewController *list = screen->viewsModelTableView();
    // Keeps page 2 on its way long enough for the pull below to fall in the middle of it.
    server().setDelay(kRooms, 1500);
    list->footerRefreshing();
    // Without a request running here the pull would be an ordinary one, and the rest of the test
    // would prove nothing about the guard.
    ASSERT_NE(screen->getLiveRoomsHandl(), -1);
    const int pageTwo = screen->getLiveRoomsHandl();
    list->headerBeginRefreshing(true);
    // Asks for the data directly as well, so the guard is tried even apart from the header's own
    // animation and callback.
    list->headerRefereshData();
    // The same handle as before means that page 2 was neither cancelled nor replaced by a new
    // request.
    EXPECT_EQ(screen->getLiveRoomsHandl(), pageTwo);
    // Ten rooms of page 1 and ten of page 2: the reply was appended, and the pull did not empty
    // the list.
    ASSERT_TRUE(ui::test::runUntil([&] { return screen->liveRooms().size() == 20; }, 20000));
    // The pull sent no request of its own, so the header can only come to rest with the reply of
    // page 2.
    ASSERT_TRUE(ui::test::runUntil([&] { return !kxrefresh::headerRefreshing(list->tableView()); }, 10000));
    // Leaves time for a late extra request to reach the server before the requests are counted.
    ui::test::runFor(200);
    // Page 1, then page 2 only.
    ASSERT_EQ(roomRequests(), 2);
    EXPECT_EQ(lastParams(kRooms).value("page_no").toString(), "2");
}

TEST_F(TNBLiveViewControllerTest, TheStarButtonBeforeTheAnchorsArriveOnlySaysSo)
{
    // Set before the screen opens, because opening it is what asks for the anchors.
    server().setDelay(kAnchors, 3000);
    TNBLiveViewController *screen = open();
    // Waits only until the rooms are asked for. Waiting for a full load would let the anchors
    // arrive and end the state under test.
    ASSERT_TRUE(waitRequests(kRooms, 1));
    ASSERT_EQ(screen->starAnchorState(), TNBLiveViewController::StarAnchorState::Loading);
    screen->rightButton()->sendActionsForControlEvents(ui::TouchUpInside);
    EXPECT_EQ(ui::Toast::status(), "加载中\n正在获取主播列表");
    // The tap neither builds a grid without anchors nor, by the count below, asks for them a
    // second time.
    EXPECT_FALSE(screen->selectPopView());
    EXPECT_EQ(server().requestsFor(kAnchors).size(), 1);
}

TEST_F(TNBLiveViewControllerTest, SevenAnchorsMakeFivePlusTwoOnSharedColumnsColouredByLiveStatus)
{
    TNBLiveViewController *screen = open();
    ASSERT_TRUE(waitLoaded(screen));
    screen->rightButton()->sendActionsForControlEvents(ui::TouchUpInside);
    TNBSelectPopView *grid = screen->selectPopView();
    ASSERT_TRUE(grid);
    ASSERT_TRUE(ui::test::runUntil([&] { return grid->isDisplay(); }, 5000));
    EXPECT_TRUE(screen->rightButton()->isSelected());
    ASSERT_EQ(grid->buttons().size(), 7u);
    const double w = ui::Screen::bounds().width();
    const double wp = w / 375, hp = ui::Screen::bounds().height() / 667;
    // Five buttons of 59 units leave the rest of the width to six equal gaps, the outer edges
    // included: at a width of 375 that is (375 - 295) / 6, about 13.33.
    const double gap = (w - 5 * 59 * wp) / 6;
    const QColor live = KXAppEngine::colorForColorKey("T7");
    const QColor offline = KXAppEngine::colorForColorKey("T2");
    // If both keys gave the same colour, the checks in the loop could not tell a live anchor from
    // an offline one.
    ASSERT_NE(live, offline);
    for (int i = 0; i < 7; ++i) {
        SCOPED_TRACE(i);
        ui::Button *button = grid->buttons()[size_t(i)];
        // On a 375 by 667 screen button 6 is in column 6 % 5 = 1 and row 6 / 5 = 1, so it stands
        // at x = 13.33 + 72.33 = 85.67 and y = 10 + 36 = 46.
        EXPECT_NEAR(button->frame().x(), gap + (59 * wp + gap) * (i % 5), 1e-6);
        EXPECT_NEAR(button->frame().y(), 10 * hp + (26 * hp + 10 * hp) * (i / 5), 1e-6);
        EXPECT_NEAR(button->frame().width(), 59 * wp, 1e-6);
        EXPECT_NEAR(button->frame().height(), 26 * hp, 1e-6);
        // The sample's anchors 0, 2 and 4 are live.
        const bool isLive = i == 0 || i == 2 || i == 4;
        EXPECT_EQ(button->titleColor(ui::ControlStateNormal), isLive ? live : offline);
        EXPECT_EQ(button->borderColor(), isLive ? live : offline);
    }
    // A 10-unit margin, two rows of 36 with the space below each included, and 10 more: 92 on a
    // screen 667 high.
    EXPECT_NEAR(grid->frame().height(), 10 * hp + 36 * hp * 2 + 10 * hp, 1e-6);

    // Dragging the list hides it; the arrow turns back.
    screen->tableVCScrollViewWillBeginDragging(*screen->viewsModelTableView());
    ASSERT_TRUE(ui::test::runUntil([&] { return !grid->isDisplay(); }, 5000));
    EXPECT_FALSE(screen->rightButton()->isSelected());
    EXPECT_FALSE(screen->rightButton()->normalArrow()->isHidden());

    // So does a touch on its background, below the buttons.
    screen->rightButton()->sendActionsForControlEvents(ui::TouchUpInside);
    ASSERT_TRUE(ui::test::runUntil([&] { return grid->isDisplay(); }, 5000));
    // On a screen 667 high the last buttons end at 72 and the grid at 92, so a point 3 above the
    // bottom edge touches the background and no button.
    ui::test::tap(grid->backgroundView(), ui::Point(w / 2, grid->frame().height() - 3));
    ASSERT_TRUE(ui::test::runUntil([&] { return !grid->isDisplay(); }, 5000));
    EXPECT_FALSE(screen->rightButton()->isSelected());

    // A star anchor opens its room; offline it only says so.
    screen->rightButton()->sendActionsForControlEvents(ui::TouchUpInside);
    ASSERT_TRUE(ui::test::runUntil([&] { return grid->isDisplay(); }, 5000));
    // Cut only after the grid is open, so that the refusal comes from the tap on the anchor and
    // not from the star button.
    fnd::Reachability::shared().setForcedStatus(fnd::Reachability::Status::NotReachable);
    grid->buttons()[1]->sendActionsForControlEvents(ui::TouchUpInside);
    EXPECT_EQ(ui::Toast::status(), "网络异常，请检查设置");
    EXPECT_FALSE(openedRoom());
    // A refused tap leaves the grid open, which lets the same button be tried again once the
    // network is back.
    EXPECT_TRUE(grid->isDisplay());
    fnd::Reachability::shared().setForcedStatus(fnd::Reachability::Status::WiFi);
    grid->buttons()[1]->sendActionsForControlEvents(ui::TouchUpInside);
    ASSERT_TRUE(ui::test::runUntil([&] { return openedRoom() != nullptr; }, 10000));
    // The second anchor is room 9004, while the second room of the list is 9002, so the id comes
    // from the anchor and not from the room at the same index.
    EXPECT_EQ(openedRoom()->roomID(), "9004");
}

TEST_F(TNBLiveViewControllerTest, AGridTallerThanTheScreenLess64IsCutAndScrolls)
{
    // 120 anchors make 24 rows, or 10 + 24 * 36 + 10 = 884 units of a 667-unit design, taller than
    // the screen at any size.
    server().setReply(kAnchors, 200, envelope(anchors(120), 99999));
    TNBLiveViewController *screen = open();
    ASSERT_TRUE(waitLoaded(screen));
    screen->rightButton()->sendActionsForControlEvents(ui::TouchUpInside);
    TNBSelectPopView *grid = screen->selectPopView();
    ASSERT_TRUE(grid);
    const double height = ui::Screen::bounds().height();
    EXPECT_DOUBLE_EQ(grid->shownFrame().height(), height - 64);
    EXPECT_GT(grid->contentSize().height, height - 64);
    // The background spans the whole scrolled content, not just the visible part, so its touch
    // area reaches down to the last row.
    EXPECT_DOUBLE_EQ(grid->backgroundView()->frame().height(), grid->contentSize().height);
    // Hidden, the grid sits exactly its own cut height above the place where it is shown.
    EXPECT_DOUBLE_EQ(grid->hiddenFrame().y(), grid->shownFrame().y() - (height - 64));
}

TEST_F(TNBLiveViewControllerTest, AFailedAnchorLoadRefreshesFromPageOneOnTheNextTap)
{
    // Fetches the server's genuine reply before the failing one takes its place, so it can be put
    // back later.
    const QByteArray real = server().post("/api/" + kAnchors, "page_no=1&page_size=99999");
    server().setReply(kAnchors, 500, "<html>down</html>", "text/html");
    // Counted after the direct post above, so that post is not mistaken for one of the screen's
    // requests.
    const int asked = int(server().requestsFor(kAnchors).size());
    TNBLiveViewController *screen = open();
    ASSERT_TRUE(ui::test::runUntil(
        [&] { return screen->starAnchorState() == TNBLiveViewController::StarAnchorState::Failed; }, 20000));
    // The rooms must be at rest before they are counted, or a request still under way could blur
    // the comparison after the tap.
    ASSERT_TRUE(waitIdleRooms(screen));
    const int pages = roomRequests();
    server().setReply(kAnchors, 200, real);
    screen->rightButton()->sendActionsForControlEvents(ui::TouchUpInside);
    // In the failed state the tap starts a refresh and builds no grid, so a second tap is needed
    // to see the anchors.
    EXPECT_FALSE(screen->selectPopView());
    ASSERT_TRUE(waitLoaded(screen));
    EXPECT_EQ(roomRequests(), pages + 1);
    EXPECT_EQ(lastParams(kRooms).value("page_no").toString(), "1");
    // Two requests came from the screen: the failed one on opening and the one sent with the
    // refresh.
    EXPECT_EQ(server().requestsFor(kAnchors).size(), asked + 2);
    screen->rightButton()->sendActionsForControlEvents(ui::TouchUpInside);
    ASSERT_TRUE(screen->selectPopView());
    EXPECT_TRUE(ui::test::runUntil([&] { return screen->selectPopView()->isDisplay(); }, 5000));
}

TEST_F(TNBLiveViewControllerTest, OpenedOfflineShowsThePromptAndSendsNothingUntilAPull)
{
    // Forced before the screen opens, so that its first load already finds no network.
    fnd::Reachability::shared().setForcedStatus(fnd::Reachability::Status::NotReachable);
    TNBLiveViewController *screen = open();
    ui::test::runFor(200);
    EXPECT_TRUE(server().requestsFor(kRooms).isEmpty());
    ASSERT_TRUE(screen->noNetPromatView());
    EXPECT_EQ(screen->noNetPromatView()->superview(), screen->viewsModelTableView()->tableView());

    // Offline with no anchors held: the error, and the state fails.
    screen->rightButton()->sendActionsForControlEvents(ui::TouchUpInside);
    EXPECT_EQ(ui::Toast::status(), "网络已断开，请连接后重试");
    EXPECT_EQ(screen->starAnchorState(), TNBLiveViewController::StarAnchorState::Failed);

    // Back online: the failed state asks for page 1 again, and the prompt goes.
    fnd::Reachability::shared().setForcedStatus(fnd::Reachability::Status::WiFi);
    screen->rightButton()->sendActionsForControlEvents(ui::TouchUpInside);
    ASSERT_TRUE(waitLoaded(screen));
    // The prompt view still exists after the reload and is only taken out of the table.
    EXPECT_EQ(screen->noNetPromatView()->superview(), nullptr);
    // The offline opening and the offline tap sent nothing, so the tap after the return of the
    // network accounts for this single request.
    EXPECT_EQ(server().requestsFor(kAnchors).size(), 1);
}

TEST_F(TNBLiveViewControllerTest, TheBannerFollowsItsReplyAndOnlyTypeFourOpensARoom)
{
    TNBLiveViewController *screen = open();
    ASSERT_TRUE(waitLoaded(screen));
    ui::TableView *table = screen->viewsModelTableView()->tableView();
    // The banner's reply can come after the rooms and anchors that waitLoaded watches, so it has
    // its own wait.
    ASSERT_TRUE(ui::test::runUntil([&] { return screen->bannerView()->items().size() == 2; }, 10000));
    EXPECT_EQ(table->tableHeaderView(), screen->bannerView());
    EXPECT_NEAR(screen->bannerView()->frame().height(), 163 * ui::Screen::bounds().height() / 667, 1e-9);

    // The sample's second item is a web page: nothing here.
    screen->bannerView()->bannerSelect()(screen->bannerView()->items()[1]);
    // Gives a wrongly opened room time to appear before its absence is checked.
    ui::test::runFor(50);
    EXPECT_FALSE(openedRoom());
    screen->bannerView()->bannerSelect()(screen->bannerView()->items()[0]);
    ASSERT_TRUE(ui::test::runUntil([&] { return openedRoom() != nullptr; }, 10000));
    EXPECT_EQ(openedRoom()->roomID(), "501");
    // The list must be the top screen again before the refresh below is tried on it.
    navigation->popViewControllerAnimated(false);
    ASSERT_TRUE(ui::test::runUntil([&] { return navigation->topViewController() == screen; }, 10000));

    // A closed banner leaves no header.
    server().setReply(kBanner, 200,
                      envelope(QJsonObject{{"is_closable", "0"}, {"is_closed", "1"}, {"list", QJsonArray()}}));
    // Taken before the refresh, so that the wait below ends only with a new banner request and not
    // with the one from the opening.
    const int sent = int(server().requestsFor(kBanner).size());
    screen->viewsModelTableView()->headerBeginRefreshing(false);
    ASSERT_TRUE(waitRequests(kBanner, sent + 1));
    // The server having seen the request does not mean that the screen has handled the reply, so
    // the header's removal needs a wait of its own.
    ASSERT_TRUE(ui::test::runUntil([&] { return table->tableHeaderView() == nullptr; }, 10000));
    EXPECT_TRUE(screen->bannerView()->isHidden());
}

} // namespace
