/*
 * Tests the rows that show people and notices in chat, then the blacklist screen as a whole. The
 * cell tests build a cell alone, feed it a record and check its texts, button state, frames and
 * reported actions. The screen tests push a MyBlackListController and compare its rows with the
 * store in GlobalData, whose order they follow. Replies come from the test server while the event
 * loop runs, or are posted by the test as notifications to reach cases such as a lost network.
 */
#include "ChatScreenFixture.h"

#include "im/IMNotifications.h"
#include "im/MyBlackListController.h"
#include "im/MyContactCell.h"
#include "im/MyFriendModelData.h"
#include "im/MyFutureFriendCell.h"
#include "im/MyFutureFriendModel.h"
#include "im/MyNaviCell.h"
#include "im/MyNewFriendCell.h"
#include "im/MySystemNotifyModel.h"
#include "usercenter/UserDetailInfoVC.h"

#include "core/BaseLabel.h"
#include "core/kxl3.h"
#include "widgets/AvatarButton.h"

#include "foundation/Reachability.h"
#include "ui/Screen.h"
#include "ui/controls/Button.h"
#include "ui/overlays/Toast.h"
#include "ui/testing/TouchInput.h"
#include "ui/testing/ViewFinder.h"

#include <gtest/gtest.h>

namespace {

// The test server files its received requests under this name; the count before and after opening
// shows whether the screen asked.
const QString kBlackListAction = QStringLiteral("im.getblacklist");
const QString kBlackRemoveAction = QStringLiteral("im.snsdeleteblacklist");

// Keeps each record as the std::any it arrived in, so a test can see that the cell hands back what
// it was given, whatever its type.
struct Reporter : MyContactCellDelegate {
    void myContactCellOperation(const std::any &record, const ui::IndexPath &indexPath) override
    {
        records.push_back(record);
        paths << indexPath;
    }
    std::vector<std::any> records;
    QList<ui::IndexPath> paths;
};

} // namespace

TEST(MyContactCellModes, ChatModeShowsTheSignatureAndBlackListModeHidesItWhileAnyRecordIsReported)
{
    // Declared before the cells so that it outlives them, as they are given its address.
    Reporter reporter;
    for (bool black : {false, true}) {
        SCOPED_TRACE(black);
        MyContactCell cell;
        cell.setDelegate(&reporter);
        cell.setIndexPath(ui::IndexPath::forRow(4, 0));
        cell.setIsBlackList(black);
        auto person = MyFriendModelData::create();
        person->id = "10004";
        person->nickname = "four";
        person->self_explicable = "a signature";
        cell.setData(person);
        cell.layoutIfNeeded();
        EXPECT_EQ(cell.operationBtn()->title(ui::ControlStateNormal), black ? "解除" : "聊天");
        EXPECT_EQ(cell.signatuerLabel()->isHidden(), black);
        EXPECT_EQ(cell.nameLabel()->text(), "four");
        EXPECT_EQ(cell.signatuerLabel()->text(), "a signature");
        const double w = cell.contentView()->bounds().width();
        EXPECT_EQ(cell.header()->frame(), ui::Rect(12.5, 10, 40, 40));
        // Placed from the right edge with a margin of 12.5. The height of 26 is centred in the row
        // of 60: (60 - 26) / 2 = 17.
        EXPECT_EQ(cell.operationBtn()->frame(), ui::Rect(w - 12.5 - 52, 17, 52, 26));
        // The separator ends exactly at the row height: 59.5 + 0.5 = 60.
        EXPECT_EQ(cell.boarderView()->frame(), ui::Rect(0, 59.5, w, 0.5));
        // The margin of 12.5, the avatar of 40 and a gap of 12.5 add up to 65.
        EXPECT_DOUBLE_EQ(cell.nameLabel()->frame().x(), 65);
        // With the signature hidden the name stands alone in the row and sits 10 points lower.
        EXPECT_DOUBLE_EQ(cell.nameLabel()->frame().y(), black ? 20 : 10);
        // The signature ends level with the avatar, whose bottom is 10 + 40 = 50.
        EXPECT_DOUBLE_EQ(cell.signatuerLabel()->frame().maxY(), 50);
        // The signature stops 8 points before the button's left edge, so a long one does not run
        // under it.
        EXPECT_DOUBLE_EQ(cell.signatuerLabel()->frame().maxX(), w - 12.5 - 52 - 8);
    }
    EXPECT_DOUBLE_EQ(MyContactCell::cellHeight({}), 60);

    MyContactCell other;
    other.setDelegate(&reporter);
    other.setData(QStringLiteral("not a friend record"));
    EXPECT_EQ(other.nameLabel()->text(), "");
    // The cells in the loop were shown but not operated, so this is the first record the delegate
    // gets. A record of a foreign type leaves the name empty and is still reported.
    other.handleOperation();
    ASSERT_EQ(reporter.records.size(), 1u);
    EXPECT_EQ(std::any_cast<QString>(reporter.records.back()), "not a friend record");
}

TEST(MyFriendNoticeCells, ButtonsFollowTheTypeAndCallTheirActions)
{
    MyNewFriendCell notice;
    QStringList accepted;
    notice.setAcceptBtnAction([&](const QString &user) { accepted << user; });
    auto request = std::make_shared<MySystemNotifyModel>();
    request->user = "im_1";
    request->wording = "hi";
    request->notifyType = MySystemNotifyModel::FriendApply;
    notice.updateModel(request);
    EXPECT_TRUE(notice.acceptBtn()->isEnabled());
    EXPECT_EQ(notice.acceptBtn()->title(ui::ControlStateNormal), "同意");
    EXPECT_EQ(notice.nameLabel()->text(), "im_1");
    EXPECT_EQ(notice.appReason()->text(), "hi");
    notice.acceptBtnClick();
    EXPECT_EQ(accepted, QStringList{"im_1"});
    request->notifyType = MySystemNotifyModel::FriendAdded;
    // The type was changed in the shared record itself; the cell is given the record again to
    // bring its button up to date.
    notice.updateModel(request);
    EXPECT_FALSE(notice.acceptBtn()->isEnabled());
    EXPECT_EQ(notice.acceptBtn()->title(ui::ControlStateDisabled), "已添加");
    // Comparing shared pointers compares addresses, so this proves that the cell returns the very
    // same record and not a copy.
    EXPECT_EQ(notice.getModel(), request);

    // Each case gives the type, whether the button is enabled, its title, and how often one click
    // runs the accept and the add action. Type 1 accepts, type 4 adds and type 2 does neither.
    const struct {
        qint64 type;
        bool enabled;
        QString title;
        int accepts;
        int adds;
    } cases[] = {{1, true, "同意", 1, 0}, {2, false, "等待验证", 0, 0}, {4, true, "添加", 0, 1}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.type);
        MyFutureFriendCell cell;
        int accepts = 0;
        int adds = 0;
        cell.setAcceptBtnAction([&](const auto &) { ++accepts; });
        cell.setAddBtnAction([&](const auto &) { ++adds; });
        auto person = std::make_shared<MyFutureFriendModel>();
        person->user = "im_2";
        person->futureFriendType = c.type;
        person->remarkInfo = "remark";
        cell.updateModel(person);
        EXPECT_EQ(cell.addBtn()->isEnabled(), c.enabled);
        // The title is read for the state the button is in, because a control can hold a different
        // title for each state.
        EXPECT_EQ(cell.addBtn()->title(c.enabled ? ui::ControlStateNormal : ui::ControlStateDisabled), c.title);
        EXPECT_EQ(cell.nameLabel()->text(), "im_2") << "no nickname: the chat id";
        EXPECT_DOUBLE_EQ(cell.remarkLabel()->frame().y(), 26);
        // The handler is called directly, which a disabled button would not allow by a tap. For
        // type 2 the handler itself must therefore do nothing, and both counters stay at 0.
        cell.addBtnClick();
        EXPECT_EQ(accepts, c.accepts);
        EXPECT_EQ(adds, c.adds);
    }

    // The cell picks its title from the reuse identifier alone. An unknown identifier gives an
    // empty title, but the cell still has a picture.
    const struct {
        QString identifier;
        QString text;
    } navi[] = {{"NaviPrivateTableCell", "私有群"},         {"NaviChartroomTableCell", "聊天室"},
                {"NaviPublicTableCell", "公开群"},          {"NaviNewNotifyTableCell", "新的朋友"},
                {"NaviNewSystemNotifyTableCell", "系统消息"}, {"NaviRecommendFriendTableCell", "推荐朋友"},
                {"SomethingElse", ""}};
    for (const auto &n : navi) {
        MyNaviCell cell(ui::TableViewCellStyle::Default, n.identifier);
        EXPECT_EQ(cell.nameLabel()->text(), n.text) << n.identifier.toStdString();
        EXPECT_FALSE(cell.headerFaceView()->image().isNull());
    }
}

class BlackListTest : public ChatScreenFixture {
protected:
    void SetUp() override
    {
        // A fatal failure in the base SetUp only returns from that function, so this wrapper is
        // needed to stop here as well.
        ASSERT_NO_FATAL_FAILURE(ChatScreenFixture::SetUp());
        UserDetailInfoVC::registerByName();
    }
    void TearDown() override
    {
        // The forced status sits in a shared object. Clearing it here also covers a test that a
        // failed ASSERT ended early, which would otherwise leave later tests offline.
        fnd::Reachability::shared().setForcedStatus(std::nullopt);
        ChatScreenFixture::TearDown();
    }
    static QStringList ids(MyBlackListController *screen)
    {
        QStringList out;
        // Each row must hold a shared pointer to MyFriendModelData; any_cast throws
        // std::bad_any_cast for another type.
        for (const std::any &row : screen->tableController()->dataArray())
            out << std::any_cast<std::shared_ptr<MyFriendModelData>>(row)->id;
        return out;
    }
};

TEST_F(BlackListTest, TheFirstOpeningRequestsAndTheLastRemovalLeavesTheEmptyState)
{
    // The login has already fetched the list, so the test looks for a rise in the count and not
    // for a first request.
    const qsizetype before = server().requestsFor(kBlackListAction).size();
    ASSERT_GT(GlobalData::shareInstance().lastBlackListResp(), 0) << "the store already holds a reply";
    auto *screen = push(new MyBlackListController());
    // Both conditions are needed: rows could come from the store without a request, and a request
    // is counted before its rows are shown.
    ASSERT_TRUE(ui::test::runUntil([&] { return server().requestsFor(kBlackListAction).size() > before && !ids(screen).isEmpty(); },
                                   10000))
        << "the first opening asks the server all the same";
    EXPECT_EQ(screen->title(), "黑名单");
    EXPECT_TRUE(ids(screen).contains("10004"));
    EXPECT_EQ(ids(screen).size(), GlobalData::shareInstance().blackList().size());

    auto *cell = rowAt<MyContactCell>(screen->tableController(), int(ids(screen).indexOf("10004")));
    ASSERT_NE(cell, nullptr);
    EXPECT_TRUE(cell->isBlackList());
    EXPECT_EQ(cell->operationBtn()->title(ui::ControlStateNormal), "解除");
    EXPECT_DOUBLE_EQ(cell->frame().height(), 60);

    shotsInBothThemes("black-list");
    const double s = ui::Screen::bounds().width();
    for (bool night : {false, true}) {
        SCOPED_TRACE(night);
        theme->switchToTheme(night ? KXThemeTypeNight : KXThemeTypeDay);
        // Gives work queued by the theme change a turn of the event loop before the picture is
        // taken.
        ui::test::runFor(0);
        const QImage fine = ui::test::renderHost(host.get(), FineScale);
        EXPECT_TRUE(near(fineColorAt(fine, cell, ui::Point(s / 2, 30)), keyOnScreen("B2", night), 10));
        // The separator is only half a point high, from 59.5 to 60, which is why the picture is
        // rendered at FineScale.
        EXPECT_TRUE(near(fineColorAt(fine, cell, ui::Point(s / 2, 59.5)), keyOnScreen("L1", night), 10));
    }
    // The loop ends in the night theme, so the day theme is put back for the steps that follow.
    theme->switchToTheme(KXThemeTypeDay);

    // Each turn removes the top row and waits until the list is shorter, then looks the first row
    // up again, since the old cell may no longer stand for it. A removal that never arrives fails
    // after ten seconds and does not loop for ever.
    while (!ids(screen).isEmpty()) {
        const qsizetype count = ids(screen).size();
        auto *first = rowAt<MyContactCell>(screen->tableController(), 0);
        ASSERT_NE(first, nullptr);
        ui::test::tap(first->operationBtn());
        ASSERT_TRUE(ui::test::runUntil([&] { return ids(screen).size() < count; }, 10000));
    }
    EXPECT_TRUE(GlobalData::shareInstance().blackList().isEmpty());
    ASSERT_NE(screen->placeHolderView(), nullptr);
    EXPECT_FALSE(screen->placeHolderView()->isHidden());
    EXPECT_NE(ui::test::findViewWithText(screen->view(), "黑名单列表为空"), nullptr);

    // A row tap beyond the store does nothing.
    screen->tableVCDidSelectRowAtIndexPathCellItem(*screen->tableController(), ui::IndexPath::forRow(0, 0), nullptr, {});
    // A push started by the tap would get the chance to show itself here, before the top screen is
    // checked.
    ui::test::runFor(0);
    EXPECT_EQ(navigation->topViewController(), screen);
}

TEST_F(BlackListTest, AReplyWithoutNetworkShowsTheOfflineToastAndARowOpensTheProfileOnce)
{
    auto *screen = push(new MyBlackListController());
    ASSERT_TRUE(ui::test::runUntil([&] { return ids(screen).contains("10004"); }, 10000));
    // Only the reported status is forced; the test server stays reachable for the steps after it.
    fnd::Reachability::shared().setForcedStatus(fnd::Reachability::Status::NotReachable);
    int replies = 0;
    // The block refers to the local counter, so the observer is removed before that variable goes
    // out of scope.
    const auto token = fnd::NotificationCenter::defaultCenter().addObserver(
        imnotify::ReqBlackListResp, {}, nullptr, [&](const fnd::Notification &) { ++replies; });
    // The value "0" marks a failed reply. Posting runs the observers before it returns, so the
    // toast can be checked on the next line without waiting.
    fnd::NotificationCenter::defaultCenter().post(imnotify::ReqBlackListResp, {},
                                                  {{imnotify::RequestBlackListKey, QStringLiteral("0")}});
    EXPECT_EQ(ui::Toast::status(), "网络已断开，请连接后重试");
    EXPECT_TRUE(ids(screen).contains("10004")) << "a failure with entries keeps showing them";
    fnd::Reachability::shared().setForcedStatus(std::nullopt);
    fnd::NotificationCenter::defaultCenter().removeObserver(token);

    const int index = int(ids(screen).indexOf("10004"));
    // The cell is passed as null, so the person must be found from the index path.
    screen->tableVCDidSelectRowAtIndexPathCellItem(*screen->tableController(), ui::IndexPath::forRow(index, 0), nullptr,
                                                   {});
    // dynamic_cast gives null for any other screen, so the wait ends only once the profile is on
    // top.
    ASSERT_TRUE(ui::test::runUntil([this] { return dynamic_cast<UserDetailInfoVC *>(navigation->topViewController()); },
                                   10000));
    EXPECT_EQ(dynamic_cast<UserDetailInfoVC *>(navigation->topViewController())->user()->user_id, "10004");
    navigation->popViewControllerAnimated(false);
    // The reply posted below should meet a screen that counts as shown, so the test waits for that
    // state and not just for the pop.
    ASSERT_TRUE(ui::test::runUntil([&] { return screen->appearance() == ui::ViewController::Appearance::Appeared; }, 10000));

    // Shown again, the screen rebuilds its rows from the store in the order stored.
    GlobalData::shareInstance().addBlack("77", [] {
        auto p = MyFriendModelData::create();
        p->id = "77";
        return p;
    }());
    // The value "1" marks a success. Entry "77" was put into the store by hand, so its row shows
    // that the list is rebuilt from there and not from a server reply.
    fnd::NotificationCenter::defaultCenter().post(imnotify::ReqBlackListResp, {},
                                                  {{imnotify::RequestBlackListKey, QStringLiteral("1")}});
    EXPECT_EQ(ids(screen).back(), "77") << "the stored order, the new entry last";
    EXPECT_GE(replies, 1);
}
