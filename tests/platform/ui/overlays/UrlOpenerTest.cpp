#include "foundation/Log.h"
#include "ui/overlays/UrlOpener.h"

#include <gtest/gtest.h>

#include <QStringList>

using namespace ui;
namespace logging = fnd::log;

namespace {

// Keeps the text of every logged message.
class Capture : public logging::Formatter {
public:
    QString format(const logging::Message &message) override
    {
        texts << message.text;
        return message.text;
    }
    QStringList texts;
};

class UrlOpenerTest : public ::testing::Test {
protected:
    UrlOpenerTest()
    {
        previous = UrlOpener::setHandler([this](const QUrl &url) {
            opened << url.toString();
            return true;
        });
        output = logging::addConsoleOutput(logging::Level::Warning);
        logging::setFormatter(output, capture);
    }
    ~UrlOpenerTest() override
    {
        logging::removeOutput(output);
        UrlOpener::setHandler(previous);
    }

    UrlOpener::Handler previous;
    QStringList opened;
    std::shared_ptr<Capture> capture = std::make_shared<Capture>();
    logging::OutputId output = 0;
};

TEST_F(UrlOpenerTest, OnlyWebAddressesLeaveTheApplication)
{
    struct Case {
        const char *desc;
        QString address;
        bool opens;
    } cases[] = {
        {"http", "http://example.com/page?x=1", true},
        {"https", "https://example.com/", true},
        {"upper-case scheme", "HTTPS://EXAMPLE.COM/a", true},
        // The store's own scheme goes to the handler like a web address.
        {"a store link", "itms-apps://store.example/app/id123456", true},
        {"a store link without host", "itms-apps:///app/id123456", false},
        {"a look-alike of the store scheme", "itms-appsx://store.example/app", false},
        {"mail", "mailto:someone@example.com", false},
        {"telephone", "tel:10086", false},
        {"script", "javascript:alert(1)", false},
        {"a local file", "file:///etc/passwd", false},
        {"an application scheme", "mqqwpa://im/chat?uin=1", false},
        {"no host", "http:///path", false},
        {"not an address", "", false},
    };
    for (const Case &c : cases) {
        opened.clear();
        const QUrl url(c.address);
        EXPECT_EQ(UrlOpener::canOpenUrl(url), c.opens) << c.desc;
        EXPECT_EQ(UrlOpener::openUrl(url), c.opens) << c.desc;
        EXPECT_EQ(opened.size(), c.opens ? 1 : 0) << c.desc << ": nothing refused reaches the browser";
    }
}

TEST_F(UrlOpenerTest, ARefusalIsLoggedWithoutTheRestOfTheAddress)
{
    EXPECT_FALSE(UrlOpener::openUrl(QUrl("myapp://login?token=s3cr3t")));
    logging::flush();
    ASSERT_EQ(capture->texts.size(), 1);
    EXPECT_TRUE(capture->texts.front().contains("myapp"));
    EXPECT_FALSE(capture->texts.front().contains("s3cr3t")) << capture->texts.front().toStdString();
}

TEST_F(UrlOpenerTest, ABrowserThatFailsIsReported)
{
    UrlOpener::setHandler([](const QUrl &) { return false; });
    EXPECT_FALSE(UrlOpener::openUrl(QUrl("https://example.com/?token=abc")));
    logging::flush();
    ASSERT_EQ(capture->texts.size(), 1);
    EXPECT_FALSE(capture->texts.front().contains("abc"));
}

TEST_F(UrlOpenerTest, WithoutAHandlerTheOffscreenPlatformOpensNothing)
{
    UrlOpener::setHandler({});
    EXPECT_TRUE(UrlOpener::canOpenUrl(QUrl("https://example.com/")));
    EXPECT_FALSE(UrlOpener::openUrl(QUrl("https://example.com/"))) << "there is no desktop to open it on";
    EXPECT_TRUE(opened.isEmpty());
}

} // namespace
