#include "push/VZMessageRootVC.h"

#include "push/VZMessageCell.h"
#include "push/VZNotifyListData.h"

#include "im/FriendshipManager.h"
#include "im/GlobalData.h"
#include "im/IMNotifications.h"

#include "account/KXUser.h"
#include "core/KXAppEngine.h"
#include "core/KXFadeColorButton.h"
#include "core/KXIMManagerProtocol.h"
#include "core/KXModelTableViewController.h"
#include "core/kxconfig.h"
#include "core/kxyjtabbar.h"
#include "core/KXCommons.h"

#include "analytics/AnalyticsClient.h"
#include "foundation/ClassRegistry.h"
#include "foundation/Dispatch.h"
#include "foundation/NotificationCenter.h"
#include "foundation/Reachability.h"
#include "ui/Screen.h"
#include "ui/controllers/BarButtonItem.h"
#include "ui/controllers/NavigationItem.h"
#include "ui/controls/ImageNamed.h"
#include "ui/text/Font.h"

namespace {

const QString kMessageRootEvent = QStringLiteral("message");
const QString kMessageRootListLabel = QStringLiteral("message_list");
const QString kMessageRootFriendsLabel = QStringLiteral("message_friendlist");
const QString kMessageRootIgnoreTitle = QStringLiteral("忽略");
const QString kMessageRootIgnoreKey = QStringLiteral("T4");
const QString kMessageRootSegmentNormalKey = QStringLiteral("T11");
const QString kMessageRootSegmentSelectedKey = QStringLiteral("T4");
const QString kMessageRootGroupPageSize = QStringLiteral("3");
const QStringList kMessageRootSegmentPictures[] = {
    {QStringLiteral("消息-顶部左选中"), QStringLiteral("消息-顶部左未选")},
    {QStringLiteral("消息-顶部右选中"), QStringLiteral("消息-顶部右未选")},
};

constexpr double kMessageRootTitleTop = 12;
constexpr double kMessageRootTitleWidth = 0.336;
constexpr double kMessageRootSegmentWidth = 0.168;
constexpr double kMessageRootSegmentStep = 63.0 / 375;
constexpr double kMessageRootSegmentHeight = 30;
constexpr double kMessageRootNarrowShift = 0.5;
constexpr double kMessageRootDesignWidth = 375;
constexpr double kMessageRootSegmentFont = 14;
constexpr double kMessageRootIgnoreWidth = 40;
constexpr double kMessageRootIgnoreHeight = 30;
constexpr double kMessageRootIgnoreFont = 14;

} // namespace

// The title is the page switch, not the themed title label of other screens.
VZMessageRootVC::VZMessageRootVC() { ui::ViewController::setTitle(MessagesTitle); }

VZMessageRootVC::~VZMessageRootVC()
{
    fnd::NotificationCenter::defaultCenter().removeObserver(this);
    if (m_tableController)
        m_tableController->setDelegate(nullptr);
}

bool VZMessageRootVC::registerByName()
{
    static const bool registered =
        fnd::ClassRegistry::registerClass<VZMessageRootVC, ui::ViewController>(QStringLiteral("VZMessageRootVC"));
    return registered;
}

ui::TableView *VZMessageRootVC::chatTable() const
{
    return m_tableController ? m_tableController->tableView() : nullptr;
}

void VZMessageRootVC::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    m_selectChatId = QStringLiteral("0");
    m_tableController = new KXModelTableViewController(this, KXCellClass::of<VZMessageCell>());
    m_tableController->view()->setFrame(view()->bounds());
    view()->bringSubviewToFront(m_tableController->view());
    m_tableController->setDelegate(this);
    m_tableController->setNeedHeaderRefreshing(false);
    m_tableController->setHideMoreCell(true);
    addNotification();
    KXAppEngine &engine = KXAppEngine::shareEngine();
    if (engine.systemMsgGetDone()) {
        std::vector<std::any> rows;
        for (const auto &group : engine.systemMsgArray())
            rows.emplace_back(group);
        m_tableController->addDataArray(rows, kMessageRootGroupPageSize);
    } else {
        m_tableController->headerBeginRefreshing(false);
    }
    buildFriendPage();
    m_wasReachable = fnd::Reachability::shared().isReachable();
    connect(&fnd::Reachability::shared(), &fnd::Reachability::statusChanged, this, [this] { networkChanged(); });
    m_tableController->view()->addSubview(
        getPlaceHolderViewWithType(KXPlaceHolderViewTypeNoComment, NoMessagesText, QString()));
    setPlaceHolderViewShown(m_tableController->isEmpty());
    analytics::AnalyticsClient::shared().event(kMessageRootEvent, kMessageRootListLabel);
    navigationItem()->setTitleView(titleView());
    kxyjtabbar::setTitleView(this, titleView());
    buildIgnoreButton();
    selectSegment(Messages);
    if (!m_wasReachable)
        networkChanged();
}

void VZMessageRootVC::addNotification()
{
    auto &center = fnd::NotificationCenter::defaultCenter();
    center.addObserver(this, KXAppEngine::SystemMessageRefreshDownNotification, {}, nullptr,
                       [this](const fnd::Notification &notification) { refreshData(notification.object); });
    for (const QString &name : {imnotify::RecentListChange, imnotify::ConvMsgAllReaded})
        center.addObserver(this, name, {}, nullptr, [this](const fnd::Notification &) { reloadRecentList(); });
    center.addObserver(this, imnotify::ChatViewMessageUpdate, {}, nullptr,
                       [this](const fnd::Notification &n) { onNewNotification(n); });
    center.addObserver(this, imnotify::ReqBlackListResp, {}, nullptr,
                       [this](const fnd::Notification &n) { blackNotification(n); });
}

// The ignore-all control: a bar button, which the tab bar copies like the title view.
void VZMessageRootVC::buildIgnoreButton()
{
    m_ignoreButton = new ui::Button(ui::Rect(0, 0, kMessageRootIgnoreWidth, kMessageRootIgnoreHeight));
    m_ignoreButton->setTitle(kMessageRootIgnoreTitle, ui::ControlStateNormal);
    m_ignoreButton->titleLabel()->setFont(ui::Font::systemFont(kMessageRootIgnoreFont));
    kxconfig::setConfigNText(m_ignoreButton, kMessageRootIgnoreKey);
    const QPointer<ui::Button> button(m_ignoreButton);
    m_ignoreButton->addTarget(ui::TouchUpInside, this, [this, button] { onOperation(button); });
    navigationItem()->setRightBarButtonItem(ui::BarButtonItem::createWithCustomView(m_ignoreButton));
}

void VZMessageRootVC::viewWillAppear(bool animated)
{
    BaseViewController::viewWillAppear(animated);
    m_tableController->reloadData();
    KXAppEngine::shareEngine().refreshSystemMessage();
    selectSegment(m_selectedSegment);
    checkIMLogin();
    if (KXCommons::judgeNil(KXUser::me()->user_id)) {
        m_recentChatList.clear();
        m_recentChatDic.clear();
        rebuildRows();
        return;
    }
    if (GlobalData::shareInstance().isLogined() && m_recentChatList.isEmpty()) {
        reloadRecentList();
        return;
    }
    if (m_selectChatId.toLongLong() > 0)
        reloadConversation();
}

void VZMessageRootVC::viewDidAppear(bool animated)
{
    BaseViewController::viewDidAppear(animated);
    resetTitle();
}

void VZMessageRootVC::tabControllerClicked() { analytics::AnalyticsClient::shared().event(kMessageRootEvent); }

void VZMessageRootVC::checkIMLogin()
{
    if (const auto manager = KXAppEngine::imManager())
        manager->checkIMLogin();
}

// ---- the page switch ----------------------------------------------------------------

ui::View *VZMessageRootVC::titleView()
{
    if (m_titleView)
        return m_titleView;
    const double w = ui::Screen::bounds().width();
    m_titleView = new ui::View(ui::Rect(0, kMessageRootTitleTop, kMessageRootTitleWidth * w, kMessageRootSegmentHeight));
    m_titleView->setBackgroundColor(Qt::transparent);
    const QStringList titles{MessagesTitle, FriendsTitle};
    for (int i = 0; i < titles.size(); ++i) {
        double x = i * kMessageRootSegmentStep * w;
        if (i == 1 && w < kMessageRootDesignWidth)
            x -= kMessageRootNarrowShift;
        auto *button = new KXFadeColorButton(ui::Rect(x, 0, kMessageRootSegmentWidth * w, kMessageRootSegmentHeight));
        button->setTitle(titles.at(i), ui::ControlStateNormal);
        button->setTitle(titles.at(i), ui::ControlStateSelected);
        button->titleLabel()->setFont(ui::Font::systemFont(kMessageRootSegmentFont));
        button->setTag(SegmentTagBase + i);
        button->setAdjustsImageWhenHighlighted(false);
        applySegmentLook(button, i);
        button->addTarget(ui::TouchUpInside, this, [this, i] { selectSegment(i); });
        m_titleView->addSubview(button);
        m_segments << button;
    }
    m_segments.first()->setSelected(true);
    return m_titleView;
}

void VZMessageRootVC::applySegmentLook(KXFadeColorButton *button, int index)
{
    button->setTitleColor(KXAppEngine::arrayForColorKey(kMessageRootSegmentNormalKey), ui::ControlStateNormal);
    button->setTitleColor(KXAppEngine::colorForColorKey(kMessageRootSegmentSelectedKey), ui::ControlStateSelected);
    button->setBackgroundImage(ui::imageNamed(kMessageRootSegmentPictures[index].at(0)), ui::ControlStateSelected);
    button->setBackgroundImage(ui::imageNamed(kMessageRootSegmentPictures[index].at(1)), ui::ControlStateNormal);
}

void VZMessageRootVC::viewSwitchTheme()
{
    BaseViewController::viewSwitchTheme();
    for (int i = 0; i < m_segments.size(); ++i)
        applySegmentLook(m_segments.at(i), i);
}

ui::Button *VZMessageRootVC::segmentButton(int segment) const { return m_segments.value(segment); }

void VZMessageRootVC::selectSegment(int segment)
{
    m_selectedSegment = segment == Friends ? Friends : Messages;
    for (int i = 0; i < m_segments.size(); ++i)
        m_segments.at(i)->setSelected(i == m_selectedSegment);
    if (m_selectedSegment == Messages) {
        chatTable()->setHidden(false);
        view()->bringSubviewToFront(m_tableController->view());
        if (m_loginView)
            m_loginView->setHidden(true);
        m_friendTable->setHidden(true);
        analytics::AnalyticsClient::shared().event(kMessageRootEvent, kMessageRootListLabel);
    } else {
        chatTable()->setHidden(true);
        analytics::AnalyticsClient::shared().event(kMessageRootEvent, kMessageRootFriendsLabel);
        showFriends();
    }
    if (ui::View *toast = topHud())
        toast->superview()->bringSubviewToFront(toast);
}

// ---- network ------------------------------------------------------------------------------

void VZMessageRootVC::networkChanged()
{
    const bool reachable = fnd::Reachability::shared().isReachable();
    const bool returned = reachable && !m_wasReachable;
    m_wasReachable = reachable;
    ui::EdgeInsets inset;
    if (!reachable) {
        showTopToast(OfflineText);
        if (ui::View *toast = topHud())
            toast->superview()->bringSubviewToFront(toast);
        inset.top = TopToastInset;
    } else {
        hideTopToast();
    }
    chatTable()->setContentInset(inset);
    m_friendTable->setContentInset(inset);
    if (!returned || !GlobalData::shareInstance().isLogined())
        return;
    FriendshipManager::sharedInstance().requestBlackList();
    FriendshipManager::sharedInstance().requestFriendList();
    if (m_recentChatList.isEmpty())
        reloadRecentList();
}

// The list's load is the engine's refresh; its answer comes back as
// SystemMessageRefreshDownNotification.
void VZMessageRootVC::tableVCGetDataWithLastItemPageDesc(KXModelTableViewController &, const std::any &, unsigned,
                                                         bool)
{
    KXAppEngine::shareEngine().refreshSystemMessage();
}
