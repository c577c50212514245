/*
 * Translates between the chat client's messages and the screen's rows, in both directions. For a
 * loaded or received message, modelFromMessage decides on a time separator and passes the elements
 * to rowForElem, which picks the row by the element's type and lets fillCommon copy in what those
 * rows share. For a row the user wrote, messageForModel builds the outgoing message, writing voice
 * and file bytes to disk on the way. The two directions share the screen's conversation and the
 * peer's record, which should be set first because rows take them over as they are at that moment.
 * Separators depend on lastMsgTime, so the order in which messages are passed in affects the
 * result.
 */
#include "im/MyChatViewController.h"

#include "im/ChatCustomInfo.h"
#include "im/MyFriendModelData.h"
#include "im/MyMsgAudioModel.h"
#include "im/MyMsgFileModel.h"
#include "im/MyMsgPicModel.h"
#include "im/MyMsgTextModel.h"
#include "im/MyMsgTipsModel.h"
#include "im/MyTimeModel.h"

#include "account/KXUser.h"
#include "core/KXCommons.h"
#include "core/kxdate.h"

#include "im/MediaElem.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QImageReader>

#include <cmath>

namespace {

constexpr double kSeparatorGap = 300;
// The size a picture row starts with until the message or the local file tells a better one.
constexpr double kStartPictureSide = 60;
const QString kVoiceFolder = QStringLiteral("IM_Voice");
const QString kVoiceSuffix = QStringLiteral(".amr");

QString joined(const QStringList &users) { return users.join(QLatin1Char(',')); }

// An own recording or file goes out from a file named after its bytes: a
// recording in the voice cache, a file in the user cache.
QString cachedCopy(const QByteArray &data, const QString &folder, const QString &suffix)
{
    QDir().mkpath(folder);
    // The hash serves as a name only: equal bytes with the same suffix share one file, which is
    // written again, so repeated sending does not pile up copies.
    const QString path = QDir(folder).filePath(
        QString::fromLatin1(QCryptographicHash::hash(data, QCryptographicHash::Md5).toHex()) + suffix);
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(data);
    return path;
}

QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    // A voice without a readable local file gives an empty array, and its row is still made, just
    // without data.
    return !path.isEmpty() && file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

MyChatViewController::MyChatViewController() = default;

// Sets only the ids and the type. The peer's record stays null until setModel, so code that reads
// it has to allow for null, as fillCommon and getCustomInfo do.
MyChatViewController *MyChatViewController::createWithC2C(const QString &peerId)
{
    auto *chat = new MyChatViewController();
    chat->chatType = 1;
    chat->chatId = peerId;
    chat->m_friendInfo = peerId;
    return chat;
}

void MyChatViewController::fillCommon(MyMsgBaseModel &record, const im::Message &message,
                                      const im::ElemPtr &elem) const
{
    record.inMsg = !message.isSelf();
    record.friendUserName = message.sender();
    // An instant, read as one (its seconds, its order): in UTC it is made
    // without asking the system for the local offset, once per message of a
    // page. Texts of a time are made from local times (the separators).
    record.sendTime = QDateTime::fromSecsSinceEpoch(message.timestamp(), Qt::UTC);
    record.chatType = chatType;
    record.elem = elem;
    record.msg = message;
    record.conversation = conversation;
    // The peer's picture, put into own messages as well; empty while the peer's record is unknown.
    record.avatar = model ? model->avatar : QString();
}

QList<std::shared_ptr<MyModel>> MyChatViewController::modelFromMessage(const im::Message &message)
{
    QList<std::shared_ptr<MyModel>> rows;
    const double time = double(message.timestamp());
    std::shared_ptr<MyTimeModel> separator;
    // lastMsgTime is the time of the last separator, not of the last message. After a separator at
    // 1000, a message at 1200 gets none, but one at 1400 does, though only 200 s lie between the
    // two. Going back counts too: 699 is 301 s away and gets one.
    if (std::abs(time - lastMsgTime) > kSeparatorGap) {
        separator = std::make_shared<MyTimeModel>();
        separator->inMsg = !message.isSelf();
        separator->time = message.timestamp();
        separator->msg = message;
        lastMsgTime = time;
    }
    bool groupTips = false;
    for (int index = 0; index < message.elemCount(); ++index) {
        const im::ElemPtr elem = message.getElem(index);
        if (const auto tips = std::dynamic_pointer_cast<im::GroupTipsElem>(elem)) {
            groupTips = true;
            for (const QString &text : formatGroupTipsMsg(*tips)) {
                auto row = std::make_shared<MyMsgTipsModel>();
                row->tipsStr = text;
                rows << row;
                // Moves even when no separator was due, so the next message is measured from the
                // tips, which show no time themselves.
                lastMsgTime = time;
            }
            continue;
        }
        // Null means the element has no row. The custom info that messageForModel adds is such an
        // element, so it stays out of the list.
        if (auto row = rowForElem(message, elem))
            rows << row;
    }
    // One group event drops the separator for the whole message, even if it gave no text or the
    // message has other rows. lastMsgTime has moved all the same.
    if (separator && !groupTips)
        rows.prepend(separator);
    return rows;
}

std::shared_ptr<MyModel> MyChatViewController::rowForElem(const im::Message &message, const im::ElemPtr &elem)
{
    if (const auto text = std::dynamic_pointer_cast<im::TextElem>(elem)) {
        auto row = std::make_shared<MyMsgTextModel>();
        row->textMsg = text->text;
        row->status = message.status();
        fillCommon(*row, message, elem);
        return row;
    }
    if (const auto sound = std::dynamic_pointer_cast<im::SoundElem>(elem)) {
        auto row = std::make_shared<MyMsgAudioModel>();
        row->data = fileBytes(sound->path);
        // Negative lengths become 0 before the conversion; as an unsigned number, -1 would turn
        // into 18446744073709551615.
        row->duration = quint64(std::max(0, sound->second));
        row->status = message.status();
        fillCommon(*row, message, elem);
        return row;
    }
    if (const auto image = std::dynamic_pointer_cast<im::ImageElem>(elem)) {
        auto row = std::make_shared<MyMsgPicModel>();
        // Stays when the message lists no sizes and the file cannot be read. The thumbnail then
        // takes 60 x 60 below, and the row is not dropped.
        row->picWidth = row->picHeight = kStartPictureSide;
        for (const im::ImageElem::Item &item : image->items) {
            if (item.type == im::ImageElem::Thumbnail) {
                row->picThumbWidth = item.width;
                row->picThumbHeight = item.height;
            }
            row->picWidth = item.width;
            row->picHeight = item.height;
        }
        row->picPath = image->path;
        row->status = message.status();
        // The local file's own size outranks the one in the message. Asking the reader for it
        // avoids decoding the whole picture where the format stores its size.
        QImageReader file(image->path);
        if (!image->path.isEmpty() && file.canRead()) {
            const QSize size = file.size();
            row->picWidth = size.width();
            row->picHeight = size.height();
        }
        // One missing side is enough to replace both: a thumbnail of 0 x 148 with a picture of 600
        // x 400 becomes 600 x 400. If the picture lacks a side too, there is nothing to lay out
        // and no row is made.
        if (row->picThumbWidth == 0 || row->picThumbHeight == 0) {
            if (row->picWidth == 0 || row->picHeight == 0)
                return nullptr;
            row->picThumbWidth = row->picWidth;
            row->picThumbHeight = row->picHeight;
        }
        fillCommon(*row, message, elem);
        return row;
    }
    if (const auto file = std::dynamic_pointer_cast<im::FileElem>(elem)) {
        auto row = std::make_shared<MyMsgFileModel>();
        row->fileName = file->fileName;
        row->filesize = file->upload.size;
        fillCommon(*row, message, elem);
        row->status = 0; // polled by the row
        return row;
    }
    return nullptr;
}

QStringList MyChatViewController::formatGroupTipsMsg(const im::GroupTipsElem &elem) const
{
    switch (elem.tipsType) {
    case im::GroupTipsElem::Join:
        // Both texts go into a single arg call, which replaces the markers in one pass. With
        // chained calls, a "%2" inside a name would be filled in as well.
        return {QStringLiteral("%1 邀请%2 加入了群").arg(elem.opUser, joined(elem.userList))};
    case im::GroupTipsElem::Quit:
        return {QStringLiteral("%1 退出了群").arg(elem.opUser)};
    case im::GroupTipsElem::Kick:
        return {QStringLiteral("%1 将%2 移除出群").arg(elem.opUser, joined(elem.userList))};
    case im::GroupTipsElem::ModifyGroupInfo:
        return {QStringLiteral("%1 将群名修改为 %2").arg(elem.opUser, elem.text)};
    default:
        // With no text modelFromMessage adds no row for the event.
        return {};
    }
}

QByteArray MyChatViewController::getCustomInfo() const
{
    const std::shared_ptr<KXUser> me = KXUser::me();
    auto send = MyFriendModelData::create();
    send->id = me->user_id;
    send->im_id = me->im_id;
    send->avatar = me->avatar;
    send->nickname = me->nickname;
    auto unsend = MyFriendModelData::create();
    // Both ids come from the peer's record or neither does: if only im_id is missing, chatId
    // stands in for both. Picture and nickname are still taken from the record.
    const bool peerKnown = model && !KXCommons::judgeNil(model->id) && !KXCommons::judgeNil(model->im_id);
    unsend->id = peerKnown ? model->id : chatId;
    unsend->im_id = peerKnown ? model->im_id : chatId;
    if (model) {
        unsend->avatar = model->avatar;
        unsend->nickname = model->nickname;
    }
    return ChatCustomInfo::write(*send, *unsend);
}

im::Message MyChatViewController::messageForModel(MyMsgBaseModel &record) const
{
    im::Message message;
    bool withCustomInfo = true;
    if (const auto *text = dynamic_cast<MyMsgTextModel *>(&record)) {
        auto elem = std::make_shared<im::TextElem>();
        elem->text = text->textMsg;
        message.addElem(elem);
    } else if (const auto *picture = dynamic_cast<MyMsgPicModel *>(&record)) {
        auto elem = std::make_shared<im::ImageElem>();
        elem->path = picture->picPath;
        message.addElem(elem);
    } else if (const auto *audio = dynamic_cast<MyMsgAudioModel *>(&record)) {
        auto elem = std::make_shared<im::SoundElem>();
        elem->second = int(audio->duration);
        elem->path = cachedCopy(audio->data, KXCommons::getCacheDataWithName(kVoiceFolder), kVoiceSuffix);
        message.addElem(elem);
    } else if (const auto *file = dynamic_cast<MyMsgFileModel *>(&record)) {
        auto elem = std::make_shared<im::FileElem>();
        elem->fileName = file->fileName;
        // Only the part after the last dot counts: "a.tar.gz" is stored under its hash with ".gz".
        // The fixed movie name has no dot, so a movie's file gets no suffix.
        const QString suffix = QFileInfo(file->fileName).suffix();
        elem->path = cachedCopy(file->data, KXCommons::getLibraryOtherFilePath(), suffix.isEmpty() ? QString() : "." + suffix);
        message.addElem(elem);
        withCustomInfo = false;
    } else {
        // A row of another kind gives a message without elements, and the row itself is left
        // unchanged.
        return message;
    }
    if (withCustomInfo) {
        auto custom = std::make_shared<im::CustomElem>();
        custom->data = getCustomInfo();
        custom->desc = QStringLiteral("");
        message.addElem(custom);
    }
    // Index 0 is the content because it is added before the custom info; keep that order, since
    // the row's elem is taken from here.
    record.elem = message.getElem(0);
    record.msg = message;
    record.conversation = conversation;
    return message;
}
