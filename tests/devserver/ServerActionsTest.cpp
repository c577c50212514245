// The server's own actions, which the request-stack tests lean on: an HTML
// error page, generated downloads of any size, and device identifiers.
#include "support/DevServer.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

namespace {

using testsupport::DevServer;

QByteArray alphabet(qint64 offset, qint64 size)
{
    QByteArray out;
    for (qint64 i = 0; i < size; ++i)
        out.append(char('a' + (offset + i) % 26));
    return out;
}

TEST(ServerActionsTest, TheErrorPageIsHtmlWithStatus500)
{
    const DevServer::Response page = DevServer::shared().send("POST", "/game", "api=devserver.html500",
                                                              {{"Content-Type", "application/x-www-form-urlencoded"}});
    EXPECT_EQ(page.status, 500);
    EXPECT_TRUE(page.header("Content-Type").startsWith("text/html"));
    QJsonParseError error;
    QJsonDocument::fromJson(page.body, &error);
    EXPECT_NE(error.error, QJsonParseError::NoError) << "no JSON for the client to read";
}

TEST(ServerActionsTest, GeneratedBytesRunThroughTheAlphabetAtAnySize)
{
    struct Case {
        const char *desc;
        qint64 size;
    };
    // Past the quarter-MiB pieces the body is made in, to show they join up.
    const Case cases[] = {{"nothing", 0}, {"a few", 30}, {"several pieces", 700001}};
    for (const Case &c : cases) {
        const DevServer::Response reply =
            DevServer::shared().send("GET", "/api/devserver.bytes?size=" + QString::number(c.size));
        EXPECT_EQ(reply.status, 200) << c.desc;
        EXPECT_EQ(reply.header("Content-Length").toLongLong(), c.size) << c.desc;
        EXPECT_TRUE(reply.body == alphabet(0, c.size)) << c.desc << ": " << reply.body.size() << " bytes";
    }
    const DevServer::Response ranged =
        DevServer::shared().send("GET", "/api/devserver.bytes?size=100", {}, {{"Range", "bytes=10-"}});
    EXPECT_EQ(ranged.status, 200) << "a generated body has no ranges: the whole of it comes";
    EXPECT_EQ(ranged.body.size(), 100);
}

TEST(ServerActionsTest, GeneratedBytesRefuseASizeOutOfBounds)
{
    for (const char *size : {"-1", "x", "17179869185"}) {
        const QJsonObject reply = DevServer::shared().send("GET", QStringLiteral("/api/devserver.bytes?size=") + size).json();
        EXPECT_EQ(reply.value("code").toInt(), 400) << size;
    }
}

TEST(ServerActionsTest, OneDeviceGetsOneIdentifierAndTwoDevicesTwo)
{
    const auto ask = [](const QByteArray &idfa, const QByteArray &mac) {
        const QByteArray form = "api=device.getdeviceid&apiVersion=v1&params[cpu]=&params[imei_idfa]=" + idfa
            + "&params[mac]=" + mac + "&params[operator]=";
        return DevServer::shared()
            .send("POST", "/game", form, {{"Content-Type", "application/x-www-form-urlencoded"}})
            .json().value("data").toObject().value("device_id").toString();
    };
    const QString first = ask("A-1", "02:00:00:00:00:01");
    EXPECT_EQ(first.size(), 32);
    EXPECT_EQ(ask("A-1", "02:00:00:00:00:01"), first);
    EXPECT_NE(ask("A-2", "02:00:00:00:00:01"), first);
    EXPECT_NE(ask("A-1", "02:00:00:00:00:02"), first);
}

} // namespace
