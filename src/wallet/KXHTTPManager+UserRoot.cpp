/*
 * Posts the "coins.nametype" request to the user address and sorts the outcome into two optional
 * callbacks. A successful reply updates the stored display names before the caller hears of it.
 */
#include "wallet/KXHTTPManager+UserRoot.h"

#include "wallet/KXMoneyDefaults.h"

#include "network/KXResponseEnvelope.h"

#include "core/KXAppEngine.h"

#include <QVariantMap>

#include <utility>

namespace {

const QString kRefusedMessage = QStringLiteral("请求失败，请稍后重试");

} // namespace

namespace KXHTTPManagerUserRoot {

net::HTTPRequestOperation *coinsTypeNameSuccess(std::function<void(const QVariant &data)> success,
                                                std::function<void(int code, const QString &message)> failure)
{
    return KXHTTPManager::KX_POST_V1_OLD(
        KXAppEngine::urlForUser(), QStringLiteral("coins.nametype"), {}, {},
        [success = std::move(success)](const QVariantMap &, const QVariant &data) {
            // Stored first, and even without a callback, so a caller's handler runs after the
            // names are updated.
            KXMoneyDefaults::storeDisplayNames(data);
            if (success)
                success(data);
        },
        [failure = std::move(failure)](const QVariant &reply, const fnd::Error &error) {
            if (!failure)
                return;
            // A map reply gives its own code with the fixed message; any other reply leaves only
            // the error's code and text to report.
            if (reply.typeId() == QMetaType::QVariantMap)
                failure(KXResponseEnvelope::code(reply.toMap()), kRefusedMessage);
            else
                failure(error.code(), error.localizedDescription());
        });
}

} // namespace KXHTTPManagerUserRoot
