/*
 * Checks that scheduled local notifications are kept in a file, fire once when due, and outlive
 * restarts and kills. Most tests put a center on a sandbox file through CenterOnFile, call
 * fireDueNotifications or start it, and read what the presenter noted. A restart is played by
 * letting one center go out of scope and opening another on the same path, so that the file
 * carries the state across. The kill test instead starts a child process that writes until it is
 * stopped, and then opens the file it leaves.
 */
#include "ui/LocalNotificationCenter.h"
#include "ui/ApplicationEvents.h"
#include "ui/controllers/Application.h"
#include "ui/overlays/Toast.h"

#include "foundation/AtomicFile.h"
#include "support/KilledChild.h"
#include "support/TempSandbox.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

const QDateTime kStart = QDateTime::fromSecsSinceEpoch(1'800'000'000);
const char *const kKillPathVariable = "KX_LOCAL_NOTE_KILL_PATH";
// Must match the suite and test name of the child at the end, since the parent starts it by this
// string. The DISABLED_ prefix keeps GoogleTest from running it in an ordinary run.
const char *const kKillChildTest = "LocalNotificationKillChild.DISABLED_SchedulesUntilKilled";

ui::LocalNotification note(const QString &body, qint64 secondsFromStart, const QString &itemId = {})
{
    ui::LocalNotification n;
    n.alertBody = body;
    n.fireDate = kStart.addSecs(secondsFromStart);
    n.soundName = ui::LocalNotification::DefaultSound;
    n.applicationIconBadgeNumber = 1;
    if (!itemId.isEmpty())
        n.userInfo = {{"item_id", itemId}, {"type", "match_detail"}};
    return n;
}

// One center on a file of the sandbox, with a hand-moved clock and a
// presenter that counts what it shows.
struct CenterOnFile {
    // Both callbacks capture this, so the object has to stay where it was built; a copy would
    // still read the clock of the first one.
    explicit CenterOnFile(const QString &path)
        : center(path)
    {
        center.setClock([this] { return clock; });
        center.setPresenter([this](const ui::LocalNotification &n) { shown.append(n.alertBody); });
    }
    // Declared before the center so that clock and shown are built first and destroyed last, while
    // the center's callbacks may still refer to them.
    QDateTime clock = kStart;
    QStringList shown;
    ui::LocalNotificationCenter center;
};

class LocalNotificationCenterTest : public ::testing::Test {
protected:
    QString path() const { return QDir(sandbox.root()).filePath("Library/Preferences/notes.json"); }
    testsupport::TempSandbox sandbox;
};

TEST_F(LocalNotificationCenterTest, ScheduledOnesOutliveARestartAndKeepTheirFields)
{
    {
        CenterOnFile first(path());
        EXPECT_FALSE(first.center.schedule(note("later", 600, "m2")).isEmpty());
        // Scheduled second but due first: the list must come back in order of fire time, 300
        // before 600.
        EXPECT_FALSE(first.center.schedule(note("sooner", 300, "m1")).isEmpty());
    }
    CenterOnFile second(path());
    const QList<ui::LocalNotification> list = second.center.scheduledLocalNotifications();
    ASSERT_EQ(list.size(), 2);
    EXPECT_EQ(list.at(0).alertBody, "sooner");
    EXPECT_EQ(list.at(0).fireDate, kStart.addSecs(300));
    EXPECT_EQ(list.at(0).soundName, ui::LocalNotification::DefaultSound);
    EXPECT_EQ(list.at(0).applicationIconBadgeNumber, 1);
    EXPECT_EQ(list.at(0).userInfo.value("item_id").toString(), "m1");
    EXPECT_EQ(list.at(0).userInfo.value("type").toString(), "match_detail");
    EXPECT_EQ(list.at(1).alertBody, "later");
    EXPECT_NE(list.at(0).identifier, list.at(1).identifier);
}

TEST_F(LocalNotificationCenterTest, CancelRemovesOnlyTheNamedOneAndSurvivesARestart)
{
    QString keep;
    {
        CenterOnFile first(path());
        // Both are due at the same second, so only the identifier can tell cancel which one to
        // drop.
        const QString drop = first.center.schedule(note("drop", 300));
        keep = first.center.schedule(note("keep", 300));
        EXPECT_TRUE(first.center.cancel(drop));
        EXPECT_FALSE(first.center.cancel(drop));
        EXPECT_FALSE(first.center.cancel("no such id"));
    }
    CenterOnFile second(path());
    const QList<ui::LocalNotification> list = second.center.scheduledLocalNotifications();
    ASSERT_EQ(list.size(), 1);
    EXPECT_EQ(list.first().identifier, keep);
    second.center.cancelAll();
    EXPECT_TRUE(second.center.scheduledLocalNotifications().isEmpty());
    // Opened while second is still alive, so this passes only if cancelAll wrote the file at once
    // and not at destruction.
    EXPECT_TRUE(CenterOnFile(path()).center.scheduledLocalNotifications().isEmpty());
}

TEST_F(LocalNotificationCenterTest, FiresOnceWhenDueAndNeverAgainAfterARestart)
{
    {
        CenterOnFile first(path());
        first.center.schedule(note("due", 300, "m1"));
        first.center.schedule(note("not yet", 900));
        // The first is due at 300: a second earlier nothing fires, on the very second it does, and
        // a repeat at the same time finds it gone.
        first.clock = kStart.addSecs(299);
        EXPECT_EQ(first.center.fireDueNotifications(), 0);
        first.clock = kStart.addSecs(300);
        EXPECT_EQ(first.center.fireDueNotifications(), 1);
        EXPECT_EQ(first.center.fireDueNotifications(), 0);
        EXPECT_EQ(first.shown, QStringList{"due"});
        ASSERT_EQ(first.center.scheduledLocalNotifications().size(), 1);
        EXPECT_EQ(ui::Application::sharedApplication()->applicationIconBadgeNumber(), 1);
    }
    CenterOnFile second(path());
    second.clock = kStart.addSecs(400);
    EXPECT_EQ(second.center.fireDueNotifications(), 0);
    EXPECT_TRUE(second.shown.isEmpty());
    ASSERT_EQ(second.center.scheduledLocalNotifications().size(), 1);
    EXPECT_EQ(second.center.scheduledLocalNotifications().first().alertBody, "not yet");
}

TEST_F(LocalNotificationCenterTest, OneThatCameDueWhileClosedShowsAtTheNextStart)
{
    {
        CenterOnFile first(path());
        first.center.schedule(note("while closed", 60));
    }
    CenterOnFile second(path());
    second.clock = kStart.addSecs(3600);
    // Overdue ones are shown before start() returns, as no event loop runs between it and the
    // check.
    second.center.start();
    EXPECT_EQ(second.shown, QStringList{"while closed"});
    EXPECT_TRUE(second.center.scheduledLocalNotifications().isEmpty());
    second.center.stop();
}

TEST_F(LocalNotificationCenterTest, TheRunningTimerFiresItWhenItComesDue)
{
    CenterOnFile on(path());
    QDateTime real = QDateTime::currentDateTime();
    on.clock = real;
    // An empty clock puts the center back on system time. The hand-moved one stands still, so the
    // timer would not see the note come due 200 milliseconds later.
    on.center.setClock({});
    ui::LocalNotification n = note("soon", 0);
    n.fireDate = real.addMSecs(200);
    on.center.schedule(n);
    on.center.start();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !on.shown.isEmpty(); }, 20000));
    EXPECT_EQ(on.shown, QStringList{"soon"});
    on.center.stop();
}

TEST_F(LocalNotificationCenterTest, ShownWhileActiveIsHandedToTheApplication)
{
    ui::Application *application = ui::Application::sharedApplication();
    struct Receiver : ui::AppDidReceiveLocalNotification {
        void applicationDidReceiveLocalNotification(ui::Application *, const QVariantMap &info) override
        {
            received.append(info);
        }
        QList<QVariantMap> received;
    } receiver;
    ui::ApplicationEventTarget *before = application->delegate();
    application->setDelegate(&receiver);
    application->becomeActive();
    CenterOnFile on(path());
    on.center.schedule(note("now", 0, "m9"));
    EXPECT_EQ(on.center.fireDueNotifications(), 1);
    application->resignActive();
    // Put back before the assertion, because a failed ASSERT leaves the test at once and the
    // application would keep a pointer to the dead local receiver.
    application->setDelegate(before);
    ASSERT_EQ(receiver.received.size(), 1);
    EXPECT_EQ(receiver.received.first().value("item_id").toString(), "m9");
}

TEST_F(LocalNotificationCenterTest, WithoutTheDesktopServiceItShowsABannerInTheWindow)
{
    // If the desktop takes the probe, it would take the real one too and no banner would appear,
    // so there is nothing to check.
    if (ui::showDesktopNotification("probe", "probe"))
        GTEST_SKIP() << "a desktop notification service is running here";
    CenterOnFile on(path());
    on.center.setPresenter({});
    on.center.schedule(note("比赛提醒", 0));
    EXPECT_EQ(on.center.fireDueNotifications(), 1);
    EXPECT_TRUE(ui::Toast::isVisible());
    EXPECT_EQ(ui::Toast::status(), "比赛提醒");
    ui::Toast::dismiss();
}

TEST_F(LocalNotificationCenterTest, AFileThatIsNotAListStartsEmptyAndIsReplacedWhole)
{
    sandbox.writeFile("Library/Preferences/notes.json", "{not json");
    CenterOnFile on(path());
    EXPECT_TRUE(on.center.scheduledLocalNotifications().isEmpty());
    EXPECT_FALSE(on.center.schedule(note("fresh", 10)).isEmpty());
    // Read without the center: a valid array of one entry shows that the broken text was replaced,
    // not added to.
    const QJsonArray stored = QJsonDocument::fromJson(*fnd::AtomicFile::readFile(path())).array();
    ASSERT_EQ(stored.size(), 1);
    EXPECT_EQ(stored.first().toObject().value("body").toString(), "fresh");
}

TEST(LocalNotificationKillTest, AKillDuringAWriteKeepsAWholeFile)
{
    int mostKept = 0;
    for (int trial = 0; trial < 6; ++trial) {
        SCOPED_TRACE(trial);
        QTemporaryDir dir;
        const QString path = dir.filePath("notes.json");
        const testsupport::KilledChild::Outcome child =
            testsupport::KilledChild::run(kKillChildTest, {{kKillPathVariable, path}}, 300000, quint32(trial) * 7919u + 5u);
        ASSERT_TRUE(child.ready) << child.output.toStdString();
        ASSERT_TRUE(child.killed) << child.output.toStdString();

        ui::LocalNotificationCenter center(path);
        const QList<ui::LocalNotification> list = center.scheduledLocalNotifications();
        // Numbered in order with no gap: the n-th is there only with all before it.
        for (int i = 0; i < list.size(); ++i)
            EXPECT_EQ(list.at(i).alertBody, QString::number(i));
        // A kill may land before the first write, so a single trial may keep nothing. At least one
        // of the six must keep something, or the order check above would have had nothing to look
        // at.
        mostKept = std::max(mostKept, int(list.size()));
        EXPECT_TRUE(testsupport::KilledChild::temporariesIn(dir.path()).isEmpty());
    }
    EXPECT_GT(mostKept, 0);
}

// Runs only in the children started above: schedules numbered notifications
// one after the other until it is killed.
TEST(LocalNotificationKillChild, DISABLED_SchedulesUntilKilled)
{
    const QString path = qEnvironmentVariable(kKillPathVariable);
    if (path.isEmpty())
        GTEST_SKIP() << "helper for LocalNotificationKillTest";
    ui::LocalNotificationCenter center(path);
    // Announced only once the center is open, so that the parent's kill falls among the writes.
    testsupport::KilledChild::announceReady();
    // Fire times grow with n, so the list, which is ordered by fire time, is also in number order,
    // as the parent expects.
    for (int n = 0; n < 100000; ++n)
        ASSERT_FALSE(center.schedule(note(QString::number(n), 100000 + n)).isEmpty());
}

} // namespace
