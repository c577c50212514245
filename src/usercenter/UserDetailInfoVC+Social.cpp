// The page's social controls: the toolbar (chat, follow, black list), the
// menu in the navigation bar, and the follow and black-list flows.
#include "usercenter/UserDetailInfoVC.h"

#include "usercenter/model/KXRequestManager+UserCenter.h"

#include "account/KXUser+Brel.h"
#include "account/KXUser.h"
#include "im/FriendshipManager.h"
#include "im/MyChatViewController.h"
#include "im/MyFriendModelData.h"
#include "network/KXResponse.h"
#include "widgets/KXAlertView.h"
#include "widgets/KXPopupMenu.h"
#include "widgets/KXPopupMenuItem.h"
#include "core/kxconfig.h"

#include "analytics/AnalyticsClient.h"
#include "foundation/Error.h"
#include "foundation/Reachability.h"
#include "ui/Screen.h"
#include "ui/controllers/BarButtonItem.h"
#include "ui/controllers/NavigationBar.h"
#include "ui/controllers/NavigationController.h"
#include "ui/controllers/NavigationItem.h"
#include "ui/controls/ImageNamed.h"
#include "ui/overlays/AlertView.h"
#include "ui/overlays/Toast.h"
#include "ui/text/Font.h"

namespace {

// Theme keys: the first style is for the buttons in their usual look, the second for the follow
// button while the user is followed.
const QString kSocialStyle = QStringLiteral("BT1");
const QString kSocialFollowingStyle = QStringLiteral("BT2");
const QString kSocialFollowKey = QStringLiteral("T4");
const QString kSocialFollowingKey = QStringLiteral("T3");
const QString kSocialChatPicture = QStringLiteral("会话");
const QString kSocialChatPress = QStringLiteral("会话点击");
const QString kSocialFollowPicture = QStringLiteral("关注");
const QString kSocialFollowPress = QStringLiteral("关注点击");
const QString kSocialBlackPicture = QStringLiteral("拉黑");
const QString kSocialBlackPress = QStringLiteral("拉黑点击");
const QString kSocialBlackTitle = QStringLiteral("拉黑");
const QString kSocialUnblackTitle = QStringLiteral("取消拉黑");
const QString kSocialUnfollowTitle = QStringLiteral("取消关注");
const QString kSocialFollowTitle = QStringLiteral("关注");
const QString kSocialMenuPicture = QStringLiteral("动态-更多.png");
const QString kSocialMenuPress = QStringLiteral("动态-更多press.png");
const QString kSocialEvent = QStringLiteral("imUserInfo");
const QString kSocialChatLabel = QStringLiteral("userInfo_conversation");
const QString kSocialFollowLabel = QStringLiteral("userInfo_attentedUser");
const QString kSocialBlackLabel = QStringLiteral("userInfo_blackUser");
const QString kSocialMenuEvent = QStringLiteral("topic_more");
const QString kSocialOffline = QStringLiteral("网络已断开，请连接后重试");
const QString kSocialOk = QStringLiteral("确定");
const QString kSocialCancel = QStringLiteral("取消");
const QString kSocialKeep = QStringLiteral("暂不取消");
const QString kSocialOpaqueBar = QStringLiteral("顶部");
const QColor kSocialSeparator(Qt::white);
constexpr double kSocialFontSize = 16;
constexpr double kSocialImageShift = 5;
constexpr double kSocialSeparatorWidth = 0.5;
constexpr ui::Size kSocialMenuButtonSize{24, 18};
constexpr double kSocialMenuRightInset = 30;
constexpr double kSocialMenuY = 72;
const QString kSocialOne = QStringLiteral("1");
const QString kSocialZero = QStringLiteral("0");

// Reads a server flag: "1" and "true" in any letter case are on, and everything else, an empty
// string included, is off.
bool flagOn(const QString &flag)
{
    return flag == kSocialOne || flag.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
}

} // namespace

// Builds the bar of three buttons along the bottom edge. The table controller must exist already,
// since the toolbar is inserted beneath its view. Colours and pictures are not set here but in
// applyToolbarTheme.
void UserDetailInfoVC::buildToolbar()
{
    const ui::Rect b = view()->bounds();
    m_toolbar = new ui::View(ui::Rect(0, b.height() - ToolbarHeight, b.width(), ToolbarHeight));
    m_toolbar->setAutoresizingMask(ui::FlexibleWidth | ui::FlexibleTopMargin);
    // The toolbar starts hidden, so showing it is a separate step.
    m_toolbar->setHidden(true);
    view()->insertSubviewBelowSubview(m_toolbar, m_tableVC->view());
    // The buttons share the screen's width: at 375 each is 125 wide, and the separators below
    // stand at 125 and 250.
    const double third = ui::Screen::bounds().width() / 3;
    m_conversationBtn = new ui::Button(ui::Rect(0, 0, third, ToolbarHeight));
    m_attentionBtn = new ui::Button(ui::Rect(third, 0, third, ToolbarHeight));
    m_blackBtn = new ui::Button(ui::Rect(2 * third, 0, third, ToolbarHeight));
    m_conversationBtn->setTitle(ChatTitle, ui::ControlStateNormal);
    m_blackBtn->setTitle(kSocialBlackTitle, ui::ControlStateNormal);
    m_blackBtn->setTitle(kSocialUnblackTitle, ui::ControlStateSelected);
    for (ui::Button *button : {m_attentionBtn.data(), m_blackBtn.data(), m_conversationBtn.data()}) {
        button->titleLabel()->setFont(ui::Font::systemFont(kSocialFontSize));
        // Equal and opposite insets move the picture 5 points to the left without changing its
        // size, which widens the space before the title.
        button->setImageEdgeInsets(ui::EdgeInsets(0, -kSocialImageShift, 0, kSocialImageShift));
        m_toolbar->addSubview(button);
    }
    for (int i = 1; i <= 2; ++i) {
        auto *separator = new ui::View(ui::Rect(third * i, 0, kSocialSeparatorWidth, ToolbarHeight));
        separator->setBackgroundColor(kSocialSeparator);
        m_toolbar->addSubview(separator);
    }
    // The separators were added after the buttons and so lie above them. Once setAttention
    // stretches the chat button over the full width they would cut through it, so it is raised
    // above them.
    m_toolbar->bringSubviewToFront(m_conversationBtn);
    m_conversationBtn->addTarget(ui::TouchUpInside, this, [this] { chatAction(); });
    m_attentionBtn->addTarget(ui::TouchUpInside, this, [this] { attentendUser(); });
    m_blackBtn->addTarget(ui::TouchUpInside, this, [this] { blackUser(); });
}

// Gives the buttons their themed look and then replays the current follow and black-list states.
// Does nothing until the toolbar is built.
void UserDetailInfoVC::applyToolbarTheme()
{
    if (!m_toolbar)
        return;
    const std::pair<ui::Button *, std::pair<QString, QString>> looks[] = {
        {m_conversationBtn, {kSocialChatPicture, kSocialChatPress}},
        {m_attentionBtn, {kSocialFollowPicture, kSocialFollowPress}},
        {m_blackBtn, {kSocialBlackPicture, kSocialBlackPress}},
    };
    for (const auto &[button, pictures] : looks) {
        kxconfig::setConfigStyle(button, kSocialStyle);
        button->setImage(ui::imageNamed(pictures.first), ui::ControlStateNormal);
        button->setImage(ui::imageNamed(pictures.second), ui::ControlStateHighlighted);
    }
    // The loop has put the usual style on all the buttons, the follow button included. Replaying
    // the stored states restores the look and titles that depend on them, so these calls must come
    // last.
    setAttention(m_attention);
    setBlack(m_black);
}

// Stores the follow state and lays the toolbar out for it. For a followed user the chat button
// takes the whole width and the other two are hidden, which leaves the menu as the way to unfollow
// or black-list. The state is kept even without a toolbar, so that applyToolbarTheme can replay it
// later.
void UserDetailInfoVC::setAttention(bool attention)
{
    m_attention = attention;
    if (!m_toolbar)
        return;
    const double width = m_toolbar->bounds().width();
    const double third = ui::Screen::bounds().width() / 3;
    if (attention) {
        m_conversationBtn->setFrame(ui::Rect(0, 0, width, ToolbarHeight));
        m_attentionBtn->setHidden(true);
        m_blackBtn->setHidden(true);
        kxconfig::setConfigNText(m_attentionBtn, kSocialFollowingKey);
        kxconfig::setConfigStyle(m_attentionBtn, kSocialFollowingStyle);
        m_attentionBtn->setTitle(kSocialUnfollowTitle, ui::ControlStateNormal);
        return;
    }
    m_conversationBtn->setFrame(ui::Rect(0, 0, third, ToolbarHeight));
    m_attentionBtn->setHidden(false);
    m_blackBtn->setHidden(false);
    kxconfig::setConfigNText(m_attentionBtn, kSocialFollowKey);
    kxconfig::setConfigDText(m_attentionBtn, kSocialFollowKey);
    kxconfig::setConfigStyle(m_attentionBtn, kSocialStyle);
    // The pronoun by the sex's integer value; other values keep the title.
    static const QString titles[] = {QStringLiteral("关注ta"), QStringLiteral("关注他"), QStringLiteral("关注她")};
    // toInt gives 0 for an empty or non-numeric value, so an unknown sex gets the neutral first
    // title, as does a page without a user.
    const int sex = m_user ? m_user->sex.toInt() : 0;
    // The range check also guards the array, which has entries for 0, 1 and 2 only.
    if (sex >= 0 && sex <= 2)
        m_attentionBtn->setTitle(titles[sex], ui::ControlStateNormal);
}

// Stores the black-list state and names the button by what a tap will do next. As with
// setAttention, the state may be set before the button exists.
void UserDetailInfoVC::setBlack(bool black)
{
    m_black = black;
    if (m_blackBtn)
        m_blackBtn->setTitle(black ? kSocialUnblackTitle : kSocialBlackTitle, ui::ControlStateNormal);
}

// Puts a new menu button into the navigation bar in place of the old one. The user's own page gets
// none, as there is nobody to follow or black-list.
void UserDetailInfoVC::configNavigationBarButtons()
{
    if (isOwnPage())
        return;
    auto *button = new ui::Button(ui::Rect(ui::Point(), kSocialMenuButtonSize));
    button->setImage(ui::imageNamed(kSocialMenuPicture), ui::ControlStateNormal);
    button->setImage(ui::imageNamed(kSocialMenuPress), ui::ControlStateHighlighted);
    button->addTarget(ui::TouchUpInside, this, [this] { showMenu(); });
    // A request under way keeps the new button as still as the old one.
    if (m_menuButton)
        button->setEnabled(m_menuButton->isEnabled());
    m_menuButton = button;
    navigationItem()->setRightBarButtonItem(ui::BarButtonItem::createWithCustomView(button));
}

// Opens the menu with the follow and black-list entries, titled by what each would do. The menu
// button is off while the menu is open, so both ways of closing it must turn it on again.
void UserDetailInfoVC::showMenu()
{
    if (!m_user)
        return;
    if (m_menuButton)
        m_menuButton->setEnabled(false);
    analytics::AnalyticsClient::shared().event(kSocialMenuEvent);
    auto *menu = new KXPopupMenu();
    // The data source holds the user record itself, so the titles can be read even if the page
    // goes away or loads another record.
    const std::shared_ptr<KXUser> user = m_user;
    menu->setDataSources([user](KXPopupMenu *, const KXPopupMenu::AddItem &add) {
        add(user->attented_user == kSocialOne ? kSocialUnfollowTitle : kSocialFollowTitle, QString(), QString(), 0);
        add(user->is_black == kSocialOne ? kSocialUnblackTitle : kSocialBlackTitle, QString(), QString(), 1);
    });
    const QPointer<UserDetailInfoVC> self(this);
    menu->setDidSelected([self](KXPopupMenu *shown, const std::shared_ptr<KXPopupMenuItem> &item) {
        // A missing item becomes -1, which matches neither entry, so the menu just closes.
        const qint64 tag = item ? item->tag : -1;
        shown->dismiss();
        if (!self)
            return;
        // The button is turned on before the action runs. The action may turn it off for its
        // request, and in the opposite order this line would undo that while the request is still
        // under way.
        if (self->m_menuButton)
            self->m_menuButton->setEnabled(true);
        if (tag == 0)
            self->attentendUser();
        else if (tag == 1)
            self->blackUser();
    });
    menu->setDidCanceled([self](KXPopupMenu *shown) {
        shown->dismiss();
        if (self && self->m_menuButton)
            self->m_menuButton->setEnabled(true);
    });
    // The menu opens near the right edge: on a screen 375 wide the point is (345, 72).
    menu->showFromPoint(ui::Point(ui::Screen::bounds().width() - kSocialMenuRightInset, kSocialMenuY));
}

// Locks or unlocks both ways into the follow and black-list flows, the toolbar and the menu
// button, so that a second request cannot be started from either while one is running. Each
// callback of such a request has to unlock them again.
void UserDetailInfoVC::setToolbarEnabled(bool enabled)
{
    if (m_toolbar)
        m_toolbar->setUserInteractionEnabled(enabled);
    if (m_menuButton)
        m_menuButton->setEnabled(enabled);
}

// Logs in and then reloads the page. The tapped action is not repeated: the user taps again once
// the page shows the fetched relation.
void UserDetailInfoVC::loginThenReload()
{
    const QPointer<UserDetailInfoVC> self(this);
    KXUserBrel::doLoginWithResult([self](bool success) {
        if (success && self)
            self->fetctUserInfoDataForRefresh(false, QStringLiteral("0"));
    });
}

// Toggles the follow. A followed user is unfollowed, with a question first if the follow is
// mutual. A black-listed user cannot be followed and brings up a notice instead. Otherwise the
// follow request is sent, and the flags change only once it succeeds.
void UserDetailInfoVC::attentendUser()
{
    analytics::AnalyticsClient::shared().event(kSocialEvent, kSocialFollowLabel);
    if (!m_user)
        return;
    if (!KXUser::isLogin()) {
        loginThenReload();
        return;
    }
    if (m_user->attented_user == kSocialOne) {
        // Only a mutual follow makes the two friends, so only then is there something to confirm.
        // A one-sided follow is dropped at once.
        if (!flagOn(m_user->attented_me)) {
            cancelAttentionSuccess();
            return;
        }
        KXAlertView *alert = KXAlertView::alertTitle(UnfollowFriendText, QString());
        alert->addButton(kSocialKeep, [](KXAlertView *shown, ui::Button *) { shown->dismiss(); });
        const QPointer<UserDetailInfoVC> self(this);
        alert->addButton(kSocialUnfollowTitle, [self](KXAlertView *shown, ui::Button *) {
            shown->dismiss();
            if (self)
                self->cancelAttentionSuccess();
        });
        alert->show();
        return;
    }
    if (flagOn(m_user->is_black)) {
        (new ui::AlertView(BlackFollowText, QString(), kSocialOk))->show();
        return;
    }
    setToolbarEnabled(false);
    ui::Toast::show();
    const QPointer<UserDetailInfoVC> self(this);
    // The callbacks hold the record as well as a guarded page pointer. The record is then updated
    // even if the page has been closed, and it stays the one the request was made for if m_user is
    // replaced meanwhile.
    const std::shared_ptr<KXUser> user = m_user;
    KXRequestManagerTemp::userSetUserAttentionWithTouserid(
        user->user_id,
        [self, user](const KXResponse &, int) {
            ui::Toast::showSuccess(QStringLiteral("关注成功"));
            user->attented_user = kSocialOne;
            user->state = kSocialOne;
            // The friend list depends on who follows whom, so it is requested again whether or not
            // the page is still there.
            FriendshipManager::sharedInstance().requestFriendList();
            if (!self)
                return;
            // Unlocking comes before the new menu button is made, because that button copies the
            // enabled state of the old one and would otherwise stay off. The other success
            // callbacks keep the same order.
            self->setToolbarEnabled(true);
            self->setAttention(true);
            self->configNavigationBarButtons();
        },
        [self](const fnd::Error &, int) {
            if (self)
                self->setToolbarEnabled(true);
            // With no network the message names the connection as the cause instead of a failed
            // follow.
            ui::Toast::showError(fnd::Reachability::shared().isReachable() ? QStringLiteral("关注失败") : kSocialOffline);
        });
}

// Sends the unfollow request and is reached before anything has succeeded, either directly or from
// the confirmation. The flags and the toolbar change in the success callback, and a failure only
// unlocks the controls and shows a message.
void UserDetailInfoVC::cancelAttentionSuccess()
{
    if (!m_user)
        return;
    setToolbarEnabled(false);
    ui::Toast::show();
    const QPointer<UserDetailInfoVC> self(this);
    const std::shared_ptr<KXUser> user = m_user;
    KXRequestManagerTemp::userCancelUserAttentionWithTouserid(
        user->user_id,
        [self, user](const KXResponse &, int) {
            ui::Toast::showSuccess(QStringLiteral("取消关注成功"));
            user->attented_user = kSocialZero;
            user->state = kSocialZero;
            FriendshipManager::sharedInstance().requestFriendList();
            if (!self)
                return;
            self->setToolbarEnabled(true);
            self->setAttention(false);
            self->configNavigationBarButtons();
        },
        [self](const fnd::Error &, int) {
            if (self)
                self->setToolbarEnabled(true);
            ui::Toast::showError(fnd::Reachability::shared().isReachable() ? QStringLiteral("取消关注失败")
                                                                           : kSocialOffline);
        });
}

// Toggles the black list. Taking a user off it needs no question, while adding one asks first,
// because it also ends the follow and closes the screens about that user.
void UserDetailInfoVC::blackUser()
{
    analytics::AnalyticsClient::shared().event(kSocialEvent, kSocialBlackLabel);
    if (!m_user)
        return;
    if (!KXUser::isLogin()) {
        loginThenReload();
        return;
    }
    const QPointer<UserDetailInfoVC> self(this);
    const std::shared_ptr<KXUser> user = m_user;
    if (flagOn(user->is_black)) {
        setToolbarEnabled(false);
        FriendshipManager::sharedInstance().deleteBlackListWithUserId(
            user->user_id,
            [self, user](const KXResponse &, int) {
                user->is_black = kSocialZero;
                // The record and the message do not depend on the page, so only the controls are
                // skipped when it has gone.
                if (self) {
                    self->setToolbarEnabled(true);
                    self->setBlack(false);
                    self->configNavigationBarButtons();
                }
                ui::Toast::showSuccess(QStringLiteral("取消拉黑成功"));
            },
            [self](const fnd::Error &, int) {
                if (self)
                    self->setToolbarEnabled(true);
                if (fnd::Reachability::shared().isReachable())
                    ui::Toast::showError(QStringLiteral("取消拉黑失败"));
            });
        return;
    }
    auto *alert = new ui::AlertView(BlackAskText, QString(), kSocialCancel, {kSocialOk});
    alert->setClicked(this, [self, user](ui::AlertView &shown, int index) {
        // The page may disappear while the question is open, so it is checked here again before
        // any request is sent.
        if (index == shown.cancelButtonIndex() || !self)
            return;
        self->setToolbarEnabled(false);
        FriendshipManager::sharedInstance().addBlackWithUserId(
            user->user_id, MyFriendModelData::createWithUser(*user),
            [self, user](const KXResponse &, int) {
                user->is_black = kSocialOne;
                // Black-listing ends the follow too, so the record drops both together and the
                // next menu offers to follow again.
                user->attented_user = kSocialZero;
                if (!self) {
                    ui::Toast::showSuccess(QStringLiteral("拉黑成功"));
                    return;
                }
                self->setToolbarEnabled(true);
                self->setBlack(true);
                self->configNavigationBarButtons();
                // Brings the three-button layout back, matching the follow flag just cleared on
                // the record.
                self->setAttention(false);
                ui::Toast::showSuccess(QStringLiteral("拉黑成功"));
                self->leaveScreensAboutUser();
            },
            [self](const fnd::Error &, int) {
                if (self)
                    self->setToolbarEnabled(true);
                if (fnd::Reachability::shared().isReachable())
                    ui::Toast::showError(QStringLiteral("拉黑失败"));
            });
    });
    alert->show();
}

// Back below the lowest profile page or chat of the stack: every screen
// about the black-listed user goes.
void UserDetailInfoVC::leaveScreensAboutUser()
{
    ui::NavigationController *navigation = navigationController();
    if (!navigation)
        return;
    const std::vector<ui::ViewController *> stack = navigation->viewControllers();
    // The search runs from the bottom, so the first match takes all later screens with it. With a
    // stack of tab, profile, chat, profile the match is at 1 and the pop goes to 0. If the match
    // is the root itself there is nothing below it, and the root stays.
    for (size_t i = 0; i < stack.size(); ++i) {
        if (!qobject_cast<UserDetailInfoVC *>(stack[i]) && !dynamic_cast<MyChatViewController *>(stack[i]))
            continue;
        // The bar is shared by the whole stack, so it gets its opaque look back before another
        // screen comes up beneath it.
        setOpaqueNavigationBar();
        // "拉黑成功" is still up: the page going away must not take it along.
        setNotAutoDismissHUD(true);
        navigation->popToViewController(stack[i == 0 ? 0 : i - 1], true);
        return;
    }
}

void UserDetailInfoVC::setOpaqueNavigationBar()
{
    // Without a navigation controller or a bar there is nothing to restore.
    ui::NavigationController *navigation = navigationController();
    ui::NavigationBar *bar = navigation ? navigation->navigationBar() : nullptr;
    if (!bar)
        return;
    bar->setTranslucent(false);
    bar->setBackgroundImage(ui::imageNamed(kSocialOpaqueBar));
    // A single transparent pixel stands in for the bar's default shadow line. QImage leaves its
    // pixels uninitialised, so it has to be filled before use.
    QImage clear(1, 1, QImage::Format_ARGB32);
    clear.fill(Qt::transparent);
    bar->setShadowImage(ui::Image(clear));
}

// Opens the one-to-one chat with the user. A visitor is sent to log in, and the chat does not open
// by itself afterwards, as the callback is empty. A black-listed user gives a notice instead of a
// chat.
void UserDetailInfoVC::chatAction()
{
    analytics::AnalyticsClient::shared().event(kSocialEvent, kSocialChatLabel);
    if (!m_user)
        return;
    if (!KXUser::isLogin()) {
        KXUserBrel::doLoginWithResult({});
        return;
    }
    if (flagOn(m_user->is_black)) {
        (new ui::AlertView(QString(), BlackListedText, kSocialOk))->show();
        return;
    }
    ui::NavigationController *navigation = navigationController();
    if (!navigation)
        return;
    // A page opened from a chat goes back to it. Pushing another would stack chat upon profile
    // upon chat with each round.
    if (m_isFromChatVC) {
        navigation->popViewControllerAnimated(true);
        return;
    }
    MyChatViewController *chat = MyChatViewController::createWithC2C(m_user->user_id);
    // The chat gets its model before it is pushed, so the user's data is in place when the screen
    // appears.
    chat->setModel(MyFriendModelData::createWithUser(*m_user));
    navigation->pushViewController(chat, true);
}
