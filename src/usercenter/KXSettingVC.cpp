/*
 * Shows the settings list and acts on its rows. reloadTableView builds dataArray, a list of
 * sections holding row titles, from the login state, two configuration values and the user's
 * privilege. The table callbacks and didSelectRow look a title up by index path and branch on its
 * text, so a row may move between sections without breaking them. Cache measuring and clearing run
 * on the background queue and return to the main queue for anything shown. Logging out clears the
 * user first and then rebuilds the list.
 */
#include "usercenter/KXSettingVC.h"

#include "usercenter/KXSettingCell.h"
#include "usercenter/KXShareBindVC.h"
#include "usercenter/KXSystemAboutVC.h"

#include "account/KXUser+Brel.h"
#include "account/KXUser.h"
#include "core/KXAppEngine.h"
#include "core/KXCommons.h"
#include "core/KXDBManager.h"
#include "core/KXDevice.h"
#include "core/KXGeTuiManagerProtocol.h"
#include "core/KXIMManagerProtocol.h"
#include "core/KXNamedScreen.h"
#include "core/KXShareManagerProtocol.h"
#include "core/KXThemeManagerProtocol.h"
#include "core/kxconfig.h"
#include "widgets/KXAlertView.h"

#include "analytics/AnalyticsClient.h"
#include "foundation/ClassRegistry.h"
#include "foundation/Dispatch.h"
#include "foundation/UserDefaults.h"
#include "ui/Screen.h"
#include "ui/controllers/NavigationController.h"
#include "ui/controls/Button.h"
#include "ui/controls/Switch.h"
#include "ui/overlays/ActionSheet.h"
#include "ui/overlays/Toast.h"
#include "ui/table/TableView.h"
#include "ui/text/Label.h"

#include <QPointer>

namespace {

constexpr double kSettingHeader = 15;
constexpr double kSettingFooter = 1;
constexpr double kSettingLine = 1;
constexpr double kSettingFooterViewHeight = 90;
constexpr double kSettingButtonInset = 15;
constexpr double kSettingButtonHeight = 44;
// These tags tell switchViewAction which setting a switch stands for. cellForRow sets them on each
// pass because a recycled switch cell can serve either row.
constexpr int kSettingThemeTag = 1;
constexpr int kSettingSavingTag = 2;
const QString kSettingTitle = QStringLiteral("设置");
const QString kSettingEvent = QStringLiteral("setting");
const QString kRowPerson = QStringLiteral("个人资料");
const QString kRowBind = QStringLiteral("账号绑定");
const QString kRowBlack = QStringLiteral("黑名单");
const QString kRowCache = QStringLiteral("清理缓存");
const QString kRowNight = QStringLiteral("夜间模式");
const QString kRowSaving = QStringLiteral("省流量模式");
const QString kRowFeedback = QStringLiteral("意见反馈");
const QString kRowInvite = QStringLiteral("邀请好友");
const QString kRowAbout = QStringLiteral("关于我们");
const QString kRowServer = QStringLiteral("选择服务器");
// Has the same text as kRowNight but is a configuration lookup key, so rewording the row title
// must not change it.
const QString kNightSystemKey = QStringLiteral("夜间模式");
const QString kInviteUcmKey = QStringLiteral("f_config_user_invite");
// Compared as text with the size shown in the cache row; a match means there is nothing to clear.
const QString kEmptyCache = QStringLiteral("0k");
const QString kTipsKey = QStringLiteral("KXSettingVC");
const QString kHideTabKey = QStringLiteral("KXSettingVCHideTab");
const QString kHeaderLineKey = QStringLiteral("B3");
const QString kFooterLineKey = QStringLiteral("L2");
const QString kLogoutTitleKey = QStringLiteral("T4");
const QString kLogoutStyleKey = QStringLiteral("BT1");
// cellForRow indexes this list by the platform type's integer value, and the server sheet lists it
// backwards, so reordering it affects both.
const QStringList kEnvironmentNames = {QStringLiteral("正式环境"), QStringLiteral("预发布环境"), QStringLiteral("测试环境")};

// Accepts "true", "yes" or a nonzero integer, ignoring case and outer spaces. " YES " and "2" give
// true; "0", "on" and an empty text give false, because a failed number conversion yields 0.
bool readsTrue(const QString &text)
{
    const QString t = text.trimmed().toLower();
    return t == QLatin1String("true") || t == QLatin1String("yes") || t.toInt() != 0;
}

// Makes a transparent strip with one themed line across it, placed by lineY. The header passes 15
// - 1 = 14 to put the line on its bottom edge; the footer is 1 high and passes 0, so the line
// fills it.
ui::View *lineStrip(double width, double height, double lineY, const QString &key)
{
    auto *strip = new ui::View(ui::Rect(0, 0, width, height));
    strip->setBackgroundColor(Qt::transparent);
    auto *line = new ui::View(ui::Rect(0, lineY, width, kSettingLine));
    kxconfig::setConfigBackground(line, key);
    strip->addSubview(line);
    return strip;
}

void recordEvent(const QString &name) { analytics::AnalyticsClient::shared().event(name); }

} // namespace

// The caller owns the returned screen.
std::unique_ptr<KXSettingVC> KXSettingVC::controller()
{
    auto screen = std::make_unique<KXSettingVC>();
    screen->setTitle(kSettingTitle);
    return screen;
}

bool KXSettingVC::registerByName()
{
    // The function-local static makes registration happen on the first call; later calls just
    // return that first result.
    static const bool registered =
        fnd::ClassRegistry::registerClass<KXSettingVC, ui::ViewController>(ClassName);
    return registered;
}

void KXSettingVC::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    setTitle(kSettingTitle);
    recordEvent(kSettingEvent);
    // The views come first because the two calls below work on the table and the logout button.
    // The theme is applied before the reload, which drops the button for a signed-out user.
    buildViews();
    viewSwitchTheme();
    reloadTableView();
}

void KXSettingVC::buildViews()
{
    const ui::Rect bounds = view()->bounds();
    m_tableView = new ui::TableView(bounds, ui::TableViewStyle::Grouped);
    m_tableView->setAutoresizingMask(ui::FlexibleHeight | ui::FlexibleWidth);
    m_tableView->setSeparatorStyle(ui::TableViewSeparatorStyle::None);
    m_tableView->setBackgroundColor(Qt::transparent);
    m_tableView->setDataSource(this);
    m_tableView->setDelegate(this);
    auto *footer = new ui::View(ui::Rect(0, 0, bounds.width(), kSettingFooterViewHeight));
    // Centres the button in the footer: (90 - 44) / 2 puts its top at 23.
    m_logoutButton = new ui::Button(ui::Rect(kSettingButtonInset, (kSettingFooterViewHeight - kSettingButtonHeight) / 2,
                                             bounds.width() - 2 * kSettingButtonInset, kSettingButtonHeight));
    m_logoutButton->setTitle(QStringLiteral("退出登录"), ui::ControlStateNormal);
    m_logoutButton->addTarget(ui::TouchUpInside, this, [this] { logoutClick(); });
    footer->addSubview(m_logoutButton);
    m_tableView->setTableFooterView(footer);
    view()->addSubview(m_tableView);
}

void KXSettingVC::viewSwitchTheme()
{
    BaseViewController::viewSwitchTheme();
    if (!m_logoutButton)
        return;
    kxconfig::setConfigBackground(m_logoutButton, kLogoutStyleKey);
    m_logoutButton->setTitleColor(KXAppEngine::colorForColorKey(kLogoutTitleKey), ui::ControlStateNormal);
    // Makes the table ask again for its cells and section strips, which are coloured as they are
    // built.
    if (m_tableView)
        m_tableView->reloadData();
}

// Rebuilds the sections from scratch, so call it after anything that changes the login state or
// the rows on offer. Signed out, with night mode offered and invitations off, it gives two
// sections: cache, night, data saving; then feedback, about.
void KXSettingVC::reloadTableView()
{
    dataArray.clear();
    const bool loggedIn = KXUser::isLogin();
    // This section exists only when signed in, which shifts the index of the later ones. Rows are
    // therefore recognised by title and not by position.
    if (loggedIn)
        dataArray.append({kRowPerson, kRowBind, kRowBlack});
    QStringList device{kRowCache};
    if (KXAppEngine::stringForSystemKey(kNightSystemKey).toInt() != 0)
        device << kRowNight;
    device << kRowSaving;
    dataArray.append(device);
    QStringList help{kRowFeedback};
    if (readsTrue(KXAppEngine::stringForUCMKey(kInviteUcmKey)))
        help << kRowInvite;
    help << kRowAbout;
    dataArray.append(help);
    // The login test comes first, so the privilege is read only for a signed-in user.
    if (loggedIn && KXUser::me()->privilege == QLatin1String("1"))
        dataArray.append({kRowServer});
    // Signed out there is nothing to log out of, so the footer goes. The button pointer is cleared
    // with it to keep viewSwitchTheme from styling a removed button, and the flag stops the
    // removal from being repeated.
    if (!loggedIn && m_tableView && !m_footerRemoved) {
        m_tableView->setTableFooterView(nullptr);
        m_logoutButton = nullptr;
        m_footerRemoved = true;
    }
    if (m_tableView)
        m_tableView->reloadData();
}

// --- Table -------------------------------------------------------------------------------------

int KXSettingVC::numberOfSections(ui::TableView &) { return int(dataArray.size()); }

// value() gives an empty list for a section out of range, so the count is then 0.
int KXSettingVC::numberOfRows(ui::TableView &, int section) { return int(dataArray.value(section).size()); }

std::optional<double> KXSettingVC::heightForHeaderInSection(ui::TableView &, int) { return kSettingHeader; }

std::optional<double> KXSettingVC::heightForFooterInSection(ui::TableView &, int) { return kSettingFooter; }

ui::View *KXSettingVC::viewForHeaderInSection(ui::TableView &, int)
{
    return lineStrip(ui::Screen::bounds().width(), kSettingHeader, kSettingHeader - kSettingLine, kHeaderLineKey);
}

ui::View *KXSettingVC::viewForFooterInSection(ui::TableView &, int)
{
    return lineStrip(ui::Screen::bounds().width(), kSettingFooter, 0, kFooterLineKey);
}

ui::TableViewCell *KXSettingVC::cellForRow(ui::TableView &table, const ui::IndexPath &indexPath)
{
    const QString title = dataArray.value(indexPath.section).value(indexPath.row);
    // Must name exactly the titles whose branches below use switchView, because the detail form
    // leaves that pointer null.
    const bool switchRow = title == kRowNight || title == kRowSaving;
    const QString identifier = switchRow ? KXSettingCell::SwitchIdentifier : KXSettingCell::DetailIdentifier;
    auto *cell = dynamic_cast<KXSettingCell *>(table.dequeueReusableCell(identifier));
    if (!cell) {
        cell = new KXSettingCell(identifier);
        // The handler is attached only when a cell is created; doing it on reuse would add another
        // one each time. It reads the tag at the moment of the tap, so it stays right when the
        // cell changes rows.
        if (cell->switchView)
            cell->switchView->addTarget(ui::TouchUpInside, this, [this, cell] { switchViewAction(cell->switchView); });
    }
    // The last row of a section hides its own line, as the section footer draws one right beneath
    // it. In a section of three rows that is row 2.
    cell->lineView->setHidden(indexPath.row == numberOfRows(table, indexPath.section) - 1);
    cell->titleLabel->setText(title);
    // A recycled cell still holds its former row's detail text. The cache row stays blank after
    // this until its size arrives.
    cell->detailLabel->setText(QString());
    if (title == kRowPerson) {
        cell->detailLabel->setText(QStringLiteral("头像生日等"));
    } else if (title == kRowBind) {
        cell->detailLabel->setText(QStringLiteral("手机绑定等"));
    } else if (title == kRowCache) {
        getCacheDataBackground(cell);
    } else if (title == kRowNight) {
        cell->switchView->setTag(kSettingThemeTag);
        const auto theme = KXAppEngine::themeManager();
        // Theme type 1 is the night theme here; without a theme manager the switch shows off.
        cell->switchView->setOn(theme && theme->themeType() == 1);
    } else if (title == kRowSaving) {
        cell->switchView->setTag(kSettingSavingTag);
        cell->switchView->setOn(KXAppEngine::shareEngine().saveNetworkModel());
    } else if (title == kRowAbout) {
        cell->detailLabel->setText(KXDevice::appVersion());
    } else if (title == kRowServer) {
        // A platform type beyond the list gives an empty text.
        cell->detailLabel->setText(kEnvironmentNames.value(int(KXAppEngine::plantformType())));
    }
    return cell;
}

// Measures the cache off the main queue, so that scrolling and loading don't wait for it, then
// fills in the label on the main queue.
void KXSettingVC::getCacheDataBackground(ui::TableViewCell *cell)
{
    const QPointer<KXSettingCell> shown(dynamic_cast<KXSettingCell *>(cell));
    fnd::Dispatch::background([shown] {
        const QString size = KXCommons::getCacheSize();
        fnd::Dispatch::main([shown, size] {
            // By now the cell may be gone or reused for another row. Comparing the title keeps a
            // late size from overwriting, say, the version text of the about row.
            if (!shown || shown->titleLabel->text() != kRowCache)
                return;
            shown->setUserInteractionEnabled(true);
            shown->detailLabel->setText(size);
        });
    });
}

// Applies the switch's new state to the setting named by its tag. The values 1 and 0 must match
// the theme type test in cellForRow.
void KXSettingVC::switchViewAction(ui::Switch *sender)
{
    if (!sender)
        return;
    if (sender->tag() == kSettingThemeTag) {
        if (const auto theme = KXAppEngine::themeManager())
            theme->switchToTheme(sender->isOn() ? 1 : 0);
    } else if (sender->tag() == kSettingSavingTag) {
        KXAppEngine::shareEngine().setSaveNetworkModel(sender->isOn());
    }
}

// --- Taps --------------------------------------------------------------------------------------

void KXSettingVC::pushNamed(const QString &className, const QString &title)
{
    QVariantMap properties;
    // With no title given, the property is left out and not passed as an empty one.
    if (!title.isEmpty())
        properties.insert(QStringLiteral("title"), title);
    KXNamedScreen::push(navigationController(), className, properties);
}

// Dispatches on the row title. The night and data-saving rows have no branch, so tapping them
// beside the switch only deselects them.
void KXSettingVC::didSelectRow(ui::TableView &table, const ui::IndexPath &indexPath)
{
    table.deselectRow(indexPath, true);
    const QString title = dataArray.value(indexPath.section).value(indexPath.row);
    ui::NavigationController *navigation = navigationController();
    if (title == kRowPerson) {
        recordEvent(QStringLiteral("setting_userIofo"));
        pushNamed(PersonScreen);
    } else if (title == kRowBind) {
        recordEvent(QStringLiteral("setting_bind"));
        auto *bind = new KXShareBindVC();
        bind->setTitle(title);
        if (navigation)
            navigation->pushViewController(bind, true);
    } else if (title == kRowBlack) {
        pushNamed(BlackListScreen);
    } else if (title == kRowCache) {
        recordEvent(QStringLiteral("setting_clean"));
        // Passes the cell itself because the size is read back from its label. A null cell is
        // accepted and counts as an empty size.
        cacheRowTapped(table.cellForRow(indexPath));
    } else if (title == kRowFeedback) {
        recordEvent(QStringLiteral("setting_feedback"));
        pushNamed(FeedbackScreen);
    } else if (title == kRowInvite) {
        openInvite();
    } else if (title == kRowAbout) {
        recordEvent(QStringLiteral("setting_about"));
        auto *about = new KXSystemAboutVC();
        about->setTitle(title);
        if (navigation)
            navigation->pushViewController(about, true);
    } else if (title == kRowServer) {
        showEnvironmentSheet();
    }
}

void KXSettingVC::openInvite()
{
    // Login may finish after this screen is gone, so the step that follows holds a guarded pointer
    // and does nothing once the screen is destroyed.
    const QPointer<KXSettingVC> self(this);
    const auto go = [self] {
        if (!self)
            return;
        recordEvent(QStringLiteral("missionWay_invite"));
        self->pushNamed(InviteScreen);
    };
    if (KXUser::isLogin()) {
        go();
        return;
    }
    KXUserBrel::doLoginWithResult([go](bool ok) {
        if (ok)
            go();
    });
}

// Uses the size already on screen and doesn't measure again. A label that is still blank is
// treated like "0k" and gives the message that all is clean; another value, such as "12M", goes
// into the confirmation question.
void KXSettingVC::cacheRowTapped(ui::TableViewCell *cell)
{
    auto *row = dynamic_cast<KXSettingCell *>(cell);
    QString size = row ? row->detailLabel->text() : QString();
    if (size.isEmpty())
        size = kEmptyCache;
    if (size == kEmptyCache) {
        ui::Toast::showInfo(QStringLiteral("已经干干净净了"));
        return;
    }
    KXAlertView *alert = KXAlertView::alertTitle(QStringLiteral("确定要清理缓存(%1)吗？").arg(size), QString());
    alert->addButton(QStringLiteral("取消"), {});
    const QPointer<KXSettingVC> self(this);
    alert->addButton(QStringLiteral("确定"), [self](KXAlertView *shown, ui::Button *) {
        shown->dismiss();
        ui::Toast::show();
        // Clearing runs on the background queue while the progress toast stays up;
        // clearCacheFunction replaces it with the success message.
        fnd::Dispatch::background([self] {
            if (self)
                self->clearCacheFunction();
        });
    });
    alert->show();
}

// Runs on the background queue; what it changes on screen happens on the main one.
void KXSettingVC::clearCacheFunction()
{
    KXCommons::clearCache();
    const QPointer<KXSettingVC> self(this);
    // The success message appears even if the screen has been closed meanwhile. The reload runs
    // only while the table exists, and has cellForRow measure the cache again.
    fnd::Dispatch::main([self] {
        ui::Toast::showSuccess(QStringLiteral("缓存清理成功"));
        if (self && self->m_tableView)
            self->m_tableView->reloadData();
    });
}

void KXSettingVC::showEnvironmentSheet()
{
    // The names are listed from test to production, the reverse of kEnvironmentNames.
    // environmentChosen relies on this order.
    auto *sheet = new ui::ActionSheet(QStringLiteral("请选择服务器"), QStringLiteral("取消"), QString(),
                                      {kEnvironmentNames.at(2), kEnvironmentNames.at(1), kEnvironmentNames.at(0)});
    sheet->setClicked(this, [this](ui::ActionSheet &, int index) { environmentChosen(index); });
    sheet->show();
}

void KXSettingVC::environmentChosen(int index)
{
    // Entries follow the sheet's button order: index 0 is the test server and stores
    // KXPlantformTypeRD, index 2 is production and stores KXPlantformTypeOnline. Change the two
    // together.
    static const int kStored[] = {KXPlantformTypeRD, KXPlantformTypePerOnline, KXPlantformTypeOnline};
    // An index outside the three servers stores nothing and shows no message.
    if (index >= 0 && index <= 2) {
        KXAppEngine::setPlantformType(kStored[index]);
        ui::Toast::showSuccess(QStringLiteral("切换服务器成功"));
    }
    // Refreshes the server row, whose detail text is read from the stored platform type.
    reloadTableView();
}

// --- Logout ------------------------------------------------------------------------------------

void KXSettingVC::logoutClick()
{
    KXAlertView *alert = KXAlertView::alertTitle(QStringLiteral("确定要退出登录吗？"), QString());
    alert->addButton(QStringLiteral("取消"), {});
    // The alert can outlive this screen, so its button holds a guarded pointer.
    const QPointer<KXSettingVC> self(this);
    alert->addButton(QStringLiteral("确定退出"), [self](KXAlertView *shown, ui::Button *) {
        shown->dismiss();
        if (!self)
            return;
        // Logs out before leaving, while the screen is still on the navigation stack.
        self->logOutFunction();
        if (self->navigationController())
            self->navigationController()->popViewControllerAnimated(true);
    });
    alert->show();
}

// Ends the session in a fixed order: first the messaging, sharing and push services, each skipped
// if absent, then the user, then what is on screen.
void KXSettingVC::logOutFunction()
{
    if (const auto im = KXAppEngine::imManager())
        im->logOutIm();
    if (const auto share = KXAppEngine::shareManager())
        share->clearAuthInfo();
    // The alias is the id of the user leaving: it must be read before clear.
    if (const auto push = KXAppEngine::geTuiManager())
        push->bindUserId(KXUser::me()->user_id, false);
    // Must come before the reload, which asks KXUser whether someone is signed in; the other way
    // round, the account rows would remain.
    KXUser::clear();
    reloadTableView();
    KXAppEngine::shareEngine().refreshSystemMessage();
}

// Logs the current user out and deletes that user's stored message list. The id is copied at the
// start because logOutFunction clears the user, and the deletion at the end still needs it.
void KXSettingVC::selectDown()
{
    const QString departed = KXUser::me()->user_id;
    ui::Toast::showSuccess(QStringLiteral("切换成功"));
    if (m_tableView)
        m_tableView->reloadData();
    logOutFunction();
    KXDBManager().deleteMessageListWithUserId(departed);
}

// Returns the stored value as text, which is empty if nothing is stored under the key.
QString KXSettingVC::getTipsUsedInfo()
{
    return fnd::UserDefaults::standard().objectForKey(kTipsKey).toString();
}

void KXSettingVC::setHideTabUsedInfo(bool hide)
{
    fnd::UserDefaults::standard().setBool(hide, kHideTabKey);
    // Asks for the flag to be written out at once and not at some later time.
    fnd::UserDefaults::standard().synchronize();
}

bool KXSettingVC::getHideTabUsedInfo() { return fnd::UserDefaults::standard().boolForKey(kHideTabKey); }
