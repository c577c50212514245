#pragma once

#include "network/KXRequestBlocks.h"

#include <QString>

#include <memory>

class MyFriendModelData;

// Loads the friend and black lists of the signed-in user into the chat
// store, mirrors the friends into the local friend table (shown from there
// while the network is unreachable) and makes the black-list changes. Every
// load and change ends with "MyNotificationReqFriendListResp" or
// "MyNotificationReqBlackListResp". One instance for the process; main thread only.
class FriendshipManager {
public:
    static FriendshipManager &sharedInstance();

    // The versions sent with every list request: the user defaults
    // "friendListVersion" and "blackListVersion" as they were at creation
    // ("0" when empty), written back unchanged after each successful load.
    QString friendListVersion() const { return m_friendListVersion; }
    void setFriendListVersion(const QString &version) { m_friendListVersion = version; }
    QString blackListVersion() const { return m_blackListVersion; }
    void setBlackListVersion(const QString &version) { m_blackListVersion = version; }

    void requestFriendList();
    void requestBlackList();
    // The record (may be null) is what the black list holds for the user
    // when the list has been loaded; otherwise both lists are loaded again.
    void addBlackWithUserId(const QString &userId, const std::shared_ptr<MyFriendModelData> &userModel,
                            KXSuccess success, KXFailure failure);
    void deleteBlackListWithUserId(const QString &userId, KXSuccess success, KXFailure failure);

    // Forgets the shared instance, so the next one reads the defaults again
    // (a fresh installation in tests).
    static void resetSharedInstance();

    FriendshipManager();

private:
    static void applyFriendReply(const KXResponse &response, const QString &version);
    static void syncFriendTable();
    bool showStoredFriendsWhenOffline();

    QString m_friendListVersion;
    QString m_blackListVersion;
};
