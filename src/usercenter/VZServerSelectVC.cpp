/*
 * Lets the user pick one game server from a table and hands it back through a map shared with the
 * opener. viewDidLoad builds the controls and starts the request, whose reply is kept in
 * m_dataArray. Pressing a tab or a platform button ends in showList, which copies the matching
 * list into m_tableArray and reloads; the table callbacks read that copy and not the reply. The
 * platform is held twice: phoneList reads the Android button's selected state, while didSelectRow
 * reads m_isIOS, so the two have to change together.
 */
#include "usercenter/VZServerSelectVC.h"

#include "usercenter/model/KXRequestManager+UserCenter.h"
#include "usercenter/model/VZServiceList.h"

#include "core/LineView.h"
#include "core/kxcolor.h"
#include "core/kxconfig.h"
#include "core/KXAppEngine.h"
#include "network/KXResponse.h"

#include "ui/Screen.h"
#include "ui/controllers/BarButtonItem.h"
#include "ui/controllers/NavigationController.h"
#include "ui/controllers/NavigationItem.h"
#include "ui/controls/Button.h"
#include "ui/controls/ImageNamed.h"
#include "ui/overlays/Toast.h"
#include "ui/table/TableView.h"
#include "ui/table/TableViewCell.h"
#include "ui/text/Label.h"

namespace {

const QString kServerSelectTitle = QStringLiteral("选择服务器");
// The background and line colours are hex texts for kx_colorWithHexString; the constants ending in
// Key are looked up through kxconfig, KXAppEngine or LineView instead, so the two kinds cannot be
// swapped.
const QString kServerSelectBackground = QStringLiteral("f2f2f2");
const QString kServerSelectLine = QStringLiteral("e4e3e3");
const QString kServerSelectTabKey = QStringLiteral("B2");
const QString kServerSelectTabSelectedKey = QStringLiteral("B3");
const QString kServerSelectTabTitleSelectedKey = QStringLiteral("T7");
const QString kServerSelectRowTextKey = QStringLiteral("T3");
const QString kServerSelectRowLineKey = QStringLiteral("L1");
const QString kServerSelectFooterKey = QStringLiteral("L2");
const QString kServerSelectAndroid = QStringLiteral("服务器选择-安卓.png");
const QString kServerSelectAndroidSelected = QStringLiteral("服务器选择-安卓选中.png");
const QString kServerSelectIOS = QStringLiteral("服务器选择-IOS.png");
const QString kServerSelectIOSSelected = QStringLiteral("服务器选择-IOS选中.png");
const QString kServerSelectCellId = QStringLiteral("UITableViewCell");
const QString kServerSelectQQTitle = QStringLiteral("QQ大区");
const QString kServerSelectWechatTitle = QStringLiteral("微信大区");

constexpr double kServerSelectAndroidWidth = 32;
constexpr double kServerSelectAndroidHeight = 17;
constexpr double kServerSelectIOSWidth = 24;
constexpr double kServerSelectIOSHeight = 18;
constexpr double kServerSelectTabLine = 0.3;
constexpr double kServerSelectRowLine = 0.3;
constexpr double kServerSelectFooterHeight = 1;

} // namespace

// A null map is replaced by an empty one, so didSelectRow can write through m_data without a
// check; the choice is then reachable only through data().
VZServerSelectVC::VZServerSelectVC(Dictionary data)
    : m_data(data ? std::move(data) : std::make_shared<QVariantMap>())
{
}

VZServerSelectVC::~VZServerSelectVC()
{
    // The table was given this object as data source and delegate, so both are cleared before it
    // goes away. The QPointer is already null if the table was deleted first.
    if (m_tableView) {
        m_tableView->setDataSource(nullptr);
        m_tableView->setDelegate(nullptr);
    }
}

void VZServerSelectVC::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    m_qq = true;
    m_isIOS = true;
    setTitle(kServerSelectTitle);
    if (ui::ImageView *background = bigImageView())
        background->setHidden(true);
    view()->setBackgroundColor(kxcolor::kx_colorWithHexString(kServerSelectBackground));
    // The reply handler needs the tabs made by initializeTopButton: without them tabButton returns
    // null and buttonPressed leaves before anything is shown.
    getData();
    // The titles come before the buttons because initializeTopButton makes one tab for each entry
    // of m_titleArray.
    initializeDatasource();
    initializeTopButton();
    initializeTableView();
}

void VZServerSelectVC::getData()
{
    ui::Toast::show();
    // The reply may arrive after the screen has been closed, so the handler holds a QPointer,
    // which turns null, and not a bare this.
    const QPointer<VZServerSelectVC> self(this);
    KXRequestManagerTemp::gameServiceInfoGetServiceListWithSuccess(
        [self](const KXResponse &response, int) {
            // Dismissed ahead of the check on self, so the toast also disappears when the screen
            // is already gone.
            ui::Toast::dismiss();
            if (!self)
                return;
            // Takes the typed record if the response carries one; otherwise the record is built
            // from the raw map.
            self->m_dataArray = response.as<VZServiceList>();
            if (!self->m_dataArray)
                self->m_dataArray = VZServiceList::createWithDictionary(response.map());
            // Acts as a press on the QQ tab, which highlights it and fills the table. No tab is
            // highlighted before this, and a tab tapped while waiting is switched back to QQ.
            self->buttonPressed(self->tabButton(QQTag));
        },
        [](const fnd::Error &error, int) { ui::Toast::showError(error.localizedDescription()); });
}

void VZServerSelectVC::initializeDatasource()
{
    // The order matters: a title's index is added to QQTag, so QQ gets tag 10 and WeChat 11, the
    // values buttonPressed and tabButton go by.
    m_titleArray = {kServerSelectQQTitle, kServerSelectWechatTitle};
}

void VZServerSelectVC::initializeTopButton()
{
    m_androBtn = new ui::Button(ui::Rect(0, 0, kServerSelectAndroidWidth, kServerSelectAndroidHeight));
    m_androBtn->setImage(ui::imageNamed(kServerSelectAndroid), ui::ControlStateNormal);
    m_androBtn->setImage(ui::imageNamed(kServerSelectAndroidSelected), ui::ControlStateSelected);
    m_iosBtn = new ui::Button(ui::Rect(0, 0, kServerSelectIOSWidth, kServerSelectIOSHeight));
    m_iosBtn->setImage(ui::imageNamed(kServerSelectIOS), ui::ControlStateNormal);
    m_iosBtn->setImage(ui::imageNamed(kServerSelectIOSSelected), ui::ControlStateSelected);
    // Has to agree with m_isIOS, which viewDidLoad sets to true.
    m_iosBtn->setSelected(true);
    for (ui::Button *b : {m_androBtn.data(), m_iosBtn.data()})
        b->addTarget(ui::TouchUpInside, this, [this, b] { platformPressed(b); });
    // The first item sits rightmost.
    navigationItem()->setRightBarButtonItems(
        {ui::BarButtonItem::createWithCustomView(m_iosBtn), ui::BarButtonItem::createWithCustomView(m_androBtn)});

    // The two tabs share the width: on a screen 390 wide, half is 195 and the tabs start at x 0
    // and 195.
    const double half = ui::Screen::bounds().width() / 2;
    for (int i = 0; i < m_titleArray.size(); ++i) {
        auto *tab = new ui::Button(ui::Rect(i * half, 0, half, TabHeight));
        tab->setTag(QQTag + i);
        tab->setTitle(m_titleArray[i], ui::ControlStateNormal);
        tab->setTitleColor(Qt::black, ui::ControlStateNormal);
        tab->setTitleColor(KXAppEngine::colorForColorKey(kServerSelectTabTitleSelectedKey), ui::ControlStateSelected);
        kxconfig::setConfigBackground(tab, kServerSelectTabKey);
        // The line lies inside the tab at its lower edge, from y 50.7 to 51, so it does not reach
        // into the table that starts at 51.
        auto *line = new ui::View(ui::Rect(0, TabHeight - kServerSelectTabLine, half, kServerSelectTabLine));
        line->setBackgroundColor(kxcolor::kx_colorWithHexString(kServerSelectLine));
        tab->addSubview(line);
        tab->addTarget(ui::TouchUpInside, this, [this, tab] { buttonPressed(tab); });
        view()->addSubview(tab);
        m_tabs.push_back(tab);
    }
}

void VZServerSelectVC::initializeTableView()
{
    const ui::Size screen = ui::Screen::bounds().size;
    // The table begins right below the tabs. On a screen 844 high it is 844 - 111 = 733 high and
    // ends at y 784 of the view.
    m_tableView = new ui::TableView(ui::Rect(0, TabHeight, screen.width, screen.height - TableBottomInset));
    // The cells draw their own line in cellForRow, so the table's separators would double it.
    m_tableView->setSeparatorStyle(ui::TableViewSeparatorStyle::None);
    m_tableView->setScrollEnabled(false);
    m_tableView->setBackgroundColor(Qt::transparent);
    m_tableView->setDataSource(this);
    m_tableView->setDelegate(this);
    view()->addSubview(m_tableView);
}

// Returns null for an unknown tag, before the tabs are made, or when the tab has been deleted.
ui::Button *VZServerSelectVC::tabButton(int tag) const
{
    for (const auto &tab : m_tabs)
        if (tab && tab->tag() == tag)
            return tab;
    return nullptr;
}

// Returns null until a reply with data has been stored. iOS is the fallback: its list is used
// unless the Android button exists and is selected.
std::shared_ptr<VZServiceListData> VZServerSelectVC::phoneList() const
{
    if (!m_dataArray || !m_dataArray->data)
        return nullptr;
    const bool android = m_androBtn && m_androBtn->isSelected();
    return android ? m_dataArray->data->android_list : m_dataArray->data->ios_list;
}

void VZServerSelectVC::showList()
{
    const auto list = phoneList();
    // Without a list the rows are emptied, so the previous choice's servers do not stay on screen
    // under the new one.
    m_tableArray = list ? (m_qq ? list->qq : list->wechat).records() : std::vector<Item>();
    if (m_tableView)
        m_tableView->reloadData();
}

void VZServerSelectVC::buttonPressed(ui::Button *button)
{
    if (!button)
        return;
    // Every tab is reset before the pressed one is marked, which leaves one highlighted even when
    // the same tab is pressed again. The background is not tied to the selected state and has to
    // be set beside it.
    for (const auto &tab : m_tabs) {
        if (!tab)
            continue;
        tab->setSelected(false);
        kxconfig::setConfigBackground(tab, kServerSelectTabKey);
    }
    button->setSelected(true);
    kxconfig::setConfigBackground(button, kServerSelectTabSelectedKey);
    m_qq = button->tag() == QQTag;
    // The same choice as a number, 0 for QQ and 1 for WeChat; didSelectRow derives "channel" from
    // it.
    m_partitionType = m_qq ? 0 : 1;
    showList();
}

void VZServerSelectVC::platformPressed(ui::Button *button)
{
    // Leaving early on the selected button keeps one platform selected at any time and avoids a
    // needless reload.
    if (!button || button->isSelected())
        return;
    ui::Button *other = button == m_iosBtn ? m_androBtn.data() : m_iosBtn.data();
    button->setSelected(true);
    if (other)
        other->setSelected(false);
    // Read back only after both buttons have changed. A tap on Android selects it, clears iOS,
    // makes this false, and showList then takes android_list.
    m_isIOS = m_iosBtn && m_iosBtn->isSelected();
    showList();
}

int VZServerSelectVC::numberOfRows(ui::TableView &, int)
{
    return int(m_tableArray.size());
}

ui::TableViewCell *VZServerSelectVC::cellForRow(ui::TableView &tableView, const ui::IndexPath &indexPath)
{
    ui::TableViewCell *cell = tableView.dequeueReusableCell(kServerSelectCellId);
    // Only a new cell gets the line; a reused one already has it, and adding it again would stack
    // views.
    if (!cell) {
        cell = new ui::TableViewCell(ui::TableViewCellStyle::Default, kServerSelectCellId);
        const double w = ui::Screen::bounds().width();
        auto *line = new LineView(ui::Rect(0, RowHeight - kServerSelectRowLine, w, kServerSelectRowLine));
        line->setConfigBackground(kServerSelectRowLineKey);
        cell->contentView()->addSubview(line);
    }
    const size_t row = size_t(indexPath.row);
    // A negative row becomes a huge size_t and fails the same bound test. The empty text for a
    // missing item also clears what a reused cell showed before.
    cell->textLabel()->setText(row < m_tableArray.size() && m_tableArray[row] ? m_tableArray[row]->server_nickname : QString());
    kxconfig::setConfigText(cell->textLabel(), kServerSelectRowTextKey);
    return cell;
}

std::optional<double> VZServerSelectVC::heightForRow(ui::TableView &, const ui::IndexPath &)
{
    return RowHeight;
}

std::optional<double> VZServerSelectVC::heightForFooterInSection(ui::TableView &, int)
{
    return kServerSelectFooterHeight;
}

ui::View *VZServerSelectVC::viewForFooterInSection(ui::TableView &, int)
{
    auto *footer = new ui::View(ui::Rect(0, 0, ui::Screen::bounds().width(), kServerSelectFooterHeight));
    kxconfig::setConfigBackground(footer, kServerSelectFooterKey);
    return footer;
}

void VZServerSelectVC::didSelectRow(ui::TableView &tableView, const ui::IndexPath &indexPath)
{
    // Done before the row is checked, so the highlight goes away even when the tap is ignored.
    tableView.deselectRow(indexPath, true);
    const size_t row = size_t(indexPath.row);
    // An ignored tap leaves the map untouched and the screen open. Otherwise three keys are
    // written: with Android and WeChat chosen, "plat" becomes "android" and "channel" becomes
    // "wechat".
    if (row >= m_tableArray.size() || !m_tableArray[row])
        return;
    (*m_data)[QStringLiteral("server")] = m_tableArray[row]->jsonDictionary();
    (*m_data)[QStringLiteral("plat")] = m_isIOS ? QStringLiteral("iOS") : QStringLiteral("android");
    (*m_data)[QStringLiteral("channel")] = m_partitionType == 1 ? QStringLiteral("wechat") : QStringLiteral("qq");
    // Popping comes last, so the opener finds the finished choice in the map when it is shown
    // again.
    if (navigationController())
        navigationController()->popViewControllerAnimated(true);
}
