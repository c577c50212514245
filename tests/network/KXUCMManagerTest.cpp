#include "network/KXUCMManager.h"

#include "NetworkFixture.h"

#include "net/HTTPRequestOperation.h"

#include "core/KXAppEngine.h"
#include "core/LogCapture.h"
#include "core/QStringPrinter.h"

#include "foundation/Bundle.h"
#include "foundation/NotificationCenter.h"
#include "foundation/PropertyList.h"

#include <QCoreApplication>
#include <QFile>
#include <QThread>

using namespace nwtest;
using testsupport::DevServer;

namespace {

const QString kAction = QStringLiteral("ucm.compareversion");

// Counts the announcements of a new configuration and where they ran.
struct Announcements {
    Announcements()
    {
        token = fnd::NotificationCenter::defaultCenter().addObserver(
            KXUCMManager::UpdateSuccessNotification, {}, nullptr, [this](const fnd::Notification &) {
                ++count;
                onMainThread = onMainThread && QThread::currentThread() == QCoreApplication::instance()->thread();
                // Observers already read the new values.
                versionSeen = KXAppEngine::stringForUCMKey("version");
            });
    }
    ~Announcements() { fnd::NotificationCenter::defaultCenter().removeObserver(token); }
    fnd::NotificationCenter::Token token;
    int count = 0;
    bool onMainThread = true;
    QString versionSeen;
};

class KXUCMManagerTest : public NetworkFixture {
protected:
    // Activates once and waits until the fetch has ended.
    void activate()
    {
        const qsizetype before = requestsFor(kAction).size();
        manager.applicationDidBecomeActive(nullptr);
        ASSERT_TRUE(QTest::qWaitFor([&] { return requestsFor(kAction).size() > before && !manager.operation(); },
                                    10000));
        QTest::qWait(30);
    }
    static QString sentVersion(const QJsonObject &logged)
    {
        return logged.value("params").toObject().value("localConfVersion").toString();
    }
    static std::optional<QVariant> storedFile()
    {
        return fnd::PropertyList::readFile(KXUCMManager::configurationPath());
    }

    KXUCMManager manager;
};

TEST_F(KXUCMManagerTest, AFreshInstallationSendsTheBundlesVersionAndStoresTheNewerConfiguration)
{
    EXPECT_FALSE(QFile::exists(KXUCMManager::configurationPath()));
    EXPECT_EQ(KXAppEngine::stringForUCMKey("version"), "1") << "the bundle's copy answers first";
    EXPECT_EQ(KXAppEngine::stringForUCMKey("f_player_timeout"), "15");
    Announcements announced;

    activate();

    const QList<QJsonObject> sent = requestsFor(kAction);
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent[0].value("path").toString(), "/ucm");
    EXPECT_EQ(field(sent[0], "apiVersion"), "v1");
    EXPECT_EQ(sentVersion(sent[0]), "1");
    ASSERT_TRUE(QFile::exists(KXUCMManager::configurationPath()));
    EXPECT_EQ(storedFile()->toMap().value("version"), "2");
    EXPECT_EQ(KXAppEngine::stringForUCMKey("f_player_timeout"), "20");
    EXPECT_EQ(announced.count, 1);
    EXPECT_TRUE(announced.onMainThread);
    EXPECT_EQ(announced.versionSeen, "2");

    // Up to date: the server sends no configuration and nothing changes.
    activate();
    const QList<QJsonObject> again = requestsFor(kAction);
    ASSERT_EQ(again.size(), 2);
    EXPECT_EQ(sentVersion(again[1]), "2");
    EXPECT_EQ(announced.count, 1);
    EXPECT_EQ(KXAppEngine::stringForUCMKey("f_player_timeout"), "20");
}

TEST_F(KXUCMManagerTest, WithoutAnyVersionTheComparisonSendsZero)
{
    const QString bundle = m_sandbox.root() + "/bundle";
    QDir().mkpath(bundle);
    fnd::PropertyList::writeFile(bundle + "/ucm.plist", QVariantMap{{"f_verify_update", "1"}},
                                 fnd::PropertyList::Format::Xml);
    QFile::copy(fnd::Bundle::resource("SystemConfiguration.plist"), bundle + "/SystemConfiguration.plist");
    const QString previousBundle = fnd::Bundle::path();
    fnd::Bundle::setPath(bundle);
    activate();
    fnd::Bundle::setPath(previousBundle);
    ASSERT_FALSE(requestsFor(kAction).isEmpty());
    EXPECT_EQ(sentVersion(requestsFor(kAction).first()), "0");
}

TEST_F(KXUCMManagerTest, TwoActivationsWhileTheFetchRunsSendOneRequest)
{
    DevServer::shared().setDelay(kAction, 300);
    manager.applicationDidBecomeActive(nullptr);
    manager.applicationDidBecomeActive(nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !manager.operation(); }, 10000));
    manager.applicationDidBecomeActive(nullptr);
    manager.applicationDidBecomeActive(nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !manager.operation(); }, 10000));
    QTest::qWait(50);
    EXPECT_EQ(requestsFor(kAction).size(), 2) << "one per fetch, none while one runs";
}

TEST_F(KXUCMManagerTest, ANewConfigurationReplacesTheFileWhole)
{
    Announcements announced;
    activate();
    ASSERT_EQ(KXAppEngine::stringForUCMKey("f_verify_update"), "1");

    setEnvelopeReply(kAction, R"({"code": 200, "data": {"version": 7, "config": {"f_config_upgradeApp": "0"}}})");
    activate();

    const QVariantMap stored = storedFile()->toMap();
    EXPECT_EQ(stored, (QVariantMap{{"f_config_upgradeApp", "0"}, {"version", "7"}}))
        << "a version sent as a number is kept as text, so it is sent back next time";
    EXPECT_EQ(KXAppEngine::stringForUCMKey("version"), "7");
    EXPECT_TRUE(KXAppEngine::stringForUCMKey("f_verify_update").isNull()) << "keys the reply lacks are gone";
    EXPECT_FALSE(KXAppEngine::boolForUCMKey("f_verify_update"));
    EXPECT_EQ(announced.count, 2);

    setEnvelopeReply(kAction, R"({"code": 200, "data": {"config": {"f_splash_ad": "1", "version": "99"}}})");
    activate();
    EXPECT_EQ(storedFile()->toMap(), (QVariantMap{{"f_splash_ad", "1"}}))
        << "without a version in the reply the file holds none";
    EXPECT_EQ(announced.count, 3);
}

TEST_F(KXUCMManagerTest, RepliesWithoutAConfigurationChangeNothing)
{
    activate();
    const QByteArray storedBefore = [] {
        QFile file(KXUCMManager::configurationPath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();
    ASSERT_FALSE(storedBefore.isEmpty());

    struct Case {
        const char *desc;
        QByteArray reply;
        bool warns;
    } cases[] = {
        {"data without config", R"({"code": 200, "data": {"version": "9"}})", true},
        {"config that is no dictionary", R"({"code": 200, "data": {"version": "9", "config": "f_splash_ad=1"}})", true},
        {"data that is no dictionary", R"({"code": 200, "data": ["f_splash_ad"]})", false},
        {"a business failure", R"({"code": 801, "message": "维护中", "data": {"version": "9", "config": {}}})", false},
        {"not JSON", "<html>busy</html>", false},
    };
    for (const Case &c : cases) {
        Announcements announced;
        LogCapture log;
        setEnvelopeReply(kAction, c.reply);
        activate();
        QFile file(KXUCMManager::configurationPath());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << c.desc;
        EXPECT_EQ(file.readAll(), storedBefore) << c.desc;
        EXPECT_EQ(KXAppEngine::stringForUCMKey("version"), "2") << c.desc;
        EXPECT_EQ(announced.count, 0) << c.desc;
        EXPECT_EQ(log.texts(fnd::log::Level::Warning).contains("持久化UCM失败！"), c.warns) << c.desc;
    }
}

TEST_F(KXUCMManagerTest, AFailedWriteKeepsTheValuesInForceAndAnnouncesNothing)
{
    activate();
    ASSERT_EQ(KXAppEngine::stringForUCMKey("version"), "2");
    Announcements announced;
    LogCapture log;
    // A folder where the file should go: the write cannot replace it.
    QFile::remove(KXUCMManager::configurationPath());
    QDir().mkpath(KXUCMManager::configurationPath());
    setEnvelopeReply(kAction, R"({"code": 200, "data": {"version": "3", "config": {"f_splash_ad": "1"}}})");
    activate();
    EXPECT_EQ(KXAppEngine::stringForUCMKey("version"), "2");
    EXPECT_EQ(announced.count, 0);
    EXPECT_TRUE(log.texts(fnd::log::Level::Warning).contains("持久化UCM失败！"));
}

} // namespace
