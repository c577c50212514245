#include "network/KXHTTPManager.h"

#include "NetworkFixture.h"

#include "network/KXHTTPCache.h"
#include "network/KXHTTPError.h"
#include "network/KXParamProtocol.h"

#include "net/NetError.h"

#include "core/KXAppEngine.h"
#include "core/LogCapture.h"
#include "core/QStringPrinter.h"

#include "foundation/Crypto.h"

#include <QFile>

using namespace nwtest;
using testsupport::DevServer;

namespace {

struct Outcome {
    int successes = 0;
    int failures = 0;
    QVariantMap reply;
    QVariant data;
    QVariant failedReply;
    fnd::Error error;
    bool done() const { return successes + failures > 0; }
};

class KXHTTPManagerTest : public NetworkFixture {
protected:
    static std::pair<KXHTTPManager::Success, KXHTTPManager::Failure> into(const std::shared_ptr<Outcome> &o)
    {
        return {[o](const QVariantMap &reply, const QVariant &data) {
                    ++o->successes;
                    o->reply = reply;
                    o->data = data;
                },
                [o](const QVariant &reply, const fnd::Error &error) {
                    ++o->failures;
                    o->failedReply = reply;
                    o->error = error;
                }};
    }
    static bool wait(const std::shared_ptr<Outcome> &o)
    {
        const bool done = QTest::qWaitFor([&] { return o->done(); }, 10000);
        QTest::qWait(30);
        return done;
    }
};

TEST_F(KXHTTPManagerTest, TheEnvelopePutsTheCallersParametersWhereTheVariantSays)
{
    using Call = std::function<net::HTTPRequestOperation *(const KXHTTPManager::ParamBlock &,
                                                            KXHTTPManager::Success, KXHTTPManager::Failure)>;
    struct Case {
        const char *desc;
        Call call;
        QString method;
        QString apiVersion; // null: absent
        QString field;      // where localConfVersion travels
    };
    const KXHTTPManager::ParamBlock params = [](QVariantMap &p) {
        KXParamProtocol::setString(p, "7", "localConfVersion");
    };
    const QString url = game();
    const Case cases[] = {
        {"POST v1, top level", [&](auto p, auto s, auto f) { return KXHTTPManager::KX_POST_V1(url, "w.env", p, {}, s, f); },
         "POST", "v1", "localConfVersion"},
        {"POST v1 old, under params",
         [&](auto p, auto s, auto f) { return KXHTTPManager::KX_POST_V1_OLD(url, "w.env", p, {}, s, f); }, "POST", "v1",
         "params[localConfVersion]"},
        {"POST v2, top level", [&](auto p, auto s, auto f) { return KXHTTPManager::KX_POST_V2(url, "w.env", p, {}, s, f); },
         "POST", "v2", "localConfVersion"},
        {"POST v2 old, under params",
         [&](auto p, auto s, auto f) { return KXHTTPManager::KX_POST_V2_OLD(url, "w.env", p, {}, s, f); }, "POST", "v2",
         "params[localConfVersion]"},
        {"GET v1, under params", [&](auto p, auto s, auto f) { return KXHTTPManager::KX_GET_V1(url, "w.env", p, s, f); },
         "GET", "v1", "params[localConfVersion]"},
        {"GET v2, under params", [&](auto p, auto s, auto f) { return KXHTTPManager::KX_GET_V2(url, "w.env", p, s, f); },
         "GET", "v2", "params[localConfVersion]"},
        {"version 2 sends no apiVersion",
         [&](auto p, auto s, auto f) { return KXHTTPManager::KX_POST(url, "w.env", 2, p, {}, s, f); }, "POST", QString(),
         "localConfVersion"},
    };
    for (const Case &c : cases) {
        DevServer::shared().reset();
        auto outcome = std::make_shared<Outcome>();
        auto [success, failure] = into(outcome);
        ASSERT_NE(c.call(params, success, failure), nullptr) << c.desc;
        ASSERT_TRUE(wait(outcome)) << c.desc;
        const auto logged = requestsFor("w.env");
        ASSERT_EQ(logged.size(), 1) << c.desc;
        EXPECT_EQ(logged[0].value("method").toString(), c.method) << c.desc;
        EXPECT_EQ(field(logged[0], "apiVersion"), c.apiVersion) << c.desc;
        EXPECT_EQ(field(logged[0], c.field), "7") << c.desc;
        const QStringList names = fieldOrder(logged[0]);
        EXPECT_FALSE(names.contains("deviceId")) << c.desc;
        for (const char *key : {"api", "sign", "os", "game", "platform", "osVersion", "platformVersion", "userId",
                                "userToken", "time"})
            EXPECT_TRUE(names.contains(key)) << c.desc << ": " << key;
        EXPECT_EQ(field(logged[0], "sign"), "mirevatos") << c.desc;
        EXPECT_EQ(field(logged[0], "userId"), "") << c.desc << ": nobody logged in";
        EXPECT_EQ(field(logged[0], "userToken"), "") << c.desc;
        EXPECT_EQ(field(logged[0], "time").size(), 13) << c.desc;
    }
}

TEST_F(KXHTTPManagerTest, AnOldVariantWithoutABlockSendsAnEmptyParams)
{
    auto outcome = std::make_shared<Outcome>();
    auto [success, failure] = into(outcome);
    KXHTTPManager::KX_POST_V1_OLD(game(), "w.env", {}, {}, success, failure);
    ASSERT_TRUE(wait(outcome));
    const auto logged = requestsFor("w.env");
    ASSERT_EQ(logged.size(), 1);
    EXPECT_TRUE(fieldOrder(logged[0]).contains("params"));
    EXPECT_EQ(field(logged[0], "params"), "");
}

TEST_F(KXHTTPManagerTest, ParameterBlocksSendNumbersAndMissingValuesAsThePartSays)
{
    auto outcome = std::make_shared<Outcome>();
    auto [success, failure] = into(outcome);
    KXHTTPManager::KX_POST_V1(
        game(), "w.env",
        [](QVariantMap &p) {
            KXParamProtocol::setString(p, 15, "count");
            KXParamProtocol::setString(p, QVariant(), "empty");
        },
        {}, success, failure);
    ASSERT_TRUE(wait(outcome));
    const auto logged = requestsFor("w.env");
    ASSERT_EQ(logged.size(), 1);
    EXPECT_EQ(field(logged[0], "count"), "15");
    EXPECT_TRUE(fieldOrder(logged[0]).contains("empty"));
    EXPECT_EQ(field(logged[0], "empty"), "");
}

TEST_F(KXHTTPManagerTest, RepliesAndFailuresTakeTheirDomainsAndFixedTexts)
{
    struct Case {
        const char *desc;
        std::function<void()> prepare;
        QString url;
        bool online;
        int successes;
        QString domain;
        int code;
        QString message;
        bool withReply;
    };
    const Case cases[] = {
        {"code 200", [] { setEnvelopeReply("w.reply", R"({"code":200,"data":{"n":1}})"); }, game(), true, 1, "", 0, "", true},
        {"code 200 as text", [] { setEnvelopeReply("w.reply", R"({"code":"200","data":{"n":1}})"); }, game(), true, 1, "", 0,
         "", true},
        {"code 801: the fixed text, not the server's",
         [] { setEnvelopeReply("w.reply", R"({"code":801,"message":"余额不足"})"); }, game(), true, 0,
         KXHTTPError::BussinessErrorDomain, 801, "请求失败，请稍后重试", true},
        {"an HTML 500 page", [] { DevServer::shared().setReply("w.reply", 500, "<html/>", "text/html"); }, game(), true, 0,
         KXHTTPError::ResponseErrorDomain, net::ErrorBadServerResponse, "服务器繁忙，请稍后再试", false},
        {"a time-out while reachable", [] { DevServer::shared().setDelay("w.reply", 3000); }, game(), true, 0,
         KXHTTPError::ResponseErrorDomain, net::ErrorTimedOut, "服务器繁忙，请稍后再试", false},
        {"the network is down", [] {}, game(), false, 0, KXHTTPError::RequestErrorDomain, net::ErrorNotConnectedToInternet,
         "网络已断开，请连接后重试", false},
    };
    KXHTTP &http = KXHTTPManager::shareManager().requestHttp();
    const double timeout = http.requestSerializer().timeoutInterval();
    http.requestSerializer().setTimeoutInterval(0.5);
    for (const Case &c : cases) {
        DevServer::shared().reset();
        c.prepare();
        setNetwork(c.online ? fnd::Reachability::Status::WiFi : fnd::Reachability::Status::NotReachable);
        auto outcome = std::make_shared<Outcome>();
        auto [success, failure] = into(outcome);
        KXHTTPManager::KX_POST_V1(c.url, "w.reply", {}, {}, success, failure);
        ASSERT_TRUE(wait(outcome)) << c.desc;
        EXPECT_EQ(outcome->successes, c.successes) << c.desc;
        if (c.successes) {
            EXPECT_EQ(outcome->data.toMap().value("n").toInt(), 1) << c.desc;
            EXPECT_EQ(outcome->reply.value("data"), outcome->data) << c.desc;
            continue;
        }
        EXPECT_EQ(outcome->error.domain(), c.domain) << c.desc;
        EXPECT_EQ(outcome->error.code(), c.code) << c.desc;
        EXPECT_EQ(outcome->error.localizedDescription(), c.message) << c.desc;
        EXPECT_EQ(outcome->failedReply.isValid(), c.withReply) << c.desc;
    }
    http.requestSerializer().setTimeoutInterval(timeout);
}

TEST_F(KXHTTPManagerTest, NullValuesAreDroppedFromTheReply)
{
    setEnvelopeReply("w.null", R"({"code":200,"message":null,"data":null})");
    auto outcome = std::make_shared<Outcome>();
    auto [success, failure] = into(outcome);
    KXHTTPManager::KX_GET_V1(game(), "w.null", {}, success, failure);
    ASSERT_TRUE(wait(outcome));
    EXPECT_EQ(outcome->successes, 1);
    EXPECT_FALSE(outcome->data.isValid());
    EXPECT_EQ(outcome->reply.keys(), QStringList{"code"});
}

TEST_F(KXHTTPManagerTest, TheTokenNeverReachesTheLog)
{
    using Call = std::function<void(KXHTTPManager::Success, KXHTTPManager::Failure)>;
    struct Case {
        const char *desc;
        Call call;
    };
    const KXHTTPManager::ParamBlock password = [](QVariantMap &p) { p.insert("password", "hunter2"); };
    const Case cases[] = {
        {"a POST carries the envelope as form fields",
         [&](auto s, auto f) { KXHTTPManager::KX_POST_V1(game(), "w.login", password, {}, s, f); }},
        {"a GET carries the envelope in its address",
         [&](auto s, auto f) { KXHTTPManager::KX_GET_V1(game(), "w.login", password, s, f); }},
        {"a cached GET logs its address when answered from memory", [&](auto s, auto f) {
             // Made once: the envelope's time would give the second request another cache key.
             QVariantMap sent = KXHTTPManager::envelope("w.login", 0);
             sent.insert("password", "hunter2");
             const KXHTTP::ParamBlock fill = [sent](QVariantMap &p) { p = sent; };
             const auto plain = [s](net::HTTPRequestOperation *op, const QVariant &) {
                 EXPECT_EQ(op, nullptr) << "answered from memory, not sent";
                 s({}, {});
             };
             const auto failed = [f](net::HTTPRequestOperation *, const fnd::Error &e) { f({}, e); };
             KXHTTP &http = KXHTTPManager::shareManager().requestHttp();
             // The answer is in the cache by the time its callback runs.
             auto fetched = std::make_shared<bool>(false);
             const auto first = [fetched](net::HTTPRequestOperation *, const QVariant &) { *fetched = true; };
             http.GET_CACHE(game(), 30, fill, first, {});
             EXPECT_TRUE(QTest::qWaitFor([fetched] { return *fetched; }, 5000));
             EXPECT_EQ(requestsFor("w.login").size(), 1);
             http.GET_CACHE(game(), 30, fill, plain, failed);
         }},
    };
    logIn("42", "", "SECRET-TOKEN-4711");
    for (const Case &c : cases) {
        DevServer::shared().reset();
        KXHTTPCache::shareCache().clearAllCache();
        setEnvelopeReply("w.login", R"({"code":200,"data":{"token":"SECRET-TOKEN-9000","name":"x"}})");
        LogCapture log(fnd::log::Level::Verbose);
        auto outcome = std::make_shared<Outcome>();
        auto [success, failure] = into(outcome);
        c.call(success, failure);
        ASSERT_TRUE(wait(outcome)) << c.desc;
        ASSERT_EQ(outcome->successes, 1) << c.desc;
        EXPECT_EQ(field(requestsFor("w.login").value(0), "userToken"), "SECRET-TOKEN-4711")
            << c.desc << ": sent, just not logged";
        const QString lines = log.all();
        EXPECT_TRUE(lines.contains("请求地址:")) << c.desc << ": the request was logged";
        EXPECT_FALSE(lines.contains("SECRET-TOKEN")) << c.desc << "\n" << lines.toStdString();
        EXPECT_FALSE(lines.contains("hunter2")) << c.desc;
        EXPECT_FALSE(lines.contains("mirevatos")) << c.desc << ": nor the signature";
        EXPECT_TRUE(lines.contains("userToken")) << c.desc << ": the key is named, its value is not";
    }
}

TEST_F(KXHTTPManagerTest, TheDeviceIdentifierComesFromTheServerForWhatThePhoneSends)
{
    QVariant data;
    bool failed = false;
    KXHTTPManager::getDeviceIDsuccess([&](const QVariant &d) { data = d; }, [&](int, const QString &) { failed = true; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return data.isValid() || failed; }, 10000));
    const auto logged = requestsFor("device.getdeviceid");
    ASSERT_EQ(logged.size(), 1);
    EXPECT_EQ(logged[0].value("path").toString(), "/game");
    EXPECT_EQ(field(logged[0], "apiVersion"), "v1");
    EXPECT_EQ(field(logged[0], "params[cpu]"), "");
    EXPECT_EQ(field(logged[0], "params[imei_idfa]"), "6D92078A-8246-4BA4-AE5B-76104861E7DC");
    EXPECT_EQ(field(logged[0], "params[mac]"), "02:1A:2B:3C:4D:5E");
    EXPECT_EQ(field(logged[0], "params[operator]"), "") << "no carrier is no text, not \"(null)\"";
    const QString expected = fnd::crypto::md5Hex("6D92078A-8246-4BA4-AE5B-76104861E7DC|02:1A:2B:3C:4D:5E");
    EXPECT_EQ(data.toMap().value("device_id").toString(), expected);
}

TEST_F(KXHTTPManagerTest, DeviceIdentityReadsThePhone)
{
    EXPECT_TRUE(KXHTTPManager::getCPU().isNull());
    EXPECT_EQ(KXHTTPManager::getIDFA(), "6D92078A-8246-4BA4-AE5B-76104861E7DC");
    EXPECT_EQ(KXHTTPManager::getMAC(), "02:1A:2B:3C:4D:5E");
    EXPECT_EQ(KXHTTPManager::getOperator(), "");
    m_sandbox.writeFile("Library/Preferences/device.json", R"({"carrierName": "中国移动", "macAddress": ""})");
    fnd::Device::reload();
    EXPECT_EQ(KXHTTPManager::getOperator(), "中国移动");
    testing::internal::CaptureStdout();
    EXPECT_TRUE(KXHTTPManager::getMAC().isNull());
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Error: if_nametoindex error/n");
}

TEST_F(KXHTTPManagerTest, ErrorConversionsKeepTheirDomainOrTakeTheFixedText)
{
    struct Case {
        int code;
        QString message;
    };
    const Case cases[] = {{1, "网络无法连接"},          {-999, "请求取消"},          {-1000, "地址出错"},
                          {-1001, "连接超时，请稍后重试"}, {-1003, "服务器未找到"},      {-1004, "暂时无法连接"},
                          {-1005, "网络连接丢失"},        {-1009, "网络已断开，请连接后重试"}, {-1011, "服务器响应出错"},
                          {-1016, "不能解码响应数据"},     {-1017, "不能解析响应数据"},   {404, "not found"}};
    for (const Case &c : cases) {
        const fnd::Error converted = KXHTTPError::toResponseError(fnd::Error("net.URLError", c.code, "raw"));
        EXPECT_EQ(converted.domain(), KXHTTPError::ResponseErrorDomain) << c.code;
        EXPECT_EQ(converted.code(), c.code);
        EXPECT_EQ(converted.localizedDescription(), c.message) << c.code;
    }
    const fnd::Error response = KXHTTPError::responseError(-1001, "kept");
    EXPECT_EQ(KXHTTPError::toResponseError(response), response);
    const fnd::Error request = KXHTTPError::toRequestError(fnd::Error("x", -1004, "原文"));
    EXPECT_EQ(request.domain(), KXHTTPError::RequestErrorDomain);
    EXPECT_EQ(request.localizedDescription(), "原文");
    EXPECT_TRUE(KXHTTPError::bussinessError(5).userInfo().isEmpty()) << "no message, no user information";
}

TEST_F(KXHTTPManagerTest, ADownloadResumesThroughTheDownloadClient)
{
    const QString path = m_sandbox.root() + "/bytes.bin";
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("abcdefghij");
    file.close();
    QVariant done;
    fnd::Error error;
    KXHTTPManager::KX_DOWNLOAD(
        DevServer::shared().baseUrl() + "/api/devserver.bytes?size=100", path, true, {}, {},
        [&](const QVariant &object) { done = object.isValid() ? object : QVariant(true); },
        [&](const fnd::Error &e) { error = e; done = false; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return done.isValid(); }, 10000));
    // The generated body ignores the range: the whole of it replaces the
    // file instead of being appended to the ten bytes already there.
    ASSERT_TRUE(error.isNull()) << error.localizedDescription().toStdString();
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray body = file.readAll();
    EXPECT_EQ(body.size(), 100);
    EXPECT_TRUE(body.startsWith("abcdefghijklmnopqrstuvwxyzab"));
    EXPECT_EQ(DevServer::shared().requests().last().toObject().value("headers").toObject().value("range").toString(),
              "bytes=10-");
}

} // namespace
