#include "ChatPeer.h"

#include "../account/AccountScreenChecks.h"
#include "../account/ScreenFixtureHost.h"

#include "comment/ChatInputBoards.h"
#include "im/FriendshipManager.h"
#include "im/GlobalData.h"
#include "im/KXIMManager.h"
#include "im/MyChatToolBarView.h"
#include "im/MyChatViewController.h"
#include "im/MyFriendModelData.h"
#include "im/MyMsgBaseModel.h"
#include "im/MyMsgPicModel.h"
#include "im/MyMsgTextModel.h"
#include "usercenter/UserDetailInfoVC.h"

#include "account/KXUser.h"
#include "core/BZInteractiveNavigationController.h"
#include "core/kxrefresh.h"
#include "network/KXRequestObject.h"

#include "im/Manager.h"
#include "support/Prosody.h"
#include "ui/controls/Button.h"
#include "ui/overlays/Toast.h"
#include "ui/testing/EventLoop.h"
#include "ui/testing/TouchInput.h"
#include "ui/testing/ViewFinder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

const QString kFollowAction = QStringLiteral("user.setuserattention");

qsizetype bubbles(const MyChatViewController *chat)
{
    return std::count_if(chat->dataSource().cbegin(), chat->dataSource().cend(),
                         [](const auto &row) { return std::dynamic_pointer_cast<MyMsgTextModel>(row) != nullptr; });
}

} // namespace

// The chat screen on the phone, the sample user (10001) signed in to the
// application and to chat, and a peer account on the chat server.
class MyChatViewControllerTest : public accounttest::ScreenFixtureHost, protected AccountScreenChecks {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(testsupport::Prosody::shared().isRunning()); }

    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(takeOverForScreens());
        KXUser::clear();
        takeOverDelegate();
        ChatInputBoards::install();
        UserDetailInfoVC::registerByName();
        ASSERT_NO_FATAL_FAILURE(openNavigatedHost(ui::HostWindow::defaultSize(), navigation));
        ASSERT_NO_FATAL_FAILURE(logInSample());
        forgetChatState();
        manager.applicationDidFinishLaunchingWithOptions(nullptr, {});
        manager.checkIMLogin();
        ASSERT_TRUE(ui::test::runUntil(
            [] {
                const GlobalData &s = GlobalData::shareInstance();
                return s.loginState() != 0 && (!s.isLogined() || (s.lastFriendListResp() > 0 && s.lastBlackListResp() > 0));
            },
            30000));
        ASSERT_TRUE(GlobalData::shareInstance().isLogined());
    }
    void TearDown() override
    {
        KXRequestObject::cancelall();
        window->setRootViewController(nullptr);
        ui::test::runFor(0);
        ui::Toast::dismiss();
        dropHost();
        forgetChatState();
        KXUser::clear();
        restoreAfterScreens();
        server().reset();
    }
    static void forgetChatState()
    {
        im::Manager::shared().logout({}, {});
        GlobalData::removeInstance();
        FriendshipManager::resetSharedInstance();
    }
    MyChatViewController *openChat(const QString &peer)
    {
        MyChatViewController *chat = MyChatViewController::createWithC2C(peer);
        auto record = MyFriendModelData::create();
        record->id = peer;
        record->im_id = peer;
        record->nickname = QStringLiteral("peer ") + peer;
        chat->setModel(record);
        navigation->pushViewController(chat, false);
        EXPECT_TRUE(ui::test::runUntil(
            [chat] { return chat->appearance() == ui::ViewController::Appearance::Appeared && chat->page() == 1; },
            20000));
        return chat;
    }

    KXIMManager manager;
    BZInteractiveNavigationController *navigation = nullptr;
};

TEST_F(MyChatViewControllerTest, HistoryComesInPagesOfTwentyUntilAShortPageRemovesTheHeader)
{
    imtest::ChatPeer peer(QStringLiteral("10004"));
    ASSERT_TRUE(peer.logIn());
    for (int n = 1; n <= 45; ++n)
        ASSERT_TRUE(peer.sendText("10001", QStringLiteral("message %1").arg(n)));
    ASSERT_TRUE(ui::test::runUntil(
        [] { return im::Manager::shared().getConversation(im::ConversationType::C2C, "10004").getLastMsgs(45).size() == 45; },
        30000));

    MyChatViewController *chat = openChat("10004");
    ASSERT_EQ(chat->page(), 1);
    EXPECT_EQ(bubbles(chat), 20);
    EXPECT_TRUE(chat->hasHistoryHeader());
    auto last = std::dynamic_pointer_cast<MyMsgTextModel>(chat->dataSource().last());
    ASSERT_TRUE(last);
    EXPECT_EQ(last->textMsg, "message 45") << "oldest first, the newest at the bottom";

    ui::test::runUntil([&] { return chat->tableView()->contentSize().height > 0; }, 5000);
    struct Pull {
        int pages;
        qsizetype shown;
        bool header;
    };
    for (const Pull &pull : {Pull{2, 40, true}, Pull{3, 45, false}}) {
        const int pages = pull.pages;
        // A pull starts at the top of the rows.
        chat->tableView()->setContentOffset(ui::Point(0, 0));
        const double height = chat->tableView()->contentSize().height;
        chat->updateData();
        ASSERT_TRUE(ui::test::runUntil([&] { return chat->page() == pages; }, 20000));
        EXPECT_EQ(bubbles(chat), pull.shown);
        EXPECT_EQ(chat->hasHistoryHeader(), pull.header);
        EXPECT_NEAR(chat->tableView()->contentOffset().y, chat->tableView()->contentSize().height - height, 1)
            << "the rows on screen stay in place";
    }
    auto first = std::dynamic_pointer_cast<MyMsgTextModel>(chat->dataSource().first());
    ASSERT_TRUE(first);
    EXPECT_EQ(first->textMsg, "message 1");

    // A message of another conversation changes nothing here.
    const qsizetype rows = chat->dataSource().size();
    imtest::ChatPeer other(QStringLiteral("10005"));
    ASSERT_TRUE(other.logIn());
    ASSERT_TRUE(other.sendText("10001", "elsewhere"));
    ui::test::runUntil(
        [] { return !im::Manager::shared().getConversation(im::ConversationType::C2C, "10005").getLastMsgs(1).isEmpty(); },
        20000);
    chat->appendRecieveMessage(im::Manager::shared().getConversation(im::ConversationType::C2C, "10005").getLastMsgs(1));
    EXPECT_EQ(chat->dataSource().size(), rows);
}

TEST_F(MyChatViewControllerTest, TheBarSitsAtTheBottomAndATextReachesThePeerWhileBlankOnesAreRefused)
{
    imtest::ChatPeer peer(QStringLiteral("10006"));
    ASSERT_TRUE(peer.logIn());
    MyChatViewController *chat = openChat("10006");
    EXPECT_EQ(MyChatViewController::current(), chat);
    MyChatToolBarView *bar = chat->toolbar();
    EXPECT_DOUBLE_EQ(bar->frame().height(), 46);
    EXPECT_DOUBLE_EQ(bar->frame().maxY(), chat->view()->bounds().height());

    for (const QString &blank : {QStringLiteral("   "), QStringLiteral("null")}) {
        ui::Toast::dismiss();
        chat->sendText(blank);
        EXPECT_TRUE(ui::Toast::isVisible() && ui::Toast::status() == "不能发送空白消息") << blank.toStdString();
    }
    EXPECT_EQ(bubbles(chat), 0);

    const qsizetype before = peer.receivedCount();
    chat->sendText("hello there");
    EXPECT_EQ(bubbles(chat), 1) << "the row goes in before the client answers";
    const im::Message got = peer.messageAfter(before);
    ASSERT_GE(got.elemCount(), 2);
    EXPECT_EQ(std::dynamic_pointer_cast<im::TextElem>(got.getElem(0))->text, "hello there");
    EXPECT_TRUE(std::dynamic_pointer_cast<im::CustomElem>(got.getElem(1))) << "the custom info follows";
}

TEST_F(MyChatViewControllerTest, TheFollowBarShowsForAnUnfollowedPeerAndOneFollowSendsOneText)
{
    imtest::ChatPeer peer(QStringLiteral("10007"));
    ASSERT_TRUE(peer.logIn());
    MyChatViewController *chat = openChat("10007");
    ASSERT_TRUE(ui::test::runUntil([&] { return chat->attention() != nullptr; }, 10000))
        << (chat->user() ? (chat->user()->attented_user + "/" + chat->user()->is_black).toStdString() : "no profile");
    EXPECT_DOUBLE_EQ(chat->attention()->frame().height(), 30);
    EXPECT_DOUBLE_EQ(chat->tableView()->contentInset().top, 30);
    EXPECT_NE(ui::test::findViewWithText(chat->attention(), "相互关注即可成为好友哦！"), nullptr);
    const QImage shot = saveShot(host.get(), m_sandbox.root(), "chat-follow-bar-day");
    const ui::Point inBar = chat->attention()->convertPointToView(ui::Point(5, 15), window);
    EXPECT_TRUE(near(shot.pixelColor(int(inBar.x), int(inBar.y)), tableColor(false, "B9"), 12));

    auto *button = dynamic_cast<ui::Button *>(ui::test::findViewWithText(chat->attention(), "关注"));
    ASSERT_NE(button, nullptr);
    const qsizetype before = peer.receivedCount();
    ui::test::tap(button);
    ui::test::tap(button);
    ASSERT_TRUE(ui::test::runUntil([&] { return chat->attention() == nullptr; }, 10000));
    const im::Message got = peer.messageAfter(before);
    ASSERT_GE(got.elemCount(), 1);
    EXPECT_EQ(std::dynamic_pointer_cast<im::TextElem>(got.getElem(0))->text,
              KXUser::me()->nickname + "关注了你，相互关注可成为好友");
    ui::test::runFor(500);
    EXPECT_EQ(server().requestsFor(kFollowAction).size(), 1);
    EXPECT_EQ(peer.receivedCount(), before + 1);
    EXPECT_DOUBLE_EQ(chat->tableView()->contentInset().top, 0);
}

TEST_F(MyChatViewControllerTest, AFollowedPeerGetsNoBar)
{
    MyChatViewController *chat = openChat("10002");
    ASSERT_TRUE(ui::test::runUntil([&] { return chat->user() != nullptr; }, 10000));
    ui::test::runFor(0);
    EXPECT_EQ(chat->attention(), nullptr);
    EXPECT_DOUBLE_EQ(chat->tableView()->contentInset().top, 0);
}

TEST_F(MyChatViewControllerTest, CameraPicturesGetScaledBubblesAndFreeFileNames)
{
    const QDateTime now = QDateTime::currentDateTime();
    const QString first = MyChatViewController::cameraPicturePath(now);
    QFile file(first);
    ASSERT_TRUE(QDir().mkpath(QFileInfo(first).absolutePath()));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("taken");
    file.close();
    const QString second = MyChatViewController::cameraPicturePath(now);
    EXPECT_NE(second, first) << "a picture of the same second keeps the first one's file";
    EXPECT_TRUE(QFileInfo(first).fileName().startsWith("SandBoxphotouploadFile"));

    MyChatViewController *chat = openChat("10008");
    struct Case {
        int w, h;
        double bw, bh;
    };
    for (const Case &c : {Case{1000, 2000, 80, 160}, Case{2000, 1000, 125, 62.5}}) {
        QImage picture(c.w, c.h, QImage::Format_RGB32);
        picture.fill(Qt::darkCyan);
        chat->willSendPcikerImage(picture);
        auto record = std::dynamic_pointer_cast<MyMsgPicModel>(chat->dataSource().last());
        ASSERT_TRUE(record);
        EXPECT_DOUBLE_EQ(record->picThumbWidth, c.bw);
        EXPECT_DOUBLE_EQ(record->picThumbHeight, c.bh);
        EXPECT_TRUE(QFile::exists(record->picPath));
    }
}
