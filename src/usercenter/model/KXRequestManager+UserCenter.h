#pragma once

#include "usercenter/model/UserBindGameModelData.h"

#include "network/KXObjectClass.h"
#include "network/KXRequestBlocks.h"

#include <QByteArray>
#include <QString>

#include <memory>
#include <vector>

class KXUser;

// The user centre's server actions. Each one sends its action at once and
// answers the request handle; the reply arrives through the blocks on the
// main thread. None checks the login: without a user the envelope carries
// an empty userId and userToken and the server decides. Texts marked
// "screened" go out as "" when null or "<null>".
namespace KXRequestManagerTemp {

// ---- user lists and content (KXPersonUserList, VZFeedList, VZPostList) --------------
// "user.getuserattentions" / "user.getuserfans" to the user server, page and
// userid screened.
int userGetUserAttentionsWithPage(QString page, QString userid, KXSuccess success, KXFailure failure);
int userGetUserFansWithPage(QString page, QString userid, KXSuccess success, KXFailure failure);
// "user.myfavitem": the envelope names the user; only the page (screened).
int userMyFavItemWithPage(QString page, KXSuccess success, KXFailure failure);
// "user.mytopic" / "user.mypost" with page and userid (screened).
int userMyTopicWithPage(QString page, QString userid, KXSuccess success, KXFailure failure);
int userMyPostWithPage(QString page, QString userid, KXSuccess success, KXFailure failure);

// ---- users (KXUserTemp, UserUgcData) -----------------------------------------------
int userGetOtherUserInfoWithTouserid(QString touserid, KXSuccess success, KXFailure failure);
int userGetUserInfoWithSuccess(KXSuccess success, KXFailure failure);
int userGetUserUgcWithSuccess(KXSuccess success, KXFailure failure);

// ---- follows (raw replies) --------------------------------------------------------
int userSetUserAttentionWithTouserid(QString touserid, KXSuccess success, KXFailure failure);
int userCancelUserAttentionWithTouserid(QString touserid, KXSuccess success, KXFailure failure);

// ---- profile (raw replies) ----------------------------------------------------------
// "user.newavatar": the picture as the envelope's own file part "file"
// ("file.jpg", image/jpg), not inside params; 30-second time-out.
int userNewavatarWithImageData(const QByteArray &imageData, KXSuccess success, KXFailure failure);
// "user.setuserinfo": city, birth, signature and qq of the record, always
// (screened); with a non-empty nickname also nickname and alias
// "item_changenickname".
int userSetusrinfo(const KXUser &user, KXSuccess success, KXFailure failure);
// "user.setuserinfo" with sex only, none when its integer value is -1. The
// token plays no part in the request.
int usersService_setUserInfoWithSex(QString sex, QString token, KXSuccess success, KXFailure failure);
// "user.savegameinfo" with gameinfo (screened), to the game server.
int userSetGameInfoWithGameInfo(QString gameInfo, KXSuccess success, KXFailure failure);

// ---- game roles and servers ---------------------------------------------------------
// "gameserviceinfo.getservicelist": VZServiceList.
int gameServiceInfoGetServiceListWithSuccess(KXSuccess success, KXFailure failure);
// "user.getgamebindinfo" with userId, otherUid and game (all screened); raw:
// the binding is the first element of data.
int GetGameBindInfoWithUserId(QString userId, QString otherUserId, QString game, KXSuccess success,
                              KXFailure failure);
// "user.addgamebindinfo": key (screened) and, for every field with a
// bindinputfield, that key = the field's currentText ("" when empty); a
// later field of the same key wins. Raw reply.
int PostGameBind(const std::vector<std::shared_ptr<UserBindGameModelData>> &fields, QString key,
                 KXSuccess success, KXFailure failure);
// "user.getserverlist": raw; callers build a ServerList from it.
int getServerListSuccess(KXSuccess success, KXFailure failure);

// ---- rename cards (raw replies whatever class is named) -----------------------------
// "useritem.useritemcheck" with type "1": success means a rename card is held.
int useritemUseritemcheckWithSuccess(KXSuccess success, KXFailure failure, const KXObjectClass &objectClass = {});
// "useritem.changenickname" with nickname when one is given (a null text
// sends none).
int useritemChangenameWithNickname(QString nickname, KXSuccess success, KXFailure failure,
                                   const KXObjectClass &objectClass = {});

} // namespace KXRequestManagerTemp
