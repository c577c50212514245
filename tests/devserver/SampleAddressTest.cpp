// The sample configuration names pictures and pages on the server itself;
// those addresses follow the port the server took, so a server moved off
// its default port still serves what its own replies point at.
#include "support/DevServer.h"

#include <QRegularExpression>
#include <QUrl>
#include <gtest/gtest.h>

namespace {

using testsupport::DevServer;

constexpr quint16 kSampleAddressDefaultPort = 8765;

// Every loopback address in the reply's text, escaped JSON inside values included.
QList<QUrl> loopbackAddressesIn(const QByteArray &body)
{
    static const QRegularExpression address(QStringLiteral(R"(http://127\.0\.0\.1(:\d+)?/[^"\\]*)"));
    QList<QUrl> found;
    for (const QRegularExpressionMatch &m : address.globalMatch(QString::fromUtf8(body)))
        found << QUrl(m.captured(0));
    return found;
}

TEST(SampleAddressTest, ConfigurationRepliesNameTheServersOwnPortAndItsPicturesLoad)
{
    DevServer &server = DevServer::shared();
    ASSERT_TRUE(server.isRunning());
    ASSERT_NE(server.port(), kSampleAddressDefaultPort) << "the test needs the server off its default port";
    struct Case {
        const char *action;
        int addresses; // in the sample file, and the development patch package's
    } cases[] = {{"ucm.compareversion", 6}, {"forcedupgrade.getpackageinfo", 1}};
    int pictures = 0, packages = 0;
    for (const Case &c : cases) {
        // No client version: both answer their whole sample.
        const DevServer::Response reply = server.send("POST", "/api/" + QString::fromLatin1(c.action));
        ASSERT_EQ(reply.status, 200) << c.action;
        const QList<QUrl> addresses = loopbackAddressesIn(reply.body);
        EXPECT_EQ(addresses.size(), c.addresses) << c.action << ": " << reply.body.constData();
        EXPECT_FALSE(reply.body.contains("{{base}}")) << c.action;
        for (const QUrl &url : addresses) {
            EXPECT_EQ(url.port(), server.port()) << c.action << ": " << url.toString().toStdString();
            if (url.path().startsWith("/files/patch/")) {
                int status = 0;
                EXPECT_TRUE(server.get(url.path(), &status).startsWith("PK")) << url.toString().toStdString();
                EXPECT_EQ(status, 200) << url.toString().toStdString();
                ++packages;
            }
            if (!url.path().startsWith("/files/images/"))
                continue;
            int status = 0;
            EXPECT_FALSE(server.get(url.path(), &status).isEmpty()) << url.toString().toStdString();
            EXPECT_EQ(status, 200) << url.toString().toStdString();
            ++pictures;
        }
    }
    EXPECT_EQ(pictures, 2) << "the icon table's two pictures were fetched";
    EXPECT_EQ(packages, 1) << "the patch descriptor's package was fetched";
}

} // namespace
