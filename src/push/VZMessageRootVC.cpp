#include "push/VZMessageRootVC.h"

#include "push/VZNotifyListData.h"

#include "im/ChatCustomInfo.h"
#include "im/FriendshipManager.h"
#include "im/GlobalData.h"
#include "im/IMNotifications.h"
#include "im/KXRequestManager+IM.h"
#include "im/MyChatCell.h"
#include "im/MyChatModel.h"
#include "im/MyChatViewController.h"
#include "im/MyContactCell.h"
#include "im/MyFriendModelData.h"
#include "im/MyRecentViewController.h"

#include "account/KXUser.h"
#include "core/KXAppEngine.h"
#include "core/KXDBManager.h"
#include "core/KXIMManagerProtocol.h"
#include "core/YJTabBarViewController.h"
#include "core/kxconfig.h"
#include "core/kxl3.h"
#include "core/kxrefresh.h"
#include "network/KXResponse.h"

#include "im/Manager.h"

#include "foundation/ClassRegistry.h"
#include "foundation/Dispatch.h"
#include "foundation/Error.h"
#include "foundation/Log.h"
#include "foundation/NotificationCenter.h"
#include "foundation/Reachability.h"
#include "ui/controls/Button.h"
#include "ui/controllers/NavigationController.h"
#include "ui/text/Font.h"

#include <QJsonDocument>

#include <algorithm>

namespace {

const QString kVZMessageRootVCTitle = QStringLiteral("消息");
const QString kVZMessageChatCellId = QStringLiteral("Chat");
const QString kVZMessageSegmentKey = QStringLiteral("T4");
const QString kVZMessageSelectedSegmentKey = QStringLiteral("T3");
const QString kVZMessageProfileClass = QStringLiteral("UserDetailInfoVC");

constexpr double kVZMessageSegmentFont = 15;

QString describe(const QVariant &value)
{
    return QString::fromUtf8(QJsonDocument::fromVariant(value).toJson(QJsonDocument::Indented));
}

} // namespace

VZMessageRootVC::VZMessageRootVC() { setTitle(kVZMessageRootVCTitle); }

VZMessageRootVC::~VZMessageRootVC() { fnd::NotificationCenter::defaultCenter().removeObserver(this); }

bool VZMessageRootVC::registerByName()
{
    static const bool registered =
        fnd::ClassRegistry::registerClass<VZMessageRootVC, ui::ViewController>(QStringLiteral("VZMessageRootVC"));
    return registered;
}

void VZMessageRootVC::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    fnd::NotificationCenter::defaultCenter().addObserver(
        this, KXAppEngine::SystemMessageRefreshDownNotification, {}, nullptr,
        [this](const fnd::Notification &notification) { refreshData(notification.object); });
    KXAppEngine &engine = KXAppEngine::shareEngine();
    if (engine.systemMsgGetDone())
        m_dataArry = engine.systemMsgArray();
    else
        engine.refreshSystemMessage();
    buildSegments();
    buildLists();
    observeChat();
    reloadRecentList();
    if (KXUser::isLogin()) {
        if (GlobalData::shareInstance().lastFriendListResp() != 0)
            m_friendTable->reloadData();
        else
            kxrefresh::headerBeginRefreshing(m_friendTable);
    }
}

void VZMessageRootVC::viewWillAppear(bool animated)
{
    BaseViewController::viewWillAppear(animated);
    KXAppEngine::shareEngine().refreshSystemMessage();
    checkIMLogin();
}

void VZMessageRootVC::viewDidAppear(bool animated)
{
    BaseViewController::viewDidAppear(animated);
    resetTitle();
}

void VZMessageRootVC::checkIMLogin()
{
    if (const auto manager = KXAppEngine::imManager())
        manager->checkIMLogin();
}

// ---- the page switch ----------------------------------------------------------------

void VZMessageRootVC::buildSegments()
{
    const double w = view()->bounds().width();
    const QStringList titles{MessagesTitle, FriendsTitle};
    for (int i = 0; i < titles.size(); ++i) {
        auto *button = new ui::Button(ui::Rect(w / 2 * i, 0, w / 2, SegmentBarHeight));
        button->titleLabel()->setFont(ui::Font::systemFont(kVZMessageSegmentFont));
        button->setTitle(titles.at(i), ui::ControlStateNormal);
        button->addTarget(ui::TouchUpInside, this, [this, i] { selectSegment(i); });
        view()->addSubview(button);
        m_segments << button;
    }
}

ui::Button *VZMessageRootVC::segmentButton(int segment) const { return m_segments.value(segment); }

void VZMessageRootVC::selectSegment(int segment)
{
    m_selectedSegment = segment == Friends ? Friends : Messages;
    for (int i = 0; i < m_segments.size(); ++i)
        kxconfig::setConfigNText(m_segments.at(i), i == m_selectedSegment ? kVZMessageSelectedSegmentKey
                                                                             : kVZMessageSegmentKey);
    m_chatTable->setHidden(m_selectedSegment != Messages);
    m_friendTable->setHidden(m_selectedSegment != Friends);
    if (m_selectedSegment == Friends)
        showFriends();
}

void VZMessageRootVC::buildLists()
{
    const ui::Rect bounds = view()->bounds();
    const ui::Rect below(0, SegmentBarHeight, bounds.width(), bounds.height() - SegmentBarHeight);

    m_chatTable = new ui::TableView(below);
    m_chatTable->setDataSource(this);
    m_chatTable->setDelegate(this);
    m_chatTable->setTableFooterView(new ui::View());
    m_chatTable->registerCell(kVZMessageChatCellId, [](const QString &identifier) {
        return new MyChatCell(ui::TableViewCellStyle::Subtitle, identifier);
    });
    view()->addSubview(m_chatTable);

    m_friendTable = new ui::TableView(below);
    m_friendTable->setDataSource(this);
    m_friendTable->setDelegate(this);
    m_friendTable->setBackgroundColor(Qt::transparent);
    m_friendTable->setTableFooterView(new ui::View());
    m_friendTable->registerCell(FriendCellIdentifier, [](const QString &identifier) {
        return new MyContactCell(ui::TableViewCellStyle::Default, identifier);
    });
    kxrefresh::addHeaderWithCallback(m_friendTable, [self = QPointer<VZMessageRootVC>(this)] {
        if (self)
            self->fetchFriendList();
    });
    m_friendTable->setHidden(true);
    view()->addSubview(m_friendTable);
    m_friendEmpty = getPlaceHolderViewWithType(KXPlaceHolderViewTypeNoFollow, NoFriendsText, NoFriendsDetail);
    m_friendEmpty->setTag(FriendEmptyTag);
    m_friendTable->addSubview(m_friendEmpty);
    m_friendEmpty->setHidden(true);
    selectSegment(Messages);
}

// ---- chat notifications ---------------------------------------------------------------

void VZMessageRootVC::observeChat()
{
    auto &center = fnd::NotificationCenter::defaultCenter();
    for (const QString &name : {imnotify::RecentListChange, imnotify::ConvMsgAllReaded})
        center.addObserver(this, name, {}, nullptr, [this](const fnd::Notification &) { reloadRecentList(); });
    center.addObserver(this, imnotify::ChatViewMessageUpdate, {}, nullptr,
                       [this](const fnd::Notification &n) { onNewNotification(n); });
    center.addObserver(this, imnotify::ReqBlackListResp, {}, nullptr,
                       [this](const fnd::Notification &n) { blackListReply(n); });
    center.addObserver(this, imnotify::ReqFriendListResp, {}, fnd::Dispatch::mainQueue(),
                       [this](const fnd::Notification &n) { friendListReply(n); });
    m_wasReachable = fnd::Reachability::shared().isReachable();
    connect(&fnd::Reachability::shared(), &fnd::Reachability::statusChanged, this, [this] { networkChanged(); });
}

void VZMessageRootVC::reloadRecentList()
{
    m_recentChatList.clear();
    const im::Manager &client = im::Manager::shared();
    const QPointer<VZMessageRootVC> self(this);
    // One read of the client's list, in the order of its indexes.
    for (const im::Conversation &conversation : client.getConversationList()) {
        if (conversation.getType() == im::ConversationType::System)
            continue;
        m_recentChatList << MyRecentViewController::modelFromConversation(
            conversation, [self](const Row &row, const im::Message &newest) {
                row->chatInfo = ChatCustomInfo::otherParty(newest);
                if (self)
                    self->m_chatTable->reloadData();
            });
        MyRecentViewController::checkUnknownChat(conversation);
    }
    m_chatTable->reloadData();
}

void VZMessageRootVC::onNewNotification(const fnd::Notification &notification)
{
    const auto messages = notification.userInfo.value(imnotify::MessagesKey).value<QList<im::Message>>();
    const im::Manager &client = im::Manager::shared();
    const QPointer<VZMessageRootVC> self(this);
    for (const im::Message &message : messages) {
        if (message.conversationType() == im::ConversationType::System || message.receiver().isEmpty())
            continue;
        const im::Conversation conversation = client.getConversation(message.conversationType(), message.receiver());
        const QString chatId = conversation.getReceiver();
        m_recentChatList.erase(std::remove_if(m_recentChatList.begin(), m_recentChatList.end(),
                                              [&](const Row &row) {
                                                  return row->chatId == chatId && row->type == qint64(conversation.getType());
                                              }),
                               m_recentChatList.end());
        m_recentChatList.prepend(MyRecentViewController::modelFromConversation(
            conversation, [self](const Row &row, const im::Message &newest) {
                row->chatInfo = ChatCustomInfo::otherParty(newest);
                if (self)
                    self->m_chatTable->reloadData();
            }));
        MyRecentViewController::checkUnknownChat(conversation);
    }
    if (MyChatViewController *chat = MyChatViewController::current())
        chat->appendRecieveMessage(messages);
    m_chatTable->reloadData();
}

void VZMessageRootVC::blackListReply(const fnd::Notification &notification)
{
    const QString blacked = notification.userInfo.value(imnotify::BlackUserIdKey).toString();
    if (blacked.isEmpty())
        return;
    im::Manager::shared().deleteConversation(im::ConversationType::C2C, blacked);
    reloadRecentList();
}

void VZMessageRootVC::networkChanged()
{
    const bool reachable = fnd::Reachability::shared().isReachable();
    const bool returned = reachable && !m_wasReachable;
    m_wasReachable = reachable;
    if (!returned || !GlobalData::shareInstance().isLogined())
        return;
    FriendshipManager::sharedInstance().requestBlackList();
    FriendshipManager::sharedInstance().requestFriendList();
}

// ---- conversation rows -------------------------------------------------------------------

int VZMessageRootVC::numberOfRows(ui::TableView &tableView, int)
{
    if (&tableView == m_friendTable)
        return int(GlobalData::shareInstance().friendList().size());
    return int(m_recentChatList.size());
}

ui::TableViewCell *VZMessageRootVC::cellForRow(ui::TableView &tableView, const ui::IndexPath &indexPath)
{
    if (&tableView == m_friendTable) {
        auto *cell = static_cast<MyContactCell *>(tableView.dequeueReusableCell(FriendCellIdentifier, indexPath));
        cell->setDelegate(this);
        cell->setIndexPath(indexPath);
        cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
        const QList<std::shared_ptr<MyFriendModelData>> friends = friendRows();
        if (indexPath.row < friends.size())
            cell->setData(friends.at(indexPath.row));
        return cell;
    }
    auto *cell = static_cast<MyChatCell *>(tableView.dequeueReusableCell(kVZMessageChatCellId, indexPath));
    cell->setData(m_recentChatList.value(indexPath.row));
    return cell;
}

std::optional<double> VZMessageRootVC::heightForRow(ui::TableView &tableView, const ui::IndexPath &)
{
    return &tableView == m_friendTable ? MyContactCell::cellHeight({}) : MyRecentViewController::RowHeight;
}

void VZMessageRootVC::didSelectRow(ui::TableView &tableView, const ui::IndexPath &indexPath)
{
    if (&tableView == m_friendTable) {
        const QList<std::shared_ptr<MyFriendModelData>> friends = friendRows();
        if (indexPath.row >= friends.size())
            return;
        std::unique_ptr<ui::ViewController> profile = fnd::ClassRegistry::create<ui::ViewController>(kVZMessageProfileClass);
        auto user = std::make_shared<KXUser>();
        user->user_id = friends.at(indexPath.row)->id;
        if (!profile || !QMetaObject::invokeMethod(profile.get(), "setUser", Q_ARG(std::shared_ptr<KXUser>, user)))
            return;
        if (ui::NavigationController *navigation = navigationController())
            navigation->pushViewController(profile.release(), true);
        return;
    }
    if (indexPath.row < m_recentChatList.size())
        openChat(m_recentChatList.at(indexPath.row));
}

void VZMessageRootVC::openChat(const Row &row)
{
    checkIMLogin();
    MyChatViewController *chat = nullptr;
    if (row->type == qint64(im::ConversationType::C2C)) {
        chat = MyChatViewController::createWithC2C(row->chatId);
        chat->setModel(row->chatInfo);
    } else {
        chat = MyChatViewController::createWithGroup(row->chatId);
    }
    chat->setHidesBottomBarWhenPushed(true);
    if (ui::NavigationController *navigation = navigationController())
        navigation->pushViewController(chat, true);
    else
        delete chat;
}

// ---- friend rows ---------------------------------------------------------------------------

QList<std::shared_ptr<MyFriendModelData>> VZMessageRootVC::friendRows()
{
    return GlobalData::shareInstance().friendList().values();
}

void VZMessageRootVC::fetchFriendList() { FriendshipManager::sharedInstance().requestFriendList(); }

void VZMessageRootVC::showFriends()
{
    m_friendEmpty->setHidden(!GlobalData::shareInstance().friendList().isEmpty());
    m_friendTable->reloadData();
    view()->bringSubviewToFront(m_friendTable);
}

void VZMessageRootVC::friendListReply(const fnd::Notification &notification)
{
    kxrefresh::headerEndRefreshing(m_friendTable);
    if (notification.userInfo.value(imnotify::RequestFriendListKey).toBool()) {
        m_friendEmpty->setHidden(!GlobalData::shareInstance().friendList().isEmpty());
        m_friendTable->reloadData();
        return;
    }
    ui::Button *retry = kxl3::addNoDataButtonWithSEL(this, [self = QPointer<VZMessageRootVC>(this)] {
        if (self)
            kxrefresh::headerBeginRefreshing(self->m_friendTable);
    });
    m_friendTable->addSubview(retry);
}

void VZMessageRootVC::myContactCellOperation(const std::any &record, const ui::IndexPath &)
{
    const auto *person = std::any_cast<std::shared_ptr<MyFriendModelData>>(&record);
    if (person && *person)
        chatWithFriend(*person);
}

void VZMessageRootVC::chatWithFriend(const std::shared_ptr<MyFriendModelData> &person)
{
    KXRequestManagerIM::imregister(
        person->id,
        [](const KXResponse &response, int) {
            fnd::log::info(QStringLiteral("success imregister \n %1").arg(describe(response.map())));
        },
        [](const fnd::Error &error, int) { fnd::log::error(QStringLiteral("imregister %1").arg(error.localizedDescription())); });
    checkIMLogin();
    MyChatViewController *chat = MyChatViewController::createWithC2C(person->id);
    chat->setModel(person);
    chat->setHidesBottomBarWhenPushed(true);
    if (ui::NavigationController *navigation = navigationController())
        navigation->pushViewController(chat, true);
    else
        delete chat;
}

// ---- system-message groups -------------------------------------------------------------------

void VZMessageRootVC::refreshData(const QVariant &object)
{
    // A failed refresh keeps the rows; the point is set again either way.
    if (object.metaType() == QMetaType::fromType<Groups>()) {
        m_dataArry = object.value<Groups>();
        const Groups stored = KXDBManager().getMessageListWithUserId(KXUser::me()->user_id);
        if (m_dataArry.isEmpty()) {
            m_dataArry = stored;
        } else {
            const Groups fresh = m_dataArry;
            for (const auto &group : stored) {
                const bool typeShown = std::any_of(fresh.begin(), fresh.end(),
                                                   [&](const auto &row) { return row->type == group->type; });
                if (!typeShown)
                    m_dataArry << group;
            }
        }
    }
    resetTitle();
}

int VZMessageRootVC::unreadTotal() const
{
    int total = 0;
    for (const auto &group : m_dataArry) {
        bool ok = false;
        const int unread = group->unread.toInt(&ok);
        if (ok)
            total += unread;
    }
    return total;
}

void VZMessageRootVC::resetTitle()
{
    if (auto *tabBar = dynamic_cast<YJTabBarViewController *>(KXAppEngine::shareEngine().tabBarController()))
        tabBar->setRedPointTab(RedPointTab, unreadTotal() != 0);
}
