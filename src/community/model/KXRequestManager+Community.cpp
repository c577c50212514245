#include "community/model/KXRequestManager+Community.h"

#include "post/model/VZFeedDetailPostsCommentsList.h"

#include "network/KXObjectClass.h"
#include "network/KXParamProtocol.h"
#include "network/KXRequestManager.h"

#include <QVariantMap>

#include <utility>

namespace KXRequestManagerTemp {

int favTopicWithType(QString targetType, QString target_id, int action, KXSuccess success, KXFailure failure)
{
    QString end = KXRequestManager::parmEndSymbol();
    KXRequestManager::checkParms({targetType, target_id, end});
    QVariantMap params;
    KXParamProtocol::setString(params, targetType, "target_type");
    KXParamProtocol::setString(params, target_id, "target_id");
    const QString api = action == 0 ? QStringLiteral("userfav.add") : QStringLiteral("userfav.delete");
    return KXRequestManager::POST_API_Param(KXRequestManager::makePostData(params, api), std::move(success),
                                            std::move(failure));
}

int post_commentsWithPost_id(QString postId, QString sort, QString getBefore, QString pageSize, KXSuccess success,
                             KXFailure failure)
{
    QString end = KXRequestManager::parmEndSymbol();
    KXRequestManager::checkParms({postId, sort, getBefore, pageSize, end});
    QVariantMap params;
    KXParamProtocol::setString(params, postId, "commentId");
    KXParamProtocol::setString(params, sort, "sort");
    KXParamProtocol::setString(params, getBefore, "getBefore");
    KXParamProtocol::setString(params, pageSize, "pageSize");
    return KXRequestManager::POST_API_Param(
        KXRequestManager::makePostData(params, "dynamic.getchildrencommentslist"), std::move(success),
        std::move(failure), KXObjectClass::of<VZFeedDetailPostsCommentsList>());
}

} // namespace KXRequestManagerTemp
