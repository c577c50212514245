// A web view whose engine module is missing shows nothing and says why to
// whoever asks, without crashing the application. The module is looked for
// beside the executable only, so the case runs in a copy of this test binary
// in a folder without it; the copy runs just the child case below.
#include "WebViewTestSupport.h"

#include "support/TempSandbox.h"
#include "support/TestInCopy.h"
#include "ui/testing/EventLoop.h"
#include "web/WebEngineModule.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

namespace {

const char kWithoutEngineChildVariable[] = "KX_WEB_TEST_WITHOUT_ENGINE";
const char kWithoutEngineChildTest[] = "WebViewWithoutEngineTest.InAFolderWithoutTheModule";

TEST(WebViewWithoutEngineTest, AViewWithoutTheEnginesModuleShowsNothingAndReportsWhy)
{
    testsupport::TempSandbox sandbox;
    ASSERT_FALSE(QFile::exists(sandbox.root() + "/" + QFileInfo(ui::WebEngineModule::filePath()).fileName()));
    testsupport::runTestInCopy(sandbox.root(), kWithoutEngineChildVariable, kWithoutEngineChildTest);
}

TEST(WebViewWithoutEngineTest, InAFolderWithoutTheModule)
{
    if (qEnvironmentVariableIsEmpty(kWithoutEngineChildVariable))
        GTEST_SKIP() << "runs only in the copy the case above starts";
    ui::HostWindow host;
    ui::Window window(&host);
    host.show();
    window.makeKeyAndVisible();
    auto *web = new ui::WebView(ui::Rect(0, 0, 375, 600));
    window.addSubview(web);
    webtest::LoadLog log;
    web->setDelegate(&log);

    EXPECT_FALSE(ui::WebEngineModule::isLoaded());
    EXPECT_TRUE(ui::WebEngineModule::loadError().contains(ui::WebEngineModule::filePath()))
        << ui::WebEngineModule::loadError().toStdString();
    EXPECT_EQ(web->mouseEventTarget(), nullptr) << "nothing of the engine's is shown";

    struct Case {
        const char *desc;
        std::function<void()> load;
        QString url;
    } cases[] = {
        {"a request", [web] { web->loadRequest(QUrl("http://127.0.0.1:9/page.html")); }, "http://127.0.0.1:9/page.html"},
        {"HTML text", [web] { web->loadHTMLString("<p>hello</p>", QUrl()); }, "about:blank"},
    };
    for (const Case &c : cases) {
        log.clear();
        c.load();
        EXPECT_TRUE(log.events.isEmpty()) << c.desc << ": reported later, not inside the call";
        ASSERT_TRUE(ui::test::runUntil([&] { return log.ended() > 0; }, 5000)) << c.desc;
        EXPECT_EQ(log.events, QStringList{"fail"}) << c.desc;
        ASSERT_EQ(log.errors.size(), 1u) << c.desc;
        EXPECT_EQ(log.errors[0].domain(), ui::WebViewError::Domain) << c.desc;
        EXPECT_EQ(log.errors[0].code(), ui::WebViewError::EngineUnavailable) << c.desc;
        EXPECT_EQ(log.errors[0].userInfo().value(ui::WebViewError::UrlKey).toString(), c.url) << c.desc;
        EXPECT_FALSE(web->isLoading()) << c.desc;
        EXPECT_TRUE(web->url().isEmpty()) << c.desc;
    }

    webtest::ScriptAnswer answer;
    web->evaluateJavaScript("1 + 1", [&answer](const QVariant &value, const std::optional<fnd::Error> &error) {
        answer.value = value;
        answer.error = error;
        ++answer.calls;
    });
    EXPECT_EQ(answer.calls, 0) << "answered later, not inside the call";
    ASSERT_TRUE(ui::test::runUntil([&] { return answer.calls > 0; }, 5000));
    ui::test::runFor(50);
    EXPECT_EQ(answer.calls, 1);
    ASSERT_TRUE(answer.error.has_value());
    EXPECT_EQ(answer.error->code(), ui::WebViewError::EngineUnavailable);
    EXPECT_FALSE(answer.value.isValid());

    // What needs no engine still answers as it does with one.
    EXPECT_TRUE(ui::WebView::defaultUserAgent().startsWith("Mozilla/5.0"));
    web->goBack();
    web->reload();
    web->setOpaque(false);
    web->setScrollEnabled(false);
    EXPECT_FALSE(web->canGoBack());
    EXPECT_TRUE(web->title().isEmpty());
    delete web;
}

} // namespace
