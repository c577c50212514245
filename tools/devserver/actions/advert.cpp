// The banner lists of the screens' advertising positions.
//
//   ad.list   position: the banner of that position from the sample
//             actions/ad.list.json (an object by position: "gonglue_top" the
//             guide tab); any other position an open, empty banner
#include "ActionRegistry.h"
#include "State.h"

#include <QJsonArray>
#include <QJsonObject>

namespace
{

Reply adList(const ActionRegistry &samples, const Request &request)
{
    const QJsonObject byPosition = samples.sampleJson("ad.list").toObject();
    const QString position = request.param("position").toString();
    const QJsonValue banner = byPosition.value(position);
    if (banner.isObject())
        return Reply::envelope(banner);
    return Reply::envelope(QJsonObject{{"is_closable", "0"}, {"is_closed", "0"}, {"list", QJsonArray()}});
}

} // namespace

KX_DEVSERVER_ACTIONS(advert)
{
    const ActionRegistry *samples = &registry;
    registry.add("ad.list", [samples](const Request &request, State &) { return adList(*samples, request); });
}
