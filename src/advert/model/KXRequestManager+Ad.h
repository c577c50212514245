#pragma once

#include "network/KXRequestBlocks.h"

#include <QString>
#include <QVariant>
#include <QVariantMap>

// The advertising requests of the request manager's "temp" group. Each
// answers the request handle at once; the stack calls one handler later.
namespace KXRequestManagerTemp {

// "ad.list" with the screen position ("gonglue_top" the guide tab): the
// banner list as a VZAdList. A position that is no text, or "<null>", goes
// out as "".
int adListWithType(QVariant position, KXSuccess success, KXFailure failure);

// "inmobi.adlist" for one native (feed) advert of the ad network, relayed by
// the advert server; success gets the reply object.
int getAdvertSuccess(KXSuccess success, KXFailure failure);
// The same for one splash advert.
int getSplashAdSuccess(KXSuccess success, KXFailure failure);
// "ads.get": own adverts for the position, from the own-advert server; success
// gets the reply object, whose "data" lists the adverts.
int getSelfAdvertWithType(const QString &position, KXSuccess success, KXFailure failure);

// The ad network's request ("jsonstr"): compact JSON, every value a string,
// keys in the network's order. An empty user agent goes out as the splash
// request's fixed browser text when `splash` is set, else as "".
QString adNetworkRequestText(const QString &appKey, const QString &userAgent, bool splash);
// The own-advert form for a position, without the envelope fields.
QVariantMap selfAdvertForm(const QString &position);

} // namespace KXRequestManagerTemp
