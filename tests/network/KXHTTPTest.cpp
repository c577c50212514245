#include "network/KXHTTP.h"

#include "NetworkFixture.h"

#include "network/KXHTTPCache.h"
#include "network/KXHTTPError.h"

#include "net/NetError.h"

#include "core/QStringPrinter.h"

#include <QFile>
#include <QJsonDocument>

using namespace nwtest;
using testsupport::DevServer;

namespace {

struct HttpOutcome {
    int successes = 0;
    int failures = 0;
    bool withOperation = false;
    QVariant object;
    fnd::Error error;
    bool done() const { return successes + failures > 0; }
};

class KXHTTPTest : public NetworkFixture {
protected:
    void SetUp() override
    {
        NetworkFixture::SetUp();
        KXHTTPCache::shareCache().clearAllCache();
        auto json = std::make_shared<net::JSONResponseSerializer>();
        m_http.setResponseSerializer(json);
    }

    static std::pair<KXHTTP::Success, KXHTTP::Failure> into(const std::shared_ptr<HttpOutcome> &o)
    {
        return {[o](net::HTTPRequestOperation *op, const QVariant &object) {
                    ++o->successes;
                    o->withOperation = op != nullptr;
                    o->object = object;
                },
                [o](net::HTTPRequestOperation *op, const fnd::Error &error) {
                    ++o->failures;
                    o->withOperation = op != nullptr;
                    o->error = error;
                }};
    }

    static bool wait(const std::shared_ptr<HttpOutcome> &o)
    {
        const bool done = QTest::qWaitFor([&] { return o->done(); }, 10000);
        QTest::qWait(30);
        return done;
    }

    KXHTTP m_http;
};

TEST_F(KXHTTPTest, AnAddressWithBlanksOrChineseIsEscapedBeforeUse)
{
    EXPECT_EQ(KXHTTP::escapeURLText("http://h/a b?q=英&x=%41"), "http://h/a%20b?q=%E8%8B%B1&x=%41");
    auto outcome = std::make_shared<HttpOutcome>();
    auto [success, failure] = into(outcome);
    m_http.GET(game() + "?api=w.escaped&name=英雄 联盟", {}, {}, success, failure);
    ASSERT_TRUE(wait(outcome));
    const auto logged = requestsFor("w.escaped");
    ASSERT_EQ(logged.size(), 1);
    EXPECT_EQ(field(logged[0], "name"), "英雄 联盟");
}

TEST_F(KXHTTPTest, AHandleBlockThatSaysNoStopsTheRequestSilently)
{
    auto outcome = std::make_shared<HttpOutcome>();
    auto [success, failure] = into(outcome);
    bool asked = false;
    auto *operation = m_http.createRequest(
        game(), "POST", [](QVariantMap &p) { p.insert("api", "w.never"); }, {},
        [&](net::URLRequest &, const QVariantMap &params) {
            asked = params.value("api") == "w.never";
            return false;
        },
        success, failure);
    EXPECT_EQ(operation, nullptr);
    EXPECT_TRUE(asked);
    QTest::qWait(100);
    EXPECT_FALSE(outcome->done());
    EXPECT_TRUE(requestsFor("w.never").isEmpty());
}

TEST_F(KXHTTPTest, ARequestThatCannotBeBuiltFailsLaterInTheRequestDomain)
{
    auto outcome = std::make_shared<HttpOutcome>();
    auto [success, failure] = into(outcome);
    EXPECT_EQ(m_http.POST("", {}, {}, {}, success, failure), nullptr);
    EXPECT_FALSE(outcome->done());
    ASSERT_TRUE(wait(outcome));
    EXPECT_EQ(outcome->error.domain(), KXHTTPError::RequestErrorDomain);
    EXPECT_EQ(outcome->error.code(), net::ErrorBadURL);
    EXPECT_FALSE(outcome->withOperation);
}

TEST_F(KXHTTPTest, TransferFailuresArriveInTheResponseDomainWithTheirText)
{
    struct Case {
        const char *desc;
        std::function<void()> prepare;
        QString url;
        int code;
        QString message;
    };
    const Case cases[] = {
        {"an HTML error page", [] {}, game(), net::ErrorBadServerResponse, "服务器响应出错"},
        {"a slow server", [] { DevServer::shared().setDelay("devserver.html500", 3000); }, game(), net::ErrorTimedOut,
         "连接超时，请稍后重试"},
        {"a refused connection", [] {}, deadAddress(), net::ErrorCannotConnectToHost, "暂时无法连接"},
    };
    m_http.requestSerializer().setTimeoutInterval(0.5);
    for (const Case &c : cases) {
        DevServer::shared().reset();
        c.prepare();
        auto outcome = std::make_shared<HttpOutcome>();
        auto [success, failure] = into(outcome);
        m_http.POST(c.url, [](QVariantMap &p) { p.insert("api", "devserver.html500"); }, {}, {}, success, failure);
        ASSERT_TRUE(wait(outcome)) << c.desc;
        EXPECT_EQ(outcome->error.domain(), KXHTTPError::ResponseErrorDomain) << c.desc;
        EXPECT_EQ(outcome->error.code(), c.code) << c.desc;
        EXPECT_EQ(outcome->error.localizedDescription(), c.message) << c.desc;
        EXPECT_TRUE(outcome->withOperation) << c.desc;
    }
}

TEST_F(KXHTTPTest, EveryOperationsCallbackRunsInsideTheCompletionGroup)
{
    EXPECT_EQ(m_http.completionGroup(), nullptr) << "none by default";
    auto group = std::make_shared<net::DispatchGroup>();
    m_http.setCompletionGroup(group);
    auto counts = std::make_shared<QList<int>>();
    const KXHTTP::Success success = [group, counts](net::HTTPRequestOperation *, const QVariant &) {
        counts->append(group->count());
    };
    const KXHTTP::Failure failure = [group, counts](net::HTTPRequestOperation *, const fnd::Error &) {
        counts->append(group->count());
    };
    m_http.GET(game(), [](QVariantMap &p) { p.insert("api", "device.getdeviceid"); }, {}, success, failure);
    m_http.POST(deadAddress(), {}, {}, {}, success, failure);
    ASSERT_TRUE(QTest::qWaitFor([&] { return counts->size() == 2; }, 10000));
    EXPECT_EQ(*counts, (QList<int>{1, 1}));
    EXPECT_EQ(group->count(), 0);
}

TEST_F(KXHTTPTest, TheSameCachedRequestWithinItsDurationIsSentOnce)
{
    setEnvelopeReply("w.cached", R"({"code":200,"data":{"n":1}})");
    const KXHTTP::ParamBlock params = [](QVariantMap &p) { p.insert("api", "w.cached"); p.insert("page", 1); };
    auto first = std::make_shared<HttpOutcome>();
    auto [s1, f1] = into(first);
    EXPECT_NE(m_http.POST_CACHE(game(), 30, params, s1, f1), nullptr);
    ASSERT_TRUE(wait(first));
    EXPECT_TRUE(first->withOperation);

    auto second = std::make_shared<HttpOutcome>();
    auto [s2, f2] = into(second);
    EXPECT_EQ(m_http.POST_CACHE(game(), 30, params, s2, f2), nullptr) << "answered from memory";
    EXPECT_EQ(second->successes, 1) << "at once";
    EXPECT_FALSE(second->withOperation);
    EXPECT_EQ(second->object, first->object);
    EXPECT_EQ(requestsFor("w.cached").size(), 1);

    auto other = std::make_shared<HttpOutcome>();
    auto [s3, f3] = into(other);
    m_http.GET_CACHE(game(), 30, [](QVariantMap &p) { p.insert("api", "w.cached"); p.insert("page", 2); }, s3, f3);
    ASSERT_TRUE(wait(other));
    auto again = std::make_shared<HttpOutcome>();
    auto [s4, f4] = into(again);
    m_http.GET_CACHE(game(), 30, [](QVariantMap &p) { p.insert("api", "w.cached"); p.insert("page", 3); }, s4, f4);
    ASSERT_TRUE(wait(again));
    EXPECT_TRUE(again->withOperation) << "GETs with other parameters are other requests";
    EXPECT_EQ(requestsFor("w.cached").size(), 3);
}

TEST_F(KXHTTPTest, MemoryCacheEntriesLiveForTheirDuration)
{
    KXHTTPCache &cache = KXHTTPCache::shareCache();
    const QDateTime start = QDateTime::fromSecsSinceEpoch(1700000000);
    pinClock(start);
    cache.cachkObject(QString("ten"), "ten", 10);
    cache.cachkObject(QString("two"), "two", 2);
    cache.cachkObject(QVariant(), "none", 10);
    cache.cachkObject(QString("x"), QString(), 10);
    EXPECT_EQ(cache.count(), 2);

    pinClock(start.addSecs(9));
    EXPECT_EQ(cache.objectForKey("ten").toString(), "ten");
    EXPECT_FALSE(cache.objectForKey("two").isValid());
    EXPECT_EQ(cache.count(), 1) << "an expired entry is dropped when read";

    cache.cachkObject(QString("one"), "one", 1);
    pinClock(start.addSecs(11));
    cache.cachkObject(QString("new"), "new", 10);
    EXPECT_EQ(cache.count(), 1) << "storing purges what expired, keeps what is valid";
    EXPECT_FALSE(cache.objectForKey("ten").isValid());
    EXPECT_FALSE(cache.objectForKey(QString()).isValid());
    cache.clearAllCache();
    EXPECT_EQ(cache.count(), 0);
}

TEST_F(KXHTTPTest, DownloadsResumeWithARangeOrReplaceTheFile)
{
    QByteArray blob;
    for (int i = 0; i < 5000; ++i)
        blob.append(char('A' + i % 26));
    const QByteArray form = "--B\r\nContent-Disposition: form-data; name=\"api\"\r\n\r\ndevserver.upload\r\n"
                            "--B\r\nContent-Disposition: form-data; name=\"file\"; filename=\"f.bin\"\r\n\r\n"
        + blob + "\r\n--B--\r\n";
    // Uploads are written state: made again after each reset.
    const auto upload = [&form] {
        return QJsonDocument::fromJson(DevServer::shared().post("/game", form, "multipart/form-data; boundary=B"))
            .object().value("data").toObject().value("url").toString();
    };
    KXHTTP raw;
    const QString path = m_sandbox.root() + "/f.bin";
    struct Case {
        const char *desc;
        QByteArray existing;
        bool append;
        QString range; // the header the server saw
    };
    const Case cases[] = {
        {"a file of 1,000 bytes resumes from offset 1,000", blob.left(1000), true, "bytes=1000-"},
        {"an empty file asks for everything", "", true, ""},
        {"no file asks for everything", QByteArray(), true, ""},
        {"without append the file is replaced", "garbage", false, ""},
    };
    for (const Case &c : cases) {
        DevServer::shared().reset();
        const QString url = upload();
        ASSERT_FALSE(url.isEmpty());
        QFile::remove(path);
        if (!c.existing.isNull()) {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(c.existing);
        }
        auto outcome = std::make_shared<HttpOutcome>();
        auto [success, failure] = into(outcome);
        auto fractions = std::make_shared<QList<double>>();
        raw.downloadFile(url, path, c.append, {}, [fractions](double f) { fractions->append(f); }, success, failure);
        ASSERT_TRUE(wait(outcome)) << c.desc;
        ASSERT_EQ(outcome->successes, 1) << c.desc << outcome->error.localizedDescription().toStdString();
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << c.desc;
        EXPECT_EQ(file.readAll(), blob) << c.desc;
        const QJsonArray logged = DevServer::shared().requests();
        ASSERT_EQ(logged.size(), 2) << c.desc << ": the upload, then the download";
        EXPECT_EQ(logged[1].toObject().value("headers").toObject().value("range").toString(), c.range) << c.desc;
        ASSERT_FALSE(fractions->isEmpty()) << c.desc;
        EXPECT_DOUBLE_EQ(fractions->last(), 1.0) << c.desc;
    }
}

} // namespace
