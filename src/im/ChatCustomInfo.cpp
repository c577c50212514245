/*
 * Builds and reads the JSON that names the two sides of a chat. Writing puts each record's
 * dictionary under its own key; reading takes a message's last element, picks one object by the
 * message's direction, and falls back to a record with only the chat id as soon as a check fails.
 */
#include "im/ChatCustomInfo.h"

#include "im/Elem.h"
#include "im/Message.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace {

const QString kSend = QStringLiteral("send");
const QString kUnsend = QStringLiteral("unsend");
const QString kUserId = QStringLiteral("user_id");
const QString kAbsentUserId = QStringLiteral("0");

QJsonObject partyObject(const MyFriendModelData &record)
{
    QJsonObject party = QJsonObject::fromVariantMap(record.jsonDictionary());
    // Inserted after the dictionary is copied, so a "user_id" already in it gives way to the
    // record's own id.
    party.insert(kUserId, record.id.isEmpty() ? kAbsentUserId : record.id);
    return party;
}

std::shared_ptr<MyFriendModelData> chatIdOnly(const QString &chatId)
{
    auto record = MyFriendModelData::create();
    record->im_id = chatId;
    return record;
}

} // namespace

QByteArray ChatCustomInfo::write(const MyFriendModelData &send, const MyFriendModelData &unsend)
{
    return QJsonDocument(QJsonObject{{kSend, partyObject(send)}, {kUnsend, partyObject(unsend)}})
        .toJson(QJsonDocument::Indented);
}

std::shared_ptr<MyFriendModelData> ChatCustomInfo::otherParty(const im::Message &message)
{
    const QString peer = message.receiver();
    const auto custom = std::dynamic_pointer_cast<im::CustomElem>(message.getElem(message.elemCount() - 1));
    if (!custom)
        return chatIdOnly(peer);
    const QJsonDocument document = QJsonDocument::fromJson(custom->data);
    if (!document.isObject())
        return chatIdOnly(peer);
    // The other party is the peer: the sender of a received message, the
    // "unsend" record of an own one.
    const QString key = message.isSelf() ? kUnsend : kSend;
    const QString expectedImId = message.isSelf() ? peer : message.sender();
    const QJsonValue party = document.object().value(key);
    // A missing "im_id" reads as an empty string, which would equal an empty expected id; the last
    // test keeps such a record from being accepted.
    if (!party.isObject() || party.toObject().value("im_id").toString() != expectedImId || expectedImId.isEmpty())
        return chatIdOnly(peer);
    return MyFriendModelData::createWithDictionary(party.toObject().toVariantMap());
}
