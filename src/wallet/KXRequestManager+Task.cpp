/*
 * Sends the two share reports with a parameter block that fills in one field, and adapts the
 * caller's plain success block to the one the request manager expects.
 */
#include "wallet/KXRequestManager+Task.h"

#include "network/KXParamProtocol.h"
#include "network/KXRequestManager.h"

#include "core/KXAppEngine.h"

#include <QVariantMap>

#include <utility>

namespace {

KXDataSuccess withoutData(KXRequestManagerTask::ReportSuccess success)
{
    // The reply data is dropped here and an empty block is tested inside, so the request manager
    // gets a callable block in both cases.
    return [success = std::move(success)](const QVariant &) {
        if (success)
            success();
    };
}

} // namespace

namespace KXRequestManagerTask {

int itemshareByType(const QString &type, ReportSuccess success, KXDataFailure failure)
{
    // The type is captured by value, so the parameter block does not depend on the caller's string
    // staying alive.
    return KXRequestManager::POST_Action(
        QStringLiteral("taskcenter.itemshare"), KXAppEngine::urlForGame(), QStringLiteral("v1"),
        [type](QVariantMap &p) { KXParamProtocol::setString(p, type, "type"); }, withoutData(std::move(success)),
        std::move(failure));
}

int quizzesShareWithMatchID(const QString &quizId, ReportSuccess success, KXDataFailure failure)
{
    return KXRequestManager::POST_V1(
        QStringLiteral("taskcenter.quizzesshare"),
        [quizId](QVariantMap &p) { KXParamProtocol::setString(p, quizId, "quizid"); },
        withoutData(std::move(success)), std::move(failure));
}

} // namespace KXRequestManagerTask
