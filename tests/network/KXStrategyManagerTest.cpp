#include "network/KXStrategyManager.h"

#include "UpdateFixture.h"

#include "network/KXUCMManager.h"
#include "network/UpgrageView.h"

#include "ui/controls/Button.h"
#include "ui/overlays/UrlOpener.h"
#include "ui/text/Label.h"
#include "ui/testing/TouchInput.h"

#include "core/QStringPrinter.h"

using namespace nwtest;
using namespace packtest;
using testsupport::DevServer;

namespace {

const QString kQuery = QStringLiteral("forcedupgrade.getpackageinfo");
const QString kPackCheck = KXUpdateDataManager::CheckAction;

QByteArray upgradeReply(const QString &name, const QString &point, const QString &address)
{
    QJsonObject package{{"up_to_version_code", "330"}, {"version_code", "320"}};
    if (!name.isNull())
        package.insert("up_to_version_name", name);
    package.insert("update_point", point);
    package.insert("download_address", address);
    return QJsonDocument(QJsonObject{{"code", 200}, {"data", QJsonObject{{"force", "1"}, {"package_info", package}}}})
        .toJson(QJsonDocument::Compact);
}

// The actions of the two checks in the order the server received them.
QStringList checksSent()
{
    QStringList order;
    for (const QJsonValue &entry : DevServer::shared().requests()) {
        const QString action = entry.toObject().value("action").toString();
        if (action == kQuery || action == kPackCheck)
            order << action;
    }
    return order;
}

class KXStrategyManagerTest : public UpdateFixture {
protected:
    void SetUp() override
    {
        UpdateFixture::SetUp();
        UpgrageView::reset();
        // The pack check answers "nothing new" unless a test offers one.
        setEnvelopeReply(kPackCheck, R"({"code":200,"data":{}})");
        m_previousOpener = ui::UrlOpener::setHandler([this](const QUrl &url) {
            opened << url;
            return true;
        });
    }
    void TearDown() override
    {
        ui::UrlOpener::setHandler(m_previousOpener);
        UpgrageView::reset();
        UpdateFixture::TearDown();
    }

    // One activation, until both checks have settled.
    void activate(int expectedRequests)
    {
        manager.applicationDidBecomeActive(nullptr);
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                return checksSent().size() >= expectedRequests && manager.getInfoHandel() == -1
                       && KXUpdateDataManager::shareInstance().checkUpdateHandl() == -1;
            },
            10000));
        QTest::qWait(50);
    }

    KXStrategyManager manager;
    QList<QUrl> opened;

private:
    ui::UrlOpener::Handler m_previousOpener;
};

TEST_F(KXStrategyManagerTest, LaunchChoosesThePackInUse)
{
    QDir().mkpath(KXDataPackInstaller::packFolder() + "/guide");
    QFile version(KXDataPackInstaller::packFolder() + "/version.json");
    version.open(QIODevice::WriteOnly);
    version.write("\"packdata_version\": 13,");
    version.close();
    EXPECT_TRUE(manager.applicationDidFinishLaunchingWithOptions(nullptr, {}));
    EXPECT_TRUE(KXUpdateDataManager::useDownloadedPack());
}

TEST_F(KXStrategyManagerTest, WithTheSwitchOffEveryActivationGoesStraightToThePackCheck)
{
    setRemote({{"f_config_upgradeApp", "0"}});
    activate(1);
    activate(2);
    EXPECT_EQ(checksSent(), (QStringList{kPackCheck, kPackCheck}));
}

TEST_F(KXStrategyManagerTest, TheUpgradeQueryRunsBeforeThePackCheckAndSendsTheBuild)
{
    setRemote({{"f_config_upgradeApp", "1"}});
    activate(2); // the development server has nothing newer than this build
    EXPECT_EQ(checksSent(), (QStringList{kQuery, kPackCheck}));
    EXPECT_EQ(requestsFor(kQuery).first().value("params").toObject().value("version_code").toString(), "320");
    EXPECT_EQ(UpgrageView::getUpGrageView(), nullptr);
}

TEST_F(KXStrategyManagerTest, AnUpgradeBlocksTheApplicationAndSkipsThePackCheck)
{
    setRemote({{"f_config_upgradeApp", "1"}});
    setEnvelopeReply(kQuery, upgradeReply("3.3.0", "新版本说明", "https://127.0.0.1/download"));
    activate(1);
    EXPECT_EQ(checksSent(), QStringList{kQuery}) << "no pack check in the pass that showed the screen";

    UpgrageView *screen = UpgrageView::getUpGrageView();
    ASSERT_NE(screen, nullptr);
    ui::Window *own = screen->forceUpgradeWindow();
    ASSERT_NE(own, nullptr);
    EXPECT_NE(own, window);
    EXPECT_EQ(own->windowLevel(), ui::Window::LevelAlert);
    EXPECT_TRUE(own->isKeyWindow());
    EXPECT_FALSE(own->isHidden());
    EXPECT_EQ(host->windows().back(), own) << "above the application window";
    EXPECT_EQ(screen->titleLabel()->text(), "发现新版本3.3.0,点击确定进行升级");
    EXPECT_EQ(screen->contentLabel()->text(), "新版本说明");

    ui::test::tap(screen->confirmButton());
    ui::test::tap(screen->confirmButton());
    EXPECT_EQ(opened, (QList<QUrl>{QUrl("https://127.0.0.1/download"), QUrl("https://127.0.0.1/download")}));
    EXPECT_EQ(UpgrageView::getUpGrageView(), screen) << "the screen stays";

    // Later activations and configurations skip the query and check the pack.
    activate(2);
    KXUCMManager::storeConfiguration({{"version", "9"}, {"config", QVariantMap{{"f_config_upgradeApp", "1"}}}});
    ASSERT_TRUE(QTest::qWaitFor([] { return checksSent().size() >= 3; }, 10000));
    QTest::qWait(50);
    EXPECT_EQ(checksSent(), (QStringList{kQuery, kPackCheck, kPackCheck}));
}

TEST_F(KXStrategyManagerTest, RepliesWithoutAUsableUpgradeFallThroughToThePackCheck)
{
    struct Case {
        const char *desc;
        QByteArray reply;
    } cases[] = {
        {"no package", R"({"code":200,"data":{"force":"0"}})"},
        {"no data", R"({"code":200})"},
        {"no update point", upgradeReply("3.3.0", "", "https://127.0.0.1/download")},
        {"a blank update point", upgradeReply("3.3.0", "   ", "https://127.0.0.1/download")},
        {"no address", upgradeReply("3.3.0", "说明", "")},
        {"a null-text address", upgradeReply("3.3.0", "说明", "<null>")},
        {"a local file", upgradeReply("3.3.0", "说明", "file:///etc/passwd")},
        {"a script", upgradeReply("3.3.0", "说明", "javascript:alert(1)")},
        {"a business failure", R"({"code":500,"message":"维护中"})"},
        {"not JSON", "<html>busy</html>"},
    };
    setRemote({{"f_config_upgradeApp", "1"}});
    int sent = 0;
    for (const Case &c : cases) {
        setEnvelopeReply(kQuery, c.reply);
        activate(sent + 2);
        sent += 2;
        EXPECT_EQ(UpgrageView::getUpGrageView(), nullptr) << c.desc;
        const QStringList order = checksSent();
        ASSERT_EQ(order.size(), sent) << c.desc;
        EXPECT_EQ(order.mid(sent - 2), (QStringList{kQuery, kPackCheck})) << c.desc;
    }
    EXPECT_TRUE(opened.isEmpty());
}

TEST_F(KXStrategyManagerTest, AMissingVersionNameStillShowsTheScreen)
{
    setRemote({{"f_config_upgradeApp", "1"}});
    setEnvelopeReply(kQuery, upgradeReply(QString(), "说明", "http://127.0.0.1/download"));
    activate(1);
    ASSERT_NE(UpgrageView::getUpGrageView(), nullptr);
    EXPECT_EQ(UpgrageView::getUpGrageView()->titleLabel()->text(), "发现新版本,点击确定进行升级");
}

TEST_F(KXStrategyManagerTest, OneQueryAtATimeAndEveryNewConfigurationChecksAgain)
{
    setRemote({{"f_config_upgradeApp", "1"}});
    DevServer::shared().setDelay(kQuery, 300);
    manager.applicationDidBecomeActive(nullptr);
    const int handle = manager.getInfoHandel();
    EXPECT_NE(handle, -1);
    manager.applicationDidBecomeActive(nullptr);
    manager.updateData();
    EXPECT_EQ(manager.getInfoHandel(), handle);
    ASSERT_TRUE(QTest::qWaitFor([&] { return checksSent().size() >= 2 && manager.getInfoHandel() == -1; }, 10000));
    QTest::qWait(50);
    EXPECT_EQ(checksSent(), (QStringList{kQuery, kPackCheck}));

    DevServer::shared().setDelay(kQuery, 0);
    KXUCMManager::storeConfiguration({{"version", "9"}, {"config", QVariantMap{{"f_config_upgradeApp", "1"}}}});
    ASSERT_TRUE(QTest::qWaitFor([] { return checksSent().size() >= 4; }, 10000));
    EXPECT_EQ(checksSent().mid(2), (QStringList{kQuery, kPackCheck}));
}

} // namespace
