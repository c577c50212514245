// The message centre's second page: the signed-in user's friends from the
// chat store, or a login prompt while nobody is signed in.
#include "push/VZMessageRootVC.h"

#include "im/FriendshipManager.h"
#include "im/GlobalData.h"
#include "im/IMNotifications.h"
#include "im/KXRequestManager+IM.h"
#include "im/MyChatViewController.h"
#include "im/MyContactCell.h"
#include "im/MyFriendModelData.h"

#include "account/KXUser+Brel.h"
#include "account/KXUser.h"
#include "core/KXAppEngine.h"
#include "core/KXModelTableViewController.h"
#include "core/KXIMManagerProtocol.h"
#include "core/kxconfig.h"
#include "core/kxl3.h"
#include "core/kxrefresh.h"
#include "network/KXResponse.h"

#include "foundation/ClassRegistry.h"
#include "foundation/Dispatch.h"
#include "foundation/Error.h"
#include "foundation/Log.h"
#include "foundation/NotificationCenter.h"
#include "ui/Screen.h"
#include "ui/controllers/NavigationController.h"
#include "ui/controls/Button.h"
#include "ui/text/Font.h"
#include "ui/text/Label.h"

#include <QCollator>

#include <algorithm>

namespace {

const QString kFriendsProfileClass = QStringLiteral("UserDetailInfoVC");
const QString kFriendsLoginTitle = QStringLiteral("点击登录");
const QString kFriendsLoginHint = QStringLiteral("点击登录后，才可查看好友喔！");
const QString kFriendsLoginStyle = QStringLiteral("BT1");
const QString kFriendsLoginTitleKey = QStringLiteral("T4");
const QString kFriendsLoginHintKey = QStringLiteral("T2");

constexpr double kFriendsLoginFont = 14;
constexpr double kFriendsLoginWidth = 0.568;
constexpr double kFriendsLoginHeight = 31;
constexpr double kFriendsHintGap = 11;

} // namespace

void VZMessageRootVC::buildFriendPage()
{
    m_friendTable = new ui::TableView(view()->bounds());
    m_friendTable->setAutoresizingMask(ui::FlexibleHeight | ui::FlexibleWidth);
    m_friendTable->setDataSource(this);
    m_friendTable->setDelegate(this);
    m_friendTable->setSeparatorStyle(ui::TableViewSeparatorStyle::None);
    m_friendTable->setBackgroundColor(Qt::transparent);
    m_friendTable->setTableFooterView(new ui::View());
    m_friendTable->registerCell(FriendCellIdentifier, [](const QString &identifier) {
        return new MyContactCell(ui::TableViewCellStyle::Default, identifier);
    });
    kxrefresh::addHeaderWithCallback(m_friendTable, [self = QPointer<VZMessageRootVC>(this)] {
        if (self)
            self->fetchFriendList();
    });
    view()->insertSubviewBelowSubview(m_friendTable, m_tableController->view());
    m_friendTable->setHidden(true);

    // Made after the message page's empty view, so found again by its tag.
    m_friendEmpty = getPlaceHolderViewWithType(KXPlaceHolderViewTypeNoFollow, NoFriendsText, NoFriendsDetail);
    m_friendEmpty->setTag(FriendEmptyTag);
    m_friendTable->addSubview(m_friendEmpty);

    fnd::NotificationCenter::defaultCenter().addObserver(this, imnotify::ReqFriendListResp, {},
                                                         fnd::Dispatch::mainQueue(),
                                                         [this](const fnd::Notification &n) { friendListReply(n); });
    if (KXUser::isLogin()) {
        if (GlobalData::shareInstance().lastFriendListResp() != 0)
            m_friendTable->reloadData();
        else
            kxrefresh::headerBeginRefreshing(m_friendTable);
    }
}

QList<std::shared_ptr<MyFriendModelData>> VZMessageRootVC::friendRows()
{
    // The store hands its friends out in no fixed order; by nickname (then
    // id) the list stays put between reloads.
    QList<std::shared_ptr<MyFriendModelData>> friends = GlobalData::shareInstance().friendList().values();
    QCollator collator;
    std::stable_sort(friends.begin(), friends.end(), [&collator](const auto &a, const auto &b) {
        const int order = collator.compare(a->nickname, b->nickname);
        return order != 0 ? order < 0 : a->id < b->id;
    });
    return friends;
}

void VZMessageRootVC::fetchFriendList() { FriendshipManager::sharedInstance().requestFriendList(); }

void VZMessageRootVC::showFriends()
{
    if (KXUser::isLogin()) {
        m_friendEmpty->setHidden(!GlobalData::shareInstance().friendList().isEmpty());
        if (m_loginView)
            m_loginView->setHidden(true);
        m_friendTable->setHidden(false);
        m_friendTable->reloadData();
        view()->bringSubviewToFront(m_friendTable);
        return;
    }
    m_friendTable->setHidden(true);
    ui::View *prompt = loginView();
    ui::View *parent = view()->superview() ? view()->superview() : view();
    prompt->setFrame(parent->bounds());
    prompt->setHidden(false);
    parent->bringSubviewToFront(prompt);
}

ui::View *VZMessageRootVC::loginView()
{
    if (m_loginView)
        return m_loginView;
    ui::View *parent = view()->superview() ? view()->superview() : view();
    m_loginView = new ui::View(parent->bounds());
    m_loginView->setBackgroundColor(Qt::transparent);
    parent->addSubview(m_loginView);

    const double w = ui::Screen::bounds().width();
    const ui::Rect area = m_loginView->bounds();
    auto *button = new ui::Button(ui::Rect((area.width() - kFriendsLoginWidth * w) / 2,
                                           (area.height() - kFriendsLoginHeight) / 2, kFriendsLoginWidth * w,
                                           kFriendsLoginHeight));
    button->setTitle(kFriendsLoginTitle, ui::ControlStateNormal);
    button->titleLabel()->setFont(ui::Font::systemFont(kFriendsLoginFont));
    kxconfig::setConfigStyle(button, kFriendsLoginStyle);
    kxconfig::setConfigNText(button, kFriendsLoginTitleKey);
    button->addTarget(ui::TouchUpInside, this, [this] { loginBtnClicked(); });
    m_loginView->addSubview(button);

    auto *hint = new ui::Label();
    hint->setText(kFriendsLoginHint);
    hint->setFont(ui::Font::systemFont(kFriendsLoginFont));
    hint->setBackgroundColor(Qt::transparent);
    kxconfig::setConfigText(hint, kFriendsLoginHintKey);
    hint->sizeToFit();
    hint->setFrame(ui::Rect((area.width() - hint->frame().width()) / 2,
                            button->frame().y() - kFriendsHintGap - hint->frame().height(), hint->frame().width(),
                            hint->frame().height()));
    m_loginView->addSubview(hint);
    return m_loginView;
}

void VZMessageRootVC::loginBtnClicked()
{
    const QPointer<VZMessageRootVC> self(this);
    KXUserBrel::doLoginWithResult([self](bool success) {
        if (!self || !success)
            return;
        if (self->m_loginView)
            self->m_loginView->setHidden(true);
        self->m_friendTable->setHidden(false);
        self->view()->bringSubviewToFront(self->m_friendTable);
        kxrefresh::headerBeginRefreshing(self->m_friendTable);
        KXAppEngine::shareEngine().refreshSystemMessage();
    });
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

// ---- the friend table ---------------------------------------------------------------------

int VZMessageRootVC::numberOfRows(ui::TableView &, int)
{
    return int(GlobalData::shareInstance().friendList().size());
}

ui::TableViewCell *VZMessageRootVC::cellForRow(ui::TableView &tableView, const ui::IndexPath &indexPath)
{
    auto *cell = static_cast<MyContactCell *>(tableView.dequeueReusableCell(FriendCellIdentifier, indexPath));
    cell->setDelegate(this);
    cell->setIndexPath(indexPath);
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    const QList<std::shared_ptr<MyFriendModelData>> friends = friendRows();
    if (indexPath.row < friends.size())
        cell->setData(friends.at(indexPath.row));
    return cell;
}

std::optional<double> VZMessageRootVC::heightForRow(ui::TableView &, const ui::IndexPath &)
{
    return MyContactCell::cellHeight({});
}

void VZMessageRootVC::didSelectRow(ui::TableView &, const ui::IndexPath &indexPath)
{
    const QList<std::shared_ptr<MyFriendModelData>> friends = friendRows();
    if (indexPath.row >= friends.size())
        return;
    std::unique_ptr<ui::ViewController> profile = fnd::ClassRegistry::create<ui::ViewController>(kFriendsProfileClass);
    auto user = std::make_shared<KXUser>();
    user->user_id = friends.at(indexPath.row)->id;
    if (!profile || !QMetaObject::invokeMethod(profile.get(), "setUser", Q_ARG(std::shared_ptr<KXUser>, user)))
        return;
    if (ui::NavigationController *navigation = navigationController())
        navigation->pushViewController(profile.release(), true);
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
        [](const KXResponse &, int) { fnd::log::info(QStringLiteral("success imregister")); },
        [](const fnd::Error &error, int) { fnd::log::error(QStringLiteral("imregister %1").arg(error.localizedDescription())); });
    if (const auto manager = KXAppEngine::imManager())
        manager->checkIMLogin();
    MyChatViewController *chat = MyChatViewController::createWithC2C(person->id);
    chat->setModel(person);
    m_selectChatId = person->id;
    chat->setHidesBottomBarWhenPushed(true);
    if (ui::NavigationController *navigation = navigationController())
        navigation->pushViewController(chat, true);
    else
        delete chat;
}
