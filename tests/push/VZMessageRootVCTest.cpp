#include "MessageScreenFixture.h"

#include "push/MessageTipView.h"
#include "push/VZMessageCell.h"
#include "push/VZMessageRootVC.h"
#include "push/VZNotifyListData.h"
#include "push/VZSystemMessagePushVC.h"
#include "push/VZTopicRemindVC.h"

#include "im/GlobalData.h"
#include "im/IMNotifications.h"
#include "im/MyChatModel.h"
#include "im/MyFriendModelData.h"

#include "account/KXUser.h"
#include "core/KXDBManager.h"
#include "core/KXFadeColorButton.h"

#include "foundation/NotificationCenter.h"
#include "foundation/Reachability.h"
#include "ui/Screen.h"
#include "ui/controls/ImageNamed.h"
#include "ui/controls/ImageView.h"
#include "ui/text/Label.h"

namespace {

using Group = std::shared_ptr<VZNotifyListData>;

Group group(const QString &title, const QString &type, const QString &unread, const QString &maxId = "9")
{
    auto row = std::make_shared<VZNotifyListData>();
    row->title = title;
    row->type = type;
    row->unread = unread;
    row->max_id = maxId;
    row->content = title + " 的内容";
    row->create_time = "1700000000";
    return row;
}

QStringList titlesOf(const QList<Group> &groups)
{
    QStringList titles;
    for (const Group &g : groups)
        titles << g->title;
    return titles;
}

} // namespace

class VZMessageRootVCTest : public MessageScreenFixture {
protected:
    void TearDown() override
    {
        fnd::Reachability::shared().setForcedStatus(std::nullopt);
        MessageScreenFixture::TearDown();
    }
    // The screen once the first refresh has answered.
    VZMessageRootVC *open()
    {
        const int before = requestCount("messagegroup.list");
        auto *screen = push(new VZMessageRootVC());
        EXPECT_TRUE(waitForRequests("messagegroup.list", before + 1));
        EXPECT_TRUE(ui::test::runUntil([screen] { return screen->dataArry().size() >= 2; }, 10000));
        ui::test::runFor(0);
        return screen;
    }
    static Group shownGroup(VZMessageRootVC *screen, const QString &title)
    {
        for (const Group &g : screen->dataArry())
            if (g->title == title)
                return g;
        return nullptr;
    }
    static QString readMark() { return KXAppEngineSystemMessage::maxReadSystemMsgId(KXAppEngine::shareEngine()); }
    static QString deleteMark() { return KXAppEngineSystemMessage::maxDeleteSystemMsgId(KXAppEngine::shareEngine()); }
};

TEST_F(VZMessageRootVCTest, StoredGroupsFillInOnlyTypesTheServerLacksAndEachRowShowsItsGroup)
{
    KXDBManager db;
    ASSERT_TRUE(db.insertMessageListWith(*group("旧公告", "announcement", "4"), "10001"));
    ASSERT_TRUE(db.insertMessageListWith(*group("活动", "activity", "150"), "10001"));
    VZMessageRootVC *screen = open();
    EXPECT_EQ(titlesOf(screen->dataArry()), QStringList({"系统公告", "评论提醒", "活动"}))
        << "the server's rows, then the stored row of a type it did not send";
    ASSERT_EQ(screen->tableController()->dataArray().size(), 3u) << "signed in without chat: the groups alone";

    struct Case {
        int row;
        QString unread;
        QString picture;
    };
    const Case cases[] = {{0, "12", VZMessageCell::AnnouncementPicture},
                          {1, "23", VZMessageCell::ReminderPicture},
                          {2, "150", QString()}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.row);
        auto *cell = rowAt<VZMessageCell>(screen->tableController(), c.row);
        ASSERT_NE(cell, nullptr);
        EXPECT_DOUBLE_EQ(cell->frame().height(), 70);
        EXPECT_FALSE(cell->tipView()->isHidden());
        EXPECT_EQ(cell->tipView()->infoString(), c.unread) << "group counts have no 99+";
        EXPECT_EQ(cell->nameLabel()->text(), screen->dataArry().at(c.row)->title);
        if (!c.picture.isEmpty())
            EXPECT_FALSE(cell->headImage()->image().isNull());
    }
}

TEST(VZMessageCellTest, ConversationsShow99PlusFrom99AndTheirIdWithoutAParty)
{
    VZMessageCell cell;
    struct Case {
        quint64 unread;
        QString text;
        bool hidden;
    };
    for (const Case &c : {Case{150, "99+", false}, Case{99, "99+", false}, Case{98, "98", false}, Case{0, "98", true}}) {
        SCOPED_TRACE(c.unread);
        auto chat = std::make_shared<MyChatModel>();
        chat->chatId = "peer42";
        chat->unreadCount = c.unread;
        cell.setData(chat);
        EXPECT_EQ(cell.tipView()->isHidden(), c.hidden);
        EXPECT_EQ(cell.tipView()->infoString(), c.text) << "a hidden badge keeps the text shown before";
        EXPECT_EQ(cell.nameLabel()->text(), "peer42");
    }
    auto named = std::make_shared<MyChatModel>();
    named->chatId = "peer42";
    named->chatInfo = std::make_shared<MyFriendModelData>();
    named->chatInfo->nickname = "小明";
    cell.setData(named);
    EXPECT_EQ(cell.nameLabel()->text(), "小明");
    EXPECT_NEAR(cell.tipView()->initCenter().x, cell.headImage()->frame().maxX() - 15 + 10, 0.01);
    EXPECT_NEAR(cell.tipView()->initCenter().y, 8 + 10, 0.01);

    // A group of another type keeps the picture the reused row had.
    cell.setData(group("系统公告", "announcement", "0"));
    const QImage announcement = cell.headImage()->image().qimage();
    EXPECT_TRUE(cell.tipView()->isHidden());
    cell.setData(group("活动", "activity", ""));
    EXPECT_EQ(cell.headImage()->image().qimage(), announcement);
    EXPECT_TRUE(cell.tipView()->isHidden());
}

TEST_F(VZMessageRootVCTest, AGroupScreenReportsWhatItReadOrClearedIntoTheRowAndTheStore)
{
    VZMessageRootVC *screen = open();
    screen->tableController()->didSelectRow(*screen->chatTable(), ui::IndexPath::forRow(0, 0));
    auto *announcements = dynamic_cast<VZSystemMessagePushVC *>(navigation->topViewController());
    ASSERT_NE(announcements, nullptr);
    EXPECT_EQ(announcements->title(), "系统公告");
    ASSERT_TRUE(waitForRows(announcements->tableController(), 10));
    EXPECT_EQ(shownGroup(screen, "系统公告")->unread, "0");
    EXPECT_EQ(shownGroup(screen, "评论提醒")->unread, "23") << "only the row that opened it";
    const auto stored = KXDBManager().getMessageListWithUserId("10001");
    const auto it = std::find_if(stored.begin(), stored.end(), [](const Group &g) { return g->title == "系统公告"; });
    ASSERT_NE(it, stored.end());
    EXPECT_EQ((*it)->unread, "0");
    navigation->popViewControllerAnimated(false);
    ASSERT_TRUE(ui::test::runUntil([&] { return navigation->topViewController() == screen; }, 10000));

    screen->tableController()->didSelectRow(*screen->chatTable(), ui::IndexPath::forRow(1, 0));
    auto *reminders = dynamic_cast<VZTopicRemindVC *>(navigation->topViewController());
    ASSERT_NE(reminders, nullptr);
    ASSERT_TRUE(waitForRows(reminders->tableController(), 10));
    EXPECT_EQ(shownGroup(screen, "评论提醒")->unread, "0");
    reminders->deleteAll();
    ASSERT_TRUE(answerAlert("确定"));
    ASSERT_TRUE(ui::test::runUntil([&] { return reminders->tableController()->dataArray().empty(); }, 10000));
    EXPECT_EQ(shownGroup(screen, "评论提醒")->content, "") << "cleared";
}

TEST_F(VZMessageRootVCTest, OnlyAConfirmedDeleteTakesAGroupRowAwayAndAnAnnouncementDeleteIsMarked)
{
    VZMessageRootVC *screen = open();
    KXModelTableViewController *list = screen->tableController();
    const std::any first = list->dataArray().at(0);

    server().setReply("announcement.truncate", 200, R"({"code":500,"message":"busy"})");
    EXPECT_FALSE(screen->tableVCDeleteRowAtIndexPathCellItem(*list, ui::IndexPath::forRow(0, 0), nullptr, first))
        << "the list removes nothing itself";
    ASSERT_NE(shownAlert(), nullptr);
    EXPECT_EQ(shownAlert()->titleLabel()->text(), "确定删除这条对话？");
    ASSERT_TRUE(answerAlert("确定"));
    ASSERT_TRUE(ui::test::runUntil([] { return ui::Toast::status() == "删除失败"; }, 10000));
    EXPECT_EQ(titlesOf(screen->dataArry()), QStringList({"系统公告", "评论提醒"}));
    EXPECT_EQ(deleteMark(), "");

    server().reset();
    screen->tableVCDeleteRowAtIndexPathCellItem(*list, ui::IndexPath::forRow(0, 0), nullptr, first);
    ASSERT_TRUE(answerAlert("确定"));
    ASSERT_TRUE(ui::test::runUntil([&] { return screen->dataArry().size() == 1; }, 10000));
    EXPECT_EQ(deleteMark(), "12");
    EXPECT_EQ(titlesOf(KXDBManager().getMessageListWithUserId("10001")), QStringList({"评论提醒"}));
    ASSERT_EQ(list->dataArray().size(), 1u);
    EXPECT_EQ(std::any_cast<Group>(list->dataArray().at(0))->title, "评论提醒");

    // The reminder row: deleted without a delete mark.
    screen->tableVCDeleteRowAtIndexPathCellItem(*list, ui::IndexPath::forRow(0, 0), nullptr, list->dataArray().at(0));
    ASSERT_TRUE(answerAlert("确定"));
    ASSERT_TRUE(ui::test::runUntil([&] { return screen->dataArry().isEmpty(); }, 10000));
    EXPECT_EQ(deleteMark(), "12");
    EXPECT_NE(ui::test::findViewWithText(screen->view(), "暂时没有新消息"), nullptr);
}

TEST_F(VZMessageRootVCTest, IgnoringEveryMarkDisablesTheControlAndZeroesTheGroups)
{
    VZMessageRootVC *screen = open();
    ui::Button *ignore = screen->ignoreButton();
    ASSERT_NE(ignore, nullptr);
    EXPECT_EQ(ignore->currentTitle(), "忽略");
    ignore->sendActionsForControlEvents(ui::TouchUpInside);
    ASSERT_NE(shownAlert(), nullptr);
    EXPECT_EQ(shownAlert()->titleLabel()->text(), "确定忽略所有未读消息提示？");
    ASSERT_TRUE(answerAlert("取消"));
    EXPECT_TRUE(ignore->isEnabled());

    ignore->sendActionsForControlEvents(ui::TouchUpInside);
    ASSERT_TRUE(answerAlert("确定"));
    EXPECT_FALSE(ignore->isEnabled());
    ASSERT_TRUE(waitForRequests("messagegroup.ignore", 1));
    ASSERT_TRUE(ui::test::runUntil([&] { return screen->unreadTotal() == 0; }, 10000));
    for (const Group &g : screen->dataArry())
        EXPECT_EQ(g->unread, "0");
    EXPECT_EQ(readMark(), "") << "signed in, nothing is stored locally";
    ignore->sendActionsForControlEvents(ui::TouchUpInside);
    EXPECT_EQ(shownAlert(), nullptr) << "a disabled control asks nothing";
}

TEST_F(VZMessageRootVCTest, OfflineTheTopToastShowsAndBothTablesMakeRoomForIt)
{
    VZMessageRootVC *screen = open();
    fnd::Reachability::shared().setForcedStatus(fnd::Reachability::Status::NotReachable);
    ASSERT_TRUE(ui::test::runUntil([screen] { return screen->topHud() != nullptr; }, 10000));
    EXPECT_NE(ui::test::findViewWithText(screen->topHud(), "网络已断开，请连接后重试"), nullptr);
    EXPECT_DOUBLE_EQ(screen->chatTable()->contentInset().top, 42);
    EXPECT_DOUBLE_EQ(screen->friendListTableView()->contentInset().top, 42);
    fnd::Reachability::shared().setForcedStatus(fnd::Reachability::Status::WiFi);
    ASSERT_TRUE(ui::test::runUntil([screen] { return screen->topHud() == nullptr; }, 10000));
    EXPECT_DOUBLE_EQ(screen->chatTable()->contentInset().top, 0);
    EXPECT_DOUBLE_EQ(screen->friendListTableView()->contentInset().top, 0);
}

TEST_F(VZMessageRootVCTest, SignedOutTheFriendPageIsTheLoginPrompt)
{
    KXUser::clear();
    VZMessageRootVC *screen = push(new VZMessageRootVC());
    screen->selectSegment(VZMessageRootVC::Friends);
    EXPECT_TRUE(screen->friendListTableView()->isHidden());
    EXPECT_TRUE(screen->chatTable()->isHidden());
    ui::View *prompt = screen->loginView();
    EXPECT_FALSE(prompt->isHidden());
    EXPECT_NE(ui::test::findViewWithText(prompt, "点击登录"), nullptr);
    EXPECT_NE(ui::test::findViewWithText(prompt, "点击登录后，才可查看好友喔！"), nullptr);
    screen->selectSegment(VZMessageRootVC::Messages);
    EXPECT_TRUE(prompt->isHidden());
    EXPECT_FALSE(screen->chatTable()->isHidden());
}

TEST_F(VZMessageRootVCTest, TheMessagePageInEachLook)
{
    forEachLook<VZMessageRootVC>(
        "message-centre-groups", [] { return new VZMessageRootVC(); },
        [this](VZMessageRootVC *screen, const QImage &image, bool night) {
            ASSERT_TRUE(ui::test::runUntil([screen] { return screen->dataArry().size() == 2; }, 10000));
            const double w = ui::Screen::bounds().width();
            EXPECT_NEAR(screen->titleView()->frame().width(), 0.336 * w, 0.01);
            EXPECT_NEAR(screen->segmentButton(1)->frame().x(), 63.0 / 375 * w - (w < 375 ? 0.5 : 0), 0.01);
            EXPECT_TRUE(screen->segmentButton(0)->isSelected());
            if (image.isNull())
                return;
            auto *cell = rowAt<VZMessageCell>(screen->tableController(), 0);
            ASSERT_NE(cell, nullptr);
            EXPECT_DOUBLE_EQ(cell->frame().height(), 70);
            const ui::Rect badge = cell->tipView()->frame();
            const QColor red = onScreen(QColor(0xd7, 0x4d, 0x1e), night);
            EXPECT_TRUE(near(colorAt(image, cell, ui::Point(badge.midX(), badge.midY() - 6)), red, 30));
            EXPECT_FALSE(near(colorAt(image, cell, ui::Point(badge.midX(), badge.y() - 3)), red, 30));
            EXPECT_TRUE(near(colorAt(image, cell, ui::Point(w - 20, 66)), keyOnScreen("B2", night), 12));
        });
}

TEST_F(VZMessageRootVCTest, AFriendListAnswerWithoutAListLeavesTheRetryButtonInTheFriendTable)
{
    VZMessageRootVC *screen = open();
    screen->selectSegment(VZMessageRootVC::Friends);
    ui::TableView *friends = screen->friendListTableView();
    fnd::NotificationCenter::defaultCenter().post(imnotify::ReqFriendListResp, {},
                                                  {{imnotify::RequestFriendListKey, QStringLiteral("0")}});
    ASSERT_TRUE(ui::test::runUntil(
        [&] { return ui::test::findViewWithText(friends, "加载失败，请点击屏幕重新加载") != nullptr; }, 10000));
    ui::View *retry = ui::test::findViewWithText(friends, "加载失败，请点击屏幕重新加载");
    const int asked = requestCount("im.getfriendslist");
    auto *button = dynamic_cast<ui::Button *>(retry);
    while (retry && !button) {
        retry = retry->superview();
        button = dynamic_cast<ui::Button *>(retry);
    }
    ASSERT_NE(button, nullptr);
    button->sendActionsForControlEvents(ui::TouchUpInside);
    ui::test::runFor(0);
    EXPECT_EQ(ui::test::findViewWithText(friends, "加载失败，请点击屏幕重新加载"), nullptr) << "the tap takes it away";
    EXPECT_TRUE(waitForRequests("im.getfriendslist", asked + 1)) << "and asks again";

    // An answer with a list and no friends shows the empty view, found by its tag.
    fnd::NotificationCenter::defaultCenter().post(imnotify::ReqFriendListResp, {},
                                                  {{imnotify::RequestFriendListKey, QStringLiteral("1")}});
    ui::test::runFor(0);
    ui::View *empty = friends->viewWithTag(VZMessageRootVC::FriendEmptyTag);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->isHidden(), !GlobalData::shareInstance().friendList().isEmpty());
    EXPECT_NE(ui::test::findViewWithText(empty, "您还没有好友"), nullptr);
}

TEST_F(VZMessageRootVCTest, TheSignedOutFriendPageInEachLook)
{
    KXUser::clear();
    forEachLook<VZMessageRootVC>(
        "message-centre-login", [] { return new VZMessageRootVC(); },
        [](VZMessageRootVC *screen, const QImage &image, bool) {
            screen->selectSegment(VZMessageRootVC::Friends);
            ui::test::runFor(0);
            ui::View *prompt = screen->loginView();
            ASSERT_FALSE(prompt->isHidden());
            ui::View *button = ui::test::findViewWithText(prompt, "点击登录");
            ASSERT_NE(button, nullptr);
            const double w = ui::Screen::bounds().width();
            while (button && !dynamic_cast<ui::Button *>(button))
                button = button->superview();
            ASSERT_NE(button, nullptr);
            EXPECT_NEAR(button->frame().width(), 0.568 * w, 0.01);
            EXPECT_NEAR(button->frame().height(), 31, 0.01);
            EXPECT_NEAR(button->frame().midX(), prompt->bounds().width() / 2, 0.01);
            if (!image.isNull())
                EXPECT_EQ(image.width(), int(w));
        });
}
