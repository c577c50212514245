#pragma once

#include "im/UnknownChat.h"

#include <QHash>
#include <QString>

#include <memory>

// Keeps track of the conversations with people who are not friends and with
// groups the chat store does not hold; for a group it has the group list
// loaded until a fresh list confirms the group missing. One instance for
// the process; what it tracks outlives the chat logout.
class MyUnknownChatManager {
public:
    static MyUnknownChatManager &sharedInstance();

    // True when the chat store has no friend record for the peer.
    bool checkUnknownC2CChat(const QString &identifier);
    // True when the chat store holds no such group; may load the group list.
    bool checkUnknownGroupChat(const QString &groupId);
    // Look at the tracked chats again after the friend (group) list changed:
    // those now known leave, the others are confirmed.
    void updateAllC2CUnkownChat();
    void updateAllGroupUnkownChat();

    const QHash<QString, std::shared_ptr<UnknownC2CChat>> &c2cList() const { return m_c2cList; }
    const QHash<QString, std::shared_ptr<UnknownGroupChat>> &groupList() const { return m_groupList; }

private:
    QHash<QString, std::shared_ptr<UnknownC2CChat>> m_c2cList;
    QHash<QString, std::shared_ptr<UnknownGroupChat>> m_groupList;
};
