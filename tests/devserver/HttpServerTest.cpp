#include "RawHttpClient.h"
#include "SampleServer.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>
#include <memory>

namespace {

const QList<std::pair<QString, QString>> kEnvelope = {
    {"apiVersion", "v1"}, {"os", "ios"}, {"osVersion", "17.0"}, {"game", "kx"},
    {"platform", "companion"}, {"platformVersion", "100"}, {"time", "1700000000000"},
    {"sign", "abcdefghi"}, {"userId", ""}, {"userToken", ""}, {"deviceId", "d1"}};

QByteArray envelopeForm(const QString &action, const QString &paramsJson = QString())
{
    QList<std::pair<QString, QString>> fields = kEnvelope;
    fields.prepend({"api", action});
    if (!paramsJson.isNull())
        fields.append({"params", paramsJson});
    return formBody(fields);
}

QByteArray rawPost(const QByteArray &path, const QByteArray &body,
                   const QByteArray &contentType = "application/x-www-form-urlencoded",
                   const QByteArray &extraHeaders = QByteArray())
{
    return "POST " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: " + contentType
        + "\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n" + extraHeaders
        + "\r\n" + body;
}

class HttpServerTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_samples = std::make_unique<SampleServer>();
        s_samples->write("actions/sample.getbyid.json", R"({"id": "7", "title": "Patch notes"})");
        s_samples->write("actions/news.list.json", R"([{"id": "1"}, {"id": "2"}, {"id": "3"}])");
        s_samples->write("actions/user.me.json", R"({"code": 801, "message": "登录已过期"})");
    }
    static void TearDownTestSuite() { s_samples.reset(); }

    testsupport::DevServer &server() { return s_samples->server(); }
    quint16 port() { return server().port(); }

    static std::unique_ptr<SampleServer> s_samples;
};

std::unique_ptr<SampleServer> HttpServerTest::s_samples;

TEST_F(HttpServerTest, ActionIsAnsweredInTheReplyEnvelopeWhicheverWayItIsNamed)
{
    ASSERT_TRUE(server().isRunning());
    const QByteArray boundary = "kx-boundary-1";
    const QByteArray multipart = multipartBody(boundary, {{"api", "sample.getbyid"},
                                                          {"params", R"({"id":"7"})"}});
    struct Case {
        const char *desc;
        QByteArray method;
        QString path;
        QByteArray body;
        QByteArray contentType;
        int code;
        QString title;
        int listSize;
    } cases[] = {
        {"form field api", "POST", "/", envelopeForm("sample.getbyid", R"({"id":"7"})"),
         "application/x-www-form-urlencoded", 200, "Patch notes", 0},
        {"path /api/<action>", "POST", "/api/sample.getbyid", formBody(kEnvelope),
         "application/x-www-form-urlencoded", 200, "Patch notes", 0},
        {"GET query api", "GET", "/?api=sample.getbyid&os=ios", {}, {}, 200, "Patch notes", 0},
        {"multipart form", "POST", "/", multipart, "multipart/form-data; boundary=" + boundary,
         200, "Patch notes", 0},
        {"data-only list sample counts its rows", "POST", "/", envelopeForm("news.list"),
         "application/x-www-form-urlencoded", 200, QString(), 3},
        {"whole-envelope sample is sent as it is", "POST", "/", envelopeForm("user.me"),
         "application/x-www-form-urlencoded", 801, QString(), 0},
    };
    for (const Case &c : cases) {
        testsupport::DevServer::HeaderList headers;
        if (!c.contentType.isEmpty())
            headers.append({"Content-Type", c.contentType});
        const auto response = server().send(c.method, c.path, c.body, headers);
        EXPECT_EQ(response.status, 200) << c.desc;
        EXPECT_TRUE(response.header("Content-Type").startsWith("application/json")) << c.desc;
        const QJsonObject reply = response.json();
        EXPECT_EQ(reply.value("code").toInt(), c.code) << c.desc;
        if (!c.title.isNull()) {
            EXPECT_EQ(reply.value("data").toObject().value("title").toString(), c.title) << c.desc;
            EXPECT_EQ(reply.value("message").toString(), "") << c.desc;
        }
        if (c.code == 801) {
            EXPECT_EQ(reply.value("message").toString(), QString("登录已过期")) << c.desc;
        }
        EXPECT_EQ(reply.value("list_size").toInt(), c.listSize) << c.desc;
    }
}

TEST_F(HttpServerTest, UnknownActionAnswersABusinessErrorNamingIt)
{
    int status = 0;
    const QByteArray body = server().post("/", envelopeForm("nothing.here"),
                                          "application/x-www-form-urlencoded", &status);
    const QJsonObject reply = QJsonDocument::fromJson(body).object();
    EXPECT_EQ(status, 200);
    EXPECT_EQ(reply.value("code").toInt(), 404);
    EXPECT_TRUE(reply.value("message").toString().contains("nothing.here"));
    EXPECT_FALSE(reply.contains("data"));
}

TEST_F(HttpServerTest, MalformedRequestsGetAClearRefusalAndTheServerStaysUp)
{
    const QByteArray form = "application/x-www-form-urlencoded";
    const QByteArray noClose = multipartBody("b", {{"api", "sample.getbyid"}}).replace("--b--\r\n", "");
    struct Case {
        const char *desc;
        QByteArray bytes;
        int status;
        bool closes; // the stream cannot be trusted any more
    } cases[] = {
        {"binary garbage", QByteArray("\x16\x03\x01\x02\x00\x01\x00\x01\xfc\x03\x03\r\n\r\n", 15), 400, true},
        {"request line without version", "GET /\r\n\r\n", 400, true},
        {"unknown protocol version", "GET / HTTP/2.0\r\n\r\n", 505, true},
        {"target that is not a path", "GET index.html HTTP/1.1\r\n\r\n", 400, true},
        {"header line without colon", "GET / HTTP/1.1\r\nHost 127.0.0.1\r\n\r\n", 400, true},
        {"control character in a header", "GET / HTTP/1.1\r\nX-A: a\x01z\r\n\r\n", 400, true},
        {"folded header", "GET / HTTP/1.1\r\nX-A: a\r\n  b\r\n\r\n", 400, true},
        {"head larger than 64 KiB", "GET / HTTP/1.1\r\nX-A: " + QByteArray(70 * 1024, 'a') + "\r\n\r\n", 431, true},
        {"letters as Content-Length", "POST / HTTP/1.1\r\nContent-Length: abc\r\n\r\n", 400, true},
        {"negative Content-Length", "POST / HTTP/1.1\r\nContent-Length: -5\r\n\r\nabcde", 400, true},
        {"conflicting Content-Length", "POST / HTTP/1.1\r\nContent-Length: 3\r\nContent-Length: 4\r\n\r\nabcd", 400, true},
        {"body over the limit", "POST / HTTP/1.1\r\nContent-Length: 104857600\r\n\r\n", 413, true},
        {"chunked body", "POST / HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n3\r\nabc\r\n0\r\n\r\n", 501, true},
        {"params that are not JSON", rawPost("/", envelopeForm("sample.getbyid", "{id: 7")), 400, false},
        {"params that are a JSON list", rawPost("/", envelopeForm("sample.getbyid", "[1,2]")), 400, false},
        {"multipart without closing boundary", rawPost("/", noClose, "multipart/form-data; boundary=b"), 400, false},
        {"multipart without boundary", rawPost("/", "--b\r\n\r\n--b--", "multipart/form-data"), 400, false},
        {"action name leaving the sample folder", rawPost("/", "api=../../etc/passwd", form), 400, false},
        {"no action at all", rawPost("/", "os=ios", form), 400, false},
        {"method not served", "DELETE /api/sample.getbyid HTTP/1.1\r\n\r\n", 405, false},
    };
    for (const Case &c : cases) {
        RawHttpClient client(port());
        ASSERT_TRUE(client.isConnected()) << c.desc;
        client.write(c.bytes);
        const auto response = client.read();
        EXPECT_EQ(response.status, c.status) << c.desc;
        EXPECT_TRUE(response.header("Content-Type").startsWith("application/json")) << c.desc;
        EXPECT_FALSE(QJsonDocument::fromJson(response.body).object().value("message").toString().isEmpty())
            << c.desc;
        if (c.closes) {
            EXPECT_TRUE(client.waitForClose()) << c.desc;
        }

        RawHttpClient next(port());
        next.write("GET /api/sample.getbyid HTTP/1.1\r\n\r\n");
        EXPECT_EQ(next.read().status, 200) << c.desc << ": server still answers";
    }
}

TEST_F(HttpServerTest, PipelinedRequestsAreAnsweredInOrderEvenWhenTheFirstIsSlow)
{
    RawHttpClient client(port());
    client.write(rawPost("/", envelopeForm("sample.getbyid", R"({"__delay_ms": 300})"))
                 + "GET /api/news.list HTTP/1.1\r\n\r\n"
                 + rawPost("/", envelopeForm("nothing.here")));
    const auto first = client.read();
    const auto second = client.read();
    const auto third = client.read();
    EXPECT_EQ(QJsonDocument::fromJson(first.body).object().value("data").toObject().value("title"),
              "Patch notes");
    EXPECT_EQ(QJsonDocument::fromJson(second.body).object().value("list_size").toInt(), 3);
    EXPECT_EQ(QJsonDocument::fromJson(third.body).object().value("code").toInt(), 404);

    // Still the same connection afterwards.
    client.write("GET /api/news.list HTTP/1.1\r\n\r\n");
    EXPECT_EQ(client.read().status, 200);
    EXPECT_TRUE(client.isConnected());
}

TEST_F(HttpServerTest, ConnectionIsKeptOrClosedAsTheClientAsks)
{
    struct Case {
        const char *desc;
        QByteArray request;
        bool closes;
    } cases[] = {
        {"HTTP/1.1 keeps by default", "GET /api/news.list HTTP/1.1\r\n\r\n", false},
        {"HTTP/1.1 asking to close", "GET /api/news.list HTTP/1.1\r\nConnection: close\r\n\r\n", true},
        {"HTTP/1.0 closes by default", "GET /api/news.list HTTP/1.0\r\n\r\n", true},
        {"HTTP/1.0 asking to keep", "GET /api/news.list HTTP/1.0\r\nConnection: keep-alive\r\n\r\n", false},
    };
    for (const Case &c : cases) {
        RawHttpClient client(port());
        client.write(c.request);
        const auto response = client.read();
        EXPECT_EQ(response.status, 200) << c.desc;
        EXPECT_EQ(response.header("Connection"), c.closes ? "close" : "keep-alive") << c.desc;
        EXPECT_EQ(client.waitForClose(c.closes ? 5000 : 300), c.closes) << c.desc;
    }
}

TEST_F(HttpServerTest, BodyIsAwaitedAfterContinueWhenTheClientAsksFirst)
{
    const QByteArray body = envelopeForm("sample.getbyid");
    RawHttpClient client(port());
    client.write("POST / HTTP/1.1\r\nContent-Type: application/x-www-form-urlencoded\r\n"
                 "Expect: 100-continue\r\nContent-Length: " + QByteArray::number(body.size())
                 + "\r\n\r\n");
    EXPECT_EQ(client.read().status, 100);
    client.write(body);
    const auto response = client.read();
    EXPECT_EQ(response.status, 200);
    EXPECT_EQ(QJsonDocument::fromJson(response.body).object().value("code").toInt(), 200);
}

TEST(HttpServerTimeoutTest, StalledRequestIsAnswered408AndClosed)
{
    SampleServer samples({"--request-timeout-ms", "300"});
    RawHttpClient client(samples.server().port());
    client.write("POST / HTTP/1.1\r\nContent-Type: application/x-www-form-urlencoded\r\n"
                 "Content-Length: 10\r\n\r\napi");
    EXPECT_EQ(client.read().status, 408);
    EXPECT_TRUE(client.waitForClose());
}

} // namespace
