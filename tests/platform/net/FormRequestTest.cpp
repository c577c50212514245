#include "NetTestSupport.h"

#include "net/FormRequest.h"
#include "net/NetError.h"

#include <QFile>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace net;
using testsupport::DevServer;

namespace {

struct Outcome {
    int started = 0;
    int completed = 0;
    int failed = 0;
    int status = 0;
    QByteArray data;
    QString text;
    fnd::Error error;
    qint64 bytes = 0;
    qint64 expected = 0;
    bool finished() const { return completed + failed > 0; }
};

class FormRequestTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(DevServer::shared().isRunning());
        DevServer::shared().reset();
    }

    static QUrl game() { return QUrl(DevServer::shared().baseUrl() + "/game"); }

    // Wires every callback of the request into one outcome.
    static std::shared_ptr<Outcome> watch(FormRequest *request)
    {
        auto outcome = std::make_shared<Outcome>();
        request->setStartedBlock([outcome](FormRequest &) { ++outcome->started; });
        request->setCompletionBlock([outcome](FormRequest &r) {
            ++outcome->completed;
            outcome->status = r.responseStatusCode();
            outcome->data = r.responseData();
            outcome->text = r.responseString();
        });
        request->setFailedBlock([outcome](FormRequest &r) {
            ++outcome->failed;
            outcome->error = r.error();
        });
        request->setBytesReceivedBlock([outcome](FormRequest &, qint64 bytes, qint64 expected) {
            outcome->bytes += bytes;
            outcome->expected = expected;
        });
        return outcome;
    }

    static Outcome run(FormRequest *request)
    {
        auto outcome = watch(request);
        request->startAsynchronous();
        EXPECT_EQ(outcome->completed + outcome->failed, 0) << "nothing is reported inside the start";
        EXPECT_TRUE(QTest::qWaitFor([&] { return outcome->finished(); }, 10000));
        QTest::qWait(20);
        return *outcome;
    }
};

TEST_F(FormRequestTest, ValuesTravelInTheOrderAddedAndUrlEncoded)
{
    auto *request = FormRequest::requestWithURL(game());
    request->addPostValue("device.getdeviceid", "api");
    request->addPostValue(12, "zeta");
    request->addPostValue(true, "flag");
    request->addPostValue("a b&c=二", "params[text]");
    request->addPostValue(QVariant(), "empty");
    EXPECT_EQ(request->postBody(), "api=device.getdeviceid&zeta=12&flag=1&params[text]=a%20b%26c%3D%E4%BA%8C&empty=");

    const Outcome outcome = run(request);
    EXPECT_EQ(outcome.completed, 1);
    EXPECT_EQ(outcome.started, 1);
    const auto logged = nettest::requestsFor("device.getdeviceid");
    ASSERT_EQ(logged.size(), 1);
    EXPECT_EQ(nettest::fieldOrder(logged[0]), (QStringList{"api", "zeta", "flag", "params[text]", "empty"}));
    EXPECT_EQ(logged[0].value("params").toObject().value("text").toString(), "a b&c=二");
}

TEST_F(FormRequestTest, DataPartsMakeAMultipartForm)
{
    auto *request = FormRequest::requestWithURL(game());
    request->addPostValue("devserver.upload", "api");
    request->addData(QByteArray(1234, '\xff'), "file.jpg", "image/jpg", "file");
    request->addRequestHeader("User-Agent", "tester/1");
    const Outcome outcome = run(request);
    ASSERT_EQ(outcome.completed, 1);

    const auto logged = nettest::requestsFor("devserver.upload");
    ASSERT_EQ(logged.size(), 1);
    EXPECT_EQ(logged[0].value("headers").toObject().value("user-agent").toString(), "tester/1");
    const QJsonObject file = logged[0].value("files").toArray().first().toObject();
    EXPECT_EQ(file.value("name").toString(), "file");
    EXPECT_EQ(file.value("filename").toString(), "file.jpg");
    EXPECT_EQ(file.value("contentType").toString(), "image/jpg");
    EXPECT_EQ(file.value("size").toInt(), 1234);
}

TEST_F(FormRequestTest, AnyHttpStatusIsACompletionNotAFailure)
{
    auto *request = FormRequest::requestWithURL(game());
    request->addPostValue("devserver.html500", "api");
    const Outcome outcome = run(request);
    EXPECT_EQ(outcome.failed, 0);
    EXPECT_EQ(outcome.completed, 1);
    EXPECT_EQ(outcome.status, 500);
    EXPECT_TRUE(outcome.text.contains("Internal Server Error"));
}

TEST_F(FormRequestTest, TransferFailuresTellAFailedConnectionApart)
{
    struct Case {
        const char *desc;
        QUrl url;
        double timeout;
        bool offline;
        int code;
        bool connectionFailure;
    };
    DevServer::shared().setDelay("device.getdeviceid", 3000);
    const Case cases[] = {
        {"refused connection", QUrl(nettest::deadAddress()), 10, false, ErrorCannotConnectToHost, true},
        {"offline phone", game(), 10, true, ErrorNotConnectedToInternet, true},
        {"server too slow", game(), 0.5, false, ErrorTimedOut, false},
    };
    for (const Case &c : cases) {
        std::optional<nettest::ForcedNetwork> offline;
        if (c.offline)
            offline.emplace(fnd::Reachability::Status::NotReachable);
        auto *request = FormRequest::requestWithURL(c.url);
        request->addPostValue("device.getdeviceid", "api");
        request->setTimeOutSeconds(c.timeout);
        const Outcome outcome = run(request);
        EXPECT_EQ(outcome.completed, 0) << c.desc;
        EXPECT_EQ(outcome.failed, 1) << c.desc;
        EXPECT_EQ(outcome.error.code(), c.code) << c.desc;
        EXPECT_EQ(isConnectionFailure(outcome.error), c.connectionFailure) << c.desc;
    }
}

TEST_F(FormRequestTest, CancelEndsThroughTheFailurePathOnce)
{
    DevServer::shared().setDelay("device.getdeviceid", 3000);
    auto *request = FormRequest::requestWithURL(game());
    request->addPostValue("device.getdeviceid", "api");
    auto outcome = watch(request);
    request->startAsynchronous();
    ASSERT_TRUE(QTest::qWaitFor([] { return nettest::requestsFor("device.getdeviceid").size() == 1; }, 5000));
    request->cancel();
    request->cancel();
    EXPECT_EQ(outcome->failed, 0) << "reported later";
    ASSERT_TRUE(QTest::qWaitFor([&] { return outcome->failed > 0; }, 2000));
    QTest::qWait(50);
    EXPECT_EQ(outcome->failed, 1);
    EXPECT_EQ(outcome->completed, 0);
    EXPECT_EQ(outcome->error.code(), ErrorCancelled);
}

TEST_F(FormRequestTest, ADownloadGoesToTheDestinationWithItsBytesCounted)
{
    QByteArray blob(300000, 'z');
    QByteArray body = "--B\r\nContent-Disposition: form-data; name=\"api\"\r\n\r\ndevserver.upload\r\n"
                      "--B\r\nContent-Disposition: form-data; name=\"file\"; filename=\"z.bin\"\r\n\r\n"
        + blob + "\r\n--B--\r\n";
    const QString url = QJsonDocument::fromJson(DevServer::shared().post("/game", body, "multipart/form-data; boundary=B"))
                            .object().value("data").toObject().value("url").toString();
    QTemporaryDir dir;
    const QString path = dir.filePath("z.bin");
    {
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("stale");
    }
    auto *request = FormRequest::requestWithURL(QUrl(url));
    request->setRequestMethod("GET");
    request->setDownloadDestinationPath(path);
    const Outcome outcome = run(request);
    ASSERT_EQ(outcome.completed, 1) << outcome.error.localizedDescription().toStdString();
    EXPECT_TRUE(outcome.data.isEmpty());
    EXPECT_EQ(outcome.bytes, blob.size());
    EXPECT_EQ(outcome.expected, blob.size());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), blob);
}

TEST_F(FormRequestTest, ResponseTextFollowsTheNamedEncodingElseUtf8ElseLatin1)
{
    struct Case {
        const char *desc;
        QByteArray body;
        QByteArray contentType;
        QString expected;
    };
    const QByteArray bom = "\xEF\xBB\xBF";
    const Case cases[] = {
        {"named UTF-8: the byte-order mark is no text", bom + "{\"m\":\"二\"}", "application/json; charset=utf-8",
         "{\"m\":\"二\"}"},
        {"none named, UTF-8 bytes", bom + "{\"m\":\"二\"}", "application/json", "{\"m\":\"二\"}"},
        {"none named, not UTF-8", "{\"m\":\"\xE9\"}", "application/json", QString::fromUtf8("{\"m\":\"é\"}")},
        {"named Latin-1: the mark reads as three letters", bom + "{}", "text/html; charset=iso-8859-1",
         QString::fromUtf8("\xC3\xAF\xC2\xBB\xC2\xBF{}")},
    };
    for (const Case &c : cases) {
        nettest::setRawReply("test.text", 200, c.body, c.contentType);
        auto *request = FormRequest::requestWithURL(game());
        request->addPostValue("test.text", "api");
        const Outcome outcome = run(request);
        EXPECT_EQ(outcome.text, c.expected) << c.desc;
    }
}

TEST_F(FormRequestTest, TheSharedQueueHoldsBackRequestsBeyondItsLimit)
{
    OperationQueue &queue = FormRequest::sharedQueue();
    const int previous = queue.maxConcurrentOperationCount();
    queue.setMaxConcurrentOperationCount(1);
    DevServer::shared().setDelay("device.getdeviceid", 300);
    auto *first = FormRequest::requestWithURL(game());
    first->addPostValue("device.getdeviceid", "api");
    auto *second = FormRequest::requestWithURL(game());
    second->addPostValue("device.getdeviceid", "api");
    auto a = watch(first);
    auto b = watch(second);
    first->startAsynchronous();
    second->startAsynchronous();
    EXPECT_TRUE(second->isReady());
    ASSERT_TRUE(QTest::qWaitFor([&] { return a->completed == 1; }, 5000));
    EXPECT_EQ(b->completed, 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return b->completed == 1; }, 5000));
    queue.setMaxConcurrentOperationCount(previous);
}

} // namespace
