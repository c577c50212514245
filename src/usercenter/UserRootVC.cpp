#include "usercenter/UserRootVC.h"

#include "usercenter/KXSettingVC.h"
#include "usercenter/MyCollectionVC.h"
#include "usercenter/UserDetailInfoVC.h"
#include "usercenter/UserLoginInfoCell.h"
#include "usercenter/VZCommentListVC.h"
#include "usercenter/VZFansListVC.h"

#include "account/KXUser+Brel.h"
#include "account/KXUser.h"

#include "core/BaseLabel.h"
#include "core/KXNamedScreen.h"
#include "core/kxconfig.h"
#include "core/kxleftbarbuttonitem.h"
#include "core/kxyjtabbar.h"

#include "analytics/AnalyticsClient.h"
#include "foundation/ClassRegistry.h"
#include "foundation/Dispatch.h"
#include "ui/Screen.h"
#include "ui/controllers/BarButtonItem.h"
#include "ui/controllers/NavigationController.h"
#include "ui/controllers/NavigationItem.h"
#include "ui/controls/Control.h"
#include "ui/table/TableView.h"
#include "ui/table/TableViewCell.h"
#include "ui/text/Font.h"

namespace {

const QString kRootHeaderIdentifier = QStringLiteral("userInfoCell");
const QString kRootSpacerIdentifier = QStringLiteral("Id");
const QString kRootRowIdentifier = QStringLiteral("rootCellId");
const QString kRootSettingsImage = QStringLiteral("个人中心_设置.png");
const QString kRootSettingsPressImage = QStringLiteral("个人中心_设置-press.png");
const QString kRootProfileEditor = QStringLiteral("KXPersonTableVC");
const QString kRootRowTitleKey = QStringLiteral("T3");
const QString kRootRowBackgroundKey = QStringLiteral("B2");
const QString kRootFansEvent = QStringLiteral("me_userFans");
const QString kRootAttentionsEvent = QStringLiteral("me_userAttentions");
const QString kRootHeadEvent = QStringLiteral("me_userHead");
const QString kRootDetailEvent = QStringLiteral("me_userDetailInfo");
const QString kRootCommentEvent = QStringLiteral("me_myComment");
const QString kRootFavouriteEvent = QStringLiteral("me_myFavorate");
constexpr double kRootSettingsWidth = 44;
constexpr double kRootRowTitleX = 15;
constexpr double kRootRowTitleFont = 15;
constexpr int kRootRowTitleTag = 501;
constexpr int kRootHeaderSection = 0;
constexpr int kRootSpacerSection = 1;

void recordEvent(const QString &name)
{
    analytics::AnalyticsClient::shared().event(name);
}

} // namespace

UserRootVC::UserRootVC() : m_contentArray{CommentsRow, FavouritesRow} {}

UserRootVC::~UserRootVC() = default;

bool UserRootVC::registerByName()
{
    static const bool registered =
        fnd::ClassRegistry::registerClass<UserRootVC, ui::ViewController>(QStringLiteral("UserRootVC"));
    return registered;
}

void UserRootVC::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    setTitle(Title);
    const ui::BarButtonItems settings = kxleftbarbuttonitem::leftRightBTNsWithImageName(
        kRootSettingsImage, kRootSettingsPressImage, kRootSettingsWidth, this, [this] { openSettings(); });
    navigationItem()->setRightBarButtonItems(settings);
    // Inside the main tab bar the bar shows the items the tab hands it, not
    // the tab's own navigation item.
    kxyjtabbar::setRightBarButtonItems(this, settings);
    m_tableView = new ui::TableView(view()->bounds(), ui::TableViewStyle::Plain);
    m_tableView->setAutoresizingMask(ui::FlexibleWidth | ui::FlexibleHeight);
    m_tableView->setSeparatorStyle(ui::TableViewSeparatorStyle::None);
    m_tableView->setBackgroundColor(Qt::transparent);
    m_tableView->setDataSource(this);
    m_tableView->setDelegate(this);
    view()->addSubview(m_tableView);
}

void UserRootVC::viewWillAppear(bool animated)
{
    BaseViewController::viewWillAppear(animated);
    m_user = KXUser::isLogin() ? KXUser::me() : nullptr;
    if (m_tableView)
        m_tableView->reloadData();
}

void UserRootVC::viewSwitchTheme()
{
    BaseViewController::viewSwitchTheme();
    if (m_tableView)
        m_tableView->reloadData();
}

int UserRootVC::numberOfSections(ui::TableView &)
{
    return 3;
}

int UserRootVC::numberOfRows(ui::TableView &, int section)
{
    return section == kRootHeaderSection || section == kRootSpacerSection ? 1 : int(m_contentArray.size());
}

std::optional<double> UserRootVC::heightForRow(ui::TableView &, const ui::IndexPath &indexPath)
{
    if (indexPath.section == kRootHeaderSection)
        return UserLoginInfoCell::Height;
    return indexPath.section == kRootSpacerSection ? SpacerHeight : RowHeight;
}

ui::TableViewCell *UserRootVC::cellForRow(ui::TableView &tableView, const ui::IndexPath &indexPath)
{
    if (indexPath.section == kRootHeaderSection) {
        auto *cell = dynamic_cast<UserLoginInfoCell *>(tableView.dequeueReusableCell(kRootHeaderIdentifier));
        if (!cell)
            cell = new UserLoginInfoCell(ui::TableViewCellStyle::Default, kRootHeaderIdentifier);
        wireHeader(cell);
        cell->setData(std::any(m_user));
        m_headerCell = cell;
        return cell;
    }
    if (indexPath.section == kRootSpacerSection) {
        ui::TableViewCell *cell = tableView.dequeueReusableCell(kRootSpacerIdentifier);
        if (!cell)
            cell = new ui::TableViewCell(ui::TableViewCellStyle::Default, kRootSpacerIdentifier);
        cell->setBackgroundColor(Qt::transparent);
        cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
        return cell;
    }
    ui::TableViewCell *cell = tableView.dequeueReusableCell(kRootRowIdentifier);
    if (!cell) {
        cell = new ui::TableViewCell(ui::TableViewCellStyle::Default, kRootRowIdentifier);
        const double w = ui::Screen::bounds().width();
        auto *title = new BaseLabel(ui::Rect(kRootRowTitleX, 0, w - 2 * kRootRowTitleX, RowHeight));
        title->setTag(kRootRowTitleTag);
        title->setFont(ui::Font::systemFont(kRootRowTitleFont));
        kxconfig::setConfigText(title, kRootRowTitleKey);
        cell->contentView()->addSubview(title);
    }
    kxconfig::setConfigBackground(cell->contentView(), kRootRowBackgroundKey);
    if (auto *title = dynamic_cast<BaseLabel *>(cell->contentView()->viewWithTag(kRootRowTitleTag)))
        title->setText(m_contentArray.value(indexPath.row));
    return cell;
}

void UserRootVC::wireHeader(UserLoginInfoCell *cell)
{
    const QPointer<UserRootVC> self(this);
    cell->setUserFans([self] {
        if (self)
            self->openFansList(true);
    });
    cell->setUserAttentions([self] {
        if (self)
            self->openFansList(false);
    });
    cell->setUserDetailInfo([self] {
        if (self)
            self->openUserDetail();
    });
    cell->setModifyUserInfo([self] {
        if (self)
            self->openProfileEditor();
    });
}

void UserRootVC::didSelectRow(ui::TableView &tableView, const ui::IndexPath &indexPath)
{
    tableView.deselectRow(indexPath, true);
    if (indexPath.section == kRootHeaderSection) {
        if (!KXUser::isLogin())
            afterLogin({});
        return;
    }
    if (indexPath.section == kRootSpacerSection || indexPath.row >= m_contentArray.size())
        return;
    const QString row = m_contentArray.at(indexPath.row);
    if (row == CommentsRow)
        afterLogin([this] { toMyComment(); });
    else if (row == FavouritesRow)
        afterLogin([this] { toMyFavorate(); });
}

void UserRootVC::afterLogin(std::function<void()> action)
{
    if (KXUser::isLogin()) {
        if (action)
            action();
        return;
    }
    const QPointer<UserRootVC> self(this);
    KXUserBrel::doLoginWithResult([self, action = std::move(action)](bool success) {
        if (!self || !success)
            return;
        self->m_user = KXUser::me();
        if (self->m_tableView)
            self->m_tableView->reloadData();
        if (action)
            action();
    });
}

bool UserRootVC::topIs(const char *className) const
{
    const ui::NavigationController *navigation = navigationController();
    const ui::ViewController *top = navigation ? navigation->topViewController() : nullptr;
    return top && top->metaObject()->className() == QByteArrayView(className);
}

void UserRootVC::toMyComment()
{
    recordEvent(kRootCommentEvent);
    if (!navigationController() || topIs(VZCommentListVC::staticMetaObject.className()))
        return;
    auto *comments = new VZCommentListVC();
    comments->setType(0);
    comments->setData(m_user);
    navigationController()->pushViewController(comments, true);
}

void UserRootVC::toMyFavorate()
{
    recordEvent(kRootFavouriteEvent);
    if (!navigationController() || topIs(MyCollectionVC::staticMetaObject.className()))
        return;
    auto *favourites = new MyCollectionVC();
    favourites->setData(m_user);
    navigationController()->pushViewController(favourites, true);
}

void UserRootVC::openFansList(bool fans)
{
    recordEvent(fans ? kRootFansEvent : kRootAttentionsEvent);
    if (!m_user || !navigationController() || topIs(VZFansListVC::staticMetaObject.className()))
        return;
    const bool own = m_user->user_id == KXUser::me()->user_id;
    auto *list = new VZFansListVC(m_user);
    list->setFansListType(fans ? (own ? VZFansListVC::MyFans : VZFansListVC::OtherFans)
                               : (own ? VZFansListVC::MyAttentions : VZFansListVC::OtherAttentions));
    navigationController()->pushViewController(list, true);
}

void UserRootVC::openUserDetail()
{
    recordEvent(kRootDetailEvent);
    if (!m_user || !navigationController() || topIs(UserDetailInfoVC::staticMetaObject.className()))
        return;
    auto *profile = new UserDetailInfoVC();
    profile->setUser(m_user);
    profile->setIsSelfInfo(true);
    profile->setVc(this);
    navigationController()->pushViewController(profile, true);
}

void UserRootVC::openProfileEditor()
{
    if (!KXUser::isLogin())
        return;
    recordEvent(kRootHeadEvent);
    // The editor joins later; until it registers, the avatar opens nothing.
    KXNamedScreen::push(navigationController(), kRootProfileEditor);
}

void UserRootVC::setSettingsEnabled(bool enabled)
{
    for (const ui::BarButtonItemPtr &item : navigationItem()->rightBarButtonItems()) {
        ui::View *holder = item ? item->customView() : nullptr;
        if (!holder)
            continue;
        // The picture button sits in a holder of the bar's height.
        for (ui::View *view : holder->subviews())
            if (auto *control = dynamic_cast<ui::Control *>(view))
                control->setEnabled(enabled);
    }
}

void UserRootVC::openSettings()
{
    ui::NavigationController *navigation = navigationController();
    if (!navigation)
        return;
    setSettingsEnabled(false);
    navigation->pushViewController(KXSettingVC::controller().release(), true);
    // One settings screen per tap, however fast the taps come.
    const QPointer<UserRootVC> self(this);
    fnd::Dispatch::after(SettingsReenableMs, [self] {
        if (self)
            self->setSettingsEnabled(true);
    });
}
