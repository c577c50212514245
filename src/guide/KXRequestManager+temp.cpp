/*
 * Sends further guide requests through the same params and post steps, each naming the model its
 * reply is read into. Nothing is stored between calls; a caller pages by passing the last id it
 * received.
 */
#include "guide/KXRequestManager+temp.h"

#include "guide/KXGuideRequest.h"
#include "guide/model/KXTempleteList.h"
#include "guide/model/VXComicList.h"
#include "guide/model/VXComicSubList.h"
#include "guide/model/VZSubjectDetailBlock.h"

using KXGuideRequest::params;
using KXGuideRequest::post;

namespace KXRequestManagerTemp {

int getTopicBlockListType(QString type, QString heroDungeonsId, QString lastId, KXSuccess success,
                          KXFailure failure)
{
    return post(QStringLiteral("topic.playblock"),
                params({{"type", type}, {"id", heroDungeonsId}, {"last_id", lastId}}), std::move(success),
                std::move(failure), KXObjectClass::of<VZSubjectDetailBlock>());
}

int getAllCommicDataWithType(QString type, KXSuccess success, KXFailure failure)
{
    // The comic type travels as the "alias" parameter, so it must be an alias the server knows.
    return post(QStringLiteral("supersubject.getheaderbyalias"), params({{"alias", type}}), std::move(success),
                std::move(failure), KXObjectClass::of<VXComicList>());
}

int getCommicListDataWithcatId(QString catId, QString lastId, KXSuccess success, KXFailure failure)
{
    // Same action and keys as getSubjectListWithSubjectId, but read into a comic list.
    return post(QStringLiteral("supersubject.list"), params({{"subId", catId}, {"lastId", lastId}}),
                std::move(success), std::move(failure), KXObjectClass::of<VXComicSubList>());
}

int getStrategyNormalListWithApi(QString api, QString lastId, KXSuccess success, KXFailure failure)
{
    // The caller supplies the action name itself; unlike lastId, it doesn't pass through the
    // screening in params.
    return post(api, params({{"last_id", lastId}}), std::move(success), std::move(failure),
                KXObjectClass::of<KXTempleteList>());
}

} // namespace KXRequestManagerTemp
