/*
 * Keeps the in-memory friend and black lists in step with the server and tells the rest of the
 * application by notification. A list request remembers the store's generation, and its reply
 * fills the store, saves the version and posts the result; friends are also written to the
 * database, which serves them when the network is away. Adding or removing a blacklisted user
 * edits the store directly if a blacklist request has been answered before, and otherwise requests
 * the lists anew.
 */
#include "im/FriendshipManager.h"

#include "im/GlobalData.h"
#include "im/IMNotifications.h"
#include "im/KXRequestManager+IM.h"
#include "im/MyFriendModel.h"
#include "im/MyUnknownChatManager.h"

#include "account/KXUser.h"
#include "core/KXCommons.h"
#include "core/KXDBManager.h"

#include "foundation/NotificationCenter.h"
#include "foundation/Reachability.h"
#include "foundation/UserDefaults.h"

#include <QDateTime>
#include <QSet>

namespace {

const QString kFriendVersionDefault = QStringLiteral("friendListVersion");
const QString kBlackVersionDefault = QStringLiteral("blackListVersion");
const QString kAvailable = QStringLiteral("1");
const QString kUnavailable = QStringLiteral("0");

// Held by pointer so that it can be dropped: the next sharedInstance() builds a new manager, which
// reads the stored versions again. A reference kept from before a reset is no longer valid.
std::unique_ptr<FriendshipManager> &managerInstance()
{
    static std::unique_ptr<FriendshipManager> manager;
    return manager;
}

// Seconds since 1970, with milliseconds as the fraction. Stored as a response time it is above 0,
// which is how other methods tell that a request has been answered.
double now() { return double(QDateTime::currentMSecsSinceEpoch()) / 1000.0; }

QString storedVersion(const QString &key)
{
    const QString version = fnd::UserDefaults::standard().stringForKey(key);
    // With nothing stored the version is "0".
    return KXCommons::judgeNil(version) ? QStringLiteral("0") : version;
}

void saveVersion(const QString &key, const QString &version)
{
    fnd::UserDefaults::standard().setObject(version, key);
    fnd::UserDefaults::standard().synchronize();
}

void postFriendListResp(const QString &available)
{
    fnd::NotificationCenter::defaultCenter().post(imnotify::ReqFriendListResp, {},
                                                  {{imnotify::RequestFriendListKey, available}});
}

void postBlackListResp(const QVariantMap &userInfo)
{
    fnd::NotificationCenter::defaultCenter().post(imnotify::ReqBlackListResp, {}, userInfo);
}

QList<GlobalData::FriendPtr> listOf(const MyFriendModel &reply)
{
    QList<GlobalData::FriendPtr> list;
    for (const auto &record : reply.data.records())
        list << record;
    return list;
}

// A reply or failure counts for the store that asked, not a later one.
bool sameStore(quint64 generation) { return GlobalData::shareInstance().generation() == generation; }

} // namespace

FriendshipManager &FriendshipManager::sharedInstance()
{
    if (!managerInstance())
        managerInstance() = std::make_unique<FriendshipManager>();
    return *managerInstance();
}

void FriendshipManager::resetSharedInstance() { managerInstance().reset(); }

FriendshipManager::FriendshipManager()
    : m_friendListVersion(storedVersion(kFriendVersionDefault)),
      m_blackListVersion(storedVersion(kBlackVersionDefault))
{
}

// Returns true when the stored friends were shown and no request is needed. It takes both a
// missing network and an earlier answer. While the response time is still 0, an offline call goes
// on to the request; if that fails, the failure sets the time, and the next offline call reads the
// database.
bool FriendshipManager::showStoredFriendsWhenOffline()
{
    GlobalData &store = GlobalData::shareInstance();
    if (fnd::Reachability::shared().status() != fnd::Reachability::Status::NotReachable
        || store.lastFriendListResp() <= 0)
        return false;
    store.setFriends(KXDBManager().friendListByUserId(KXUser::me()->user_id));
    postFriendListResp(kAvailable);
    return true;
}

void FriendshipManager::requestFriendList()
{
    if (showStoredFriendsWhenOffline())
        return;
    // Taken before sending, so a reply that arrives after the store was replaced can be
    // recognised; it is then dropped without a notification.
    const quint64 generation = GlobalData::shareInstance().generation();
    KXRequestManagerIM::imGetFriendListWithVersion(
        m_friendListVersion,
        [version = m_friendListVersion, generation](const KXResponse &response, int) {
            if (!sameStore(generation))
                return;
            GlobalData::shareInstance().setLastFriendListResp(now());
            // The new friends go in first, so the unknown chats and the listeners of the
            // notification below work with the new list.
            applyFriendReply(response, version);
            MyUnknownChatManager::sharedInstance().updateAllC2CUnkownChat();
            postFriendListResp(kAvailable);
        },
        [generation](const fnd::Error &, int) {
            if (!sameStore(generation))
                return;
            GlobalData::shareInstance().setLastFriendListResp(now());
            // A failure still counts as available when this user has a friend table. The store's
            // friends are left as they are here.
            const bool stored = KXDBManager().existFriendTableWithUserId(KXUser::me()->user_id);
            postFriendListResp(stored ? kAvailable : kUnavailable);
        });
}

void FriendshipManager::applyFriendReply(const KXResponse &response, const QString &version)
{
    const auto reply = response.as<MyFriendModel>();
    // A reply without a list changes nothing: friends, saved version and table stay, though the
    // caller still posts its notification.
    if (!reply || !reply->dataIsList())
        return;
    GlobalData::shareInstance().setFriends(listOf(*reply));
    saveVersion(kFriendVersionDefault, version);
    // Must follow setFriends(), since the table is compared with the store.
    syncFriendTable();
}

// Rows of friends who stay are left as they are; rows of users no longer
// friends go; the new friends are added.
void FriendshipManager::syncFriendTable()
{
    GlobalData &store = GlobalData::shareInstance();
    const QString userId = KXUser::me()->user_id;
    KXDBManager db;
    // The ids both in the table and in the store. With rows A and B and a new list of B and C, A
    // is deleted, B is kept and C is inserted.
    QSet<QString> kept;
    for (const auto &row : db.friendListByUserId(userId)) {
        if (store.getFriendInfo(row->id))
            kept.insert(row->id);
        else
            db.deleteFriendList(*row, userId);
    }
    for (auto it = store.friendList().cbegin(); it != store.friendList().cend(); ++it) {
        if (!kept.contains(it.key()))
            db.insertFriendList(*it.value(), userId);
    }
}

// Works like the friend request, but with no offline path and no database: a failure posts
// "unavailable" and leaves the store's blacklist alone.
void FriendshipManager::requestBlackList()
{
    const quint64 generation = GlobalData::shareInstance().generation();
    KXRequestManagerIM::imGetBlackListWithVersion(
        m_blackListVersion,
        [version = m_blackListVersion, generation](const KXResponse &response, int) {
            if (!sameStore(generation))
                return;
            GlobalData &store = GlobalData::shareInstance();
            store.setLastBlackListResp(now());
            // Only a real list replaces the blacklist and saves the version; any other reply keeps
            // both and is still posted as available.
            if (const auto reply = response.as<MyFriendModel>(); reply && reply->dataIsList()) {
                store.setBlacks(listOf(*reply));
                saveVersion(kBlackVersionDefault, version);
            }
            postBlackListResp({{imnotify::RequestBlackListKey, kAvailable}});
        },
        [generation](const fnd::Error &, int) {
            if (!sameStore(generation))
                return;
            GlobalData::shareInstance().setLastBlackListResp(now());
            postBlackListResp({{imnotify::RequestBlackListKey, kUnavailable}});
        });
}

// Once the server agrees, there are two ways on. If a blacklist request was answered before and
// `userModel` is given, the user moves from friends to blacks in the store. Otherwise both lists
// are requested anew, and `success` runs without waiting for them.
void FriendshipManager::addBlackWithUserId(const QString &userId, const std::shared_ptr<MyFriendModelData> &userModel,
                                           KXSuccess success, KXFailure failure)
{
    KXRequestManagerIM::imAddBlackListWithUserId(
        userId, QString(),
        [userId, userModel, success](const KXResponse &response, int handle) {
            GlobalData &store = GlobalData::shareInstance();
            if (store.lastBlackListResp() != 0 && userModel) {
                // With no usable id there is nothing to move: the callback ends without a
                // notification and without calling `success`.
                if (KXCommons::judgeNil(userId))
                    return;
                // Both edits come before the notification, so its listeners find the user gone
                // from the friends and present among the blacks.
                store.removeFriend(userId);
                store.addBlack(userId, userModel);
                postBlackListResp({{imnotify::RequestBlackListKey, kAvailable}, {imnotify::BlackUserIdKey, userId}});
            } else if (store.lastBlackListResp() != 0 && KXCommons::judgeNil(userId)) {
                return;
            } else {
                // Goes through sharedInstance() instead of a captured pointer, because the manager
                // that sent the request may have been reset by now.
                sharedInstance().requestBlackList();
                sharedInstance().requestFriendList();
            }
            if (success)
                success(response, handle);
        },
        [failure](const fnd::Error &error, int handle) {
            if (failure)
                failure(error, handle);
        });
}

// The counterpart of adding, with the same split on whether a blacklist request was answered. The
// user is only taken off the blacklist; nothing here adds them to the friends or requests the
// friend list.
void FriendshipManager::deleteBlackListWithUserId(const QString &userId, KXSuccess success, KXFailure failure)
{
    KXRequestManagerIM::imDeleteBlackListWithUserId(
        userId,
        [userId, success](const KXResponse &response, int handle) {
            GlobalData &store = GlobalData::shareInstance();
            if (store.lastBlackListResp() != 0) {
                // As in adding, an unusable id ends the callback with neither a notification nor
                // `success`.
                if (KXCommons::judgeNil(userId))
                    return;
                store.removeBlack(userId);
                postBlackListResp({{imnotify::RequestBlackListKey, kAvailable}});
            } else {
                // No earlier answer means no list to edit, so the whole blacklist is requested;
                // its own reply posts the notification.
                sharedInstance().requestBlackList();
            }
            if (success)
                success(response, handle);
        },
        [failure](const fnd::Error &error, int handle) {
            if (failure)
                failure(error, handle);
        });
}
