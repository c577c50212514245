// The remote configuration as the server hands it out with values set on its
// command line (--ucm) and through /__admin/ucm.
#include "support/DevServer.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>
#include <gtest/gtest.h>

namespace {

using testsupport::DevServer;

// The reply's data for a client holding that configuration version; null
// when the client is up to date.
QJsonValue compare(const DevServer &server, const QString &version)
{
    // The JSON text is percent-encoded whole because it travels as one form field, where a raw &
    // or = in it could be read as the end of that field.
    const QByteArray params = QJsonDocument(QJsonObject{{"localConfVersion", version}}).toJson(QJsonDocument::Compact);
    const QByteArray body = server.post("/ucm", "api=ucm.compareversion&params=" + QUrl::toPercentEncoding(params));
    // A reply that is not JSON, or has no data member, gives an undefined value here, and isNull()
    // is false for that. The tests' isNull() checks therefore pass only when the server sends an
    // explicit null.
    return QJsonDocument::fromJson(body).object().value("data");
}

// The function returns void because ASSERT_EQ needs that. A failed assertion ends only this helper
// and marks the test failed, while the calling test runs on.
void setAdmin(const DevServer &server, const QString &key, const QString &value)
{
    int status = 0;
    server.post("/__admin/ucm", "key=" + QUrl::toPercentEncoding(key) + "&value=" + QUrl::toPercentEncoding(value),
                "application/x-www-form-urlencoded", &status);
    ASSERT_EQ(status, 200);
}

} // namespace

TEST(UcmOverrideTest, CommandLineValuesReplaceTheSampleUnderAVersionOfTheirOwnAndOutlastAReset)
{
    // The overrides are start arguments, so this test runs a server of its own and takes the
    // shared one as the plain sample to compare with.
    DevServer server({"--ucm", "f_splash_ad=1", "--ucm", "f_switch_self_splash_advert=1"});
    ASSERT_TRUE(server.isRunning());
    const QJsonObject plain = compare(DevServer::shared(), "").toObject();
    const QString sampleVersion = plain.value("version").toString();
    ASSERT_FALSE(sampleVersion.isEmpty());

    const QJsonValue first = compare(server, sampleVersion);
    ASSERT_TRUE(first.isObject()) << "a client holding the plain sample takes the overrides";
    const QJsonObject config = first.toObject().value("config").toObject();
    EXPECT_EQ(config.value("f_splash_ad").toString(), "1");
    EXPECT_EQ(config.value("f_switch_self_splash_advert").toString(), "1");
    // A key that was not overridden keeps the sample's value, so the overrides are merged into the
    // sample.
    EXPECT_EQ(config.value("f_switch_inmobi_splash_advert"), plain.value("config").toObject().value("f_switch_inmobi_splash_advert"));
    const QString version = first.toObject().value("version").toString();
    EXPECT_NE(version, sampleVersion);
    EXPECT_TRUE(compare(server, version).isNull()) << "nothing new for a client that took them";

    server.reset();
    EXPECT_TRUE(compare(server, version).isNull()) << "still the same configuration after a reset";
}

TEST(UcmOverrideTest, AdminValuesWinOverTheCommandLineUntilAReset)
{
    DevServer server({"--ucm", "f_splash_ad=1"});
    ASSERT_TRUE(server.isRunning());
    // The command line has set this key to 1, so reading 0 back shows which source wins.
    setAdmin(server, "f_splash_ad", "0");
    setAdmin(server, "f_switch_inmobi_splash_advert", "1");
    const QJsonObject changed = compare(server, "").toObject();
    EXPECT_EQ(changed.value("config").toObject().value("f_splash_ad").toString(), "0");
    EXPECT_EQ(changed.value("config").toObject().value("f_switch_inmobi_splash_advert").toString(), "1");

    server.reset();
    const QJsonObject back = compare(server, "").toObject();
    EXPECT_EQ(back.value("config").toObject().value("f_splash_ad").toString(), "1");
    // The version must change back too, or a client that took the admin values would be told it is
    // up to date.
    EXPECT_NE(back.value("version"), changed.value("version"));

    int status = 0;
    server.post("/__admin/ucm", "key=f_splash_ad", "application/x-www-form-urlencoded", &status);
    EXPECT_EQ(status, 400) << "a value is needed";
}
