// The message page's rows: the system-message groups first, then the
// conversations, rebuilt from the refresh answers and the chat client.
#include "push/VZMessageRootVC.h"

#include "push/VZNotifyListData.h"

#include "im/ChatCustomInfo.h"
#include "im/GlobalData.h"
#include "im/IMNotifications.h"
#include "im/MyChatModel.h"
#include "im/MyChatViewController.h"
#include "im/MyRecentViewController.h"

#include "account/KXUser.h"
#include "core/KXAppEngine.h"
#include "core/KXDBManager.h"
#include "core/KXModelTableViewController.h"
#include "core/YJTabBarViewController.h"

#include "foundation/Error.h"
#include "foundation/NotificationCenter.h"
#include "im/Manager.h"

#include <algorithm>

namespace {

using Group = std::shared_ptr<VZNotifyListData>;

const Group *groupOf(const std::any &item) { return std::any_cast<Group>(&item); }
const VZMessageRootVC::Row *chatOf(const std::any &item) { return std::any_cast<VZMessageRootVC::Row>(&item); }

int wholeNumber(const QString &text)
{
    bool ok = false;
    const int value = text.toInt(&ok);
    return ok ? value : 0;
}

qint64 secondsOf(const VZMessageRootVC::Row &row)
{
    return row->latestTimestamp.isValid() ? row->latestTimestamp.toSecsSinceEpoch() : 0;
}

} // namespace

void VZMessageRootVC::refreshData(const QVariant &object)
{
    if (object.metaType() == QMetaType::fromType<Groups>()) {
        m_dataArry = object.value<Groups>();
        const Groups stored = KXDBManager().getMessageListWithUserId(KXUser::me()->user_id);
        if (m_dataArry.isEmpty()) {
            m_dataArry = stored;
        } else {
            const Groups fresh = m_dataArry;
            for (const Group &group : stored) {
                const bool typeShown =
                    std::any_of(fresh.begin(), fresh.end(), [&](const Group &row) { return row->type == group->type; });
                if (!typeShown)
                    m_dataArry << group;
            }
        }
        // The engine's last list is the one shown here.
        KXAppEngine::shareEngine().setSystemMsgArray(m_dataArry);
        rebuildRows();
    } else if (object.metaType() == QMetaType::fromType<fnd::Error>()) {
        m_tableController->reloadData();
    }
    resetTitle();
}

// The rows replace the list's in one go and one reload (the list's own
// clear() and addDataArray() would each reload as well). They come without a
// page size: the set-up's page size of the engine's list is forgotten once.
void VZMessageRootVC::showRows(std::vector<std::any> rows)
{
    if (m_tableController->listSize().toInt() != 0)
        m_tableController->resetDataArray({}, QVariant());
    m_tableController->setDataArray(std::move(rows));
    m_tableController->reloadData();
    setPlaceHolderViewShown(m_tableController->isEmpty());
}

void VZMessageRootVC::rebuildRows()
{
    std::vector<std::any> rows;
    rows.reserve(size_t(m_dataArry.size() + m_recentChatList.size()));
    for (const Group &group : std::as_const(m_dataArry))
        rows.emplace_back(group);
    for (const Row &row : std::as_const(m_recentChatList))
        rows.emplace_back(row);
    showRows(std::move(rows));
}

VZMessageRootVC::Row VZMessageRootVC::makeRow(const im::Conversation &conversation)
{
    const QPointer<VZMessageRootVC> self(this);
    Row row = MyRecentViewController::modelFromConversation(conversation, [self](const Row &done, const im::Message &newest) {
        done->chatInfo = ChatCustomInfo::otherParty(newest);
        if (self)
            self->rowCompleted();
    });
    MyRecentViewController::checkUnknownChat(conversation);
    return row;
}

void VZMessageRootVC::rowCompleted()
{
    newDataSort();
    resetTitle();
}

void VZMessageRootVC::reloadRecentList()
{
    m_recentChatList.clear();
    const im::Manager &client = im::Manager::shared();
    for (const im::Conversation &conversation : client.getConversationList()) {
        if (conversation.getType() == im::ConversationType::System)
            continue;
        const Row row = makeRow(conversation);
        m_recentChatDic.insert(row->chatId, row);
        m_recentChatList << row;
    }
    rebuildRows();
    resetTitle();
}

void VZMessageRootVC::onNewNotification(const fnd::Notification &notification)
{
    const auto messages = notification.userInfo.value(imnotify::MessagesKey).value<QList<im::Message>>();
    const im::Manager &client = im::Manager::shared();
    for (const im::Message &message : messages) {
        if (message.conversationType() == im::ConversationType::System || message.receiver().isEmpty())
            continue;
        const Row row = makeRow(client.getConversation(message.conversationType(), message.receiver()));
        if (const Row old = m_recentChatDic.value(row->chatId)) {
            m_recentChatList.removeOne(old);
            m_recentChatDic.insert(row->chatId, row);
            m_recentChatList << row;
        } else {
            // Seen for the first time: on top of everything until the re-sort.
            m_recentChatDic.insert(row->chatId, row);
            m_recentChatList.prepend(row);
            m_tableController->dataArray().insert(m_tableController->dataArray().begin(), row);
        }
    }
    if (MyChatViewController *chat = MyChatViewController::current())
        chat->appendRecieveMessage(messages);
    m_tableController->tableView()->reloadData();
    setPlaceHolderViewShown(m_tableController->isEmpty());
    resetTitle();
}

void VZMessageRootVC::reloadConversation()
{
    const Row row = makeRow(im::Manager::shared().getConversation(im::ConversationType::C2C, m_selectChatId));
    m_recentChatDic.insert(row->chatId, row);
    const auto listed = std::find_if(m_recentChatList.begin(), m_recentChatList.end(),
                                     [&](const Row &shown) { return shown->chatId == row->chatId; });
    if (listed == m_recentChatList.end())
        return;
    const Row replaced = *listed;
    *listed = row;
    // The table row that shows the replaced conversation, wherever it stands.
    for (std::any &item : m_tableController->dataArray()) {
        if (const Row *shown = chatOf(item); shown && *shown == replaced) {
            item = row;
            break;
        }
    }
    m_tableController->tableView()->reloadData();
}

void VZMessageRootVC::newDataSort()
{
    // Newest first by whole seconds; a stable sort keeps rows of the same
    // second in the order they had (a comparison that never answers "equal"
    // would leave std::sort undefined).
    std::stable_sort(m_recentChatList.begin(), m_recentChatList.end(),
                     [](const Row &a, const Row &b) { return secondsOf(a) > secondsOf(b); });
    rebuildRows();
}

void VZMessageRootVC::dropConversation(const Row &row)
{
    m_recentChatList.removeOne(row);
    if (m_recentChatDic.value(row->chatId) == row)
        m_recentChatDic.remove(row->chatId);
}

int VZMessageRootVC::unreadTotal() const
{
    const bool chatCounts = GlobalData::shareInstance().isLogined();
    int total = 0;
    for (const std::any &item : m_tableController->dataArray()) {
        if (const Group *group = groupOf(item); group && *group)
            total += wholeNumber((*group)->unread);
        else if (const Row *chat = chatOf(item); chat && *chat && chatCounts)
            total += int((*chat)->unreadCount);
    }
    return total;
}

void VZMessageRootVC::resetTitle()
{
    if (auto *tabBar = dynamic_cast<YJTabBarViewController *>(KXAppEngine::shareEngine().tabBarController()))
        tabBar->setRedPointTab(RedPointTab, unreadTotal() != 0);
}

// ---- what the group screens report ---------------------------------------------------

void VZMessageRootVC::clearUnreadWithTitle(const QString &title)
{
    int total = 0;
    for (const Group &group : std::as_const(m_dataArry)) {
        if (group->title == title)
            group->unread = QStringLiteral("0");
        total += wholeNumber(group->unread);
    }
    for (const Row &row : std::as_const(m_recentChatList)) {
        if (total > 0)
            break;
        total += int(row->unreadCount);
    }
    KXDBManager db;
    for (const Group &group : std::as_const(m_dataArry)) {
        if (group->title == title)
            db.insertMessageListWith(*group, KXUser::me()->user_id);
    }
    m_tableController->tableView()->reloadData();
    if (total == 0) {
        if (auto *tabBar = dynamic_cast<YJTabBarViewController *>(KXAppEngine::shareEngine().tabBarController()))
            tabBar->setRedPointTab(RedPointTab, false);
    }
}

void VZMessageRootVC::clearMessageWithTitle(const QString &title)
{
    int total = 0;
    KXDBManager db;
    for (const std::any &item : m_tableController->dataArray()) {
        if (const Group *group = groupOf(item); group && *group) {
            if ((*group)->title != title)
                continue;
            (*group)->unread = QStringLiteral("0");
            (*group)->content.clear();
            db.insertMessageListWith(**group, KXUser::me()->user_id);
        } else if (const Row *chat = chatOf(item); chat && *chat) {
            total += int((*chat)->unreadCount);
        }
    }
    m_tableController->tableView()->reloadData();
    if (total == 0) {
        if (auto *tabBar = dynamic_cast<YJTabBarViewController *>(KXAppEngine::shareEngine().tabBarController()))
            tabBar->setRedPointTab(RedPointTab, false);
    }
}
