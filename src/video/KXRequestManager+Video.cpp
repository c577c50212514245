#include "video/KXRequestManager+Video.h"

#include "video/KXVideoParserManager.h"

#include "core/KXAppEngine.h"
#include "network/KXParamProtocol.h"
#include "network/KXRequestManager.h"
#include "network/KXRequestObject.h"

#include <QVariantMap>

#include <utility>

namespace KXRequestManagerTemp {

int getVideoSourceItemID(QString videoId, KXSuccess success, KXFailure failure)
{
    QString end = KXRequestManager::parmEndSymbol();
    KXRequestManager::checkParms({videoId, end});
    QVariantMap params;
    KXParamProtocol::setString(params, videoId, "id");
    KXParamProtocol::setString(params, KXVideoParserManager::installedVersion(), "ver");
    const std::optional<QVariantMap> envelope = KXRequestManager::makePostData(params, QStringLiteral("video.get"));
    // No reply class: callers make their own record from "data", and replace
    // the one they hold with it.
    return KXRequestObject::postWithURL(KXAppEngine::urlForApiType(KXApiTypeVideoLua), envelope.value_or(QVariantMap()),
                                        std::move(success), std::move(failure));
}

} // namespace KXRequestManagerTemp
