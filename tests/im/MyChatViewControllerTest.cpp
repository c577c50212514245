/*
 * Runs the whole chat screen in a phone-sized window, with the sample user 10001 signed in to a
 * running chat server and, where needed, a peer account at the other end. Tests open a chat with
 * openChat, act through the screen's own methods or its controls, then compare the rows in
 * dataSource with what the peer received. Network answers come back through the event loop, so
 * results are awaited with runUntil. The fixture drops the shared chat state before and after each
 * test, and the peers mostly have different ids, because messages stay in a conversation.
 */
#include "ChatLoginFixture.h"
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
#include "im/MyChatAudioCell.h"
#include "im/MyChatRecordOverlay.h"
#include "im/MyMsgAudioModel.h"
#include "im/MyMsgFileModel.h"
#include "im/MyMsgPicModel.h"
#include "im/MyTimeModel.h"
#include "im/AudioRecord.h"
#include "im/MyMsgTextModel.h"
#include "usercenter/UserDetailInfoVC.h"

#include "account/KXUser.h"
#include "core/BZInteractiveNavigationController.h"
#include "core/KXCommons.h"
#include "core/kxrefresh.h"
#include "widgets/KXAlertView.h"
#include "network/KXRequestObject.h"

#include "im/Manager.h"
#include "im/MediaElem.h"
#include "im/Store.h"
#include "im/Wire.h"
#include "foundation/Sandbox.h"
#include "photos/Asset.h"
#include "photos/AssetList.h"
#include "photos/ImagePickerController.h"
#include "ui/Screen.h"
#include "ui/controls/GrowingTextView.h"
#include "ui/keyboard/Keyboard.h"
#include "ui/overlays/AlertView.h"
#include "ui/text/Label.h"
#include "support/Prosody.h"
#include "ui/controls/Button.h"
#include "ui/overlays/Toast.h"
#include "ui/testing/EventLoop.h"
#include "ui/testing/TouchInput.h"
#include "ui/testing/ViewFinder.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

const QString kFollowAction = QStringLiteral("user.setuserattention");

// Counts text rows only, so separators, pictures and other rows don't disturb the numbers expected
// for a page.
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
        // A fatal assertion in a called function leaves only that function, so these wrappers are
        // what stops SetUp itself.
        ASSERT_NO_FATAL_FAILURE(takeOverForScreens());
        KXUser::clear();
        takeOverDelegate();
        ChatInputBoards::install();
        UserDetailInfoVC::registerByName();
        ASSERT_NO_FATAL_FAILURE(openNavigatedHost(ui::HostWindow::defaultSize(), navigation));
        ASSERT_NO_FATAL_FAILURE(logInSample());
        // Cleared before the manager starts, so that checkIMLogin begins with a new login and not
        // with the state of an earlier test.
        forgetChatState();
        manager.applicationDidFinishLaunchingWithOptions(nullptr, {});
        manager.checkIMLogin();
        // A refused login ends the wait at once and fails the assertion below, instead of using up
        // the 30 seconds. After a successful login both the friend list and the black list must
        // have been answered too, so that their replies don't arrive in the middle of a test.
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
        // Requests are cancelled before the screens go, so no late answer reaches a screen that is
        // being taken down. The turn of the event loop comes before the host is dropped.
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
    // Logs out without waiting for the answer and drops both singletons, so their next use starts
    // from new instances.
    static void forgetChatState()
    {
        im::Manager::shared().logout({}, {});
        GlobalData::removeInstance();
        FriendshipManager::resetSharedInstance();
    }
    // Gives the chat a record whose id and im_id are both the peer's, then pushes it without
    // animation. It returns once the screen has appeared and the first page of history is in,
    // which is what page() == 1 stands for. A timeout is reported as a failure but still returns
    // the screen.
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
    // Set by openNavigatedHost during SetUp.
    BZInteractiveNavigationController *navigation = nullptr;
};

TEST_F(MyChatViewControllerTest, HistoryComesInPagesOfTwentyUntilAShortPageRemovesTheHeader)
{
    imtest::ChatPeer peer(QStringLiteral("10004"));
    ASSERT_TRUE(peer.logIn());
    for (int n = 1; n <= 47; ++n)
        ASSERT_TRUE(peer.sendText("10001", QStringLiteral("message %1").arg(n)));
    // All 47 have to be in the local conversation before the chat opens, or the pages would be
    // counted on a part of them.
    ASSERT_TRUE(ui::test::runUntil(
        [] { return im::Manager::shared().getConversation(im::ConversationType::C2C, "10004").getLastMsgs(47).size() == 47; },
        30000));

    // Two deleted messages among the newest are never shown (this client
    // leaves them out of its pages): 45 remain, in pages of 20, 20 and 5.
    for (im::Message message : im::Manager::shared().getConversation(im::ConversationType::C2C, "10004").getLastMsgs(3).mid(1))
        ASSERT_TRUE(message.remove());

    MyChatViewController *chat = openChat("10004");
    ASSERT_EQ(chat->page(), 1);
    EXPECT_EQ(bubbles(chat), 20);
    EXPECT_TRUE(chat->hasHistoryHeader());
    // The two deleted messages were taken from behind the first of the newest three, so number 47
    // is still there to be the last row.
    auto last = std::dynamic_pointer_cast<MyMsgTextModel>(chat->dataSource().last());
    ASSERT_TRUE(last);
    EXPECT_EQ(last->textMsg, "message 47") << "oldest first, the newest at the bottom";

    // The offsets compared below are worked out from the content height, so the table needs a
    // first layout.
    ui::test::runUntil([&] { return chat->tableView()->contentSize().height > 0; }, 5000);
    struct Pull {
        int pages;
        qsizetype shown;
        bool header;
    };
    // The second page is full, 20 + 20 = 40, and the header stays. The third brings only the
    // remaining 5, which makes 45 and removes it.
    for (const Pull &pull : {Pull{2, 40, true}, Pull{3, 45, false}}) {
        const int pages = pull.pages;
        // A pull starts at the top of the rows.
        chat->tableView()->setContentOffset(ui::Point(0, 0));
        // Older rows go in above, so the offset has to grow by exactly the height they add. From 0
        // it becomes the new height less this one.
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
    // Handed straight to the screen, so it is the screen's own check of the conversation that has
    // to turn it away.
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

    // The word "null" is treated like a blank text and gets the same toast.
    for (const QString &blank : {QStringLiteral("   "), QStringLiteral("null")}) {
        ui::Toast::dismiss();
        chat->sendText(blank);
        EXPECT_TRUE(ui::Toast::isVisible() && ui::Toast::status() == "不能发送空白消息") << blank.toStdString();
    }
    EXPECT_EQ(bubbles(chat), 0);

    const qsizetype before = peer.receivedCount();
    // The row is counted right after this call with no event loop turn between, so it can't have
    // waited for the server.
    chat->sendText("hello there");
    EXPECT_EQ(bubbles(chat), 1) << "the row goes in before the client answers";
    const im::Message got = peer.messageAfter(before);
    // At least two elements: the text first, then the custom info about both parties.
    ASSERT_GE(got.elemCount(), 2);
    EXPECT_EQ(std::dynamic_pointer_cast<im::TextElem>(got.getElem(0))->text, "hello there");
    EXPECT_TRUE(std::dynamic_pointer_cast<im::CustomElem>(got.getElem(1))) << "the custom info follows";
}

TEST_F(MyChatViewControllerTest, TheFollowBarShowsForAnUnfollowedPeerAndOneFollowSendsOneText)
{
    imtest::ChatPeer peer(QStringLiteral("10007"));
    ASSERT_TRUE(peer.logIn());
    MyChatViewController *chat = openChat("10007");
    // The bar depends on the peer's profile, which is loaded after the screen opens. If it doesn't
    // come, the failure text shows the two profile values, or that there was no profile.
    ASSERT_TRUE(ui::test::runUntil([&] { return chat->attention() != nullptr; }, 10000))
        << (chat->user() ? (chat->user()->attented_user + "/" + chat->user()->is_black).toStdString() : "no profile");
    EXPECT_DOUBLE_EQ(chat->attention()->frame().height(), 30);
    // The rows are pushed down by the height of the bar, so it doesn't cover the first of them.
    EXPECT_DOUBLE_EQ(chat->tableView()->contentInset().top, 30);
    EXPECT_NE(ui::test::findViewWithText(chat->attention(), "相互关注即可成为好友哦！"), nullptr);
    const QImage shot = saveShot(host.get(), m_sandbox.root(), "chat-follow-bar-day");
    // A point at half the bar's height and near its left edge, converted to window coordinates
    // because the shot is of the whole host.
    const ui::Point inBar = chat->attention()->convertPointToView(ui::Point(5, 15), window);
    EXPECT_TRUE(near(shot.pixelColor(int(inBar.x), int(inBar.y)), tableColor(false, "B9"), 12));

    theme->switchToTheme(KXThemeTypeNight);
    ui::test::runFor(0);
    const QImage night = saveShot(host.get(), m_sandbox.root(), "chat-follow-bar-night");
    const ui::Point inNightBar = chat->attention()->convertPointToView(ui::Point(5, 15), window);
    // At night the expected colour also goes through onScreen before it is compared; the day
    // colour is compared as it stands in the table.
    EXPECT_TRUE(near(night.pixelColor(int(inNightBar.x), int(inNightBar.y)), onScreen(tableColor(true, "B9"), true), 12));
    theme->switchToTheme(KXThemeTypeDay);
    ui::test::runFor(0);

    auto *button = dynamic_cast<ui::Button *>(ui::test::findViewWithText(chat->attention(), "关注"));
    ASSERT_NE(button, nullptr);
    const qsizetype before = peer.receivedCount();
    ui::test::tap(button);
    // The second tap comes before any answer to the first. It must cause neither another request
    // nor another message, which the two counts below check.
    ui::test::tap(button);
    ASSERT_TRUE(ui::test::runUntil([&] { return chat->attention() == nullptr; }, 10000));
    const im::Message got = peer.messageAfter(before);
    ASSERT_GE(got.elemCount(), 1);
    EXPECT_EQ(std::dynamic_pointer_cast<im::TextElem>(got.getElem(0))->text,
              KXUser::me()->nickname + "关注了你，相互关注可成为好友");
    // Time for a second message to arrive, since the counts would prove little if they were read
    // at once.
    ui::test::runFor(500);
    EXPECT_EQ(server().requestsFor(kFollowAction).size(), 1);
    EXPECT_EQ(peer.receivedCount(), before + 1);
    EXPECT_DOUBLE_EQ(chat->tableView()->contentInset().top, 0);
}

TEST_F(MyChatViewControllerTest, AFollowedPeerGetsNoBar)
{
    MyChatViewController *chat = openChat("10002");
    // Before the profile is there the bar is null for any peer, so the check makes sense only
    // after this.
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
    // The file must really exist, because a name counts as taken only when its file is on disk.
    // The same time is then asked for again.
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
    // Both bubbles keep the picture's proportions. The tall one is held to a height of 160, so its
    // width is 1000 * 160 / 2000 = 80; the wide one is held to a width of 125, so its height is
    // 1000 * 125 / 2000 = 62.5.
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

TEST_F(MyChatViewControllerTest, AFailedPictureKeepsItsFileAndRetryingSendsItOnce)
{
    imtest::ChatPeer peer(QStringLiteral("10009"));
    ASSERT_TRUE(peer.logIn());
    MyChatViewController *chat = openChat("10009");
    // The chat client goes away: the send fails at once.
    im::Manager::shared().logout({}, {});
    // Logging out takes effect later, so the picture is sent only when the conversation is no
    // longer valid.
    ASSERT_TRUE(ui::test::runUntil([] { return !im::Manager::shared().getConversation(im::ConversationType::C2C, "10009").isValid(); }, 10000));
    QImage picture(300, 200, QImage::Format_RGB32);
    picture.fill(Qt::darkYellow);
    chat->willSendPcikerImage(picture);
    auto record = std::dynamic_pointer_cast<MyMsgPicModel>(chat->dataSource().last());
    ASSERT_TRUE(record);
    EXPECT_EQ(record->status, 3) << "the failed mark";
    EXPECT_TRUE(QFile::exists(record->picPath)) << "the file waits for the retry";

    // A new instance has no login state, so checkIMLogin signs in again.
    GlobalData::removeInstance();
    manager.checkIMLogin();
    ASSERT_TRUE(ui::test::runUntil([] { return GlobalData::shareInstance().isLogined(); }, 30000));
    const qsizetype before = peer.receivedCount();
    // This only asks the user. The sending starts with the second button of the alert.
    chat->sendFailedMessage(*record);
    auto *alert = dynamic_cast<KXAlertView *>(ui::test::findViewInHost(host.get(), [](ui::View *v) {
        return dynamic_cast<KXAlertView *>(v) != nullptr;
    }));
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->titleLabel()->text(), "您的消息尚未发送，点击再试一次重新发送此信息");
    ASSERT_EQ(alert->buttons().size(), 2);
    EXPECT_EQ(alert->buttons().at(0)->currentTitle(), "取消");
    EXPECT_EQ(alert->buttons().at(1)->currentTitle(), "再试一次");
    // Button 0 cancels and button 1 tries again, as their titles above confirm.
    alert->buttons().at(1)->sendActionsForControlEvents(ui::TouchUpInside);
    const im::Message got = peer.messageAfter(before);
    ASSERT_GE(got.elemCount(), 1);
    EXPECT_TRUE(std::dynamic_pointer_cast<im::ImageElem>(got.getElem(0)));
    // A second copy would have had time to arrive by now.
    ui::test::runFor(500);
    EXPECT_EQ(peer.receivedCount(), before + 1) << "once";
    // The same record object is still last, so the retry reused its row and added no new one.
    EXPECT_EQ(chat->dataSource().last(), record) << "the row stays where it was";
}

TEST_F(MyChatViewControllerTest, SeparatorsFollowTheGapBetweenSends)
{
    MyChatViewController *chat = openChat("10008");
    // A day ahead of anything the chat may already show, so the first send is sure to be more than
    // five minutes from the last separator.
    const QDateTime start = QDateTime::currentDateTime().addDays(1);
    auto textAt = [](const QDateTime &when) {
        auto record = std::make_shared<MyMsgTextModel>();
        record->textMsg = "t";
        record->sendTime = when;
        return record;
    };
    auto separators = [chat] {
        return std::count_if(chat->dataSource().cbegin(), chat->dataSource().cend(),
                             [](const auto &row) { return std::dynamic_pointer_cast<MyTimeModel>(row) != nullptr; });
    };
    // Counted from here on, as the opened chat may already have separators from its history.
    const qsizetype base = separators();
    chat->appendSendMsg(textAt(start));
    chat->appendSendMsg(textAt(start.addSecs(600)));
    EXPECT_EQ(separators(), base + 2) << "ten minutes apart";
    for (int n = 0; n < 5; ++n)
        chat->appendSendMsg(textAt(start.addSecs(610)));
    EXPECT_EQ(separators(), base + 2) << "five at once: none of their own";
    // As if a message of the peer had been stamped 10000 seconds after start. The next send is
    // 8800 seconds earlier than that, and for sends such a backward gap gives no separator.
    chat->lastMsgTime = double(start.addSecs(10000).toSecsSinceEpoch());
    chat->appendSendMsg(textAt(start.addSecs(1200)));
    EXPECT_EQ(separators(), base + 2) << "a peer's clock ahead: no separator";
}

TEST_F(MyChatViewControllerTest, RecordingsUnderASecondAreRefusedAndOthersAreCachedBeforeTheyGo)
{
    imtest::ChatPeer peer(QStringLiteral("10011"));
    ASSERT_TRUE(peer.logIn());
    MyChatViewController *chat = openChat("10011");
    chat->customRecordBtnOnRecordDeviceReady();
    chat->customRecordBtnStartRecord();
    MyChatRecordOverlay *overlay = chat->recordOverlay();
    ASSERT_NE(overlay, nullptr);
    EXPECT_FALSE(overlay->isHidden());
    chat->customRecordBtnReordWithRecordTime(3);
    EXPECT_EQ(overlay->secondsLabel()->text(), "3秒");
    // The cover is 52 points high on a screen 375 wide and scales with the width.
    const double full = 52.0 / 375 * ui::Screen::bounds().width();
    // The cover hides the part that the level leaves over: at 0.25 it keeps three quarters of its
    // height, at 1 nothing.
    for (double level : {0.0, 0.25, 1.0}) {
        chat->customRecordBtnPeakPowerMeter(level);
        EXPECT_NEAR(overlay->cover()->frame().height(), (1 - level) * full, 1e-9) << level;
    }

    const qsizetype rows = chat->dataSource().size();
    // A length of 0 seconds is refused with a toast, and the overlay is closed all the same.
    chat->customRecordBtnFishishedRecord(AudioRecord{QByteArray("#!AMR\n0000"), 0, {}});
    EXPECT_TRUE(overlay->isHidden());
    EXPECT_TRUE(ui::Toast::isVisible() && ui::Toast::status() == "录音不能小于1秒");
    EXPECT_EQ(chat->dataSource().size(), rows);

    const QByteArray voice("#!AMR\n" + QByteArray(400, 'v'));
    const qsizetype before = peer.receivedCount();
    chat->customRecordBtnFishishedRecord(AudioRecord{voice, 2, {}});
    auto record = std::dynamic_pointer_cast<MyMsgAudioModel>(chat->dataSource().last());
    ASSERT_TRUE(record);
    // The cache path is made from the record and the chat id, and the file is read before the peer
    // has been waited for.
    QFile cached(MyChatAudioCell::cachePath(*record, "10011"));
    ASSERT_TRUE(cached.open(QIODevice::ReadOnly)) << "in IM_Voice before it is sent";
    // The file has to hold the recorded bytes unchanged.
    EXPECT_EQ(cached.readAll(), voice);
    const im::Message got = peer.messageAfter(before);
    ASSERT_GE(got.elemCount(), 1);
    auto sound = std::dynamic_pointer_cast<im::SoundElem>(got.getElem(0));
    ASSERT_TRUE(sound);
    EXPECT_EQ(sound->second, 2);
}

TEST_F(MyChatViewControllerTest, AlbumPicturesComeOnlyFromTheChatsOwnPickerInTheirOrder)
{
    MyChatViewController *chat = openChat("10012");
    const QString folder = QDir(KXCommons::getLibraryCachesPath()).filePath("SandBoxphoto");
    ASSERT_TRUE(QDir().mkpath(folder));
    photos::AssetList picked;
    // Widths from 40 to 44 make each picture recognisable, so the list of widths also gives the
    // order of the rows.
    for (int n = 0; n < 5; ++n) {
        QImage picture(40 + n, 30, QImage::Format_RGB32);
        picture.fill(Qt::blue);
        const QString path = folder + QStringLiteral("/pick%1.jpg").arg(n);
        ASSERT_TRUE(picture.save(path));
        picked << std::make_shared<photos::Asset>(path);
    }
    auto pictures = [chat] {
        QList<double> widths;
        for (const auto &row : chat->dataSource())
            if (auto picture = std::dynamic_pointer_cast<MyMsgPicModel>(row))
                widths << picture->picWidth;
        return widths;
    };
    // The notification goes to anyone who listens. The chat hasn't opened a picker yet, so it has
    // to ignore this one.
    fnd::NotificationCenter::defaultCenter().post("photo", QVariant::fromValue(photos::makeAssetList(picked)));
    EXPECT_TRUE(pictures().isEmpty()) << "picked for another screen";

    chat->moreViewPhotoAction();
    // This state lets exactly one answer in: the first post after it is taken, and the second one
    // below adds nothing.
    EXPECT_TRUE(chat->waitsForPhotos());
    fnd::NotificationCenter::defaultCenter().post("photo", QVariant::fromValue(photos::makeAssetList(picked)));
    EXPECT_EQ(pictures(), (QList<double>{40, 41, 42, 43, 44}));
    fnd::NotificationCenter::defaultCenter().post("photo", QVariant::fromValue(photos::makeAssetList(picked)));
    EXPECT_EQ(pictures().size(), 5) << "the picker's answer came already";
}

TEST_F(MyChatViewControllerTest, ARefusedCameraGivesTheSettingsHint)
{
    MyChatViewController *chat = openChat("10012");
    for (auto status : {photos::ImagePickerController::AuthorizationStatus::Denied,
                        photos::ImagePickerController::AuthorizationStatus::Restricted}) {
        // Replaces the system's answer for the test, so the result doesn't depend on the machine's
        // camera.
        photos::ImagePickerController::setCameraAuthorizationStatus(status);
        chat->moreViewCameraAction();
        const std::vector<ui::AlertView *> alerts = ui::AlertView::visibleAlerts();
        ASSERT_FALSE(alerts.empty());
        EXPECT_EQ(alerts.back()->title(), "提示");
        EXPECT_EQ(alerts.back()->message(), "请在设备的\"设置-隐私-相机\"中允许访问相机。");
        EXPECT_EQ(alerts.back()->buttonTitle(alerts.back()->cancelButtonIndex()), "确定");
        // Closed before the next round, so that the last visible alert is the one raised for the
        // next status.
        alerts.back()->dismissWithClickedButtonIndex(0, false);
        ui::test::runFor(0);
    }
    // No value takes the replacement away again, so other tests don't inherit it.
    photos::ImagePickerController::setCameraAuthorizationStatus(std::nullopt);
    EXPECT_EQ(navigation->presentedViewController(), nullptr) << "no picker";
}

TEST_F(MyChatViewControllerTest, ReadingTheChatMarksTheConversationRead)
{
    imtest::ChatPeer peer(QStringLiteral("10013"));
    ASSERT_TRUE(peer.logIn());
    MyChatViewController *chat = openChat("10013");
    // Listening starts before the message is sent, so the notification can't slip by before the
    // count is read.
    imtest::NotificationLog log({QStringLiteral("MyNotificationConvMsgAllReaded")});
    ASSERT_TRUE(peer.sendText("10001", "are you there"));
    im::Conversation conversation = im::Manager::shared().getConversation(im::ConversationType::C2C, "10013");
    // The message must first be counted as unread, or the zero at the end would show nothing.
    ASSERT_TRUE(ui::test::runUntil([&] { return conversation.getUnReadMessageNum() > 0; }, 20000));
    const qsizetype rows = chat->dataSource().size();
    // Handing the message to the open chat adds its row and also marks the conversation read,
    // which the notification then reports.
    chat->appendRecieveMessage(conversation.getLastMsgs(1));
    EXPECT_GT(chat->dataSource().size(), rows);
    ASSERT_TRUE(ui::test::runUntil([&] { return log.count("MyNotificationConvMsgAllReaded") > 0; }, 10000));
    EXPECT_EQ(conversation.getUnReadMessageNum(), 0);
}

TEST_F(MyChatViewControllerTest, AvatarsOpenTheProfileMarkedAsFromTheChatWhoseChatButtonGoesBack)
{
    MyChatViewController *chat = openChat("10012");
    // True stands for the peer's avatar and false, further down, for the own one.
    chat->goUserInfo(true);
    ASSERT_TRUE(ui::test::runUntil([&] { return navigation->topViewController() != chat; }, 5000));
    auto *profile = dynamic_cast<UserDetailInfoVC *>(navigation->topViewController());
    ASSERT_NE(profile, nullptr);
    EXPECT_TRUE(profile->isFromChatVC());
    EXPECT_EQ(profile->user()->user_id, "10012");
    // The button is created after the screen is pushed, so it has its own wait.
    ASSERT_TRUE(ui::test::runUntil([&] { return profile->chatButton() != nullptr; }, 5000));
    EXPECT_EQ(profile->chatButton()->currentTitle(), "对话");
    profile->chatAction();
    // Comparing with the same pointer shows that the existing chat came back and no second one was
    // pushed on top.
    ASSERT_TRUE(ui::test::runUntil([&] { return navigation->topViewController() == chat; }, 5000)) << "back, no new chat";

    chat->goUserInfo(false);
    ASSERT_TRUE(ui::test::runUntil([&] { return navigation->topViewController() != chat; }, 5000));
    profile = dynamic_cast<UserDetailInfoVC *>(navigation->topViewController());
    ASSERT_NE(profile, nullptr);
    EXPECT_EQ(profile->user()->user_id, KXUser::me()->user_id) << "an own avatar opens the own profile";
}

TEST_F(MyChatViewControllerTest, TheProfilesChatButtonOpensAChatOrRefusesABlackListedPeer)
{
    auto user = std::make_shared<KXUser>();
    // Only the id is given. The nickname has to be loaded by the profile screen, which is what the
    // wait below looks for.
    user->user_id = "10014";
    auto *profile = new UserDetailInfoVC();
    profile->setUser(user);
    navigation->pushViewController(profile, false);
    ASSERT_TRUE(ui::test::runUntil([&] { return profile->user() && !profile->user()->nickname.isEmpty(); }, 10000));
    // Set after the profile has loaded, so that its answer can't overwrite the value.
    profile->user()->is_black = "1";
    profile->chatAction();
    const std::vector<ui::AlertView *> alerts = ui::AlertView::visibleAlerts();
    ASSERT_FALSE(alerts.empty());
    EXPECT_EQ(alerts.back()->message(), "无法向被拉黑方发消息，请取消拉黑后再试");
    EXPECT_EQ(alerts.back()->buttonTitle(0), "确定");
    alerts.back()->dismissWithClickedButtonIndex(0, false);
    // The refusal leaves the profile on top.
    EXPECT_EQ(navigation->topViewController(), profile);

    profile->user()->is_black = "0";
    profile->chatAction();
    ASSERT_TRUE(ui::test::runUntil([&] { return navigation->topViewController() != profile; }, 5000));
    auto *chat = dynamic_cast<MyChatViewController *>(navigation->topViewController());
    ASSERT_NE(chat, nullptr);
    EXPECT_EQ(chat->chatId, "10014");
    ASSERT_TRUE(chat->model);
    // The chat gets its record from the profile, so both the model and the title show the loaded
    // nickname.
    EXPECT_EQ(chat->model->nickname, profile->user()->nickname);
    EXPECT_EQ(chat->title(), profile->user()->nickname);
}

TEST_F(MyChatViewControllerTest, TheScreenInDayAndNightShowsTheBarAtTheBottom)
{
    MyChatViewController *chat = openChat("10012");
    // Five lines bring the strip to its largest height of 103, and the table has to give up
    // exactly that much.
    chat->toolbar()->inputTextView()->setText("1\n2\n3\n4\n5");
    ui::test::runFor(0);
    EXPECT_DOUBLE_EQ(chat->toolbar()->frame().height(), 103);
    EXPECT_DOUBLE_EQ(chat->toolbar()->frame().maxY(), chat->view()->bounds().height());
    EXPECT_DOUBLE_EQ(chat->tableView()->frame().height(), chat->view()->bounds().height() - 103);
    for (bool night : {false, true}) {
        theme->switchToTheme(night ? KXThemeTypeNight : KXThemeTypeDay);
        ui::test::runFor(0);
        const QImage shot = saveShot(host.get(), m_sandbox.root(), night ? "chat-night" : "chat-day");
        // x = 48 lies in the gap between the voice button, which ends at 44, and the field, which
        // starts at 52, so the pixel is the strip's own background.
        const ui::Point strip = chat->toolbar()->convertPointToView(ui::Point(48, 80), window);
        EXPECT_TRUE(near(shot.pixelColor(int(strip.x), int(strip.y)), onScreen(tableColor(night, "B2"), night), 12))
            << (night ? "night" : "day");
    }
    // The theme is left as the other tests expect it.
    theme->switchToTheme(KXThemeTypeDay);
}

TEST_F(MyChatViewControllerTest, AChosenMovieGoesAsAFileWithoutTheCustomInfo)
{
    imtest::ChatPeer peer(QStringLiteral("10015"));
    ASSERT_TRUE(peer.logIn());
    MyChatViewController *chat = openChat("10015");
    const QString movie = QDir(KXCommons::getLibraryCachesPath()).filePath("clip.mp4");
    ASSERT_TRUE(QDir().mkpath(QFileInfo(movie).absolutePath()));
    QFile file(movie);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(2048, 'm'));
    file.close();
    // Decides in advance what the picker will return, so no real library is opened.
    photos::ImagePickerController::setChosenMovie(movie);
    chat->moreViewFileAction();
    auto *picker = dynamic_cast<photos::ImagePickerController *>(chat->presentedViewController());
    ASSERT_NE(picker, nullptr);
    EXPECT_TRUE(picker->picksMovies());
    const qsizetype before = peer.receivedCount();
    // Makes the picker deliver its choice, here the movie, to the chat.
    picker->takePicture();
    photos::ImagePickerController::setChosenMovie({});
    auto record = std::dynamic_pointer_cast<MyMsgFileModel>(chat->dataSource().last());
    ASSERT_TRUE(record);
    EXPECT_EQ(record->fileName, "视频文件");
    const im::Message got = peer.messageAfter(before);
    // Exactly one element, while texts, pictures and voice carry the custom info as a second one.
    ASSERT_EQ(got.elemCount(), 1) << "no custom element";
    EXPECT_TRUE(std::dynamic_pointer_cast<im::FileElem>(got.getElem(0)));
}

// Forty is two full pages of 20. A full page can't tell that it was the last, so a third request
// is needed; it comes back empty, still moves page() to 3 and removes the header.
TEST_F(MyChatViewControllerTest, FortyMessagesEndWithAnEmptyPageThatRemovesTheHeader)
{
    imtest::ChatPeer peer(QStringLiteral("10016"));
    ASSERT_TRUE(peer.logIn());
    for (int n = 1; n <= 40; ++n)
        ASSERT_TRUE(peer.sendText("10001", QStringLiteral("forty %1").arg(n)));
    ASSERT_TRUE(ui::test::runUntil(
        [] { return im::Manager::shared().getConversation(im::ConversationType::C2C, "10016").getLastMsgs(40).size() == 40; },
        30000));
    MyChatViewController *chat = openChat("10016");
    EXPECT_EQ(bubbles(chat), 20);
    // Called directly, as a pull on the header would do.
    chat->updateData();
    ASSERT_TRUE(ui::test::runUntil([&] { return chat->page() == 2; }, 20000));
    EXPECT_EQ(bubbles(chat), 40);
    EXPECT_TRUE(chat->hasHistoryHeader()) << "a full page may have more behind it";
    chat->updateData();
    ASSERT_TRUE(ui::test::runUntil([&] { return chat->page() == 3; }, 20000));
    EXPECT_EQ(bubbles(chat), 40);
    EXPECT_FALSE(chat->hasHistoryHeader());
}

TEST_F(MyChatViewControllerTest, APictureLeftSendingByAKilledProcessShowsFailedAndGoesOnRetry)
{
    imtest::ChatPeer peer(QStringLiteral("10017"));
    ASSERT_TRUE(peer.logIn());
    // What a process killed during the upload leaves: the picture's file and
    // its row in the chat store, still sending.
    const QString picturePath = QDir(KXCommons::getLibraryCachesPath()).filePath("SandBoxphotouploadFilekilled");
    ASSERT_TRUE(QDir().mkpath(QFileInfo(picturePath).absolutePath()));
    QImage picture(120, 90, QImage::Format_RGB32);
    picture.fill(Qt::darkMagenta);
    ASSERT_TRUE(picture.save(picturePath, "JPEG"));
    // The client and the shared state are let go before the test opens the same user's store
    // itself.
    im::Manager::shared().logout({}, {});
    GlobalData::removeInstance();
    {
        // The store's file is named after the SHA-256 of the user id in hex, so the path has to be
        // built the same way for the login to find this row.
        const QByteArray hash = QCryptographicHash::hash(QByteArray("10001"), QCryptographicHash::Sha256).toHex();
        im::Store store(QDir(fnd::Sandbox::caches()).filePath(QStringLiteral("IM/%1.sqlite").arg(QString::fromLatin1(hash))));
        ASSERT_TRUE(store.isOpen());
        auto image = std::make_shared<im::ImageElem>();
        image->path = picturePath;
        // Only needed to write the image element as XML, and freed as soon as the text is in the
        // row.
        xmpp_ctx_t *ctx = xmpp_ctx_new(nullptr, nullptr);
        im::Store::Row row;
        row.msgId = QStringLiteral("killed-upload");
        row.receiver = QStringLiteral("10017");
        row.self = true;
        row.sender = QStringLiteral("10001");
        row.timestamp = QDateTime::currentSecsSinceEpoch();
        // A row in this state with no process left to finish it is what the next login has to turn
        // into a failed one.
        row.status = im::Message::Sending;
        row.elemsXml = im::wire::elemsXml(ctx, {image});
        xmpp_ctx_free(ctx);
        // The block ends here so that the store object is closed before the new login opens the
        // file.
        ASSERT_TRUE(store.addMessage(row));
    }
    // The restart: a new login.
    manager.checkIMLogin();
    ASSERT_TRUE(ui::test::runUntil([] { return GlobalData::shareInstance().isLogined(); }, 30000));

    MyChatViewController *chat = openChat("10017");
    auto record = std::dynamic_pointer_cast<MyMsgPicModel>(chat->dataSource().last());
    ASSERT_TRUE(record);
    // The state has to be changed in the row on screen and in the client's own record of the
    // message, which the next check reads by its id.
    EXPECT_EQ(record->status, im::Message::Failed) << "the failed mark, not a sending row forever";
    EXPECT_EQ(im::Manager::shared().messageStatus("killed-upload"), im::Message::Failed);

    const qsizetype before = peer.receivedCount();
    // Resends directly, without the question that sendFailedMessage puts first.
    chat->resendMessage(record);
    const im::Message got = peer.messageAfter(before);
    ASSERT_GE(got.elemCount(), 1);
    EXPECT_TRUE(std::dynamic_pointer_cast<im::ImageElem>(got.getElem(0)));
    ui::test::runFor(300);
    EXPECT_EQ(peer.receivedCount(), before + 1);
}

TEST_F(MyChatViewControllerTest, TheBarRidesOnTheKeyboardAndAPanelTakesItsPlace)
{
    ui::Keyboard::install();
    // A failed assertion returns from the test early. The destructor removes the keyboard on that
    // way out too, so later tests don't run with it.
    struct Uninstall {
        ~Uninstall() { ui::Keyboard::uninstall(); }
    } uninstall;
    MyChatViewController *chat = openChat("10012");
    MyChatToolBarView *bar = chat->toolbar();
    // The bar's bottom edge at rest. It must be the same with the keyboard, with the board and
    // with neither.
    const double bottom = bar->frame().maxY();
    bar->inputTextView()->becomeFirstResponder();
    // The bar grows by the keyboard's height and keeps its bottom edge, so the strip of 46 points
    // ends up just above the keyboard.
    ASSERT_TRUE(ui::test::runUntil([&] { return bar->isKeyboardShow() && bar->frame().height() == 46 + ui::Keyboard::Height; }, 10000))
        << bar->frame().height();
    EXPECT_DOUBLE_EQ(bar->frame().maxY(), bottom);
    EXPECT_DOUBLE_EQ(chat->tableView()->frame().height(), chat->view()->bounds().height() - bar->frame().height());

    // The keyboard goes down as the board comes up: the board's height stays.
    bar->btnAction(bar->emojBtn());
    ASSERT_TRUE(ui::test::runUntil([&] { return !bar->isKeyboardShow() && !ui::Keyboard::shared().isVisible(); }, 10000));
    // Lets a late report of the closing keyboard come in. If it folded the bar, the height below
    // would be 46 and not 263.
    ui::test::runFor(100);
    EXPECT_DOUBLE_EQ(bar->frame().height(), 46 + 217);
    EXPECT_DOUBLE_EQ(bar->frame().maxY(), bottom);

    // Back to typing, then the keyboard away with no panel: the strip alone.
    bar->inputTextView()->becomeFirstResponder();
    ASSERT_TRUE(ui::test::runUntil([&] { return bar->isKeyboardShow() && bar->frame().height() == 46 + ui::Keyboard::Height; }, 10000));
    // Typing again takes the place of the board, so its toggle goes off without being pressed.
    EXPECT_EQ(bar->emojBtn()->isSelected(), false);
    // With no panel chosen there is nothing to take the keyboard's place, and the bar returns to
    // 46 points.
    chat->hiddenKeyBoard();
    ASSERT_TRUE(ui::test::runUntil([&] { return !ui::Keyboard::shared().isVisible(); }, 10000));
    ui::test::runFor(100);
    EXPECT_DOUBLE_EQ(bar->frame().height(), 46);
    EXPECT_DOUBLE_EQ(bar->frame().maxY(), bottom);
}
