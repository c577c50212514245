// The advertising actions and the addresses their trackers call.
//
//   ad.list        position: the banner of that position from the sample
//                  actions/ad.list.json (an object by position: "gonglue_top"
//                  the guide tab, "topic_top" the community tab, "live_top" the
//                  live-room list); any other position an open, empty banner
//   inmobi.adlist  the ad network's adverts relayed (actions/inmobi.adlist.json):
//                  each sample's "content" goes out as "pubContent", Base64 of
//                  its compact JSON, as the network sends it
//   ads.get        own adverts for params[ads_position_info][position]
//                  (actions/ads.get.json): the "img" splash for a position
//                  ending in "_app_quanping_0_1_qidong"; for a feed slot
//                  "..._app_xinxiliu_2_1_tuijian<n>" three adverts, the "feeds"
//                  one of slot n first, then the "multi_img" and the splash one;
//                  nothing for any other position
//   /beacon/<path> a tracker or report hit (GET or POST): a 1x1 GIF, counted;
//                  with ?status=<2xx> that status (204 with no body), counted;
//                  with ?status=<4xx or 5xx> that error, not counted
//   devserver.beacons  the delivered hits since the last reset, oldest first:
//                  {count, hits: [{method, path, query, fields, headers}]}
#include "ActionRegistry.h"
#include "State.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrlQuery>

namespace
{

const QString kBeaconHits = QStringLiteral("advert.beacons");
const QString kSplashSuffix = QStringLiteral("_app_quanping_0_1_qidong");
const QString kFeedSlotMark = QStringLiteral("_app_xinxiliu_2_1_tuijian");

// The smallest transparent GIF.
const QByteArray kPixelGif = QByteArray::fromBase64("R0lGODlhAQABAIAAAAAAAP///yH5BAEAAAAALAAAAAABAAEAAAIBRAA7");

Reply adList(const ActionRegistry &samples, const Request &request)
{
    const QJsonObject byPosition = samples.sampleJson("ad.list").toObject();
    const QString position = request.param("position").toString();
    const QJsonValue banner = byPosition.value(position);
    if (banner.isObject())
        return Reply::envelope(banner);
    return Reply::envelope(QJsonObject{{"is_closable", "0"}, {"is_closed", "0"}, {"list", QJsonArray()}});
}

Reply adNetworkList(const ActionRegistry &samples)
{
    QJsonArray ads;
    for (const QJsonValue &sample : samples.sampleJson("inmobi.adlist").toObject().value("ads").toArray()) {
        QJsonObject ad = sample.toObject();
        const QJsonObject content = ad.take("content").toObject();
        ad.insert("pubContent", QString::fromLatin1(QJsonDocument(content).toJson(QJsonDocument::Compact).toBase64()));
        ads.append(ad);
    }
    return Reply::envelope(QJsonObject{{"ads", ads}});
}

// A sample advert with "%d" standing for the feed slot.
QJsonObject forSlot(const QJsonValue &sample, const QString &slot)
{
    const QString text = QString::fromUtf8(QJsonDocument(sample.toObject()).toJson(QJsonDocument::Compact));
    return QJsonDocument::fromJson(QString(text).replace("%d", slot).toUtf8()).object();
}

Reply ownAdverts(const ActionRegistry &samples, const Request &request)
{
    const QJsonObject sample = samples.sampleJson("ads.get").toObject();
    QString position = request.field("params[ads_position_info][position]");
    if (position.isEmpty())
        position = request.param("ads_position_info").toMap().value("position").toString();
    QJsonArray adverts;
    if (position.endsWith(kSplashSuffix)) {
        adverts.append(sample.value("splash"));
    } else if (const qsizetype mark = position.indexOf(kFeedSlotMark); mark > 0) {
        const QString slot = position.mid(mark + kFeedSlotMark.size());
        adverts.append(forSlot(sample.value("feeds"), slot));
        adverts.append(sample.value("multi_img"));
        adverts.append(sample.value("splash"));
    }
    for (QJsonValueRef advert : adverts) {
        QJsonObject object = advert.toObject();
        object.insert("ad_position", position);
        advert = object;
    }
    return Reply::envelope(adverts);
}

Reply beaconHit(const Request &request, State &state)
{
    const QUrlQuery query(QString::fromLatin1(request.http.query));
    bool numbered = false;
    const int status = query.queryItemValue("status").toInt(&numbered);
    if (numbered && (status < 200 || status > 299))
        return Reply::httpError(status >= 400 && status <= 599 ? status : 404, QStringLiteral("beacon refused"));
    QJsonObject headers;
    for (const auto &[name, value] : request.http.headers)
        headers.insert(QString::fromLatin1(name).toLower(), QString::fromUtf8(value));
    QJsonObject fields;
    for (const auto &[name, value] : request.fields)
        fields.insert(name, value);
    QJsonArray hits = state.value(kBeaconHits).toJsonArray();
    hits.append(QJsonObject{{"method", QString::fromLatin1(request.method)},
                            {"path", request.path},
                            {"query", QString::fromLatin1(request.http.query)},
                            {"fields", fields},
                            {"headers", headers}});
    state.setValue(kBeaconHits, hits);
    Reply reply;
    reply.status = numbered ? status : 200;
    if (reply.status != 204) {
        reply.contentType = "image/gif";
        reply.body = kPixelGif;
    }
    return reply;
}

Reply beaconHits(State &state)
{
    const QJsonArray hits = state.value(kBeaconHits).toJsonArray();
    return Reply::envelope(QJsonObject{{"count", hits.size()}, {"hits", hits}});
}

} // namespace

KX_DEVSERVER_ACTIONS(advert)
{
    const ActionRegistry *samples = &registry;
    registry.add("ad.list", [samples](const Request &request, State &) { return adList(*samples, request); });
    registry.add("inmobi.adlist", [samples](const Request &, State &) { return adNetworkList(*samples); });
    registry.add("ads.get", [samples](const Request &request, State &) { return ownAdverts(*samples, request); });
    registry.add("advert.beacon", &beaconHit);
    registry.add("devserver.beacons", [](const Request &, State &state) { return beaconHits(state); });
}
