// The advert actions as any client sees them: the beacon addresses answer a
// picture or the asked status and count only what they answered with
// success, and the ad network's adverts carry their content as Base64 JSON.
#include "support/DevServer.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

namespace {

using testsupport::DevServer;

QJsonArray beaconHits()
{
    return DevServer::shared().send("GET", "/api/devserver.beacons").json().value("data").toObject().value("hits").toArray();
}

TEST(AdvertActionsTest, BeaconsAnswerAPictureOrTheAskedStatusAndCountTheirSuccesses)
{
    DevServer::shared().reset();
    const struct {
        const char *path;
        int status;
        bool counted;
        QByteArray type;
    } cases[] = {
        {"/beacon/a/load?ts=1", 200, true, "image/gif"},
        {"/beacon/b?status=204", 204, true, ""},
        {"/beacon/c?status=404", 404, false, ""},
        {"/beacon/d?status=503", 503, false, ""},
    };
    int counted = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.path);
        const DevServer::Response reply = DevServer::shared().send("GET", c.path);
        EXPECT_EQ(reply.status, c.status);
        if (!c.type.isEmpty()) {
            EXPECT_EQ(reply.header("Content-Type"), c.type);
            EXPECT_TRUE(reply.body.startsWith("GIF89a"));
        }
        counted += c.counted ? 1 : 0;
        EXPECT_EQ(beaconHits().size(), counted);
    }
    const QJsonObject first = beaconHits().first().toObject();
    EXPECT_EQ(first.value("path").toString(), "/beacon/a/load");
    EXPECT_EQ(first.value("query").toString(), "ts=1");

    const DevServer::Response posted = DevServer::shared().send(
        "POST", "/beacon/own/show", "api=ads.show&time=5", {{"Content-Type", "application/x-www-form-urlencoded"}});
    EXPECT_EQ(posted.status, 200) << "a report's own api field is no action of the server";
    EXPECT_EQ(beaconHits().last().toObject().value("fields").toObject().value("time").toString(), "5");
    DevServer::shared().reset();
    EXPECT_TRUE(beaconHits().isEmpty());
}

TEST(AdvertActionsTest, TheAdNetworksAdvertsCarryTheirContentAsBase64Json)
{
    const QJsonObject reply = DevServer::shared().send("GET", "/api/inmobi.adlist").json();
    const QJsonArray ads = reply.value("data").toObject().value("ads").toArray();
    ASSERT_EQ(ads.size(), 1);
    const QJsonObject ad = ads.first().toObject();
    EXPECT_FALSE(ad.contains("content"));
    const auto decoded = QByteArray::fromBase64Encoding(ad.value("pubContent").toString().toLatin1(),
                                                        QByteArray::AbortOnBase64DecodingErrors);
    ASSERT_TRUE(decoded);
    const QJsonObject content = QJsonDocument::fromJson(*decoded).object();
    EXPECT_EQ(content.value("cta").toString(), "install");
    EXPECT_TRUE(content.value("screenshots").toObject().value("url").toString().startsWith(DevServer::shared().baseUrl()));
    for (const char *event : {"120", "18", "8"})
        EXPECT_EQ(ad.value("eventTracking").toObject().value(event).toObject().value("urls").toArray().size(), 1) << event;
}

TEST(AdvertActionsTest, OwnAdvertsAnswerByPosition)
{
    const struct {
        const char *position;
        QStringList ids;
    } cases[] = {
        {"krov_app_quanping_0_1_qidong", {"splash-img"}},
        {"krov_app_xinxiliu_2_1_tuijian7", {"feed-7", "multi-img", "splash-img"}},
        {"krov_elsewhere", {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.position);
        const QJsonObject reply =
            DevServer::shared()
                .send("POST", "/selfadvert", QByteArray("api=ads.get&params[ads_position_info][position]=") + c.position,
                      {{"Content-Type", "application/x-www-form-urlencoded"}})
                .json();
        QStringList ids;
        for (const QJsonValue &advert : reply.value("data").toArray()) {
            ids << advert.toObject().value("int_id").toString();
            EXPECT_EQ(advert.toObject().value("ad_position").toString(), c.position);
        }
        EXPECT_EQ(ids, c.ids);
    }
}

} // namespace
