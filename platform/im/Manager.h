#pragma once

#include "im/Callbacks.h"
#include "im/Conversation.h"
#include "im/Friendship.h"
#include "im/Groups.h"
#include "im/Listeners.h"
#include "im/LoginParam.h"
#include "im/Session.h"

#include <QList>
#include <QString>
#include <memory>

namespace im {

// The chat client: one login at a time, its conversations and messages.
// Called on the main thread; every callback and listener runs there.
class Manager {
public:
    Manager();
    ~Manager();
    Manager(const Manager &) = delete;
    Manager &operator=(const Manager &) = delete;

    static Manager &shared();

    void setEnv(int env) { m_env = env; }
    // Reads KX_IM_SERVER ("host:port") and KX_IM_UPLOAD_BASE over the given
    // address. 0 on success.
    int initSdk(int appId);
    void setServer(const ServerAddress &server) { m_server = server; }
    const ServerAddress &server() const { return m_server; }

    void setConnListener(ConnListener *listener) { m_conn = listener; }
    void setMessageListener(MessageListener *listener) { m_messages = listener; }
    void setUserStatusListener(UserStatusListener *listener) { m_status = listener; }
    void setLogListener(LogListener *listener) { m_log = listener; }

    void login(const LoginParam &param, Succ ok, Fail fail);
    void logout(Succ ok, Fail fail);
    QString getLoginUser() const; // empty when nobody is logged in

    // Client state indication; the background call carries the unread count.
    void doForeground(Succ ok, Fail fail);
    void doBackground(int unread, Succ ok, Fail fail);

    // Friendship on roster subscriptions: a request to the peer, and the
    // answer to a peer's request (1 agree, 2 refuse).
    void addFriend(const QString &identifier, Succ ok, Fail fail);
    enum FriendResponse { Agree = 1, Refuse = 2 };
    void doFriendResponse(const QString &identifier, int response, Succ ok, Fail fail);

    // Profile, requests, friends and black list of the logged-in account.
    Friendship getFriendshipManager() const { return Friendship(m_session); }
    Groups getGroupManager() const { return Groups(m_session); }

    // The send status a message of this login has now (messages are
    // values: a copy keeps the status it was made with); 0 when the store
    // holds no message of that id.
    int messageStatus(const QString &msgId) const;

    int getConversationCount() const;
    Conversation getConversationByIndex(int index) const;
    // Every conversation in the order of the indexes, read at once: a walk
    // over all of them by index reads the whole list for each one.
    QList<Conversation> getConversationList() const;
    Conversation getConversation(ConversationType type, const QString &receiver) const;
    bool deleteConversation(ConversationType type, const QString &receiver);

private:
    Session::Events events();
    void log(int level, const QString &text) const;
    bool needsSession(const Fail &fail) const;

    int m_env = 0;
    int m_appId = 0;
    ServerAddress m_server;
    ConnListener *m_conn = nullptr;
    MessageListener *m_messages = nullptr;
    UserStatusListener *m_status = nullptr;
    LogListener *m_log = nullptr;
    std::shared_ptr<Session> m_session;
    bool m_loggedIn = false;
};

} // namespace im
