// What the user has read of the system messages stays read when the
// application is killed with SIGKILL and started again on the same home:
// the announcements' read mark is in the user's row of the database, the
// reminders' read state on the server. Both runs are children of this test
// (testsupport::KilledChild), each launching the application in the
// parent's home against the parent's server; the second says "ready" only
// once its checks have passed.
#include "StartupFixture.h"

#include "support/KilledChild.h"

#include "push/KXAppEngine+SystemMessage.h"
#include "push/KXMessageRequests.h"
#include "push/KXMessageStateModel.h"
#include "push/VZMessageRootVC.h"
#include "push/VZNotifyListData.h"

#include "account/KXUser.h"
#include "core/KXDBManager.h"
#include "core/YJTabBarButton.h"

#include "foundation/Sandbox.h"

namespace {

const char *const kReadRootVariable = "KX_SYSTEM_READ_ROOT";
const char *const kReadBaseVariable = "KX_SYSTEM_READ_BASE";
const QString kReadingChild = QStringLiteral("SystemMessageReadChild.DISABLED_ReadsAndIsKilled");
const QString kRestartedChild = QStringLiteral("SystemMessageReadChild.DISABLED_StartsAgainWithAllRead");
const QString kReader = QStringLiteral("u-reader");
// The seeded twelve and the one the parent adds.
const QString kNewestAnnouncement = QStringLiteral("13");
constexpr int kReadWaitMs = 30000;
constexpr int kReadMaxPauseMicroseconds = 200000;

// A child's run in the parent's home, against the parent's server, signed in.
class SystemMessageReadChild : public StartupFixture {
protected:
    bool enterParentsHome()
    {
        const QString root = qEnvironmentVariable(kReadRootVariable);
        const QString base = qEnvironmentVariable(kReadBaseVariable);
        if (root.isEmpty() || base.isEmpty())
            return false;
        fnd::Sandbox::setRoot(root);
        qputenv("KX_SERVER_BASE", base.toUtf8());
        VZMessageRootVC::registerByName();
        KXAppEngineSystemMessage::registerRefresh();
        KXUser::setUserInfo(QVariantMap{{"user_id", kReader}, {"token", "tok"}});
        delegate.applicationDidFinishLaunchingWithOptions(application(), {});
        return true;
    }
    // Waits for a refresh that answered with this unread total.
    static bool refreshedTo(int unread)
    {
        return ui::test::runUntil(
            [&] { return engine().systemMsgGetDone() && engine().unreadSystemMessageCount() == unread; }, kReadWaitMs);
    }
    static QString unreadOf(const QString &type)
    {
        for (const auto &group : engine().systemMsgArray()) {
            if (group->type == type)
                return group->unread;
        }
        return QStringLiteral("none");
    }
};

} // namespace

TEST(SystemMessageReadAfterKillTest, WhatWasReadBeforeAKillIsStillReadAtTheNextStart)
{
    testsupport::DevServer &server = testsupport::DevServer::shared();
    ASSERT_TRUE(server.isRunning());
    server.reset();
    testsupport::TempSandbox sandbox;
    // One new announcement for everyone, and one new reminder for the reader
    // (whose earlier ones are read: their first page was listed).
    server.post("/__admin/announce", "text=%E6%96%B0%E7%89%88%E6%9C%AC");
    server.post("/game", "api=notification.list&userId=" + kReader.toUtf8() + "&params%5Blast_id%5D=0");
    server.post("/__admin/remind", "userId=" + kReader.toUtf8());
    const QMap<QString, QString> environment{{kReadRootVariable, sandbox.root()},
                                             {kReadBaseVariable, server.baseUrl()}};

    const auto killed = testsupport::KilledChild::run(kReadingChild, environment, kReadMaxPauseMicroseconds, 7u);
    ASSERT_TRUE(killed.ready) << killed.output.right(6000).toStdString();
    ASSERT_TRUE(killed.killed) << killed.output.right(6000).toStdString();

    const auto restarted = testsupport::KilledChild::run(kRestartedChild, environment, 0, 0u);
    EXPECT_TRUE(restarted.ready) << "its checks failed:\n" << restarted.output.right(6000).toStdString();
}

// The first run: everything unread, then read as the message screens read it
// (the announcements' page stores its newest id as the read mark, the
// reminders' first page reads them on the server), then killed.
TEST_F(SystemMessageReadChild, DISABLED_ReadsAndIsKilled)
{
    if (!enterParentsHome())
        GTEST_SKIP() << "helper for SystemMessageReadAfterKillTest";
    ASSERT_TRUE(refreshedTo(13 + 1)) << "all announcements and the new reminder unread";
    KXAppEngineSystemMessage::maxReadSystemMsgId(engine());
    KXAppEngineSystemMessage::setMaxReadSystemMsgId(engine(), kNewestAnnouncement);
    bool listed = false;
    KXMessageRequests::notificationListWithLastId(
        "0", [&](const KXResponse &, int) { listed = true; }, [&](const fnd::Error &, int) {});
    ASSERT_TRUE(ui::test::runUntil([&] { return listed; }, kReadWaitMs));
    engine().refreshSystemMessage();
    ASSERT_TRUE(refreshedTo(0));
    ASSERT_FALSE(HasFailure());
    testsupport::KilledChild::announceReady();
    // Bounded, so a parent that never kills does not leave this running.
    ui::test::runFor(60000);
}

// The second run: the launch's refresh finds everything read, and the
// message tab shows no red point once seen.
TEST_F(SystemMessageReadChild, DISABLED_StartsAgainWithAllRead)
{
    if (!enterParentsHome())
        GTEST_SKIP() << "helper for SystemMessageReadAfterKillTest";
    const auto stored = KXDBManager().getMessageStatByUserId(kReader);
    ASSERT_TRUE(stored) << "the reader's row survived the kill";
    EXPECT_EQ(stored->maxReadId, kNewestAnnouncement);
    ASSERT_TRUE(refreshedTo(0));
    EXPECT_EQ(unreadOf("announcement"), "0");
    EXPECT_EQ(unreadOf("notification"), "0");
    YJTabBarButton *messages = tabBar()->tableBar()->tabBarItems().at(VZMessageRootVC::RedPointTab);
    tabBar()->setSelectedIndex(VZMessageRootVC::RedPointTab);
    ASSERT_TRUE(ui::test::runUntil([&] { return messages->redPoint()->isHidden(); }, kReadWaitMs));
    ui::test::runFor(200);
    EXPECT_TRUE(messages->redPoint()->isHidden());
    if (!HasFailure())
        testsupport::KilledChild::announceReady();
}
