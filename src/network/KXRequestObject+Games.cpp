// The address builder of the older GET protocol: everything in the query,
// with a check number the servers recompute from the time.
#include "network/KXRequestObject.h"

#include "network/KXRequestUser.h"
#include "core/KXAppEngine.h"
#include "core/KXClock.h"
#include "core/KXCommons.h"
#include "core/KXDevice.h"

#include "foundation/Device.h"

namespace {

QString orEmpty(const QString &value) { return KXCommons::judgeNil(value) ? QStringLiteral("") : value; }

} // namespace

int KXRequestObject::legacyCheckNumber(qint32 time)
{
    // Shared with the legacy servers: the time mixed with a fixed constant,
    // reduced below one million.
    return int((quint32(time) ^ 0x5F3759DFu) % 1000000u);
}

QString KXRequestObject::makeupReqUrlWithRootUrl(const QString &rootUrl, const QString &action,
                                                 const QString &localParam, bool needUserInfo,
                                                 const QString &version)
{
    const QString device = fnd::Device::current().identifierForVendor();
    const QString system = KXDevice::osVersion();
    const qint32 t = qint32(KXClock::now().toSecsSinceEpoch());
    const int p = legacyCheckNumber(t);
    const KXRequestUser user = KXRequestUser::current();
    const QString userid = orEmpty(user.userid);
    const QString token = orEmpty(user.token);
    const QString game = KXAppEngine::stringForSystemKey(QStringLiteral("GAME"));
    const QString build = KXDevice::appBuild();

    QString address = rootUrl + action + QLatin1Char('?');
    if (!localParam.isNull())
        address += localParam;
    address += QStringLiteral("&i_=%1&t_=%2&p_=%3&v_=%4&d_=ios&osv_=%5&version=%6")
                   .arg(device, QString::number(t), QString::number(p), build, system, version);
    if (needUserInfo)
        address += QStringLiteral("&userid=%1&token=%2").arg(userid, token);
    address += QStringLiteral("&a_=%1").arg(game.isNull() ? QStringLiteral("") : game);
    return address;
}
