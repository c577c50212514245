// The chat client's listeners: what one delivery of messages announces and
// asks for, a real lost link while logged in, and a forced offline.
#include "../core/LogCapture.h"
#include "ChatPeer.h"
#include "CommOperationFixture.h"

#include "im/IMMessageListenerImpl.h"
#include "im/IMNotifications.h"
#include "im/MyGroupSystemNotificationModel.h"

#include "account/KXUser.h"
#include "analytics/AnalyticsClient.h"
#include "core/KXAppEngine.h"
#include "support/LinkCutter.h"

#include <QFile>

namespace {

using imtest::NotificationLog;

// Logged together, so that posted.size() also catches a notice of another kind that a delivery was
// not meant to post.
const QStringList kAllNotices = {imnotify::ChatViewMessageUpdate, imnotify::GroupApplyListChange,
                                 imnotify::FriendApplyListChange};

// In a message from someone else the receiver also serves as sender, as in a one-to-one chat named
// after the other person. System messages are built with an empty receiver.
im::Message messageOf(im::ConversationType type, const QString &receiver, QList<im::ElemPtr> elems, bool self = false)
{
    im::Message message;
    message.setConversation(type, receiver);
    message.setElems(std::move(elems));
    message.setSelf(self);
    message.setSender(self ? QStringLiteral("me") : receiver);
    return message;
}

im::ElemPtr friendApplication(const QString &user)
{
    auto elem = std::make_shared<im::FriendSystemElem>();
    elem->kind = im::FriendSystemElem::Request;
    elem->users = {user};
    return elem;
}

im::ElemPtr text(const QString &words)
{
    auto elem = std::make_shared<im::TextElem>();
    elem->text = words;
    return elem;
}

// The first three tests hand deliveries straight to `listener`, with the chat client logged out.
// The last two log the application's chat client in and wait for what a real connection brings.
class IMMessageListenerImplTest : public imtest::CommOperationFixture {
protected:
    void TearDown() override
    {
        // Done before the base class takes the chat state down, so that the engine no longer holds
        // the manager by then; tests that registered none skip it.
        if (m_registered)
            KXAppEngine::unregisterManager(m_registered);
        CommOperationFixture::TearDown();
    }
    // Requests the listener made of the facade while logged out, told by their failures.
    static qsizetype systemNoticeRequests(const LogCapture &log)
    {
        return log.texts(fnd::log::Level::Error).filter("Get System Messages Failed").size();
    }
    // Anchored at the start, so that an error line with these words further in is not counted.
    // Both counters depend on the wording of the log lines and fall to 0 if it changes.
    static qsizetype groupListRequests(const LogCapture &log)
    {
        return log.texts(fnd::log::Level::Error).filter(QRegularExpression("^failed code: ")).size();
    }

    IMMessageListenerImpl listener;
    // Held by the fixture and not by the test, so that TearDown() can still unregister it after a
    // failed ASSERT has left the test early.
    std::shared_ptr<KXIMManager> m_registered;
};

} // namespace

TEST_F(IMMessageListenerImplTest, EachNoticeOfADeliveryIsPostedOnceWhateverTheNumberOfMessages)
{
    NotificationLog log(kAllNotices);
    const QList<im::Message> three = {messageOf(im::ConversationType::C2C, "a", {text("1")}),
                                      messageOf(im::ConversationType::C2C, "b", {text("2")}),
                                      messageOf(im::ConversationType::C2C, "a", {text("3")})};
    listener.onNewMessage(three);
    // The notice is not split by conversation: the messages of a and b travel in one list of
    // three.
    ASSERT_EQ(log.posted.size(), 1);
    EXPECT_EQ(log.posted.front().name, imnotify::ChatViewMessageUpdate);
    EXPECT_EQ(log.posted.front().userInfo.value(imnotify::MessagesKey).value<QList<im::Message>>().size(), 3);
}

TEST_F(IMMessageListenerImplTest, FriendApplicationsOfOthersBecomeAlertsAndOneSystemNoticeRequest)
{
    LogCapture lines;
    NotificationLog log(kAllNotices);
    const QString first = newUser("applicant"), second = newUser("applicant");
    // Two applications in one message: alerts go by applicant, so there are two, while the list
    // notice and the request for system notices go by delivery, so there is one of each.
    listener.onNewMessage({messageOf(im::ConversationType::System, QString(),
                                     {friendApplication(first), friendApplication(second)})});
    EXPECT_EQ(log.count(imnotify::FriendApplyListChange), 1);
    EXPECT_EQ(log.count(imnotify::ChatViewMessageUpdate), 0) << "system messages alone update no chat";
    EXPECT_EQ(systemNoticeRequests(lines), 1);
    QStringList shown;
    for (ui::AlertView *alert : alertsTitled("好友申请"))
        shown << alert->message();
    EXPECT_EQ(shown.size(), 2);
    // The order of the alerts is left open, so each text is looked for. It ends right after the
    // reason's label because the applications carry no wording.
    EXPECT_TRUE(shown.contains(QStringLiteral("用户%1申请添加好友:\n添加理由:").arg(first)));
    EXPECT_TRUE(shown.contains(QStringLiteral("用户%1申请添加好友:\n添加理由:").arg(second)));

    // The user's own application, a removal and other elements change nothing.
    auto removal = std::make_shared<im::FriendSystemElem>();
    removal->kind = im::FriendSystemElem::Deleted;
    // The last argument marks the message as the user's own, and with it the application inside.
    // The counts below are the totals from before, so one more notice, request or alert would
    // show.
    listener.onNewMessage({messageOf(im::ConversationType::System, QString(), {friendApplication("x"), removal, text("t")},
                                     true)});
    EXPECT_EQ(log.posted.size(), 1);
    EXPECT_EQ(systemNoticeRequests(lines), 1);
    EXPECT_EQ(alertsTitled("好友申请").size(), 2u);
}

TEST_F(IMMessageListenerImplTest, GroupNoticesAskForTheGroupListAndKeepJoinApplications)
{
    LogCapture lines;
    NotificationLog log(kAllNotices);
    auto tips = std::make_shared<im::GroupTipsElem>();
    tips->tipsType = im::GroupTipsElem::Join;
    // The second message has tips too, but behind a text, so only the first asks for the group
    // list. Both belong to a group chat and share one chat update.
    listener.onNewMessage({messageOf(im::ConversationType::Group, "g1", {tips}),
                           messageOf(im::ConversationType::Group, "g1", {text("hi"), tips})});
    EXPECT_EQ(groupListRequests(lines), 1) << "only a message that begins with tips";
    EXPECT_EQ(log.count(imnotify::ChatViewMessageUpdate), 1);

    auto application = std::make_shared<im::GroupSystemElem>();
    application->kind = im::GroupSystemElem::Application;
    application->group = "g1";
    application->user = "asker";
    application->msg = "let me in";
    auto kicked = std::make_shared<im::GroupSystemElem>();
    kicked->kind = im::GroupSystemElem::Kicked;
    kicked->group = "g2";
    // The store may already hold applications, so the length is compared with this one and not
    // with a fixed number.
    const qsizetype applications = store().groupApplyList().size();
    // One delivery takes two ways: the join application is kept in the store and posts its own
    // notice, while the kick brings the chat update. The counters run on from the first delivery,
    // so 2 means one more.
    listener.onNewMessage({messageOf(im::ConversationType::System, QString(), {application, kicked})});
    EXPECT_EQ(log.count(imnotify::GroupApplyListChange), 1);
    EXPECT_EQ(log.count(imnotify::ChatViewMessageUpdate), 2) << "a group system notice other than a join";
    EXPECT_EQ(groupListRequests(lines), 2);
    EXPECT_EQ(systemNoticeRequests(lines), 1);
    ASSERT_EQ(store().groupApplyList().size(), applications + 1);
    // The new entry is at the end. The cast gives null for an entry of another type, which stops
    // the test before its fields are read.
    const auto kept = std::dynamic_pointer_cast<MyGroupSystemNotificationModel>(store().groupApplyList().back());
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->title, "asker申请加入g1");
    EXPECT_EQ(kept->group, "g1");
    EXPECT_EQ(kept->user, "asker");
    EXPECT_EQ(kept->msg, "let me in");
    EXPECT_EQ(kept->type, 1);
    // Compared by pointer: the model keeps the very element that was delivered.
    EXPECT_EQ(kept->notifElem, application);
}

TEST_F(IMMessageListenerImplTest, ALostLinkThatComesBackReloadsBothListsOnce)
{
    im::Manager &client = im::Manager::shared();
    const im::ServerAddress direct = client.server();
    // The client reaches the server through the cutter's port, so its link can be broken while the
    // server keeps running. The address is set before the login, which opens the connection.
    testsupport::LinkCutter cutter(direct.port);
    im::ServerAddress cut = direct;
    cut.port = cutter.port();
    client.setServer(cut);
    chatLogInSample();
    // Forgets the requests made so far, so that the counts at the end cover only what follows.
    server().reset();
    logInSample();
    ASSERT_TRUE(QTest::qWaitFor([&] { return store().connStatus() == 1; }, 20000));

    cutter.cutAll();
    // The status is already 1 before the cut, so waiting for 1 straight away would succeed at
    // once. Seeing 2 first proves that the loss was noticed and that the next 1 is a new
    // connection.
    ASSERT_TRUE(QTest::qWaitFor([&] { return store().connStatus() == 2; }, 20000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return store().connStatus() == 1; }, 30000)) << "the client reconnects";
    EXPECT_TRUE(QTest::qWaitFor([&] { return sent("im.getfriendslist") == 1 && sent("im.getblacklist") == 1; }, 20000));
    // The wait above ends as soon as each count is 1; these 300 ms give a second reload time to
    // show before the counts are checked again.
    ui::test::runFor(300);
    EXPECT_EQ(sent("im.getfriendslist"), 1);
    EXPECT_EQ(sent("im.getblacklist"), 1);
    client.logout({}, {});
    // The client is shared with other tests, so it gets its direct address back, after the logout
    // and before the cutter goes out of scope.
    client.setServer(direct);
}

TEST_F(IMMessageListenerImplTest, AForcedOfflineIsRecordedAndDiscardsTheChatStore)
{
    analytics::AnalyticsClient::shared().startWithAppKey("imtest", analytics::AnalyticsClient::ReportRealtime, "test");
    // Events of an earlier run would satisfy the search below, so the file has to be one written
    // during this test.
    QFile::remove(analytics::AnalyticsClient::eventFilePath());
    m_registered = std::make_shared<KXIMManager>();
    KXAppEngine::registerManager(m_registered);
    logInSample();
    m_registered->checkIMLogin();
    ASSERT_TRUE(waitForLoginEnd());
    ASSERT_TRUE(store().isLogined());
    // The number tells a new store from the old one; a reference kept from here would not outlive
    // the removal.
    const quint64 generation = store().generation();

    imtest::ChatPeer elsewhere("10001");
    int code = -1;
    // The same account logs in a second time, which forces the application's client off.
    // ChatPeer::logIn() will not do here, since it registers the account with a "peer-" password;
    // this login needs the sample user's own `sig`.
    elsewhere.client().login({"kx", "10001", KXUser::me()->sig, "", 1400000001}, [&] { code = 0; },
                             [&](int c, const QString &) { code = c; });
    // Any answer ends this wait. What proves the forced offline is the new generation waited for
    // next.
    ASSERT_TRUE(QTest::qWaitFor([&] { return code != -1; }, 20000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return store().generation() != generation; }, 20000));
    QFile events(analytics::AnalyticsClient::eventFilePath());
    // Waits for content and not just for the file, because it is read only once and could still be
    // empty right after its creation.
    ASSERT_TRUE(QTest::qWaitFor([&] { return events.exists() && events.size() > 0; }, 10000));
    ASSERT_TRUE(events.open(QIODevice::ReadOnly));
    EXPECT_TRUE(events.readAll().contains("\"event\":\"message_onForceOffline\""));
    EXPECT_TRUE(alertsTitled("提示").empty()) << "nothing is shown";
    analytics::AnalyticsClient::shared().reset();
}
