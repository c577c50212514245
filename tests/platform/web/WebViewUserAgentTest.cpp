#include "WebViewTestSupport.h"

#include "web/WebEngineSetup.h"

#include <QJsonObject>

using namespace ui;
using webtest::WebViewTest;

namespace {

class WebViewUserAgentTest : public WebViewTest {
protected:
    void TearDown() override
    {
        WebView::setCustomUserAgent(QString());
        WebViewTest::TearDown();
    }

    // The agent the server saw on its last request for the file.
    QString agentSentFor(const QString &file)
    {
        QString agent;
        for (const QJsonValue &r : server().requests()) {
            const QJsonObject request = r.toObject();
            if (request.value("path").toString().endsWith(file))
                agent = request.value("headers").toObject().value("user-agent").toString();
        }
        return agent;
    }
};

TEST_F(WebViewUserAgentTest, ACustomAgentReachesPagesAndTheServer)
{
    const QString engine = WebView::defaultUserAgent();
    ASSERT_TRUE(engine.startsWith("Mozilla/5.0")) << engine.toStdString();
    EXPECT_TRUE(WebView::customUserAgent().isEmpty());

    const QString custom = engine + " mirevato/supportMirevatoSdk/2024 com.mirevato.iosGAME/1.0";
    WebView::setCustomUserAgent(custom);
    EXPECT_EQ(WebView::customUserAgent(), custom);
    EXPECT_EQ(WebView::defaultUserAgent(), engine) << "the engine's own agent is still known";

    struct Case {
        const char *desc;
        QString set;
        QString expected;
    } cases[] = {
        {"a custom agent", custom, custom},
        {"back to the engine's", QString(), engine},
    };
    for (const Case &c : cases) {
        WebView::setCustomUserAgent(c.set);
        server().reset();
        ASSERT_TRUE(load(served("page.html"))) << c.desc;
        EXPECT_EQ(text("navigator.userAgent"), c.expected) << c.desc;
        EXPECT_EQ(agentSentFor("page.html"), c.expected) << c.desc;
    }
}

TEST(WebEngineSetupTest, EngineFlagsRunWithoutGpuAndWithoutTheSandboxOnlyAsRoot)
{
    struct Case {
        bool root;
        bool noSandbox;
    } cases[] = {{true, true}, {false, false}};
    for (const Case &c : cases) {
        const QByteArray flags = WebEngineSetup::chromiumFlags(c.root);
        EXPECT_TRUE(flags.contains("--disable-gpu")) << flags.constData();
        EXPECT_EQ(flags.contains("--no-sandbox"), c.noSandbox) << flags.constData();
    }
}

} // namespace
