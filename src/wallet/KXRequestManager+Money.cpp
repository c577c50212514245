/*
 * Posts the currency and free-gain requests by wrapping an action name and its parameters in an
 * envelope and sending it with the record class for the reply. The public functions differ in
 * server, action and class, and share postMoney for the rest. Only the name request does work of
 * its own on success: it stores the names before it hands the reply on.
 */
#include "wallet/KXRequestManager+Money.h"

#include "wallet/KXMoneyDefaults.h"
#include "wallet/MoneyInfo.h"
#include "wallet/MoneyType.h"
#include "wallet/WelfareInfo.h"

#include "network/KXObjectClass.h"
#include "network/KXRequestManager.h"
#include "network/KXRequestObject.h"

#include "core/KXAppEngine.h"

#include <QVariantMap>

#include <optional>
#include <utility>

namespace {

int postMoney(const QString &url, const QString &action, const std::optional<QVariantMap> &params,
              KXSuccess success, KXFailure failure, const KXObjectClass &replyClass)
{
    // Without an envelope from makePostData an empty map is still posted, so the call goes through
    // the request object either way.
    const QVariantMap envelope = KXRequestManager::makePostData(params, action).value_or(QVariantMap());
    return KXRequestObject::postWithURL(url, envelope, std::move(success), std::move(failure), replyClass);
}

} // namespace

namespace KXRequestManagerMoney {

int getMoneyType(KXSuccess success, KXFailure failure)
{
    // The names are stored first, so the caller's block can already read the new ones; that block
    // runs even when the reply holds no data.
    KXSuccess storing = [success = std::move(success)](const KXResponse &response, int handle) {
        if (const auto reply = response.as<MoneyType>(); reply && reply->data)
            KXMoneyDefaults::storeDisplayNames(reply->data->jsonDictionary());
        if (success)
            success(response, handle);
    };
    return postMoney(KXAppEngine::urlForGame(), "coins.nametype", std::nullopt, std::move(storing),
                     std::move(failure), KXObjectClass::of<MoneyType>());
}

int getMoneyInfo(KXSuccess success, KXFailure failure)
{
    return postMoney(KXAppEngine::urlForUser(), "coins.info", std::nullopt, std::move(success), std::move(failure),
                     KXObjectClass::of<MoneyInfo>());
}

int getWelforeInfo(KXSuccess success, KXFailure failure)
{
    return postMoney(KXAppEngine::urlForUser(), "freegains.list", std::nullopt, std::move(success),
                     std::move(failure), KXObjectClass::of<WelfareInfo>());
}

int getmakeSureWelforeId(const QString &fgId, KXSuccess success, KXFailure failure)
{
    // A null id becomes a non-null empty text, so fgId holds a real text either way.
    const QVariantMap params{{QStringLiteral("fgId"), fgId.isNull() ? QStringLiteral("") : fgId}};
    return postMoney(KXAppEngine::urlForUser(), "freegains.get", params, std::move(success), std::move(failure),
                     KXObjectClass());
}

} // namespace KXRequestManagerMoney
