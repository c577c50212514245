#pragma once

#include "network/KXRequestBlocks.h"

#include <QString>

// The chat actions of the game server. Each screens its parameters (a null
// text or "<null>" goes out as ""), starts at once and answers the handle;
// success gets the reply as the named record class, or as the reply map.
namespace KXRequestManagerIM {

// "im.getfriendslist" {version: the given one, "0" when empty}, as MyFriendModel.
int imGetFriendListWithVersion(QString version, KXSuccess success, KXFailure failure);
// "im.getblacklist" {version}, as MyFriendModel.
int imGetBlackListWithVersion(QString version, KXSuccess success, KXFailure failure);
// "im.snsaddblacklist" {to_user, reason}, the reply map.
int imAddBlackListWithUserId(QString userId, QString reason, KXSuccess success, KXFailure failure);
// "im.snsdeleteblacklist" {to_user}, the reply map.
int imDeleteBlackListWithUserId(QString userId, KXSuccess success, KXFailure failure);
// "im.getimsig" with no params at all (the envelope names the user), the reply map.
int getImsigWithSuccess(KXSuccess success, KXFailure failure);
// "im.imregister" {user_id: another user}, as MyFriendModel.
int imregister(QString userId, KXSuccess success, KXFailure failure);
// Logs the current user's chat identity in to the chat client; sends
// nothing to the server.
void imLogin();

} // namespace KXRequestManagerIM
