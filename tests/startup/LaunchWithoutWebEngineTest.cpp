// The application's launch as main() runs it (every manager, the main
// screen, the first requests) leaves the web engine unstarted: no helper
// process runs until a web screen opens. The user agents that launch
// registers are the engine's own plus the application's token, though the
// engine was not asked for its own.
#include "app/lib/AppDelegate.h"

#include "core/KXAppEngine.h"
#include "core/KXClock.h"
#include "core/KXDevice.h"
#include "news/WebVC.h"
#include "web/WebEngineModule.h"
#include "web/WebView.h"

#include "foundation/UserDefaults.h"
#include "support/DevServer.h"
#include "support/ProcessTree.h"
#include "support/TempSandbox.h"
#include "ui/Animation.h"
#include "ui/HostWindow.h"
#include "ui/controllers/Application.h"
#include "ui/controllers/NavigationController.h"
#include "ui/testing/EventLoop.h"

#include <QCoreApplication>
#include <QJsonObject>
#include <QWebEngineProfile>

#include <gtest/gtest.h>

namespace {

const QString kEngineHelper = QStringLiteral("QtWebEngineProcess");
const QString kServedPage = QStringLiteral("/files/web/page.html");

int runningHelpers()
{
    return testsupport::ProcessTree::countRunning(QCoreApplication::applicationPid(), kEngineHelper);
}

// The user agent of the last request the server got for the path or action.
QString agentSentFor(const QString &pathOrAction)
{
    QString agent;
    for (const QJsonValue &value : testsupport::DevServer::shared().requests()) {
        const QJsonObject request = value.toObject();
        if (request.value("path").toString() == pathOrAction || request.value("action").toString() == pathOrAction)
            agent = request.value("headers").toObject().value("user-agent").toString();
    }
    return agent;
}

bool serverSaw(const QString &path)
{
    for (const QJsonValue &value : testsupport::DevServer::shared().requests()) {
        if (value.toObject().value("path").toString() == path)
            return true;
    }
    return false;
}

class LaunchWithoutWebEngineTest : public ::testing::Test {
protected:
    void SetUp() override { ui::Animation::setCompleteImmediately(true); }
    void TearDown() override { ui::Animation::setCompleteImmediately(false); }

    testsupport::TempSandbox sandbox;
    ui::HostWindow host;
    AppDelegate delegate;
};

TEST_F(LaunchWithoutWebEngineTest, TheEngineStartsWithTheFirstWebScreenAndEveryAgentIsTheEnginesOwnPlusTheToken)
{
    testsupport::DevServer &server = testsupport::DevServer::shared();
    ASSERT_TRUE(server.isRunning());
    server.reset();
    KXAppEngine &engine = KXAppEngine::shareEngine();
    AppDelegate::initialize();
    ui::Application *application = ui::Application::sharedApplication();
    application->setDelegate(&delegate);
    ASSERT_TRUE(application->finishLaunching());
    host.show();

    // At rest on the main screen: the launch's message refresh has come back.
    ASSERT_TRUE(ui::test::runUntil([&] { return engine.systemMsgGetDone(); }, 20000));
    ASSERT_NE(engine.navigationController(), nullptr);
    EXPECT_EQ(runningHelpers(), 0) << "the main screen runs no web-engine helper";
    EXPECT_FALSE(ui::WebEngineModule::isLoaded()) << "the main screen loads no part of the web engine";
    const QString launchAgent = agentSentFor("messagegroup.list");

    auto *web = new WebVC(QUrl(server.baseUrl() + kServedPage));
    engine.navigationController()->pushViewController(web, false);
    ASSERT_TRUE(ui::test::runUntil([] { return serverSaw(kServedPage); }, 60000)) << "the web screen loads its page";
    EXPECT_GT(runningHelpers(), 0) << "a web screen starts the engine, and this test sees its helpers";
    EXPECT_TRUE(ui::WebEngineModule::isLoaded());

    // A profile nobody has customised says what the engine's own agent is.
    const QString engineOwn = QWebEngineProfile().httpUserAgent();
    ASSERT_TRUE(engineOwn.startsWith("Mozilla/5.0")) << engineOwn.toStdString();
    EXPECT_EQ(ui::WebView::defaultUserAgent(), engineOwn);

    const QString year = QString::number(KXClock::now().date().year());
    const QString game = KXAppEngine::stringForSystemKey("GAME");
    const QString requestAgent =
        engineOwn + QStringLiteral(" mirevato supportMirevatoSdk %1 ios%2 %3").arg(year, game, KXDevice::appBuild());
    EXPECT_EQ(launchAgent, requestAgent) << "the request stack's agent";
    const QString pageAgent =
        engineOwn + QStringLiteral("mirevato/supportMirevatoSdk/%1 com.mirevato.ios%2/%3").arg(year, game, KXDevice::appVersion());
    EXPECT_EQ(fnd::UserDefaults::standard().stringForKey("UserAgent"), pageAgent);
    EXPECT_EQ(agentSentFor(kServedPage), pageAgent) << "registered before the engine started, sent by its first page";

    engine.navigationController()->popViewControllerAnimated(false);
    ui::test::runFor(100);
}

} // namespace
