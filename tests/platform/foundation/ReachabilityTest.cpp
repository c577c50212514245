#include "foundation/Reachability.h"

#include <QCoreApplication>
#include <QMetaEnum>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>
#include <gtest/gtest.h>

using fnd::Reachability;
using Status = Reachability::Status;

namespace {

std::string nameOf(Status s)
{
    return QMetaEnum::fromType<Status>().valueToKey(int(s));
}

QList<QUrl> urls(const QStringList &texts)
{
    QList<QUrl> out;
    for (const QString &t : texts)
        out << QUrl(t);
    return out;
}

// Starts the monitor and waits for its first answer.
Status firstAnswer(Reachability &r)
{
    QSignalSpy spy(&r, &Reachability::statusChanged);
    r.startMonitoring();
    if (r.status() == Status::Unknown)
        spy.wait(5000);
    return r.status();
}

struct ChildCase {
    const char *desc;
    QByteArray network;       // KX_NETWORK for the child, empty for none
    QStringList servers;
    Status expected;
};

// Runs this test executable again, only its child test below, in a fresh
// environment (and, with a wrapper, in a fresh network namespace).
void runChild(const ChildCase &c, const QStringList &wrapper = {})
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove("KX_NETWORK");
    if (!c.network.isEmpty())
        env.insert("KX_NETWORK", QString::fromUtf8(c.network));
    env.insert("KX_PROBE_SERVERS", c.servers.join(','));
    env.insert("KX_PROBE_EXPECT", QString::fromStdString(nameOf(c.expected)));

    const QStringList childArgs{QCoreApplication::applicationFilePath(),
                                "--gtest_filter=ReachabilityChild.DISABLED_ReportsWhatItFinds",
                                "--gtest_also_run_disabled_tests"};
    QStringList command = wrapper + childArgs;
    QProcess child;
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(command.takeFirst(), command);
    ASSERT_TRUE(child.waitForFinished(30000)) << c.desc;
    const QString output = QString::fromUtf8(child.readAll());
    EXPECT_EQ(child.exitCode(), 0) << c.desc << "\n" << output.toStdString();
    EXPECT_TRUE(output.contains("[  PASSED  ] 1 test")) << c.desc << "\n" << output.toStdString();
}

bool canIsolateNetwork()
{
    if (QStandardPaths::findExecutable("unshare").isEmpty() || QStandardPaths::findExecutable("ip").isEmpty())
        return false;
    return QProcess::execute("unshare", {"-n", "true"}) == 0;
}

} // namespace

// The child's side of the tests that need their own process: the shared
// monitor, set up from the environment, must report what the parent expects.
TEST(ReachabilityChild, DISABLED_ReportsWhatItFinds)
{
    Reachability &r = Reachability::shared();
    r.setServers(urls(qEnvironmentVariable("KX_PROBE_SERVERS").split(',', Qt::SkipEmptyParts)));
    const Status status = firstAnswer(r);
    EXPECT_EQ(nameOf(status), qEnvironmentVariable("KX_PROBE_EXPECT").toStdString());
}

TEST(ReachabilityTest, LoopbackServersAreReachableAsWiFi)
{
    struct Case {
        const char *desc;
        QStringList servers;
    };
    const Case cases[] = {
        {"IPv4 loopback with a port", {"http://127.0.0.1:8080"}},
        {"localhost by name", {"http://localhost/api"}},
        {"IPv6 loopback", {"http://[::1]:9"}},
    };
    for (const Case &c : cases) {
        Reachability r;
        r.setServers(urls(c.servers));
        EXPECT_EQ(r.status(), Status::Unknown) << c.desc << ": nothing is known before the first probe";
        EXPECT_EQ(nameOf(firstAnswer(r)), nameOf(Status::WiFi)) << c.desc;
        EXPECT_TRUE(r.isReachable()) << c.desc;
        EXPECT_TRUE(r.isReachableViaWiFi()) << c.desc;
    }
}

// The answer a start reads before monitoring is up: known on return for
// servers that need no resolver, and what the monitor then finds too.
TEST(ReachabilityTest, AProbeNowAnswersBeforeReturningWithoutMonitoring)
{
    struct Case {
        const char *desc;
        QStringList servers;
    };
    const Case cases[] = {
        {"IPv4 loopback", {"http://127.0.0.1:8080"}},
        {"localhost by name", {"http://localhost/api"}},
        {"IPv6 loopback", {"http://[::1]:9"}},
        {"no server: the host's interfaces", {}},
    };
    for (const Case &c : cases) {
        Reachability now;
        now.setServers(urls(c.servers));
        QSignalSpy spy(&now, &Reachability::statusChanged);
        now.probeNow();
        EXPECT_NE(now.status(), Status::Unknown) << c.desc;
        EXPECT_EQ(spy.count(), 1) << c.desc << ": the answer is published";
        EXPECT_FALSE(now.isMonitoring()) << c.desc;
        if (!c.servers.isEmpty())
            EXPECT_EQ(nameOf(now.status()), nameOf(Status::WiFi)) << c.desc;

        Reachability monitored;
        monitored.setServers(urls(c.servers));
        EXPECT_EQ(nameOf(firstAnswer(monitored)), nameOf(now.status())) << c.desc;
    }
}

TEST(ReachabilityTest, ForcedStatusStandsInForTheProbedOne)
{
    Reachability r;
    r.setServers(urls({"http://127.0.0.1:1"}));
    ASSERT_EQ(firstAnswer(r), Status::WiFi);
    QSignalSpy spy(&r, &Reachability::statusChanged);

    struct Step {
        const char *desc;
        std::optional<Status> forced;
        Status expected;
        bool signalled;
    };
    const Step steps[] = {
        {"offline", Status::NotReachable, Status::NotReachable, true},
        {"phone network", Status::Cellular, Status::Cellular, true},
        {"the same again", Status::Cellular, Status::Cellular, false},
        {"released", std::nullopt, Status::WiFi, true},
    };
    for (const Step &s : steps) {
        spy.clear();
        r.setForcedStatus(s.forced);
        EXPECT_EQ(nameOf(r.status()), nameOf(s.expected)) << s.desc;
        ASSERT_EQ(spy.count(), s.signalled ? 1 : 0) << s.desc;
        if (s.signalled) {
            EXPECT_EQ(spy.at(0).at(0).value<Status>(), s.expected) << s.desc;
        }
    }
    EXPECT_TRUE(r.isReachableViaWiFi());

    // A forced state holds while the monitor probes again.
    r.setForcedStatus(Status::NotReachable);
    spy.clear();
    r.refresh();
    QTest::qWait(200);
    EXPECT_EQ(r.status(), Status::NotReachable);
    EXPECT_EQ(spy.count(), 0);
}

TEST(ReachabilityTest, StatusTextsName)
{
    struct Case {
        const char *text;
        std::optional<Status> status;
    };
    const Case cases[] = {
        {"offline", Status::NotReachable}, {"cellular", Status::Cellular}, {" WiFi ", Status::WiFi},
        {"", std::nullopt},                {"wlan", std::nullopt},         {"online", std::nullopt},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Reachability::statusFromText(QString::fromLatin1(c.text)), c.status) << c.text;
}

TEST(ReachabilityTest, EnvironmentForcesTheSharedMonitor)
{
    const ChildCase cases[] = {
        {"offline although the server is on loopback", "offline", {"http://127.0.0.1:1"}, Status::NotReachable},
        {"as on a phone network", "cellular", {"http://127.0.0.1:1"}, Status::Cellular},
        {"Wi-Fi, in capitals", "WIFI", {}, Status::WiFi},
        {"an unknown word leaves the probed state", "roaming", {"http://127.0.0.1:1"}, Status::WiFi},
    };
    for (const ChildCase &c : cases)
        runChild(c);
}

TEST(ReachabilityTest, IsolatedNetworkReachesOnlyWhatItHasARouteTo)
{
    if (!canIsolateNetwork())
        GTEST_SKIP() << "no permission to make a network namespace here";
    const QStringList loopbackDown{"unshare", "-n"};
    const QStringList loopbackUp{"unshare", "-n", "sh", "-c", "ip link set lo up && exec \"$0\" \"$@\""};
    struct Case {
        ChildCase child;
        const QStringList &wrapper;
    };
    const Case cases[] = {
        {{"loopback interface down", {}, {"http://127.0.0.1:1"}, Status::NotReachable}, loopbackDown},
        {{"loopback server", {}, {"http://127.0.0.1:1"}, Status::WiFi}, loopbackUp},
        {{"outside server without a route", {}, {"http://198.51.100.7"}, Status::NotReachable}, loopbackUp},
        {{"one of two servers routed", {}, {"http://198.51.100.7", "http://127.0.0.1:1"}, Status::WiFi},
         loopbackUp},
        {{"no server and no interface but loopback", {}, {}, Status::NotReachable}, loopbackUp},
    };
    for (const Case &c : cases)
        runChild(c.child, c.wrapper);
}
