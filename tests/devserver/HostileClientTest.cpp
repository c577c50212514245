#include "SampleServer.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr int kReplyTimeoutMs = 10000;

// Sends the bytes, shuts the sending side as `printf ... | nc -q` does, and
// reads until the server closes or the time runs out.
QByteArray sendThenStopSending(quint16 port, const QByteArray &bytes)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return {};
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    QByteArray received;
    if (::connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0
        && ::send(fd, bytes.constData(), size_t(bytes.size()), MSG_NOSIGNAL) == bytes.size()) {
        ::shutdown(fd, SHUT_WR);
        pollfd wait{fd, POLLIN, 0};
        char chunk[4096];
        while (::poll(&wait, 1, kReplyTimeoutMs) > 0) {
            const ssize_t n = ::recv(fd, chunk, sizeof chunk, 0);
            if (n <= 0)
                break;
            received.append(chunk, qsizetype(n));
        }
    }
    ::close(fd);
    return received;
}

int statusOf(const QByteArray &response)
{
    return response.startsWith("HTTP/1.1 ") ? response.mid(9, 3).toInt() : 0;
}

QJsonObject bodyOf(const QByteArray &response)
{
    return QJsonDocument::fromJson(response.mid(response.indexOf("\r\n\r\n") + 4)).object();
}

QByteArray formPost(const QByteArray &form)
{
    return "POST / HTTP/1.1\r\nContent-Type: application/x-www-form-urlencoded\r\nContent-Length: "
        + QByteArray::number(form.size()) + "\r\n\r\n" + form;
}

class HostileClientTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_samples = new SampleServer;
        s_samples->write("actions/news.list.json", R"([{"id": "1"}, {"id": "2"}])");
        ASSERT_TRUE(s_samples->server().isRunning());
    }
    static void TearDownTestSuite()
    {
        delete s_samples;
        s_samples = nullptr;
    }
    void SetUp() override { server().reset(); }

    static testsupport::DevServer &server() { return s_samples->server(); }
    static quint16 port() { return s_samples->server().port(); }
    // The server still answers a plain request on a new connection.
    static bool stillAnswers()
    {
        return statusOf(sendThenStopSending(port(), "GET /api/news.list HTTP/1.1\r\nConnection: close\r\n\r\n"))
            == 200;
    }

    static inline SampleServer *s_samples = nullptr;
};

} // namespace

TEST_F(HostileClientTest, ClientThatStopsSendingAfterItsRequestStillGetsTheWholeReply)
{
    struct Case {
        const char *desc;
        QByteArray request;
        int status;
        int code;
    } cases[] = {
        {"action kept alive", "GET /api/news.list HTTP/1.1\r\n\r\n", 200, 200},
        {"unknown action", formPost("api=nothing.here"), 200, 404},
        {"missing file", "GET /files/none.png HTTP/1.1\r\n\r\n", 404, 404},
        {"method not served", "DELETE /api/news.list HTTP/1.1\r\n\r\n", 405, 405},
        {"malformed params", formPost("api=news.list&params=%7Bbad"), 400, 400},
        {"asking to close", "GET /api/news.list HTTP/1.1\r\nConnection: close\r\n\r\n", 200, 200},
    };
    for (const Case &c : cases) {
        const QByteArray response = sendThenStopSending(port(), c.request);
        EXPECT_EQ(statusOf(response), c.status) << c.desc << ": " << response.toStdString();
        EXPECT_EQ(bodyOf(response).value("code").toInt(), c.code) << c.desc;
    }
}

TEST_F(HostileClientTest, BracketedNamesNestedTooDeeplyAreRefusedNotFollowed)
{
    struct Case {
        const char *desc;
        int depth;
        int status;
    } cases[] = {
        {"as deep as allowed", 32, 200},
        {"one level deeper", 33, 400},
        // Followed level by level, this ran the server out of stack.
        {"two hundred thousand levels", 200000, 400},
    };
    for (const Case &c : cases) {
        const QByteArray form = "api=news.list&params" + QByteArray("[a]").repeated(c.depth) + "=1";
        const QByteArray response = sendThenStopSending(port(), formPost(form));
        EXPECT_EQ(statusOf(response), c.status) << c.desc;
        if (c.status == 400) {
            EXPECT_TRUE(bodyOf(response).value("message").toString().contains("deeper")) << c.desc;
        }
        EXPECT_TRUE(stillAnswers()) << c.desc;
    }
}

TEST_F(HostileClientTest, LongListOfBracketedFieldsKeepsEveryItemInOrder)
{
    constexpr int kItems = 20000;
    QByteArray form = "api=news.list";
    for (int i = 0; i < kItems; ++i)
        form += "&params[ids][]=" + QByteArray::number(i) + "&tag=" + QByteArray::number(i);
    ASSERT_EQ(statusOf(sendThenStopSending(port(), formPost(form))), 200);

    const QJsonArray log = server().requests();
    ASSERT_EQ(log.size(), 1);
    const QJsonObject request = log.first().toObject();
    const QJsonArray ids = request.value("params").toObject().value("ids").toArray();
    const QJsonArray tags = request.value("fields").toObject().value("tag").toArray();
    ASSERT_EQ(ids.size(), kItems);
    ASSERT_EQ(tags.size(), kItems);
    for (int i : {0, 1, kItems / 2, kItems - 1}) {
        EXPECT_EQ(ids.at(i).toString(), QString::number(i)) << i;
        EXPECT_EQ(tags.at(i).toString(), QString::number(i)) << i;
    }
}
