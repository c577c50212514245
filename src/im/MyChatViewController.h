#pragma once

#include "im/MyMsgBaseModel.h"

#include "core/BaseViewController.h"

#include "im/Conversation.h"
#include "im/KeyboardHiding.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

class MyFriendModelData;
namespace im {
class GroupTipsElem;
}

// The chat screen: one conversation, its rows and its input. Here so far:
// what it is about and the mappings between chat messages and rows.
class MyChatViewController : public BaseViewController, public KeyboardHiding {
public:
    MyChatViewController();

    // Puts the input away: a tap on a row ends the screen's editing.
    void hiddenKeyBoard() override;

    QString chatId;                            // the peer's chat id or the group id
    qint64 chatType = 1;                       // 1 one-to-one, 2 group
    std::shared_ptr<MyFriendModelData> model;  // the peer's record, when known
    im::Conversation conversation;
    double lastMsgTime = 0;                    // the last time separator's, seconds since 1970

    // The rows of one received or loaded message, in display order: a time
    // separator first when more than 300 s lie between it and the last one
    // (either way), then one row per shown element. Group tips never get a
    // separator but move the separator time.
    QList<std::shared_ptr<MyModel>> modelFromMessage(const im::Message &message);
    // The tips text of a group event, or none for kinds without one.
    QStringList formatGroupTipsMsg(const im::GroupTipsElem &elem) const;
    // The chat custom info of a new message of this chat.
    QByteArray getCustomInfo() const;
    // The outgoing message of a row the user wrote: its content element,
    // then (text, picture, voice) the custom info. The row gets the first
    // element, the message and the conversation.
    im::Message messageForModel(MyMsgBaseModel &record) const;

private:
    std::shared_ptr<MyModel> rowForElem(const im::Message &message, const im::ElemPtr &elem);
    void fillCommon(MyMsgBaseModel &record, const im::Message &message, const im::ElemPtr &elem) const;
};
