// The device identifier the first launch asks for: one per device, derived
// from the advertising identifier and the link-level address the app sends,
// so the same device always gets the same answer and two devices do not
// share one.
#include "ActionRegistry.h"
#include "State.h"

#include <QCryptographicHash>
#include <QJsonObject>

namespace {

Reply getDeviceId(const Request &request, State &)
{
    const QString idfa = request.param("imei_idfa").toString();
    const QString mac = request.param("mac").toString();
    const QByteArray digest =
        QCryptographicHash::hash((idfa + QLatin1Char('|') + mac).toUtf8(), QCryptographicHash::Md5).toHex();
    return Reply::envelope(QJsonObject{{"device_id", QString::fromLatin1(digest)}});
}

} // namespace

KX_DEVSERVER_ACTIONS(device)
{
    registry.add("device.getdeviceid", &getDeviceId);
}
