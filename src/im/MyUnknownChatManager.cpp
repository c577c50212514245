/*
 * Tracks chats whose peer or group GlobalData cannot find, in one map for each kind. The check
 * methods add an entry when a lookup fails; the update methods, run after a list has changed, drop
 * the entries now found and mark the rest as sure. For groups that mark ends the repeated list
 * requests.
 */
#include "im/MyUnknownChatManager.h"

#include "im/GlobalData.h"
#include "im/MyCommOperation.h"

#include "foundation/Log.h"

namespace {

// Over a copy, so that entries can go on the way.
template <class Entry, class Known>
void reexamine(QHash<QString, std::shared_ptr<Entry>> &tracked, Known known)
{
    const QHash<QString, std::shared_ptr<Entry>> entries = tracked;
    for (auto it = entries.cbegin(); it != entries.cend(); ++it) {
        if (known(it.value()->chatId))
            tracked.remove(it.key());
        else
            it.value()->isSureUnknown = true;
    }
}

} // namespace

MyUnknownChatManager &MyUnknownChatManager::sharedInstance()
{
    static MyUnknownChatManager manager;
    return manager;
}

bool MyUnknownChatManager::checkUnknownC2CChat(const QString &identifier)
{
    if (GlobalData::shareInstance().getFriendInfo(identifier))
        return false;
    // An existing entry is kept, since replacing it would lose its isSureUnknown mark.
    if (!m_c2cList.contains(identifier)) {
        auto chat = std::make_shared<UnknownC2CChat>();
        chat->chatId = identifier;
        m_c2cList.insert(identifier, chat);
    }
    return true;
}

bool MyUnknownChatManager::checkUnknownGroupChat(const QString &groupId)
{
    if (GlobalData::shareInstance().getGroupInfo(groupId))
        return false;
    // The subscript inserts a null pointer for a new id, and the reference lets the assignment
    // below fill that slot in the map.
    std::shared_ptr<UnknownGroupChat> &chat = m_groupList[groupId];
    if (!chat) {
        chat = std::make_shared<UnknownGroupChat>();
        chat->chatId = groupId;
    }
    // Until updateAllGroupUnkownChat has marked the group, each check asks for the group list
    // again.
    if (chat->isSureUnknown) {
        fnd::log::debug(QStringLiteral("chat group is sure.| group:%1| sure:%2 | %3").arg(groupId).arg(1).arg(QString()));
        return true;
    }
    fnd::log::error(QStringLiteral("chat is unkown. to update grouplist. | group:%1").arg(groupId));
    MyCommOperation::shareInstance().requestGroupList();
    return true;
}

void MyUnknownChatManager::updateAllC2CUnkownChat()
{
    reexamine(m_c2cList, [](const QString &id) { return bool(GlobalData::shareInstance().getFriendInfo(id)); });
}

void MyUnknownChatManager::updateAllGroupUnkownChat()
{
    reexamine(m_groupList, [](const QString &id) { return bool(GlobalData::shareInstance().getGroupInfo(id)); });
}
