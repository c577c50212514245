/*
 * Lists the stored inscription plans and lets the user open one or delete several at once.
 * viewDidLoad builds the views once, and each appearance then copies the plans from
 * ModelDataManager into m_datas and reloads the table. The edit button's selected state is the
 * edit mode, and m_editeArray holds the plans chosen in it, matched by value and not by row. A tap
 * in edit mode toggles a plan there; outside it the tap pushes a HeroInscriptionVC made from that
 * plan. Deleting hands the store the plans that are left.
 */
#include "inscription/HeroInscriptionSaveListVC.h"

#include "inscription/HeroInscriptiionListCell.h"
#include "inscription/HeroInscriptionVC.h"

#include "herodb/model/ModelDataManager.h"

#include "core/KXAppEngine.h"
#include "core/KXFadeColorButton.h"
#include "core/kxcolor.h"
#include "core/kxconfig.h"

#include "layout/Constraints.h"
#include "layout/LayoutConstraint.h"
#include "ui/controllers/BarButtonItem.h"
#include "ui/controllers/NavigationController.h"
#include "ui/controllers/NavigationItem.h"
#include "ui/controls/Button.h"
#include "ui/controls/ImageNamed.h"
#include "ui/controls/ImageView.h"
#include "ui/table/TableView.h"
#include "ui/text/Font.h"
#include "ui/text/Label.h"

#include <QPointer>

namespace {

const QString kPlanListReuseIdentifier = QStringLiteral("cell");
const QString kPlanListEdit = QStringLiteral("编辑");
const QString kPlanListCancel = QStringLiteral("取消");
const QString kPlanListSelectAll = QStringLiteral("全选");
const QString kPlanListDelete = QStringLiteral("删除");
const QString kPlanListNotice = QStringLiteral("目前还没有保存的方案哟~");
const QString kPlanListNoticeImage = QStringLiteral("空白提示-加载失败");
const QString kPlanListNoticeColor = QStringLiteral("b8b8b8");
const QString kPlanListNoticeBackgroundKey = QStringLiteral("B3");
const QString kPlanListEditTextKey = QStringLiteral("T11");
const QString kPlanListButtonStyle = QStringLiteral("BT1");
const QString kPlanListBarKey = QStringLiteral("B2");
const ui::Rect kPlanListEditFrame(0, 0, 60, 30);
constexpr double kPlanListCorner = 4;
constexpr double kPlanListButtonHeight = 35;
constexpr double kPlanListMargin = 15;

} // namespace

HeroInscriptionSaveListVC::HeroInscriptionSaveListVC()
{
    setEdgesForExtendedLayout(ui::RectEdgeNone);
}

HeroInscriptionSaveListVC::~HeroInscriptionSaveListVC()
{
    // The table was given this controller as data source and delegate, so both are cleared before
    // the controller goes. m_tableView is still null when viewDidLoad never ran.
    if (m_tableView) {
        m_tableView->setDataSource(nullptr);
        m_tableView->setDelegate(nullptr);
    }
}

// There is no separate mode flag: the button's selected state is the mode, and before
// configNaviItem has made the button the answer is false.
bool HeroInscriptionSaveListVC::isEditing() const { return m_editeBtn && m_editeBtn->isSelected(); }

void HeroInscriptionSaveListVC::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    setTitle(Title);
    // The bar comes first because setBtnRadius styles its buttons and the table added later has to
    // lie over it. numberOfRows uses both m_editeBtn and m_tipsView, so the first reload has to
    // wait until the steps here are done; it comes in viewWillAppear.
    buildBottomBar();
    m_isSelectedAll = false;
    m_deleteBtn->setEnabled(false);
    setBtnRadius();
    configTable();
    configNaviItem();
    addTipsView();
}

void HeroInscriptionSaveListVC::viewWillAppear(bool animated)
{
    BaseViewController::viewWillAppear(animated);
    // Read again at each appearance, so a plan saved in a simulator opened from this list shows up
    // on return.
    m_datas = ModelDataManager::shareManager().getSaveDatas();
    m_tableView->reloadData();
}

void HeroInscriptionSaveListVC::buildBottomBar()
{
    ui::View *root = view();
    auto *bar = new ui::View();
    kxconfig::setConfigBackground(bar, kPlanListBarKey);
    root->addSubview(bar);
    ui::constraints::make(bar, [root](ui::ConstraintMaker &make) {
        make.left().right().bottom().equalTo(root);
        // The same 55 that editRow lifts the table by, so in edit mode the table ends exactly
        // where the bar begins.
        make.height().equalTo(EditingBottomGap);
    });
    m_selectedAllBtn = new ui::Button();
    m_selectedAllBtn->setTitle(kPlanListSelectAll, ui::ControlStateNormal);
    m_deleteBtn = new ui::Button();
    m_deleteBtn->setTitle(kPlanListDelete, ui::ControlStateNormal);
    const QPointer<HeroInscriptionSaveListVC> self(this);
    m_selectedAllBtn->addTarget(ui::TouchUpInside, this, [self] {
        if (self)
            self->selectAll();
    });
    m_deleteBtn->addTarget(ui::TouchUpInside, this, [self] {
        if (self)
            self->deleteSelected();
    });
    bar->addSubview(m_selectedAllBtn);
    bar->addSubview(m_deleteBtn);
    ui::constraints::make(m_selectedAllBtn, [&](ui::ConstraintMaker &make) {
        make.left().equalTo(bar).offset(kPlanListMargin);
        make.right().equalTo(ui::centerXOf(bar)).offset(-kPlanListMargin / 2);
        make.centerY().equalTo(bar);
        make.height().equalTo(kPlanListButtonHeight);
    });
    ui::constraints::make(m_deleteBtn, [&](ui::ConstraintMaker &make) {
        make.right().equalTo(bar).offset(-kPlanListMargin);
        make.left().equalTo(ui::centerXOf(bar)).offset(kPlanListMargin / 2);
        make.centerY().equalTo(bar);
        make.height().equalTo(kPlanListButtonHeight);
    });
}

void HeroInscriptionSaveListVC::setBtnRadius()
{
    for (ui::Button *button : {m_deleteBtn, m_selectedAllBtn}) {
        button->setCornerRadius(kPlanListCorner);
        button->setClipsToBounds(true);
        kxconfig::setConfigStyle(button, kPlanListButtonStyle);
    }
}

void HeroInscriptionSaveListVC::configTable()
{
    ui::View *root = view();
    m_tableView = new ui::TableView();
    m_tableView->registerCellClass<HeroInscriptiionListCell>(kPlanListReuseIdentifier);
    m_tableView->setSeparatorStyle(ui::TableViewSeparatorStyle::None);
    m_tableView->setTableFooterView(new ui::View());
    m_tableView->setDataSource(this);
    m_tableView->setDelegate(this);
    root->addSubview(m_tableView);
    // Over the bottom bar outside edit mode; 55 above the bottom uncovers it.
    const auto rules = ui::constraints::make(m_tableView, [root](ui::ConstraintMaker &make) {
        make.left().right().top().equalTo(root);
        make.bottom().equalTo(root);
    });
    // The bottom rule has to stay the last statement in the block: back() picks the rule made
    // last, and its constraint is the one editRow moves between 0 and -55.
    m_tableBottom = rules.back()->constraints().front();
}

void HeroInscriptionSaveListVC::configNaviItem()
{
    m_editeBtn = new KXFadeColorButton(kPlanListEditFrame);
    kxconfig::setConfigNText(m_editeBtn, kPlanListEditTextKey);
    m_editeBtn->setTitle(kPlanListEdit, ui::ControlStateNormal);
    m_editeBtn->setTitle(kPlanListCancel, ui::ControlStateSelected);
    const QPointer<HeroInscriptionSaveListVC> self(this);
    m_editeBtn->addTarget(ui::TouchUpInside, this, [self] {
        if (self)
            self->editRow();
    });
    navigationItem()->setRightBarButtonItems({ui::BarButtonItem::createWithCustomView(m_editeBtn)});
}

void HeroInscriptionSaveListVC::addTipsView()
{
    if (m_tipsView)
        return;
    ui::View *root = view();
    m_tipsView = new ui::View();
    m_tipsView->setBackgroundColor(KXAppEngine::colorForColorKey(kPlanListNoticeBackgroundKey));
    m_tipsView->setHidden(true);
    root->addSubview(m_tipsView);
    ui::constraints::make(m_tipsView, [root](ui::ConstraintMaker &make) { make.edges().equalTo(root); });
    auto *image = new ui::ImageView();
    image->setImage(ui::imageNamed(kPlanListNoticeImage));
    m_tipsView->addSubview(image);
    ui::View *tips = m_tipsView;
    ui::constraints::make(image, [tips](ui::ConstraintMaker &make) {
        make.centerX().equalTo(tips);
        make.centerY().equalTo(tips).offset(-20);
    });
    auto *label = new ui::Label();
    label->setText(kPlanListNotice);
    label->setTextColor(kxcolor::kx_colorWithHexString(kPlanListNoticeColor));
    label->setFont(ui::Font::systemFont(12));
    label->setTextAlignment(ui::TextAlignment::Center);
    m_tipsView->addSubview(label);
    ui::constraints::make(label, [&](ui::ConstraintMaker &make) {
        make.centerX().equalTo(tips);
        make.top().equalTo(ui::bottomOf(image)).offset(20);
    });
}

// ---- modes and the selection ---------------------------------------------------------------

void HeroInscriptionSaveListVC::editRow()
{
    // Entering and leaving edit mode both start from an empty selection, so nothing chosen earlier
    // carries over to the next round.
    m_editeArray.clear();
    m_isSelectedAll = false;
    m_selectedAllBtn->setSelected(false);
    m_editeBtn->setSelected(!m_editeBtn->isSelected());
    m_deleteBtn->setEnabled(false);
    // Depends on the flip above, because isEditing reads the button: -55 on entering, 0 on
    // leaving.
    m_tableBottom->setConstant(isEditing() ? -EditingBottomGap : 0);
    view()->setNeedsLayout();
    m_tableView->reloadData();
}

void HeroInscriptionSaveListVC::selectAll()
{
    m_isSelectedAll = !m_isSelectedAll;
    m_selectedAllBtn->setSelected(m_isSelectedAll);
    m_editeArray = m_isSelectedAll ? m_datas : QVariantList();
    updateDeleteButton();
    m_tableView->reloadData();
}

void HeroInscriptionSaveListVC::judgeDicIfAddToEditArray(const QVariantMap &plan)
{
    select(plan, !m_editeArray.contains(plan));
}

void HeroInscriptionSaveListVC::select(const QVariantMap &plan, bool selected)
{
    // Asking twice for the same state changes nothing: a plan enters once at most, and removeAll
    // takes out every equal entry. The cell's callback and the row tap can therefore share this
    // method.
    if (selected) {
        if (!m_editeArray.contains(plan))
            m_editeArray.append(plan);
    } else {
        m_editeArray.removeAll(plan);
    }
    updateDeleteButton();
}

void HeroInscriptionSaveListVC::updateDeleteButton() { m_deleteBtn->setEnabled(!m_editeArray.isEmpty()); }

void HeroInscriptionSaveListVC::deleteSelected()
{
    // Plans are removed by value from a copy, so the rest keep their order and two plans with
    // identical content would go together. The store gets the remaining list in one call instead
    // of one deletion per plan.
    QVariantList remaining = m_datas;
    for (const QVariant &selected : std::as_const(m_editeArray))
        remaining.removeAll(selected);
    ModelDataManager::shareManager().resaveAllDatasWithArray(remaining);
    m_datas = remaining;
    m_tableView->reloadData();
}

// ---- the table -------------------------------------------------------------------------------

int HeroInscriptionSaveListVC::numberOfRows(ui::TableView &, int)
{
    // The row count also drives the empty state: with no rows the notice appears and the edit
    // button goes, so a change to m_datas needs a reload to bring the screen up to date.
    const bool none = m_datas.isEmpty();
    m_tipsView->setHidden(!none);
    m_editeBtn->setHidden(none);
    return int(m_datas.size());
}

ui::TableViewCell *HeroInscriptionSaveListVC::cellForRow(ui::TableView &tableView, const ui::IndexPath &indexPath)
{
    auto *cell = static_cast<HeroInscriptiionListCell *>(tableView.dequeueReusableCell(kPlanListReuseIdentifier, indexPath));
    // value() gives an invalid QVariant for a row out of range, which toMap turns into an empty
    // plan instead of an assertion.
    const QVariantMap plan = m_datas.value(indexPath.row).toMap();
    const QPointer<HeroInscriptionSaveListVC> self(this);
    cell->setData(plan, [self](bool selected, const QVariantMap &chosen) {
        if (self)
            self->select(chosen, selected);
    });
    cell->setIsEditingState(isEditing());
    // The mark is worked out anew from m_editeArray, since a reused cell may last have shown
    // another plan.
    cell->setIsDeleteBtnSelected(isEditing() && m_editeArray.contains(plan));
    return cell;
}

std::optional<double> HeroInscriptionSaveListVC::heightForRow(ui::TableView &, const ui::IndexPath &)
{
    return RowHeight;
}

void HeroInscriptionSaveListVC::didSelectRow(ui::TableView &tableView, const ui::IndexPath &indexPath)
{
    tableView.deselectRow(indexPath, true);
    if (isEditing()) {
        // The plan is toggled even when no cell is found for the row. The cell flips its own mark
        // while judgeDicIfAddToEditArray flips the entry in m_editeArray, so both have to happen
        // for one tap.
        if (auto *cell = dynamic_cast<HeroInscriptiionListCell *>(tableView.cellForRow(indexPath)))
            cell->setIsDeleteBtnSelected(!cell->isDeleteBtnSelected());
        judgeDicIfAddToEditArray(m_datas.value(indexPath.row).toMap());
        return;
    }
    if (indexPath.row < 0 || indexPath.row >= m_datas.size() || !navigationController())
        return;
    navigationController()->pushViewController(new HeroInscriptionVC(m_datas.at(indexPath.row).toMap()), true);
}
