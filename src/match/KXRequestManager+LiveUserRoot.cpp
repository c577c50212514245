/*
 * Turns live-room calls into posts: a function gathers its values in a parameter map, names the
 * API and hands both to post along with the handlers and the record type wanted for the reply.
 * Paged lists share pageParams, and the follow and reminder switches share switchParams; both run
 * checkParms before they fill the map. setUserId adds the signed-in user to the calls that concern
 * that user. No state is kept here between calls.
 */
#include "match/KXRequestManager+LiveUserRoot.h"

#include "match/KXLiveFoces.h"
#include "match/KXLiveFocesRequestResult.h"
#include "match/TNBLiveRoomRequestData.h"
#include "match/TNBLiveRoomRequestResult.h"
#include "match/TNBStarAnchorRequestResult.h"

#include "account/KXUser.h"
#include "core/KXCommons.h"
#include "network/KXObjectClass.h"
#include "network/KXParamProtocol.h"
#include "network/KXRequestManager.h"

#include <QVariantMap>

#include <utility>

namespace {

// One page of up to 99999 entries stands in for the whole list, so the caller has no paging to do.
// The numbers are strings because they go through setString like the caller-supplied ones.
const QString kStarAnchorPage = QStringLiteral("1");
const QString kStarAnchorPageSize = QStringLiteral("99999");

// The returned handle comes straight from KXRequestManager. Callers that have no record type for
// their reply pass {} as replyClass.
int post(const QVariantMap &params, const QString &api, KXSuccess success, KXFailure failure,
         const KXObjectClass &replyClass)
{
    return KXRequestManager::POST_API_Param(KXRequestManager::makePostData(params, api), std::move(success),
                                            std::move(failure), replyClass);
}

// The id is copied into the map now, so a request already built keeps its user when the account
// changes later.
void setUserId(QVariantMap &params)
{
    KXParamProtocol::setString(params, KXUser::me()->user_id, QStringLiteral("user_id"));
}

// Keep checkParms ahead of the setString calls: the map takes the strings as they stand after the
// check. The end symbol goes last in the list, behind the real values.
QVariantMap pageParams(QString pageNum, QString pageSize)
{
    QString end = KXRequestManager::parmEndSymbol();
    KXRequestManager::checkParms({pageNum, pageSize, end});
    QVariantMap params;
    KXParamProtocol::setString(params, pageNum, QStringLiteral("page_no"));
    KXParamProtocol::setString(params, pageSize, QStringLiteral("page_size"));
    return params;
}

// Follow and reminder requests have the same shape: room "7" with status "1" gives room_id 7,
// status 1 and the user's id. Only the API name tells them apart.
QVariantMap switchParams(QString roomId, QString status)
{
    QString end = KXRequestManager::parmEndSymbol();
    KXRequestManager::checkParms({roomId, status, end});
    QVariantMap params;
    KXParamProtocol::setString(params, roomId, QStringLiteral("room_id"));
    KXParamProtocol::setString(params, status, QStringLiteral("status"));
    setUserId(params);
    return params;
}

} // namespace

namespace KXRequestManagerLiveUserRoot {

int getLiveRoomsWithPageNum(QString pageNum, QString pageSize, KXSuccess success, KXFailure failure)
{
    return post(pageParams(std::move(pageNum), std::move(pageSize)), QStringLiteral("liveshow.getrooms"),
                std::move(success), std::move(failure), KXObjectClass::of<TNBLiveRoomRequestResult>());
}

int getRoomDetailWithRoomId(QString roomId, KXSuccess success, KXFailure failure)
{
    // The id goes to setString as the caller gave it, with neither checkParms nor the judgeNil
    // step of the follow-state call.
    QVariantMap params;
    KXParamProtocol::setString(params, roomId, QStringLiteral("room_id"));
    return post(params, QStringLiteral("liveshow.getroomdetail"), std::move(success), std::move(failure),
                KXObjectClass::of<TNBLiveRoomRequestData>());
}

int getStaranchorsWithSuccess(KXSuccess success, KXFailure failure)
{
    QVariantMap params;
    KXParamProtocol::setString(params, kStarAnchorPage, QStringLiteral("page_no"));
    KXParamProtocol::setString(params, kStarAnchorPageSize, QStringLiteral("page_size"));
    return post(params, QStringLiteral("liveshow.getstaranchors"), std::move(success), std::move(failure),
                KXObjectClass::of<TNBStarAnchorRequestResult>());
}

int liveIsFocusRoomWithRoomID(QString roomId, KXSuccess success, KXFailure failure)
{
    // Unlike the switches, a blank id ("null" included) goes out as "".
    if (KXCommons::judgeNil(roomId))
        roomId = QString();
    QVariantMap params;
    KXParamProtocol::setString(params, roomId, QStringLiteral("room_id"));
    setUserId(params);
    return post(params, QStringLiteral("liveshow.isfocusroom"), std::move(success), std::move(failure),
                KXObjectClass::of<KXLiveFoces>());
}

int getUserFocusRoomsWithPageNum(QString pageNum, QString pageSize, KXSuccess success, KXFailure failure)
{
    // The page map is built first and the user added to it, since pageParams also serves the room
    // list, which carries no user.
    QVariantMap params = pageParams(std::move(pageNum), std::move(pageSize));
    setUserId(params);
    return post(params, QStringLiteral("liveshow.getuserfocusrooms"), std::move(success), std::move(failure),
                KXObjectClass::of<KXLiveFocesRequestResult>());
}

int enableRoomRemindWithRoomId(QString roomId, QString status, KXSuccess success, KXFailure failure)
{
    return post(switchParams(std::move(roomId), std::move(status)), QStringLiteral("liveshow.enableroomremind"),
                std::move(success), std::move(failure), {});
}

int liveshowFocusroomWithRoomId(QString roomId, QString status, KXSuccess success, KXFailure failure)
{
    return post(switchParams(std::move(roomId), std::move(status)), QStringLiteral("liveshow.focusroom"),
                std::move(success), std::move(failure), {});
}

int getUserFocusRoomNumSuccess(KXSuccess success, KXFailure failure)
{
    QVariantMap params;
    setUserId(params);
    return post(params, QStringLiteral("liveshow.getuserfocusroomnum"), std::move(success), std::move(failure),
                {});
}

} // namespace KXRequestManagerLiveUserRoot
