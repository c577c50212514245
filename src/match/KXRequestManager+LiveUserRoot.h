#pragma once

#include "network/KXRequestBlocks.h"

#include <QString>

// The live-room actions on the game server. Every call answers the request
// handle; user_id is always the signed-in user's ("" when nobody is), read
// when the request is built. Pages count from "1"; status is "1" on (follow,
// reminder on) and "0" off. Success gets the reply record named below, or
// the reply's JSON object.
namespace KXRequestManagerLiveUserRoot {

// liveshow.getrooms {page_no, page_size}: a TNBLiveRoomRequestResult.
int getLiveRoomsWithPageNum(QString pageNum, QString pageSize, KXSuccess success, KXFailure failure);
// liveshow.getroomdetail {room_id}: a TNBLiveRoomRequestData.
int getRoomDetailWithRoomId(QString roomId, KXSuccess success, KXFailure failure);
// liveshow.getstaranchors, all in one page: a TNBStarAnchorRequestResult.
int getStaranchorsWithSuccess(KXSuccess success, KXFailure failure);
// liveshow.isfocusroom {room_id (a blank id sent as ""), user_id}: a KXLiveFoces.
int liveIsFocusRoomWithRoomID(QString roomId, KXSuccess success, KXFailure failure);
// liveshow.getuserfocusrooms {page_no, page_size, user_id}: a KXLiveFocesRequestResult.
int getUserFocusRoomsWithPageNum(QString pageNum, QString pageSize, KXSuccess success, KXFailure failure);
// liveshow.enableroomremind {room_id, status, user_id}: the reply.
int enableRoomRemindWithRoomId(QString roomId, QString status, KXSuccess success, KXFailure failure);
// liveshow.focusroom {room_id, status, user_id}: the reply.
int liveshowFocusroomWithRoomId(QString roomId, QString status, KXSuccess success, KXFailure failure);
// liveshow.getuserfocusroomnum {user_id}: the reply; data.total counts the
// rooms the user follows.
int getUserFocusRoomNumSuccess(KXSuccess success, KXFailure failure);

} // namespace KXRequestManagerLiveUserRoot
