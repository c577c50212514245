#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <QtGlobal>

#include <atomic>
#include <memory>

class AccountHelper;
class FriendshipManager;
class MyFriendModelData;
class MyGroupInfoModel;
class MyModel;
class MySystemNotifyModel;

// The chat store: what the chat code knows of the signed-in chat account
// between screens. One object from the first shareInstance() until the chat
// logout's removeInstance(); the next use starts a fresh one. Only the
// voice-read marks outlive it, in the file "IM_VoiceRead" of the cache-data
// folder. Main thread only.
class GlobalData {
public:
    using FriendPtr = std::shared_ptr<MyFriendModelData>;
    using GroupPtr = std::shared_ptr<MyGroupInfoModel>;
    using NotifyPtr = std::shared_ptr<MySystemNotifyModel>;

    static GlobalData &shareInstance();
    static void removeInstance();
    // The path of the voice-read marks.
    static QString voiceReadPath();

    GlobalData();

    // Tells this store from the ones before it: a reply for a discarded
    // store must not touch the new one.
    quint64 generation() const { return m_generation; }

    // ---- members ---------------------------------------------------------------
    QString me() const { return m_me; }
    void setMe(const QString &me) { m_me = me; }
    QString nickName() const { return m_nickName; }
    void setNickName(const QString &name) { m_nickName = name; }
    qint64 friendApplyOpt() const { return m_friendApplyOpt; }
    void setFriendApplyOpt(qint64 option) { m_friendApplyOpt = option; }
    // 0 login in progress, 1 idle or logged in, 2 the last attempt failed.
    quint64 loginState() const { return m_loginState; }
    void setLoginState(quint64 state) { m_loginState = state; }
    QString accountType() const { return m_accountType; }
    qint64 sdkAppid() const { return m_sdkAppid; }
    bool isLogined() const { return m_isLogined; }
    void setIsLogined(bool logined) { m_isLogined = logined; }
    AccountHelper *accountHelper() const { return m_accountHelper; }
    void setAccountHelper(AccountHelper *helper) { m_accountHelper = helper; }
    FriendshipManager *friendshipManager() const { return m_friendshipManager; }
    void setFriendshipManager(FriendshipManager *manager) { m_friendshipManager = manager; }

    QHash<QString, FriendPtr> &friendList() { return m_friendList; }
    QHash<QString, FriendPtr> &blackList() { return m_blackList; }
    QHash<QString, GroupPtr> &groupList() { return m_groupList; }
    QList<std::shared_ptr<MyModel>> &groupApplyList() { return m_groupApplyList; }
    QList<std::shared_ptr<MyModel>> &friendApplyList() { return m_friendApplyList; }
    QList<NotifyPtr> &systemNotifyList() { return m_systemNotifyList; }
    const QVariantMap &voiceRead() const { return m_voiceRead; }

    // Seconds since 1970, 0 for never.
    double curFriendListReqTime() const { return m_curFriendListReqTime; }
    void setCurFriendListReqTime(double time) { m_curFriendListReqTime = time; }
    double lastFriendListResp() const { return m_lastFriendListResp; }
    void setLastFriendListResp(double time) { m_lastFriendListResp = time; }
    double lastBlackListResp() const { return m_lastBlackListResp; }
    void setLastBlackListResp(double time) { m_lastBlackListResp = time; }
    double curGroupListReqTime() const { return m_curGroupListReqTime; }
    void setCurGroupListReqTime(double time) { m_curGroupListReqTime = time; }
    double lastGroupListResp() const { return m_lastGroupListResp; }
    void setLastGroupListResp(double time) { m_lastGroupListResp = time; }
    // 0 not yet reported, 1 connected, 2 disconnected.
    quint64 connStatus() const { return m_connStatus; }
    void setConnStatus(quint64 status) { m_connStatus = status; }

    // ---- list operations ---------------------------------------------------------
    FriendPtr getFriendInfo(const QString &userId) const { return m_friendList.value(userId); }
    FriendPtr getBlackInfo(const QString &userId) const { return m_blackList.value(userId); }
    GroupPtr getGroupInfo(const QString &groupId) const { return m_groupList.value(groupId); }
    // Each empties its list, then stores the records in order under their
    // id: the later of two records with one id stays; one without an id is left out.
    void setFriends(const QList<FriendPtr> &friends);
    void setBlacks(const QList<FriendPtr> &blacks);
    void setGroups(const QList<GroupPtr> &groups);
    void addGroup(const GroupPtr &group);
    void removeGroup(const GroupPtr &group);
    void removeFriend(const QString &userId) { m_friendList.remove(userId); }
    void removeBlack(const QString &userId) { m_blackList.remove(userId); }
    // Stores one entry under the user id, after the ones stored before it.
    void addBlack(const QString &userId, const FriendPtr &record);
    // The black list in the order its entries were stored (setBlacks,
    // addBlack); entries put straight into blackList() follow, by id.
    QList<FriendPtr> blackEntries() const;
    void insertSystemNotify(const NotifyPtr &notice) { m_systemNotifyList.prepend(notice); }
    void addSystemNotify(const NotifyPtr &notice) { m_systemNotifyList.append(notice); }

    // ---- voice-read marks --------------------------------------------------------
    // Marks the voice file of the chat listened to and rewrites the file;
    // nothing for an empty id or path.
    void setVoiceReadChatId(const QString &chatId, const QString &voicePath);
    // True for an empty id or path, else whether it was marked.
    bool getVoiceReadOfChatID(const QString &chatId, const QString &voicePath) const;

private:
    void loadVoiceRead();

    QString m_me;
    QString m_nickName;
    qint64 m_friendApplyOpt = 0;
    quint64 m_loginState = 1;
    QString m_accountType;
    qint64 m_sdkAppid = 0;
    bool m_isLogined = false;
    AccountHelper *m_accountHelper = nullptr;         // a process-wide instance
    FriendshipManager *m_friendshipManager = nullptr; // likewise
    QHash<QString, FriendPtr> m_friendList;
    QHash<QString, FriendPtr> m_blackList;
    QStringList m_blackOrder;
    QHash<QString, GroupPtr> m_groupList;
    QList<std::shared_ptr<MyModel>> m_groupApplyList;
    QList<std::shared_ptr<MyModel>> m_friendApplyList;
    QList<NotifyPtr> m_systemNotifyList;
    QVariantMap m_voiceRead;
    std::atomic<double> m_curFriendListReqTime{0};
    std::atomic<double> m_lastFriendListResp{0};
    std::atomic<double> m_lastBlackListResp{0};
    std::atomic<double> m_curGroupListReqTime{0};
    std::atomic<double> m_lastGroupListResp{0};
    quint64 m_connStatus = 0;
    quint64 m_generation = 0;
};
