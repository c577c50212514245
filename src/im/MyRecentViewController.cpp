#include "im/MyRecentViewController.h"

#include "im/GlobalData.h"
#include "im/IMNotifications.h"
#include "im/MyChatCell.h"
#include "im/MyChatModel.h"
#include "im/MyChatViewController.h"
#include "im/MyFriendModelData.h"
#include "im/MyGroupInfoModel.h"
#include "im/MyUnknownChatManager.h"

#include "im/Elem.h"
#include "im/Manager.h"

#include "foundation/Log.h"
#include "foundation/NotificationCenter.h"
#include "ui/Screen.h"
#include "ui/controllers/NavigationController.h"

#include <QPointer>

namespace {

const QString kRecentTitle = QStringLiteral("消息");
const QString kRecentPicture = QStringLiteral("[图片]");
const QString kRecentFile = QStringLiteral("[文件]");
const QString kRecentSound = QStringLiteral("[语音]");
const QString kRecentLocation = QStringLiteral("[位置]");
const QString kRecentGroupTips = QStringLiteral("[群提示消息]");
const QString kRecentLastMsgFailed = QStringLiteral("get last msg failed");

constexpr int kRecentListRoom = 50;

} // namespace

MyRecentViewController::MyRecentViewController() { m_recentChatList.reserve(kRecentListRoom); }

MyRecentViewController::~MyRecentViewController()
{
    fnd::NotificationCenter::defaultCenter().removeObserver(this);
    m_recentChatList.clear();
}

void MyRecentViewController::loadView()
{
    auto *table = new ui::TableView(ui::Screen::bounds());
    table->setDataSource(this);
    table->setDelegate(this);
    table->registerCell(CellIdentifier, [](const QString &identifier) {
        return new MyChatCell(ui::TableViewCellStyle::Subtitle, identifier);
    });
    setView(table);
}

ui::TableView *MyRecentViewController::tableView() { return static_cast<ui::TableView *>(view()); }

void MyRecentViewController::viewDidLoad()
{
    ui::ViewController::viewDidLoad();
    setTitle(kRecentTitle);
    tableView()->setTableFooterView(new ui::View());
    tableView()->setSeparatorInset(ui::EdgeInsets());
    auto &center = fnd::NotificationCenter::defaultCenter();
    for (const QString &name : {imnotify::RecentListChange, imnotify::ConvMsgAllReaded})
        center.addObserver(this, name, {}, nullptr, [this](const fnd::Notification &) { reloadRecentList(); });
    center.addObserver(this, imnotify::ChatViewMessageUpdate, {}, nullptr,
                       [this](const fnd::Notification &n) { onNewNotification(n); });
    reloadRecentList();
}

void MyRecentViewController::rebuildRows()
{
    m_recentChatList.clear();
    const im::Manager &client = im::Manager::shared();
    const QPointer<MyRecentViewController> self(this);
    // One read of the client's list, in the order of its indexes.
    for (const im::Conversation &conversation : client.getConversationList()) {
        if (conversation.getType() == im::ConversationType::System)
            continue;
        m_recentChatList << modelFromConversation(conversation, [self](const Row &, const im::Message &) {
            if (self)
                self->tableView()->reloadData();
        });
        checkUnknownChat(conversation);
    }
}

void MyRecentViewController::reloadRecentList()
{
    rebuildRows();
    tableView()->reloadData();
}

void MyRecentViewController::onNewNotification(const fnd::Notification &notification)
{
    rebuildRows();
    if (MyChatViewController *chat = MyChatViewController::current())
        chat->appendRecieveMessage(notification.userInfo.value(imnotify::MessagesKey).value<QList<im::Message>>());
    tableView()->reloadData();
}

void MyRecentViewController::deleteConversation(const QString &peer)
{
    im::Manager::shared().deleteConversation(im::ConversationType::C2C, peer);
    reloadRecentList();
}

void MyRecentViewController::checkUnknownChat(const im::Conversation &conversation)
{
    MyUnknownChatManager &unknown = MyUnknownChatManager::sharedInstance();
    if (conversation.getType() == im::ConversationType::C2C)
        unknown.checkUnknownC2CChat(conversation.getReceiver());
    else
        unknown.checkUnknownGroupChat(conversation.getReceiver());
}

MyRecentViewController::Row MyRecentViewController::modelFromConversation(const im::Conversation &conversation,
                                                                          RowCompleted completed)
{
    auto row = std::make_shared<MyChatModel>();
    row->unreadCount = quint64(std::max(0, conversation.getUnReadMessageNum()));
    row->type = qint64(conversation.getType());
    if (conversation.getType() == im::ConversationType::C2C)
        row->user = conversation.getReceiver();
    row->chatId = conversation.getReceiver();
    const GlobalData &store = GlobalData::shareInstance();
    if (row->type == qint64(im::ConversationType::Group)) {
        if (const GlobalData::GroupPtr group = store.getGroupInfo(row->chatId))
            row->title = group->groupTitle;
    } else if (const GlobalData::FriendPtr peer = store.getFriendInfo(row->user)) {
        row->title = peer->nickname;
    }
    conversation.getMessage(
        LatestMessages, nullptr,
        [row, completed](const QList<im::Message> &messages) {
            if (messages.isEmpty())
                return;
            const im::Message &newest = messages.first();
            row->latestTimestamp = QDateTime::fromSecsSinceEpoch(newest.timestamp());
            row->detailInfo = newest.status() == im::Message::Deleted ? myDetailInfo(messages) : summaryOf(newest);
            if (completed)
                completed(row, newest);
        },
        [](int code, const QString &text) {
            fnd::log::error(QStringLiteral("%1 %2 %3").arg(kRecentLastMsgFailed).arg(code).arg(text));
        });
    return row;
}

QString MyRecentViewController::myDetailInfo(const QList<im::Message> &messages)
{
    for (const im::Message &message : messages) {
        if (message.status() != im::Message::Deleted)
            return summaryOf(message);
    }
    return {};
}

QString MyRecentViewController::summaryOf(const im::Message &message)
{
    const QList<im::ElemPtr> &elems = message.elems();
    for (auto it = elems.crbegin(); it != elems.crend(); ++it) {
        if (!*it || (*it)->type() == im::ElemType::Custom)
            continue;
        switch ((*it)->type()) {
        case im::ElemType::Text:
            return static_cast<const im::TextElem &>(**it).text;
        case im::ElemType::Image:
            return kRecentPicture;
        case im::ElemType::File:
            return kRecentFile;
        case im::ElemType::Sound:
            return kRecentSound;
        case im::ElemType::Location:
            return kRecentLocation;
        case im::ElemType::GroupTips:
            return kRecentGroupTips;
        default:
            return {};
        }
    }
    return {};
}

int MyRecentViewController::numberOfRows(ui::TableView &, int) { return int(m_recentChatList.size()); }

ui::TableViewCell *MyRecentViewController::cellForRow(ui::TableView &tableView, const ui::IndexPath &indexPath)
{
    auto *cell = static_cast<MyChatCell *>(tableView.dequeueReusableCell(CellIdentifier, indexPath));
    cell->setData(m_recentChatList.value(indexPath.row));
    return cell;
}

bool MyRecentViewController::canEditRow(ui::TableView &, const ui::IndexPath &) { return true; }

void MyRecentViewController::commitEditingStyle(ui::TableView &tableView, ui::TableViewCellEditingStyle style,
                                                const ui::IndexPath &indexPath)
{
    if (style != ui::TableViewCellEditingStyle::Delete || indexPath.row >= m_recentChatList.size())
        return;
    const Row row = m_recentChatList.at(indexPath.row);
    if (!im::Manager::shared().deleteConversation(im::ConversationType(row->type), row->chatId))
        return;
    m_recentChatList.removeAt(indexPath.row);
    tableView.deleteRows({indexPath}, ui::TableViewRowAnimation::Fade);
}

std::optional<double> MyRecentViewController::heightForRow(ui::TableView &, const ui::IndexPath &) { return RowHeight; }

void MyRecentViewController::didSelectRow(ui::TableView &, const ui::IndexPath &indexPath)
{
    if (indexPath.row >= m_recentChatList.size())
        return;
    const Row row = m_recentChatList.at(indexPath.row);
    MyChatViewController *chat = row->type == qint64(im::ConversationType::C2C)
                                     ? MyChatViewController::createWithC2C(row->user)
                                     : MyChatViewController::createWithGroup(row->chatId);
    chat->setHidesBottomBarWhenPushed(true);
    if (ui::NavigationController *navigation = navigationController())
        navigation->pushViewController(chat, true);
    else
        delete chat;
}
