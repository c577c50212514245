#pragma once

#include "im/MyFriendModelData.h"

#include <QByteArray>
#include <QString>

#include <memory>

namespace im {
class Message;
}

// The custom element every text, picture and voice message of the
// application carries after its content: {"send", "unsend"}, the records of
// the signed-in user and of the chat's peer, each with "user_id".
namespace ChatCustomInfo {

// The pretty-printed JSON of the two records; "user_id" is each record's
// id, "0" when it has none (records cannot tell an absent id from an empty one).
QByteArray write(const MyFriendModelData &send, const MyFriendModelData &unsend);

// The party a reader shows for a conversation's newest message: the one
// that is not the signed-in user. A party record is believed only when it
// names the message's real side: "send" only when its im_id is the
// message's sender, "unsend" only on an own message and when its im_id is
// the conversation's peer. Otherwise (no custom element, unreadable JSON, a
// record that names somebody else) a record holding only the chat id.
std::shared_ptr<MyFriendModelData> otherParty(const im::Message &message);

} // namespace ChatCustomInfo
