/*
 * Records in the chat store whether the connection is up, and reloads the lists when it comes back
 * after a loss. A failed connection attempt is just logged and leaves the status alone.
 */
#include "im/IMConnListenerImpl.h"

#include "im/FriendshipManager.h"
#include "im/GlobalData.h"
#include "im/SdkAccountHelper.h"

#include "foundation/Log.h"

namespace {

constexpr quint64 kConnected = 1;
constexpr quint64 kDisconnected = 2;

} // namespace

void IMConnListenerImpl::onConnSucc()
{
    GlobalData &store = GlobalData::shareInstance();
    if (store.isLogined() && store.connStatus() == kDisconnected) {
        FriendshipManager::sharedInstance().requestFriendList();
        if (dynamic_cast<SdkAccountHelper *>(store.accountHelper()))
            FriendshipManager::sharedInstance().requestBlackList();
    }
    // Set after the check, which needs the previous status: 2 to 1 reloads, a first connection
    // from 0 to 1 does not.
    store.setConnStatus(kConnected);
}

void IMConnListenerImpl::onConnFailed(int, const QString &) { fnd::log::error(QStringLiteral("connect Failed")); }

void IMConnListenerImpl::onDisconnect(int, const QString &) { GlobalData::shareInstance().setConnStatus(kDisconnected); }
