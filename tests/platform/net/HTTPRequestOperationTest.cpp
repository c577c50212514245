#include "NetTestSupport.h"

#include "foundation/SerialQueue.h"

#include "net/DispatchGroup.h"
#include "net/HTTPRequestOperation.h"
#include "net/HTTPRequestSerializer.h"
#include "net/NetError.h"
#include "net/OperationQueue.h"

#include <QFile>
#include <QJsonDocument>
#include <QPointer>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <atomic>

using namespace net;
using testsupport::DevServer;

namespace {

struct OperationOutcome {
    int successCalls = 0;
    int failureCalls = 0;
    QVariant object;
    fnd::Error error;
    URLResponse response;
    bool finished() const { return successCalls + failureCalls > 0; }
};

class HTTPRequestOperationTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(DevServer::shared().isRunning());
        DevServer::shared().reset();
    }

    QString game() const { return DevServer::shared().baseUrl() + "/game"; }

    // Queues the operation and waits for its one outcome.
    OperationOutcome run(HTTPRequestOperation *operation, int waitMs = 10000)
    {
        auto outcome = std::make_shared<OperationOutcome>();
        operation->setCompletionBlockWithSuccess(
            [outcome](HTTPRequestOperation *op, const QVariant &object) {
                ++outcome->successCalls;
                outcome->object = object;
                outcome->response = op->response();
            },
            [outcome](HTTPRequestOperation *op, const fnd::Error &error) {
                ++outcome->failureCalls;
                outcome->error = error;
                outcome->response = op->response();
            });
        m_queue.addOperation(operation);
        EXPECT_TRUE(QTest::qWaitFor([&] { return outcome->finished(); }, waitMs));
        QTest::qWait(20); // a second call would show up here
        return *outcome;
    }

    HTTPRequestOperation *operation(const URLRequest &request,
                                    std::shared_ptr<HTTPResponseSerializer> serializer = {})
    {
        auto *op = new HTTPRequestOperation(request);
        if (serializer)
            op->setResponseSerializer(serializer);
        return op;
    }

    static std::shared_ptr<JSONResponseSerializer> json(bool removeNulls = false)
    {
        auto serializer = std::make_shared<JSONResponseSerializer>();
        serializer->setRemovesKeysWithNullValues(removeNulls);
        return serializer;
    }

    HTTPRequestSerializer m_serializer;
    OperationQueue m_queue;
};

TEST_F(HTTPRequestOperationTest, GetCarriesNestedParametersInTheQueryString)
{
    const QVariantMap parameters{{"api", "device.getdeviceid"},
                                 {"params", QVariantMap{{"id", 7}, {"name", "二 b"}}}};
    const auto request = m_serializer.requestWithMethod("GET", game(), parameters);
    ASSERT_TRUE(request);
    EXPECT_TRUE(request->body().isEmpty());

    const OperationOutcome outcome = run(operation(*request, json()));
    ASSERT_EQ(outcome.successCalls, 1) << outcome.error.localizedDescription().toStdString();
    EXPECT_EQ(outcome.object.toMap().value("code").toInt(), 200);

    const auto logged = nettest::requestsFor("device.getdeviceid");
    ASSERT_EQ(logged.size(), 1);
    EXPECT_EQ(logged[0].value("method").toString(), "GET");
    EXPECT_EQ(nettest::fieldOrder(logged[0]), (QStringList{"api", "params[id]", "params[name]"}));
    EXPECT_EQ(logged[0].value("params").toObject().value("name").toString(), "二 b");
    EXPECT_TRUE(logged[0].value("headers").toObject().value("user-agent").toString().contains("iOS"));
}

TEST_F(HTTPRequestOperationTest, PostSendsAFormBodyAndMultipartWhenPartsAreAdded)
{
    const QVariantMap parameters{{"api", "devserver.upload"}, {"note", "a&b"}};
    const auto form = m_serializer.requestWithMethod("POST", game(), parameters);
    ASSERT_TRUE(form);
    EXPECT_EQ(form->header("Content-Type"), "application/x-www-form-urlencoded; charset=utf-8");
    EXPECT_EQ(form->body(), "api=devserver.upload&note=a%26b");

    const auto multipart = m_serializer.multipartFormRequestWithMethod(
        "POST", game(), parameters, [](MultipartFormData &data) {
            data.appendPartWithFileData(QByteArray(300, 'x'), "file", "file.jpg", "image/jpg");
        });
    ASSERT_TRUE(multipart);
    const OperationOutcome outcome = run(operation(*multipart, json()));
    ASSERT_EQ(outcome.successCalls, 1) << outcome.error.localizedDescription().toStdString();

    const auto logged = nettest::requestsFor("devserver.upload");
    ASSERT_EQ(logged.size(), 1);
    EXPECT_EQ(logged[0].value("fields").toObject().value("note").toString(), "a&b");
    const QJsonObject file = logged[0].value("files").toArray().first().toObject();
    EXPECT_EQ(file.value("name").toString(), "file");
    EXPECT_EQ(file.value("filename").toString(), "file.jpg");
    EXPECT_EQ(file.value("contentType").toString(), "image/jpg");
    EXPECT_EQ(file.value("size").toInt(), 300);
}

TEST_F(HTTPRequestOperationTest, JsonSerializerCanDropNullValuesAtEveryDepth)
{
    DevServer::shared().setReply("test.nulls", 200, R"({"code":200,"data":null,"a":{"b":null,"c":[{"d":null,"e":1}]}})");
    const auto request = m_serializer.requestWithMethod("POST", game(), {{"api", "test.nulls"}});
    const OperationOutcome kept = run(operation(*request, json(false)));
    EXPECT_TRUE(kept.object.toMap().contains("data"));

    const OperationOutcome dropped = run(operation(*request, json(true)));
    const QVariantMap reply = dropped.object.toMap();
    EXPECT_FALSE(reply.contains("data"));
    EXPECT_FALSE(reply.value("a").toMap().contains("b"));
    const QVariantMap element = reply.value("a").toMap().value("c").toList().first().toMap();
    EXPECT_EQ(element, (QVariantMap{{"e", qint64(1)}}));
}

struct FailureCase {
    const char *desc;
    std::function<void()> prepare;   // server-side set-up
    std::function<QString(const QString &game)> address;
    double timeout;
    bool json;
    int expectedCode;
    bool offline = false;
};

TEST_F(HTTPRequestOperationTest, FailuresCarryTheirOwnCodes)
{
    const FailureCase cases[] = {
        {"an HTML error page is refused by its status", [] {}, [](const QString &g) { return g; }, 15, true,
         ErrorBadServerResponse},
        {"the raw serializer refuses it too", [] {}, [](const QString &g) { return g; }, 15, false,
         ErrorBadServerResponse},
        {"a JSON-typed body that is not JSON cannot be parsed",
         [] { DevServer::shared().setReply("devserver.html500", 200, "<html>oops</html>"); },
         [](const QString &g) { return g; }, 15, true, ErrorCannotParseResponse},
        {"an HTML body is not acceptable to the JSON serializer",
         [] { DevServer::shared().setReply("devserver.html500", 200, "<html>ok</html>", "text/html"); },
         [](const QString &g) { return g; }, 15, true, ErrorCannotDecodeContentData},
        {"a reply slower than the time-out", [] { DevServer::shared().setDelay("devserver.html500", 3000); },
         [](const QString &g) { return g; }, 0.5, true, ErrorTimedOut},
        {"nobody listens on the port", [] {}, [](const QString &) { return nettest::deadAddress(); }, 15, true,
         ErrorCannotConnectToHost},
        {"the phone is offline: nothing is sent", [] {}, [](const QString &g) { return g; }, 15, true,
         ErrorNotConnectedToInternet, true},
    };
    for (const FailureCase &c : cases) {
        DevServer::shared().reset();
        c.prepare();
        std::optional<nettest::ForcedNetwork> offline;
        if (c.offline)
            offline.emplace(fnd::Reachability::Status::NotReachable);
        m_serializer.setTimeoutInterval(c.timeout);
        const auto request = m_serializer.requestWithMethod("POST", c.address(game()), {{"api", "devserver.html500"}});
        ASSERT_TRUE(request) << c.desc;
        const OperationOutcome outcome = run(operation(*request, c.json ? json() : nullptr));
        EXPECT_EQ(outcome.successCalls, 0) << c.desc;
        EXPECT_EQ(outcome.failureCalls, 1) << c.desc;
        EXPECT_EQ(outcome.error.domain(), ErrorDomain) << c.desc;
        EXPECT_EQ(outcome.error.code(), c.expectedCode) << c.desc;
        offline.reset();
        if (c.offline) {
            EXPECT_TRUE(nettest::requestsFor("devserver.html500").isEmpty()) << c.desc;
        }
    }
}

TEST_F(HTTPRequestOperationTest, AnAddressThatIsNoHttpUrlIsRefusedWhileBuilding)
{
    fnd::Error error;
    EXPECT_FALSE(m_serializer.requestWithMethod("GET", "", {}, &error));
    EXPECT_EQ(error.code(), ErrorBadURL);
    EXPECT_FALSE(m_serializer.requestWithMethod("GET", "ftp://127.0.0.1/x", {}, &error));
    EXPECT_FALSE(m_serializer.requestWithMethod("GET", "/relative/path", {}, &error));
}

TEST_F(HTTPRequestOperationTest, CancelEndsThroughTheFailurePathOnceAndLater)
{
    DevServer::shared().setDelay("device.getdeviceid", 3000);
    const auto request = m_serializer.requestWithMethod("POST", game(), {{"api", "device.getdeviceid"}});
    auto *op = operation(*request, json());
    auto failures = std::make_shared<int>(0);
    auto code = std::make_shared<int>(0);
    op->setCompletionBlockWithSuccess([](HTTPRequestOperation *, const QVariant &) { ADD_FAILURE() << "success"; },
                                      [failures, code](HTTPRequestOperation *, const fnd::Error &e) {
                                          ++*failures;
                                          *code = e.code();
                                      });
    QPointer<HTTPRequestOperation> watch(op);
    m_queue.addOperation(op);
    ASSERT_TRUE(QTest::qWaitFor([&] { return nettest::requestsFor("device.getdeviceid").size() == 1; }, 5000));
    op->cancel();
    EXPECT_EQ(*failures, 0) << "the failure is reported later, not inside cancel";
    ASSERT_TRUE(QTest::qWaitFor([&] { return *failures > 0; }, 2000));
    QTest::qWait(50);
    EXPECT_EQ(*failures, 1);
    EXPECT_EQ(*code, ErrorCancelled);
    EXPECT_TRUE(QTest::qWaitFor([&] { return watch.isNull(); }, 1000)) << "a finished operation goes away";
}

TEST_F(HTTPRequestOperationTest, CancellingAWaitingOperationFailsItWithoutWaitingForTheQueue)
{
    m_queue.setMaxConcurrentOperationCount(1);
    DevServer::shared().setDelay("device.getdeviceid", 2000);
    const auto slow = m_serializer.requestWithMethod("POST", game(), {{"api", "device.getdeviceid"}});
    auto *first = operation(*slow, json());
    auto *second = operation(*slow, json());
    m_queue.addOperation(first);
    m_queue.addOperation(second);
    EXPECT_TRUE(first->isExecuting());
    EXPECT_TRUE(second->isReady());
    ASSERT_TRUE(QTest::qWaitFor([] { return nettest::requestsFor("device.getdeviceid").size() == 1; }, 5000));

    auto code = std::make_shared<int>(0);
    second->setCompletionBlockWithSuccess({}, [code](HTTPRequestOperation *, const fnd::Error &e) { *code = e.code(); });
    second->cancel();
    ASSERT_TRUE(QTest::qWaitFor([&] { return *code != 0; }, 1000));
    EXPECT_EQ(*code, ErrorCancelled);
    first->cancel();
    QTest::qWait(50);
    EXPECT_EQ(nettest::requestsFor("device.getdeviceid").size(), 1) << "the cancelled one never went out";
}

TEST_F(HTTPRequestOperationTest, ACompletionGroupEmptiesOnlyOnceTheCallbackHasRun)
{
    auto group = std::make_shared<DispatchGroup>();
    auto started = std::make_shared<std::atomic<bool>>(false);
    auto ended = std::make_shared<std::atomic<bool>>(false);
    const auto request = m_serializer.requestWithMethod("POST", game(), {{"api", "device.getdeviceid"}});
    auto *op = operation(*request, json());
    op->setCompletionQueue(std::make_shared<fnd::SerialQueue>("completions"));
    op->setCompletionGroup(group);
    op->setCompletionBlockWithSuccess(
        [started, ended](HTTPRequestOperation *, const QVariant &) {
            *started = true;
            QThread::msleep(200);
            *ended = true;
        },
        {});
    m_queue.addOperation(op);
    ASSERT_TRUE(QTest::qWaitFor([&] { return started->load(); }, 5000));
    EXPECT_EQ(group->count(), 1) << "entered while the callback runs";
    auto endedWhenNotified = std::make_shared<std::optional<bool>>();
    group->notify([endedWhenNotified, ended] { *endedWhenNotified = ended->load(); });
    ASSERT_TRUE(QTest::qWaitFor([&] { return endedWhenNotified->has_value(); }, 5000));
    EXPECT_TRUE(**endedWhenNotified);
    EXPECT_EQ(group->count(), 0);

    bool again = false;
    group->notify([&again] { again = true; });
    EXPECT_FALSE(again) << "an empty group notifies later, never inside the call";
    EXPECT_TRUE(QTest::qWaitFor([&] { return again; }, 1000));
    group->leave();
    EXPECT_EQ(group->count(), 0) << "leaving more than entered is ignored";
}

// Uploads a blob the server then serves with byte ranges, and returns its address.
QString uploadBlob(const QByteArray &blob)
{
    QByteArray body = "--B\r\nContent-Disposition: form-data; name=\"api\"\r\n\r\ndevserver.upload\r\n"
                      "--B\r\nContent-Disposition: form-data; name=\"file\"; filename=\"blob.bin\"\r\n"
                      "Content-Type: application/octet-stream\r\n\r\n"
        + blob + "\r\n--B--\r\n";
    const QByteArray reply = DevServer::shared().post("/game", body, "multipart/form-data; boundary=B");
    return QJsonDocument::fromJson(reply).object().value("data").toObject().value("url").toString();
}

TEST_F(HTTPRequestOperationTest, DownloadsAppendARangeOrReplaceTheFileAndCountBytes)
{
    QByteArray blob;
    for (int i = 0; i < 200000; ++i)
        blob.append(char('a' + i % 26));
    const QString url = uploadBlob(blob);
    ASSERT_FALSE(url.isEmpty());
    QTemporaryDir dir;
    const QString path = dir.filePath("blob.bin");

    struct Case {
        const char *desc;
        QByteArray existing;
        QByteArray range;
        bool append;
        QByteArray expectedFile;
        qint64 expectedBytes;
    };
    const Case cases[] = {
        {"a fresh download writes the whole body", "", "", false, blob, blob.size()},
        {"replacing drops what the file held", "old content", "", false, blob, blob.size()},
        {"resuming asks for the rest and appends it", blob.left(1000), "bytes=1000-", true, blob, blob.size() - 1000},
    };
    for (const Case &c : cases) {
        QFile::remove(path);
        if (!c.existing.isEmpty()) {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(c.existing);
        }
        URLRequest request(QUrl(url), "GET");
        if (!c.range.isEmpty())
            request.setHeader("Range", c.range);
        auto *op = operation(request);
        op->setOutputFile(path, c.append);
        auto counted = std::make_shared<qint64>(0);
        auto last = std::make_shared<qint64>(0);
        auto expected = std::make_shared<qint64>(0);
        op->setDownloadProgressBlock([=](qint64 bytes, qint64 total, qint64 totalExpected) {
            *counted += bytes;
            *last = total;
            *expected = totalExpected;
        });
        const OperationOutcome outcome = run(op);
        ASSERT_EQ(outcome.successCalls, 1) << c.desc << outcome.error.localizedDescription().toStdString();
        EXPECT_TRUE(outcome.object.toByteArray().isEmpty()) << c.desc << ": the body went to the file";
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << c.desc;
        EXPECT_EQ(file.readAll(), c.expectedFile) << c.desc;
        EXPECT_EQ(*counted, c.expectedBytes) << c.desc;
        EXPECT_EQ(*last, c.expectedBytes) << c.desc;
        EXPECT_EQ(*expected, c.expectedBytes) << c.desc;
    }
}

TEST_F(HTTPRequestOperationTest, AnErrorReplyLeavesThePartialFileAlone)
{
    const QString url = uploadBlob("0123456789");
    QTemporaryDir dir;
    const QString path = dir.filePath("blob.bin");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("0123456789");
    file.close();

    URLRequest request(QUrl(url), "GET");
    request.setHeader("Range", "bytes=10-"); // already complete: 416
    auto *op = operation(request);
    op->setOutputFile(path, true);
    const OperationOutcome outcome = run(op);
    EXPECT_EQ(outcome.failureCalls, 1);
    EXPECT_EQ(outcome.error.code(), ErrorBadServerResponse);
    EXPECT_EQ(outcome.response.statusCode(), 416);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), "0123456789");
}

} // namespace
