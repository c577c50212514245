// The activation report against the development server: sent on the first
// launch of an installation only, whatever became of it.
#include "advert/KXWAPSManager.h"

#include "app/NetworkIdle.h"

#include "foundation/Device.h"
#include "foundation/UserDefaults.h"
#include "support/DevServer.h"
#include "support/TempSandbox.h"
#include "ui/testing/EventLoop.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

// The upper limit in milliseconds for the network to fall idle.
constexpr int kReportWaitMs = 20000;

// A sandbox stands for one installation: launches within the same one share their stored defaults,
// and a new one starts as if the application had never run.
class KXWAPSManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server().isRunning());
        server().reset();
    }
    // Lets a report still under way finish, so that it cannot turn up in the next test's count.
    void TearDown() override { ui::test::runUntil([] { return testsupport::networkIdle(); }, kReportWaitMs); }

    static testsupport::DevServer &server() { return testsupport::DevServer::shared(); }
    // Counts what reached the server whatever it answered, unlike keptReports(), which reads what
    // the server stored.
    static qsizetype reportsSent() { return server().requestsFor("report.add").size(); }
    // The advertising reports the server kept, oldest first.
    static QJsonArray keptReports()
    {
        QJsonArray ad;
        const QByteArray body = server().get("/api/devserver.reports");
        for (const QJsonValue &report : QJsonDocument::fromJson(body).object().value("data").toArray()) {
            if (report.toObject().value("module").toString() == "ad")
                ad.append(report);
        }
        return ad;
    }
    // One launch of the application: a new manager hears the launch event.
    static void launch()
    {
        // The manager lives for this one call, so anything a later launch knows about an earlier
        // one has to come from stored state. The wait below ends before the manager is destroyed.
        KXWAPSManager manager;
        EXPECT_TRUE(manager.applicationDidFinishLaunchingWithOptions(nullptr, {}));
        ASSERT_TRUE(ui::test::runUntil([] { return testsupport::networkIdle(); }, kReportWaitMs));
    }

    testsupport::TempSandbox sandbox;
};

} // namespace

TEST_F(KXWAPSManagerTest, TheFirstLaunchReportsTheLowerCaseIdentifierWithAnEmptyAddress)
{
    launch();
    ASSERT_EQ(reportsSent(), 1);
    const QJsonArray kept = keptReports();
    ASSERT_EQ(kept.size(), 1);
    const QJsonObject report = kept.at(0).toObject();
    EXPECT_EQ(report.value("type").toString(), "promotionDownloadConfirm");

    // The report's data is JSON text inside the report's JSON, so it needs a parse of its own.
    const QString dataText = report.value("data").toString();
    EXPECT_TRUE(dataText.contains('\n')) << "pretty-printed: " << dataText.toStdString();
    const QJsonObject data = QJsonDocument::fromJson(dataText.toUtf8()).object();
    const QString idfa = fnd::Device::current().advertisingIdentifier();
    ASSERT_FALSE(idfa.isEmpty());
    // Without an upper-case letter in the identifier, the comparison below would hold even if
    // nothing were lowered.
    EXPECT_NE(idfa, idfa.toLower()) << "the device's identifier is upper case, so lowering it shows";
    EXPECT_EQ(data.value("idfa").toString(), idfa.toLower());
    // toString() gives "" for a missing key too, so this check proves that the address is sent,
    // and sent as text.
    EXPECT_TRUE(data.value("mac").isString());
    EXPECT_EQ(data.value("mac").toString(), "");
    // The flag becomes true once the first launch has been handled, and is not a mark that a first
    // launch is still to come.
    EXPECT_TRUE(fnd::UserDefaults::standard().boolForKey(KXWAPSManager::FirstLaunchKey));
}

TEST_F(KXWAPSManagerTest, LaterLaunchesReportNothingWhateverBecameOfTheFirstReport)
{
    // Failure comes at two levels: the second case is an HTTP success whose body carries code 500,
    // the third an HTTP 503 with a body that is no JSON.
    const struct {
        std::string desc;
        int status;
        QByteArray body;
    } cases[] = {
        {"answered", 200, R"({"code": 200, "message": "", "data": {}})"},
        {"refused by the server", 200, R"({"code": 500, "message": "no", "data": {}})"},
        {"an HTTP error", 503, "down"},
    };
    for (const auto &c : cases) {
        // Shadows the fixture's installation with a new one per case, so that each case has a
        // first launch again.
        testsupport::TempSandbox installation;
        server().reset();
        server().setReply("report.add", c.status, c.body);
        launch();
        EXPECT_EQ(reportsSent(), 1) << c.desc;
        // Two more launches in the same installation must leave the count at 1.
        launch();
        launch();
        EXPECT_EQ(reportsSent(), 1) << c.desc;
    }
}

TEST_F(KXWAPSManagerTest, AReportUnderWayIsNotSentAgain)
{
    // Half a second keeps the first report open long enough for the second call to find it
    // running.
    server().setDelay("report.add", 500);
    KXWAPSManager manager;
    manager.WPActivateWithIdfaMacIp("abc", "");
    // The operation may not exist yet, hence the null check. Calling again before it executes
    // would test a different state.
    ASSERT_TRUE(ui::test::runUntil([&] { return manager.operation() && manager.operation()->isExecuting(); },
                                   kReportWaitMs));
    manager.WPActivateWithIdfaMacIp("abc", "");
    ASSERT_TRUE(ui::test::runUntil([] { return testsupport::networkIdle(); }, kReportWaitMs));
    EXPECT_EQ(reportsSent(), 1);

    // Called directly, the report is not bound to the first launch: the same manager and arguments
    // send twice within one installation.
    manager.WPActivateWithIdfaMacIp("abc", "");
    ASSERT_TRUE(ui::test::runUntil([] { return testsupport::networkIdle(); }, kReportWaitMs));
    EXPECT_EQ(reportsSent(), 2) << "once the first has finished, a call sends again";
}
