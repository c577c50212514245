#pragma once

#include "network/KXRequestBlocks.h"

#include <QString>

#include <functional>

// The user centre's profile and follow actions, which the chat's follow bar
// sends: the user centre lives above the chat and installs them. Without
// them a request answers -1 and nothing.
namespace ChatProfileRequests {

using Request = std::function<int(QString touserid, KXSuccess success, KXFailure failure)>;
void install(Request getOtherUserInfo, Request setUserAttention);

// "user.getotheruserinfo": a KXUserTemp whose data is the user.
int userGetOtherUserInfoWithTouserid(const QString &touserid, KXSuccess success, KXFailure failure);
// "user.setuserattention": the signed-in user follows that user.
int userSetUserAttentionWithTouserid(const QString &touserid, KXSuccess success, KXFailure failure);

} // namespace ChatProfileRequests
