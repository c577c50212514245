// The three advert requests beside the banner list, as the development server
// receives them: the ad network's request text byte for byte, the own-advert
// form field by field, from the device, the configuration and the user of the
// moment.
#include "AdvertTestBundle.h"

#include "advert/model/KXRequestManager+Ad.h"
#include "advert/model/VZAdList.h"

#include "core/KXDevice.h"
#include "core/QStringPrinter.h"
#include "network/KXRequestManager.h"
#include "network/KXRequestUser.h"
#include "support/DevServer.h"
#include "support/TempSandbox.h"
#include "ui/testing/EventLoop.h"

#include "foundation/Device.h"
#include "foundation/Reachability.h"
#include "foundation/UserDefaults.h"

#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

// The quotes and the backslash are there to be escaped. The ad network's JSON text must carry them
// with backslashes, whereas the own-advert form carries the agent as it is.
const QString kAgent = QStringLiteral("Agent \"7\" \\ ios");
// The keys the two ad network requests are expected to send. The tests do not pass them in: they
// come from the configuration in force, and replacing that configuration empties them.
const QString kNativeKey = QStringLiteral("7c0f3e5a9b2d4c61a8e4f0b35d9c2e17");
const QString kSplashKey = QStringLiteral("e41b96d07a3c4f25b8d1c6e2f09a7b53");

// Has both ids, "u-501" and "501", so that the form shows which of them it prefers: the first.
KXRequestUser signedIn()
{
    return KXRequestUser{true, QStringLiteral("u-501"), QStringLiteral("501"), QStringLiteral("tok-9")};
}

// With the first id empty the form has to fall back on the second, "502", for the advert's user
// id.
KXRequestUser signedInWithoutUserId()
{
    return KXRequestUser{true, QString(), QStringLiteral("502"), QStringLiteral("tok-8")};
}

// Requests read the user agent, device, network and user from process-wide state at the moment
// they are built. Tests therefore set that state first, then send or build a form, and TearDown
// clears what they forced.
class AdvertRequestsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server().isRunning());
        server().reset();
        // The user agent for the requests is read from this default, so every test begins with the
        // awkward one.
        fnd::UserDefaults::standard().setObject(kAgent, QStringLiteral("commonUserAgent"));
    }
    void TearDown() override
    {
        KXRequestUser::setSource(nullptr);
        fnd::Reachability::shared().setForcedStatus(std::nullopt);
        fnd::Device::reload();
    }
    static testsupport::DevServer &server() { return testsupport::DevServer::shared(); }

    // Starts a request and waits for its answer; whether it succeeded.
    static bool answered(const std::function<int(KXSuccess, KXFailure)> &start, QVariant *reply = nullptr)
    {
        bool done = false, ok = false;
        // Either callback ends the wait, but only the success callback sets ok. A failure thus
        // returns false at once and does not use up the 15 seconds.
        const int handle = start(
            [&](const KXResponse &response, int) {
                if (reply)
                    *reply = response.object();
                ok = done = true;
            },
            [&](const fnd::Error &, int) { done = true; });
        // A negative handle would mean that no request was started, which is worth telling apart
        // from a request that failed.
        EXPECT_GE(handle, 0);
        EXPECT_TRUE(ui::test::runUntil([&] { return done; }, 15000));
        return ok;
    }
    static QJsonObject lastRequest(const QString &action)
    {
        const QList<QJsonObject> asked = server().requestsFor(action);
        // An empty object stands in when nothing was asked, so the comparison that follows fails
        // with a readable difference instead of calling last() on an empty list.
        return asked.isEmpty() ? QJsonObject() : asked.last();
    }
    static QString jsonstr() { return lastRequest("inmobi.adlist").value("params").toObject().value("jsonstr").toString(); }

    testsupport::TempSandbox m_sandbox;
};

// The expected text is written out because its key order matters: QJsonObject would sort the keys.
// The agent must be passed in already escaped. All four values go to a single arg call, so a
// percent sign inside one of them is not taken for another placeholder.
QString expectedRequestText(const QString &key, const QString &agentJson)
{
    return QStringLiteral(R"({"app":{"id":"%1","bundle":"%2"},"imp":{"native":{"layout":"0"},"secure":"0",)"
                          R"("trackertype":"url_ping","ext":{"ads":"1"}},"device":{"ifa":"%3","ua":"%4",)"
                          R"("geo":{"lat":"41.7127","lon":"75.0059","accu":"0"},"connectiontype":"2",)"
                          R"("ext":{"orientation":"1"}},"user":{"gender":"m","keywords":"gamer"},)"
                          R"("ext":{"responseformat":"json"}})")
        .arg(key, KXDevice::appIdentifier(), fnd::Device::current().advertisingIdentifier(), agentJson);
}

TEST_F(AdvertRequestsTest, TheAdNetworkRequestsSendTheirTextByteForByte)
{
    const QString agentJson = QStringLiteral(R"(Agent \"7\" \\ ios)");
    ASSERT_TRUE(answered(KXRequestManagerTemp::getAdvertSuccess));
    EXPECT_EQ(jsonstr(), expectedRequestText(kNativeKey, agentJson));
    const QJsonObject native = lastRequest("inmobi.adlist");
    EXPECT_EQ(native.value("params").toObject().value("getIpByServer").toString(), "1");
    EXPECT_EQ(native.value("fields").toObject().value("apiVersion").toString(), "v1") << "inside the envelope";

    QVariant reply;
    ASSERT_TRUE(answered(KXRequestManagerTemp::getSplashAdSuccess, &reply));
    EXPECT_EQ(jsonstr(), expectedRequestText(kSplashKey, agentJson)) << "only the key differs";
    EXPECT_FALSE(reply.toMap().value("data").toMap().value("ads").toList().isEmpty()) << "the reply object itself";

    // The replaced configuration applies from here to the end of the test. A missing entry does
    // not stop the request; it goes out with an empty key.
    AdvertTestBundle bundle(AdvertTestBundle::withoutAdNetwork());
    ASSERT_TRUE(answered(KXRequestManagerTemp::getSplashAdSuccess));
    EXPECT_EQ(jsonstr(), expectedRequestText("", agentJson)) << "no entry: an empty key";
}

TEST_F(AdvertRequestsTest, WithoutAUserAgentOnlyTheSplashRequestSaysWhatItIs)
{
    // The last argument marks the splash request. With an empty agent the native text keeps
    // "ua":"", while the splash text puts in a browser-like one; with an agent given, both texts
    // are the same.
    const QString native = KXRequestManagerTemp::adNetworkRequestText("k", "", false);
    const QString splash = KXRequestManagerTemp::adNetworkRequestText("k", "", true);
    EXPECT_EQ(native, expectedRequestText("k", ""));
    EXPECT_TRUE(splash.contains(R"("ua":"Mozilla/5.0 )")) << splash.toStdString();
    EXPECT_EQ(KXRequestManagerTemp::adNetworkRequestText("k", "ua", true),
              KXRequestManagerTemp::adNetworkRequestText("k", "ua", false));
}

TEST_F(AdvertRequestsTest, TheOwnAdvertFormCarriesEveryFieldFlat)
{
    m_sandbox.writeFile("Library/Preferences/device.json",
                        R"({"screenWidth": 375, "screenHeight": 667, "scale": 2, "carrierName": "Mobile One",
                            "advertisingIdentifier": "AD-ID-1", "macAddress": "aa:bb:cc:dd:ee:0f",
                            "systemVersion": "12.4"})");
    // The device description is kept once read, so the file just written takes effect only after a
    // reload. It has to come before the request is built.
    fnd::Device::reload();
    fnd::Reachability::shared().setForcedStatus(fnd::Reachability::Status::WiFi);
    QVariant reply;
    ASSERT_TRUE(answered([](KXSuccess s, KXFailure f) {
        return KXRequestManagerTemp::getSelfAdvertWithType("krov_app_xinxiliu_2_1_tuijian1", s, f);
    }, &reply));
    const QJsonObject fields = lastRequest("ads.get").value("fields").toObject();
    // Values are compared as the server receives them: sizes and scale with six decimals, so 375
    // becomes "375.000000", and the hardware address in capitals although the file has it in small
    // letters. Field names are compared exactly as spelled here.
    const std::pair<const char *, QString> expected[] = {
        {"params[ads_position_info][height]", "667.000000"},
        {"params[ads_position_info][width]", "375.000000"},
        {"params[ads_position_info][nums]", "1"},
        {"params[ads_position_info][position]", "krov_app_xinxiliu_2_1_tuijian1"},
        {"params[ads_position_info][support_ads_channel]", "0"},
        {"params[app][ats]", "123"},
        {"params[app][name]", "krov"},
        {"params[app][package_name]", KXDevice::appIdentifier()},
        {"params[app][version]", KXDevice::appVersion()},
        {"params[device][bn]", kAgent},
        {"params[device][carrier]", "Mobile One"},
        {"params[device][ext][locale]", ""},
        {"params[ext][orientation]", ""},
        {"params[device][idfa]", "AD-ID-1"},
        {"params[device][mac]", "AA:BB:CC:DD:EE:0F"},
        {"params[device][manu]", "apple"},
        {"params[device][network]", "ReachableViaWiFi"},
        {"params[device][os]", "ios"},
        {"params[device][os_version]", "12.4"},
        {"params[device][scale]", "2.000000"},
        {"params[device][screen_height]", "667.000000"},
        {"params[device][screen_wight]", "375.000000"},
        {"params[geo][accu]", "0"},
        {"params[geo][altitude]", "0"},
        {"params[geo][latitude]", "41.7127"},
        {"params[geo][longitude]", "75.0059"},
        {"params[geo][type]", "0"},
        {"params[user][id]", ""},
        {"api", "ads.get"},
        {"apiVersion", "v1"},
        {"os", "ios"},
        {"game", "krov"},
        {"userId", ""},
        {"userToken", ""},
    };
    for (const auto &[name, value] : expected) {
        SCOPED_TRACE(name);
        // Presence is checked first because a missing field would also read as an empty string,
        // and several expected values, userId among them, are empty.
        ASSERT_TRUE(fields.contains(name));
        EXPECT_EQ(fields.value(name).toString(), value);
    }
    EXPECT_FALSE(fields.contains("deviceId")) << "no device identifier";
    EXPECT_FALSE(fields.contains("params")) << "nothing nested";
    // The time changes with every run, so only its presence can be checked.
    EXPECT_FALSE(fields.value("time").toString().isEmpty());
    // Here "data" is the list of adverts itself, unlike the ad network's reply, which keeps its
    // list one level down under "ads".
    EXPECT_EQ(reply.toMap().value("data").toList().size(), 3) << "the reply object itself";
}

TEST_F(AdvertRequestsTest, TheOwnAdvertFormFollowsTheNetworkTheCarrierAndTheUser)
{
    // Each case changes network, carrier and user together and lists the four fields to look at. A
    // null user source stands for nobody signed in, which gives empty id and token fields.
    const struct {
        const char *desc;
        std::optional<fnd::Reachability::Status> network;
        const char *device;
        KXRequestUser::Source user;
        std::pair<const char *, QString> fields[4];
    } cases[] = {
        {"offline, no carrier, signed out", fnd::Reachability::Status::NotReachable, R"({"carrierName": ""})", nullptr,
         {{"params[device][network]", "NotReachable"}, {"params[device][carrier]", ""}, {"params[user][id]", ""},
          {"userToken", ""}}},
        {"on the phone network, signed in", fnd::Reachability::Status::Cellular, R"({"carrierName": "Tel"})",
         &signedIn,
         {{"params[device][network]", "ReachableViaWWAN"}, {"params[device][carrier]", "Tel"},
          {"params[user][id]", "u-501"}, {"userToken", "tok-9"}}},
        {"not probed yet, signed in without the first id", fnd::Reachability::Status::Unknown, "{}",
         &signedInWithoutUserId,
         {{"params[device][network]", "Unknown"}, {"params[device][carrier]", ""}, {"params[user][id]", "502"},
          {"userId", "502"}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.desc);
        m_sandbox.writeFile("Library/Preferences/device.json", c.device);
        fnd::Device::reload();
        fnd::Reachability::shared().setForcedStatus(c.network);
        KXRequestUser::setSource(c.user);
        // Offline nothing reaches the server: the form as it would go out.
        QVariantMap form = KXRequestManagerTemp::selfAdvertForm("p");
        // The map is completed in place with the fields common to all requests, userId and
        // userToken among them, so it must run before the checks and after the user source is set.
        KXRequestManager::makeAdvertPostData(form, "ads.get");
        for (const auto &[name, value] : c.fields) {
            SCOPED_TRACE(name);
            ASSERT_TRUE(form.contains(name));
            EXPECT_EQ(form.value(name).toString(), value);
        }
    }
}

TEST_F(AdvertRequestsTest, TheCommunityAndLiveRoomPositionsAnswerTheirBanners)
{
    const struct {
        const char *position;
        QStringList types;
    } cases[] = {
        {"topic_top", {"0", "1", "2", "3", "5"}},
        {"live_top", {"4", "2"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.position);
        // The list stays null if the request fails. The failure callback still ends the wait, and
        // the assertion on the list then reports it.
        std::shared_ptr<VZAdList> list;
        bool done = false;
        KXRequestManagerTemp::adListWithType(
            QString::fromLatin1(c.position),
            [&](const KXResponse &response, int) {
                list = response.as<VZAdList>();
                done = true;
            },
            [&](const fnd::Error &, int) { done = true; });
        ASSERT_TRUE(ui::test::runUntil([&] { return done; }, 15000));
        ASSERT_TRUE(list);
        ASSERT_TRUE(list->data);
        QStringList types;
        for (const auto &item : list->data->list.records())
            types << item->redirect_type;
        // Order counts as well as content: the banners must come in the order in which the server
        // lists them for the position.
        EXPECT_EQ(types, c.types);
    }
}

} // namespace
