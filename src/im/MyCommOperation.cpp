#include "im/MyCommOperation.h"

#include "im/GlobalData.h"

#include "im/Manager.h"

MyCommOperation &MyCommOperation::sharedInstance()
{
    static MyCommOperation operation;
    return operation;
}

quint64 MyCommOperation::calUnreadCount() const
{
    if (!GlobalData::shareInstance().isLogined())
        return 0;
    const im::Manager &client = im::Manager::shared();
    quint64 unread = 0;
    for (int index = 0; index < client.getConversationCount(); ++index) {
        const im::Conversation conversation = client.getConversationByIndex(index);
        if (conversation.getType() != im::ConversationType::System)
            unread += quint64(std::max(0, conversation.getUnReadMessageNum()));
    }
    return unread;
}
