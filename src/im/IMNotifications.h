/*
 * Gives posters and observers of chat events one shared set of names and dictionary keys, so
 * neither side spells out the text. The constants are inline, which lets many source files include
 * them without duplicate definitions.
 */
#pragma once

#include <QString>

// The chat code's notification names and user-information keys, posted on
// the default centre with no object. The spellings are the ones observers
// have always used ("Nofity", "Readed").
namespace imnotify {

inline const QString RecentListChange = QStringLiteral("MyNotificationRecentListChange");
inline const QString ConvMsgAllReaded = QStringLiteral("MyNotificationConvMsgAllReaded");
// Carries the delivered messages under MessagesKey when the message listener posts it.
inline const QString ChatViewMessageUpdate = QStringLiteral("MyNotificationChatViewMessageUpdate");
inline const QString ReqFriendListResp = QStringLiteral("MyNotificationReqFriendListResp");
inline const QString ReqBlackListResp = QStringLiteral("MyNotificationReqBlackListResp");
// The message listener posts this and the group counterpart without user information; the
// applications themselves are in the chat store's lists.
inline const QString FriendApplyListChange = QStringLiteral("MyNotificationFriendApplyListChange");
inline const QString GroupApplyListChange = QStringLiteral("MyNotificationGroupApplyListChange");
inline const QString GroupInfoChange = QStringLiteral("MyNotificationGroupInfoChange");
inline const QString SelfProfileChange = QStringLiteral("MyNotificationSelfProfileChange");
inline const QString SystemNofityListResp = QStringLiteral("MyNotificationSystemNofityListResp");
inline const QString PlayAudio = QStringLiteral("MyNotificationPlayAudio");
inline const QString ImageViewDisplayChange = QStringLiteral("MyNotificationImageViewDisplayChange");

inline const QString MessagesKey = QStringLiteral("msgs");
inline const QString RequestFriendListKey = QStringLiteral("kRequestFriendListKey");
inline const QString RequestBlackListKey = QStringLiteral("kRequestBlackListKey");
// The text has a lower-case "b", unlike the constant's name, and keys match case-sensitively.
inline const QString BlackUserIdKey = QStringLiteral("kblackUserId");
inline const QString DataKey = QStringLiteral("data");
inline const QString CellKey = QStringLiteral("cell");
inline const QString DisplayImageKey = QStringLiteral("DisplayImage");

} // namespace imnotify
