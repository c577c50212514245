#include "SampleServer.h"

#include <QBuffer>
#include <QImage>
#include <gtest/gtest.h>

namespace {

QByteArray pngBytes()
{
    QImage image(4, 4, QImage::Format_ARGB32);
    image.fill(QColor(200, 10, 30, 128));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// The test support's canned replies must reach the client as the test wrote
// them, whatever the bytes.
TEST(DevServerTest, CannedRepliesAnswerTheirBodyByteForByte)
{
    SampleServer samples;
    testsupport::DevServer &server = samples.server();
    ASSERT_TRUE(server.isRunning());
    struct Case {
        const char *desc;
        QByteArray body;
        QByteArray contentType;
    } cases[] = {
        {"a picture", pngBytes(), "image/png"},
        {"Latin-1 text", QByteArray("caf\xe9 \xa3" "5"), "text/plain; charset=iso-8859-1"},
        {"JSON after a byte-order mark", QByteArray("\xef\xbb\xbf{\"code\":200}"), "application/json"},
        {"bytes that are no UTF-8, with a zero among them", QByteArray("\x00\xff\xfe\x80 ok", 7), "application/octet-stream"},
        {"plain JSON", R"({"code":801,"message":"过期"})", "application/json; charset=utf-8"},
        {"nothing", QByteArray(), "text/plain"},
    };
    for (const Case &c : cases) {
        server.setReply("picture.get", 200, c.body, c.contentType);
        const auto reply = server.send("GET", "/api/picture.get");
        EXPECT_EQ(reply.status, 200) << c.desc;
        EXPECT_EQ(reply.body.toHex(), c.body.toHex()) << c.desc;
        EXPECT_EQ(reply.header("Content-Type"), c.contentType) << c.desc;
    }
}

} // namespace
