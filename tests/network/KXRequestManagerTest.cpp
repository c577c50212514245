#include "network/KXRequestManager.h"

#include "NetworkFixture.h"
#include "ReplyRecords.h"

#include "network/KXParamProtocol.h"
#include "network/KXRequestObject.h"

#include "core/KXAppEngine.h"
#include "core/KXDevice.h"
#include "core/LogCapture.h"
#include "core/QStringPrinter.h"

#include "foundation/UserDefaults.h"

#include <QJsonDocument>

using namespace nwtest;
using testsupport::DevServer;

namespace {

class KXRequestManagerTest : public NetworkFixture {};

struct UserCase {
    const char *desc;
    QString user_id, userid, token; // the stored user
    QString deviceDefault;          // the user default device_id
    QString userId, userToken, deviceId;
};

TEST_F(KXRequestManagerTest, TheEnvelopeNamesTheUserAndTheDeviceAsThePartSays)
{
    const UserCase cases[] = {
        {"logged in", "42", "u42", "tok", "dev-1", "42", "tok", "dev-1"},
        {"logged in without user_id: userid", "", "u42", "tok", "dev-1", "u42", "tok", "dev-1"},
        {"nobody logged in, device stored", "", "", "", "dev-1", "", "", "dev-1"},
        {"no device id yet: the user's userid", "", "u7", "", "", "", "", "u7"},
        {"no device id and no user", "", "", "", "", "", "", ""},
    };
    for (const UserCase &c : cases) {
        testsupport::TempSandbox sandbox;
        logIn(c.user_id, c.userid, c.token);
        if (!c.deviceDefault.isEmpty())
            fnd::UserDefaults::standard().setObject(c.deviceDefault, "device_id");
        const auto envelope = KXRequestManager::makePostData(QVariantMap{{"id", "1"}}, "news.getbyid");
        ASSERT_TRUE(envelope) << c.desc;
        EXPECT_EQ(envelope->value("userId").toString(), c.userId) << c.desc;
        EXPECT_EQ(envelope->value("userToken").toString(), c.userToken) << c.desc;
        EXPECT_EQ(envelope->value("deviceId").toString(), c.deviceId) << c.desc;
    }
}

TEST_F(KXRequestManagerTest, TheEnvelopeHoldsItsFixedValues)
{
    const QDateTime now = QDateTime::fromMSecsSinceEpoch(1712345678901);
    pinClock(now);
    const auto envelope = KXRequestManager::makePostData(QVariantMap{{"id", "1"}}, "news.getbyid");
    ASSERT_TRUE(envelope);
    const QVariantMap expected{{"apiVersion", "v1"},
                               {"os", "ios"},
                               {"api", "news.getbyid"},
                               {"osVersion", "12.4"},
                               {"game", "krov"},
                               {"platform", KXAppEngine::stringForSystemKey("APP_FULL_NAME")},
                               {"platformVersion", KXDevice::appBuild()},
                               {"time", "1712345678901"},
                               {"sign", "mirevatos"},
                               {"userId", ""},
                               {"userToken", ""},
                               {"deviceId", ""},
                               {"params", QVariantMap{{"id", "1"}}}};
    EXPECT_EQ(*envelope, expected);
    EXPECT_EQ(envelope->value("time").toString().size(), 13);

    EXPECT_FALSE(KXRequestManager::makePostData(QVariantMap(), ""));
    EXPECT_FALSE(KXRequestManager::makePostData(std::nullopt, "x.y")->contains("params"));
    EXPECT_EQ(KXRequestManager::makePostData(QVariantMap(), "x.y")->value("params").toMap(), QVariantMap())
        << "an empty map still gives the key";
}

TEST_F(KXRequestManagerTest, TheAdvertAndFeedbackEnvelopesDifferAsThePartSays)
{
    logIn("", "u5", "tok");
    QVariantMap advert{{"params[device][idfa]", "X"}};
    QVariantMap *same = KXRequestManager::makeAdvertPostData(advert, "selfad.show");
    ASSERT_EQ(same, &advert) << "the caller's own map";
    EXPECT_EQ(advert.value("params[device][idfa]").toString(), "X");
    EXPECT_EQ(advert.value("userId").toString(), "u5");
    EXPECT_TRUE(advert.contains("time") && advert.contains("sign"));
    EXPECT_FALSE(advert.contains("deviceId") || advert.contains("params"));
    QVariantMap untouched{{"a", "1"}};
    EXPECT_EQ(KXRequestManager::makeAdvertPostData(untouched, ""), nullptr);
    EXPECT_EQ(untouched.size(), 1);

    const auto feedback = KXRequestManager::makeFeedbackPostData(QVariantMap{{"text", "hi"}}, "feedback.add");
    ASSERT_TRUE(feedback);
    EXPECT_EQ(feedback->keys(), (QStringList{"api", "apiVersion", "deviceId", "game", "os", "osVersion", "params",
                                             "platform", "platformVersion", "userId", "userToken"}));
    EXPECT_EQ(feedback->value("deviceId").toString(), "u5") << "without a stored id: the resolved userId";
}

TEST_F(KXRequestManagerTest, ScreeningReplacesBadValuesInPlaceAndStopsAtTheMarker)
{
    LogCapture log;
    QVariant number = 12;
    QString nullMarker = "<null>";
    QString nullWord = "null";
    QString blanks = "   ";
    QString missing;
    QString end = KXRequestManager::parmEndSymbol();
    QVariant after = 5;
    KXRequestManager::checkParms({number, nullMarker, nullWord, blanks, missing, end, after});
    EXPECT_EQ(number, QVariant(QString("")));
    EXPECT_EQ(nullMarker, "");
    EXPECT_EQ(nullWord, "null");
    EXPECT_EQ(blanks, "   ");
    EXPECT_EQ(missing, "");
    EXPECT_FALSE(missing.isNull());
    EXPECT_EQ(after, QVariant(5)) << "nothing after the marker is screened";
    EXPECT_EQ(log.all().count("参数有误，已自动替换,请检查"), 3);
    EXPECT_FALSE(log.all().contains("<null>")) << "values never reach the log";

    QString early = KXRequestManager::parmEndSymbol();
    QVariant skipped = 1;
    KXRequestManager::checkParms({nullWord, early, skipped});
    EXPECT_EQ(skipped, QVariant(1)) << "a parameter holding the marker ends screening early";
    KXRequestManager::checkParms({});
}

TEST_F(KXRequestManagerTest, TheLoginGuardFailsAtOnceAndNothingIsSent)
{
    auto calls = std::make_shared<Calls>();
    // A feature wrapper as the pattern goes.
    auto wrapper = [&]() -> int {
        if (!KXRequestManager::checkLogin(failureInto(calls)))
            return -1;
        return KXRequestManager::POST_API_Param(KXRequestManager::makePostData(QVariantMap(), "dynamic.like"),
                                                successInto(calls), failureInto(calls));
    };
    EXPECT_EQ(wrapper(), -1);
    EXPECT_EQ(calls->failures, 1) << "before the wrapper returned";
    EXPECT_EQ(calls->error.domain(), "not login");
    EXPECT_EQ(calls->error.code(), -1001);
    EXPECT_EQ(calls->handle, -1);
    QTest::qWait(50);
    EXPECT_TRUE(requestsFor("dynamic.like").isEmpty());

    logIn("1", "", "tok");
    EXPECT_TRUE(KXRequestManager::checkLogin(failureInto(calls)));
    EXPECT_EQ(calls->failures, 1);
}

struct WrapperCase {
    const char *desc;
    std::function<int(KXSuccess, KXFailure)> call;
    QString action;
    QString path;
    QString apiVersion;
    QVariantMap params;
};

TEST_F(KXRequestManagerTest, EachWrapperPostsToItsServer)
{
    const QString base = DevServer::shared().baseUrl();
    auto envelope = [](const QString &action) { return KXRequestManager::makePostData(QVariantMap{{"k", "v"}}, action); };
    auto data = [](KXSuccess s, KXFailure f) {
        Q_UNUSED(f);
        return std::make_pair(KXDataSuccess([s](const QVariant &d) { s(KXResponse(d), 0); }),
                              KXDataFailure([s](int, const QString &) { s(KXResponse(), 0); }));
    };
    const KXParamBlock fill = [](QVariantMap &p) { KXParamProtocol::setString(p, "v", "k"); };
    const WrapperCase cases[] = {
        {"game API", [&](KXSuccess s, KXFailure f) { return KXRequestManager::POST_API_Param(envelope("w.api"), s, f); },
         "w.api", "/game", "v1", {{"k", "v"}}},
        {"user API", [&](KXSuccess s, KXFailure f) { return KXRequestManager::POST_User_Param(envelope("w.user"), s, f); },
         "w.user", "/user", "v1", {{"k", "v"}}},
        {"remote configuration", [&](KXSuccess s, KXFailure f) { return KXRequestManager::POST_Ucm_Param(envelope("w.ucm"), s, f); },
         "w.ucm", "/ucm", "v1", {{"k", "v"}}},
        {"scripts", [&](KXSuccess s, KXFailure f) { return KXRequestManager::POST_Lua_Param(envelope("w.lua"), s, f); },
         "w.lua", "/lua", "v1", {{"k", "v"}}},
        {"V1", [&](KXSuccess s, KXFailure f) { auto [a, b] = data(s, f); return KXRequestManager::POST_V1("w.v1", fill, a, b); },
         "w.v1", "/game", "v1", {{"k", "v"}}},
        {"V2", [&](KXSuccess s, KXFailure f) { auto [a, b] = data(s, f); return KXRequestManager::POST_V2("w.v2", fill, a, b); },
         "w.v2", "/game", "v2", {{"k", "v"}}},
        {"V3 to the given server",
         [&](KXSuccess s, KXFailure f) { auto [a, b] = data(s, f); return KXRequestManager::POST_V3_allData("w.v3", base + "/bet", fill, a, b); },
         "w.v3", "/bet", "v3", {{"k", "v"}}},
        {"an action with its version",
         [&](KXSuccess s, KXFailure f) { auto [a, b] = data(s, f); return KXRequestManager::POST_Action("w.act", base + "/bet", "v7", fill, a, b); },
         "w.act", "/bet", "v7", {{"k", "v"}}},
        {"V1 without a block has no params",
         [&](KXSuccess s, KXFailure f) { auto [a, b] = data(s, f); return KXRequestManager::POST_V1("w.bare", {}, a, b); },
         "w.bare", "/game", "v1", {}},
        {"data pack", [](KXSuccess s, KXFailure f) { return KXRequestManager::datapackCheckupdateSuccess("3.2.1", s, f); },
         "guidedata.pushdata", "/game", "v1", {{"databagVersion", "3.2.1"}}},
        {"data pack without a version", [](KXSuccess s, KXFailure f) { return KXRequestManager::datapackCheckupdateSuccess(QString(), s, f); },
         "guidedata.pushdata", "/game", "v1", {{"databagVersion", "0"}}},
        {"upgrade", [](KXSuccess s, KXFailure f) { return KXRequestManager::getPackageInfoWithSuccess(s, f); },
         "forcedupgrade.getpackageinfo", "/game", "v1", {{"version_code", KXDevice::appBuild()}}},
        {"remote configuration comparison", [](KXSuccess s, KXFailure f) { return KXRequestManager::UCMSuccess(s, f); },
         "ucm.compareversion", "/ucm", "v1",
         {{"localConfVersion", KXAppEngine::stringForUCMKey("version")}}},
    };
    for (const WrapperCase &c : cases) {
        DevServer::shared().reset();
        auto calls = std::make_shared<Calls>();
        const int handle = c.call(successInto(calls), failureInto(calls));
        EXPECT_GT(handle, 0) << c.desc;
        ASSERT_TRUE(settle(calls)) << c.desc;
        const auto logged = requestsFor(c.action);
        ASSERT_EQ(logged.size(), 1) << c.desc;
        EXPECT_EQ(logged[0].value("path").toString(), c.path) << c.desc;
        EXPECT_EQ(field(logged[0], "apiVersion"), c.apiVersion) << c.desc;
        EXPECT_EQ(logged[0].value("params").toObject().toVariantMap(), c.params) << c.desc;
    }
}

TEST_F(KXRequestManagerTest, TheComparisonOfVersionZeroSendsNoParams)
{
    m_sandbox.writeFile("Library/Caches/ucm.plist",
                        R"(<?xml version="1.0" encoding="UTF-8"?><plist version="1.0"><dict>)"
                        R"(<key>version</key><string>0</string></dict></plist>)");
    ASSERT_EQ(KXAppEngine::loadUCMConfigDic().value("version").toString(), "0");
    auto calls = std::make_shared<Calls>();
    KXRequestManager::UCMSuccess(successInto(calls), failureInto(calls));
    ASSERT_TRUE(settle(calls));
    const auto logged = requestsFor("ucm.compareversion");
    ASSERT_EQ(logged.size(), 1);
    for (const QString &name : fieldOrder(logged[0]))
        EXPECT_FALSE(name.startsWith("params")) << name.toStdString();
}

TEST_F(KXRequestManagerTest, TheRecordFormHandsOverTheRecordAndTheHandle)
{
    setEnvelopeReply("news.list", R"({"code":200,"message":"","list_size":20,"data":[{"id":"1","title":"a"},{"id":"2","title":"b"}]})");
    auto calls = std::make_shared<Calls>();
    const int handle = KXRequestManager::POST_API_Param(KXRequestManager::makePostData(QVariantMap{{"page", "1"}}, "news.list"),
                                                        successInto(calls), failureInto(calls),
                                                        KXObjectClass::of<NewsListReply>());
    ASSERT_TRUE(settle(calls));
    EXPECT_EQ(calls->handle, handle);
    const auto reply = calls->response.as<NewsListReply>();
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->list_size, "20");
    ASSERT_EQ(reply->data.size(), 2);
    EXPECT_EQ(reply->data.at(1).record()->jsonDictionary().value("title").toString(), "b");
}

TEST_F(KXRequestManagerTest, TheDataFormHandsOverDataOrACodeAndAMessage)
{
    struct Case {
        const char *desc;
        std::function<void()> prepare;
        bool allData;
        int code;              // 0: success
        QString message;
        QVariant data;
    };
    const Case cases[] = {
        {"success: the reply's data", [] { setEnvelopeReply("w.data", R"({"code":200,"data":{"n":1}})"); }, false, 0, "",
         QVariantMap{{"n", qint64(1)}}},
        {"V3 success: the whole reply", [] { setEnvelopeReply("w.data", R"({"code":200,"data":{"n":1}})"); }, true, 0, "",
         QVariantMap{{"code", qint64(200)}, {"data", QVariantMap{{"n", qint64(1)}}}}},
        {"business failure: the server's code and message",
         [] { setEnvelopeReply("w.data", R"({"code":801,"message":"余额不足"})"); }, false, 801, "余额不足", {}},
        {"business failure without a message", [] { setEnvelopeReply("w.data", R"({"code":"802"})"); }, false, 802,
         "出错了,请稍候重试！", {}},
        {"a reply that is no JSON", [] { DevServer::shared().setReply("w.data", 500, "<html/>", "text/html"); }, false, -1,
         "出错了,请稍候重试！", {}},
        {"a refused connection", [] {}, false, -1, "出错了,请稍候重试！", {}},
    };
    int n = 0;
    for (const Case &c : cases) {
        DevServer::shared().reset();
        c.prepare();
        int code = 0;
        QString message;
        QVariant data;
        bool done = false;
        const KXDataSuccess success = [&](const QVariant &d) { data = d; done = true; };
        const KXDataFailure failure = [&](int k, const QString &m) { code = k; message = m; done = true; };
        const KXParamBlock fill = [](QVariantMap &p) { p.insert("x", "1"); };
        const QString url = ++n == int(std::size(cases)) ? deadAddress() : game();
        if (c.allData)
            KXRequestManager::POST_V3_allData("w.data", url, fill, success, failure);
        else
            KXRequestManager::POST_Action("w.data", url, "v1", fill, success, failure);
        ASSERT_TRUE(QTest::qWaitFor([&] { return done; }, 10000)) << c.desc;
        EXPECT_EQ(code, c.code) << c.desc;
        EXPECT_EQ(message, c.message) << c.desc;
        if (c.code == 0) {
            EXPECT_EQ(data, c.data) << c.desc;
        }
    }
}

TEST_F(KXRequestManagerTest, TheAdvertWrapperPostsTheBlocksMapAsItIs)
{
    setEnvelopeReply("selfad.show", R"({"code":200,"data":{"ads":["x"]}})");
    QVariant data;
    const KXParamBlock fill = [](QVariantMap &p) {
        p.insert("params[ads_position_info][height]", "90");
        KXRequestManager::makeAdvertPostData(p, "selfad.show");
    };
    KXRequestManager::POST_Advert_V1("ignored.action", {{"User-Agent", "AdKit"}}, DevServer::shared().baseUrl() + "/selfadvert",
                                     fill, [&](const QVariant &d) { data = d; }, {});
    ASSERT_TRUE(QTest::qWaitFor([&] { return data.isValid(); }, 10000));
    EXPECT_EQ(data.toMap().value("ads").toList().value(0).toString(), "x");
    const auto logged = requestsFor("selfad.show");
    ASSERT_EQ(logged.size(), 1);
    EXPECT_EQ(logged[0].value("path").toString(), "/selfadvert");
    EXPECT_EQ(field(logged[0], "params[ads_position_info][height]"), "90");
    EXPECT_TRUE(requestsFor("ignored.action").isEmpty());
}

TEST_F(KXRequestManagerTest, ParameterHelpersStoreWhatTheyAreGiven)
{
    QVariantMap map;
    KXParamProtocol::setString(map, QVariant(), "missing");
    KXParamProtocol::setString(map, 12, "number");
    KXParamProtocol::setString(map, "text", QString());
    KXParamProtocol::setDictionary(map, QVariant(), "dict");
    KXParamProtocol::setInteger(map, 7, "int");
    KXParamProtocol::setFloat(map, 1.5f, "float");
    KXParamProtocol::setDouble(map, 2.25, "double");
    EXPECT_EQ(map.value("missing"), QVariant(QString("")));
    EXPECT_EQ(map.value("number"), QVariant(12)) << "a number stays a number";
    EXPECT_EQ(map.value("dict"), QVariant(QVariantMap()));
    EXPECT_EQ(map.value("int").toLongLong(), 7);
    EXPECT_EQ(map.value("float").toFloat(), 1.5f);
    EXPECT_EQ(map.value("double").toDouble(), 2.25);
    EXPECT_EQ(map.size(), 6) << "no key, nothing stored";
    KXParamProtocol::removeValueForKey(map, "int");
    KXParamProtocol::removeValueForKey(map, "absent");
    EXPECT_FALSE(map.contains("int"));
}

TEST_F(KXRequestManagerTest, DeviceHelpersReadThePhone)
{
    EXPECT_EQ(KXRequestManager::getIDFA(), "6D92078A-8246-4BA4-AE5B-76104861E7DC");
    EXPECT_EQ(KXRequestManager::getIDFA().size(), 36);
    EXPECT_EQ(KXRequestManager::macString(), "02:1A:2B:3C:4D:5E");

    m_sandbox.writeFile("Library/Preferences/device.json", R"({"macAddress": ""})");
    fnd::Device::reload();
    testing::internal::CaptureStdout();
    EXPECT_TRUE(KXRequestManager::macString().isNull());
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Error: if_nametoindex error\n");
}

} // namespace
