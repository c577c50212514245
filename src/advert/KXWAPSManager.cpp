#include "advert/KXWAPSManager.h"

#include "core/KXAppEngine.h"

#include "network/KXHTTPManager.h"
#include "network/KXParamProtocol.h"
#include "network/KXRequestManager.h"

#include "foundation/Log.h"
#include "foundation/UserDefaults.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace {

const QString kReportAction = QStringLiteral("report.add");
const QString kModule = QStringLiteral("ad");
const QString kReportType = QStringLiteral("promotionDownloadConfirm");

QString activationData(const QString &idfa, const QString &mac)
{
    const QJsonObject data{{QStringLiteral("idfa"), idfa}, {QStringLiteral("mac"), mac}};
    return QString::fromUtf8(QJsonDocument(data).toJson(QJsonDocument::Indented));
}

} // namespace

bool KXWAPSManager::applicationDidFinishLaunchingWithOptions(ui::Application *, const QVariantMap &)
{
    fnd::UserDefaults &defaults = fnd::UserDefaults::standard();
    if (defaults.boolForKey(FirstLaunchKey))
        return true;
    WPActivateWithIdfaMacIp(KXRequestManager::getIDFA().toLower(), QString(""));
    defaults.setBool(true, FirstLaunchKey);
    defaults.synchronize();
    return true;
}

void KXWAPSManager::WPActivateWithIdfaMacIp(const QString &idfa, const QString &mac)
{
    if (m_operation && m_operation->isExecuting())
        return;
    const QString data = activationData(idfa, mac);
    m_operation = KXHTTPManager::KX_POST_V1_OLD(
        KXAppEngine::urlForGame(), kReportAction,
        [data](QVariantMap &params) {
            KXParamProtocol::setString(params, kModule, QStringLiteral("module"));
            KXParamProtocol::setString(params, kReportType, QStringLiteral("type"));
            KXParamProtocol::setString(params, data, QStringLiteral("data"));
        },
        {}, [](const QVariantMap &, const QVariant &) { fnd::log::debug(QStringLiteral("WAPS request Success!!!")); },
        [](const QVariant &, const fnd::Error &) { fnd::log::error(QStringLiteral("WAPS request error!!!")); });
}
