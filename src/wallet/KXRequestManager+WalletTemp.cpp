/*
 * Builds envelopes without parameters for the balance and task-list requests and hands them to the
 * request manager's posts.
 */
#include "wallet/KXRequestManager+WalletTemp.h"

#include "network/KXRequestManager.h"

#include <utility>

namespace KXRequestManagerTemp {

int coinsInfoWithSuccess(KXSuccess success, KXFailure failure, const KXObjectClass &objectClass)
{
    return KXRequestManager::POST_User_Param(KXRequestManager::makePostData(std::nullopt, "coins.info"),
                                             std::move(success), std::move(failure), objectClass);
}

int taskcenterListWithSuccess(KXSuccess success, KXFailure failure, const KXObjectClass &)
{
    // An empty class goes in place of the caller's, which keeps the reply the map that
    // KXTaskCenterList::parse reads.
    return KXRequestManager::POST_API_Param(KXRequestManager::makePostData(std::nullopt, "taskcenter.list"),
                                            std::move(success), std::move(failure), KXObjectClass());
}

} // namespace KXRequestManagerTemp
