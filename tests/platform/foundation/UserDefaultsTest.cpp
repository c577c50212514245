#include "foundation/PropertyList.h"
#include "foundation/Sandbox.h"
#include "foundation/UserDefaults.h"
#include "support/KilledChild.h"
#include "support/TempSandbox.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QPoint>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTest>
#include <QThread>
#include <QTimeZone>
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

using fnd::UserDefaults;

namespace {

const char *const ChildRootVariable = "KX_DEFAULTS_CHILD_ROOT";
const char *const HeldChildRootVariable = "KX_DEFAULTS_HELD_CHILD_ROOT";

// What a new process would read from the store's file now.
QString onDisk(const UserDefaults &store, const QString &key)
{
    return UserDefaults(store.filePath()).stringForKey(key);
}

class UserDefaultsTest : public ::testing::Test {
protected:
    testsupport::TempSandbox sandbox;
    UserDefaults &defaults = UserDefaults::standard();
};

} // namespace

TEST_F(UserDefaultsTest, ValuesOfEveryKindSurviveARestart)
{
    const QDateTime when(QDate(2024, 2, 29), QTime(13, 14, 15, 160), QTimeZone::utc());
    defaults.setObject(QString::fromUtf8("召唤师"), "UserInfo_name");
    defaults.setBool(true, "UserInfo_isSaveNetworkModel");
    defaults.setInteger(-42, "launchCount");
    defaults.setDouble(0.25, "volume");
    defaults.setObject(QVariantMap{{"1001", "1"}, {"1002", "1"}}, "haveReadArtical");
    defaults.setObject(QVariantList{1, "two", QVariantMap{{"three", 3.0}}}, "history");
    defaults.setObject(when, "lastLaunch");
    defaults.setObject(QByteArray("\x00\x01", 2), "token blob");
    ASSERT_TRUE(defaults.synchronize());
    EXPECT_EQ(defaults.filePath(), fnd::Sandbox::preferences() + "/defaults.plist");

    // A second store on the same file reads it from the disk, as a new process would.
    const UserDefaults restarted(defaults.filePath());
    EXPECT_EQ(restarted.stringForKey("UserInfo_name"), QString::fromUtf8("召唤师"));
    EXPECT_TRUE(restarted.boolForKey("UserInfo_isSaveNetworkModel"));
    EXPECT_EQ(restarted.integerForKey("launchCount"), -42);
    EXPECT_EQ(restarted.doubleForKey("volume"), 0.25);
    EXPECT_EQ(restarted.dictionaryForKey("haveReadArtical"), (QVariantMap{{"1001", "1"}, {"1002", "1"}}));
    EXPECT_EQ(restarted.arrayForKey("history"), (QVariantList{qint64(1), "two", QVariantMap{{"three", 3.0}}}));
    EXPECT_EQ(restarted.objectForKey("lastLaunch").toDateTime(), when);
    EXPECT_EQ(restarted.objectForKey("token blob").toByteArray(), QByteArray("\x00\x01", 2));
    // What a running store answers is what a restarted one answers.
    for (const char *key : {"launchCount", "history", "lastLaunch"})
        EXPECT_EQ(defaults.objectForKey(key).typeId(), restarted.objectForKey(key).typeId()) << key;
}

// The application's own way out: a change made just before it quits, with no
// synchronize() and no turn of the event loop, is still there next time.
TEST_F(UserDefaultsTest, ChangeMadeJustBeforeTheProcessEndsIsReadByTheNextProcess)
{
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(ChildRootVariable, sandbox.root());
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(),
                {"--gtest_filter=UserDefaultsChild.DISABLED_ChangesAndQuits", "--gtest_also_run_disabled_tests"});
    ASSERT_TRUE(child.waitForFinished(30000));
    ASSERT_EQ(child.exitStatus(), QProcess::NormalExit);
    ASSERT_EQ(child.exitCode(), 0) << child.readAllStandardOutput().toStdString();

    const UserDefaults next(fnd::Sandbox::preferences() + "/" + UserDefaults::FileName);
    EXPECT_EQ(next.stringForKey("UserInfo_name"), QString::fromUtf8("召唤师"));
    EXPECT_EQ(next.integerForKey("launchCount"), 3);
    EXPECT_EQ(next.dictionaryForKey("haveReadArtical"), (QVariantMap{{"1001", "1"}}));
    EXPECT_FALSE(next.objectForKey("pageSize").isValid()) << "registrations are not stored";
}

// Runs only inside the child started above.
TEST(UserDefaultsChild, DISABLED_ChangesAndQuits)
{
    const QString root = qEnvironmentVariable(ChildRootVariable);
    if (root.isEmpty())
        GTEST_SKIP() << "helper for ChangeMadeJustBeforeTheProcessEndsIsReadByTheNextProcess";
    fnd::Sandbox::setRoot(root);
    UserDefaults &defaults = UserDefaults::standard();
    defaults.registerDefaults({{"pageSize", 20}});
    defaults.setObject(QString::fromUtf8("召唤师"), "UserInfo_name");
    defaults.setInteger(3, "launchCount");
    defaults.setObject(QVariantMap{{"1001", "1"}}, "haveReadArtical");
    ASSERT_FALSE(QFile::exists(defaults.filePath())) << "nothing is written before the process ends";
}

TEST_F(UserDefaultsTest, ChangesReachTheDiskWithoutSynchronize)
{
    defaults.setObject("on", "mode");
    QCoreApplication::processEvents();
    EXPECT_EQ(UserDefaults(defaults.filePath()).stringForKey("mode"), "on");

    defaults.removeObjectForKey("mode");
    QCoreApplication::processEvents();
    EXPECT_FALSE(UserDefaults(defaults.filePath()).objectForKey("mode").isValid());
}

// A launch's writes, synchronized or not, wait for its release; a caller
// that wants the outcome gets it at once.
TEST_F(UserDefaultsTest, HeldWritesWaitForTheReleaseThenWriteAtOnceAgain)
{
    defaults.holdWrites();
    defaults.setObject("night", "theme");
    EXPECT_TRUE(defaults.synchronize());
    defaults.setInteger(2, "launchCount");
    EXPECT_TRUE(defaults.synchronize());
    QCoreApplication::sendPostedEvents(); // a change's own write waits too
    EXPECT_EQ(onDisk(defaults, "theme"), QString()) << "held";

    defaults.releaseWrites();
    EXPECT_EQ(onDisk(defaults, "theme"), "night") << "released, written at once";
    EXPECT_EQ(onDisk(defaults, "launchCount"), "2");

    defaults.setObject("day", "theme");
    ASSERT_TRUE(defaults.synchronize());
    EXPECT_EQ(onDisk(defaults, "theme"), "day") << "the hold is over";

    defaults.holdWrites();
    defaults.setObject("dusk", "theme");
    fnd::Error error;
    ASSERT_TRUE(defaults.synchronize(&error));
    EXPECT_EQ(onDisk(defaults, "theme"), "dusk") << "asked for the outcome, written at once";
    defaults.releaseWrites();
}

// A hold nobody releases (a first screen that never shows) loses nothing.
TEST_F(UserDefaultsTest, AHoldNeverReleasedEndsByItself)
{
    defaults.holdWrites();
    defaults.setObject("d-7", "device_id");
    EXPECT_TRUE(defaults.synchronize());
    EXPECT_TRUE(QTest::qWaitFor([&] { return onDisk(defaults, "device_id") == "d-7"; }, 60000));
}

// Killed after the release, a process keeps what it held until then.
TEST_F(UserDefaultsTest, AKillAfterTheReleaseKeepsTheValues)
{
    for (int trial = 0; trial < 3; ++trial) {
        SCOPED_TRACE(trial);
        testsupport::TempSandbox root;
        const auto child = testsupport::KilledChild::run("UserDefaultsHeldChild.DISABLED_HoldsThenWaitsToBeKilled",
                                                         {{HeldChildRootVariable, root.root()}}, 20000,
                                                         quint32(trial) * 7919u + 1u);
        ASSERT_TRUE(child.ready) << child.output.toStdString();
        ASSERT_TRUE(child.killed) << child.output.toStdString();
        const UserDefaults next(root.root() + "/Library/Preferences/" + UserDefaults::FileName);
        EXPECT_EQ(next.stringForKey("device_id"), "d-42");
        EXPECT_EQ(next.integerForKey("launchCount"), 1);
    }
}

// Runs only inside the children started above.
TEST(UserDefaultsHeldChild, DISABLED_HoldsThenWaitsToBeKilled)
{
    const QString root = qEnvironmentVariable(HeldChildRootVariable);
    if (root.isEmpty())
        GTEST_SKIP() << "helper for AKillAfterTheReleaseKeepsTheValues";
    fnd::Sandbox::setRoot(root);
    UserDefaults &store = UserDefaults::standard();
    store.holdWrites();
    store.setObject("d-42", "device_id");
    store.setInteger(1, "launchCount");
    store.synchronize();
    store.releaseWrites();
    testsupport::KilledChild::announceReady();
    for (;;)
        QThread::msleep(50);
}

TEST_F(UserDefaultsTest, StoreGoingAwayWritesWhatIsPending)
{
    const QString path = sandbox.root() + "/Library/Preferences/other.plist";
    {
        UserDefaults store(path);
        store.setInteger(7, "n");
    }
    EXPECT_EQ(UserDefaults(path).integerForKey("n"), 7);
}

TEST_F(UserDefaultsTest, RegistrationDomainAnswersOnlyForUnsetKeysAndIsNotStored)
{
    defaults.registerDefaults({{"pageSize", 20}, {"server", "127.0.0.1"}, {"night", false}});
    EXPECT_EQ(defaults.integerForKey("pageSize"), 20);
    EXPECT_EQ(defaults.stringForKey("server"), "127.0.0.1");

    defaults.setInteger(50, "pageSize");
    EXPECT_EQ(defaults.integerForKey("pageSize"), 50);
    defaults.removeObjectForKey("pageSize");
    EXPECT_EQ(defaults.integerForKey("pageSize"), 20) << "removing a set value uncovers the registered one";

    defaults.setBool(true, "night");
    ASSERT_TRUE(defaults.synchronize());
    const UserDefaults restarted(defaults.filePath());
    EXPECT_FALSE(restarted.objectForKey("server").isValid());
    EXPECT_FALSE(restarted.objectForKey("pageSize").isValid());
    EXPECT_TRUE(restarted.boolForKey("night"));
}

TEST_F(UserDefaultsTest, TypedReadsConvertAsOnThePhone)
{
    struct Case {
        const char *desc;
        QVariant stored;
        QString string;
        bool boolean;
        qint64 integer;
        double real;
    } cases[] = {
        {"YES", "YES", "YES", true, 0, 0},
        {"yes in lower case", "yes", "yes", true, 0, 0},
        {"true", "TRUE", "TRUE", true, 0, 0},
        {"text 1", "1", "1", true, 1, 1},
        {"text 0", "0", "0", false, 0, 0},
        {"NO", "NO", "NO", false, 0, 0},
        {"leading number", "12abc", "12abc", true, 12, 12},
        {"signed decimal with blanks", "  -3.7xyz", "  -3.7xyz", true, -3, -3.7},
        {"empty text", "", "", false, 0, 0},
        {"integer", qint64(5), "5", true, 5, 5},
        {"zero", 0, "0", false, 0, 0},
        {"real", 2.75, "2.75", true, 2, 2.75},
        {"small real", 0.5, "0.5", true, 0, 0.5},
        {"true", true, "1", true, 1, 1},
        {"false", false, "0", false, 0, 0},
        {"dict", QVariantMap{{"a", 1}}, QString(), false, 0, 0},
        {"array", QVariantList{1}, QString(), false, 0, 0},
        {"data", QByteArray("1"), QString(), false, 0, 0},
    };
    for (const Case &c : cases) {
        defaults.setObject(c.stored, "k");
        EXPECT_EQ(defaults.stringForKey("k"), c.string) << c.desc;
        EXPECT_EQ(defaults.boolForKey("k"), c.boolean) << c.desc;
        EXPECT_EQ(defaults.integerForKey("k"), c.integer) << c.desc;
        EXPECT_DOUBLE_EQ(defaults.doubleForKey("k"), c.real) << c.desc;
    }
    EXPECT_EQ(defaults.dictionaryForKey("k"), QVariantMap());
    EXPECT_EQ(defaults.arrayForKey("k"), QVariantList());
    EXPECT_TRUE(defaults.stringForKey("never set").isNull());
    EXPECT_FALSE(defaults.boolForKey("never set"));
}

TEST_F(UserDefaultsTest, ValueAListCannotHoldIsRefusedAndNullRemoves)
{
    defaults.setObject("kept", "k");
    defaults.setObject(QVariantMap{{"p", QPoint(1, 2)}}, "k");
    EXPECT_EQ(defaults.stringForKey("k"), "kept");
    ASSERT_TRUE(defaults.synchronize());
    EXPECT_EQ(UserDefaults(defaults.filePath()).stringForKey("k"), "kept");

    defaults.setObject(QVariant(), "k");
    EXPECT_FALSE(defaults.objectForKey("k").isValid());
}

TEST_F(UserDefaultsTest, StoreFollowsTheSandboxAndKeepsEachRootsValues)
{
    defaults.setObject("first", "who");
    defaults.registerDefaults({{"fallback", "first"}});
    {
        testsupport::TempSandbox second;
        UserDefaults &now = UserDefaults::standard();
        EXPECT_TRUE(now.filePath().startsWith(second.root()));
        EXPECT_FALSE(now.objectForKey("who").isValid());
        EXPECT_FALSE(now.objectForKey("fallback").isValid()) << "a new root starts with no registrations";
        now.setObject("second", "who");
        ASSERT_TRUE(now.synchronize());
    }
    // The first root's change was still pending when the root moved; it was
    // written to the first root's file, not lost or carried over.
    EXPECT_EQ(UserDefaults::standard().stringForKey("who"), "first");
    EXPECT_EQ(UserDefaults(sandbox.root() + "/Library/Preferences/defaults.plist").stringForKey("who"), "first");
}

TEST_F(UserDefaultsTest, ConcurrentWritersAndReadersLoseNothing)
{
    constexpr int Threads = 8, Keys = 200;
    std::vector<std::thread> workers;
    std::atomic<int> mismatches = 0;
    for (int t = 0; t < Threads; ++t) {
        workers.emplace_back([&, t] {
            UserDefaults &store = UserDefaults::standard();
            for (int k = 0; k < Keys; ++k) {
                const QString key = QString("t%1.k%2").arg(t).arg(k);
                store.setInteger(t * 1000 + k, key);
                if (store.integerForKey(key) != t * 1000 + k)
                    ++mismatches;
                store.stringForKey(QString("t%1.k%2").arg((t + 1) % Threads).arg(k));
                if (k % 50 == 0)
                    store.synchronize();
            }
        });
    }
    for (auto &w : workers)
        w.join();
    EXPECT_EQ(mismatches, 0);
    ASSERT_TRUE(defaults.synchronize());
    const UserDefaults restarted(defaults.filePath());
    for (int t = 0; t < Threads; ++t)
        for (int k = 0; k < Keys; ++k)
            ASSERT_EQ(restarted.integerForKey(QString("t%1.k%2").arg(t).arg(k)), t * 1000 + k) << t << "/" << k;
}

TEST_F(UserDefaultsTest, DamagedFileStartsEmptyAndIsReplacedOnTheNextWrite)
{
    const QString path = sandbox.writeFile("Library/Preferences/broken.plist", "bplist00 not really");
    UserDefaults store(path);
    EXPECT_FALSE(store.objectForKey("anything").isValid());
    store.setObject("v", "k");
    ASSERT_TRUE(store.synchronize());
    EXPECT_EQ(fnd::PropertyList::readFile(path), QVariant(QVariantMap{{"k", "v"}}));
}
