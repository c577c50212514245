/*
 * Builds the detail screen of one equipment item: a fixed header over a table whose first section
 * is the description and whose further sections hold one related list each. setData has to run
 * before the view loads, because viewDidLoad fills the header from the record once. The table is
 * made at the first appearance, and its rows are measured on shared prototype cells that are
 * filled with the same data as the visible ones. Tapping a related item pushes another instance of
 * this screen, and back searches the navigation stack for the screen to return to.
 */
#include "herodb/EquipmentDetailVC.h"

#include "herodb/model/EquipmentInfoData.h"
#include "herodb/EquipmentListVC.h"
#include "herodb/EquipmentRelationshipCell.h"
#include "herodb/HeroDetailVC.h"
#include "herodb/HeroStoryCell.h"
#include "herodb/JVTool.h"

#include "core/KXCommons.h"
#include "core/kxconfig.h"
#include "core/kxleftbarbuttonitem.h"
#include "core/kxviewlayout.h"
#include "core/kxwebimage.h"

#include "image/ButtonLoading.h"
#include "ui/Screen.h"
#include "ui/controllers/NavigationController.h"
#include "ui/controllers/NavigationItem.h"
#include "ui/controls/ImageNamed.h"
#include "ui/text/Font.h"

#include <typeinfo>

namespace {

const QString kEquipmentDetailTitle = QStringLiteral("装备详情");
// The two identifiers tie together the class registration, the dequeue in cellForRow and the
// measuring prototypes, so each has to be the same in all three places.
const QString kEquipmentDetailDescriptIdentifier = QStringLiteral("equiDescript");
const QString kEquipmentDetailRelationshipIdentifier = QStringLiteral("equiRelationship");
const QString kEquipmentDetailFrameImage = QStringLiteral("装备列表默认");
const QString kEquipmentDetailBackgroundImage = QStringLiteral("装备详情背景.jpg");
const QString kEquipmentDetailCoinImage = QStringLiteral("装备列表-金币");
const QString kEquipmentDetailNameKey = QStringLiteral("ST2");
const QString kEquipmentDetailPriceKey = QStringLiteral("ST3");
const QString kEquipmentDetailTableKey = QStringLiteral("B3");
const QString kEquipmentDetailHeaderKey = QStringLiteral("B5");
const QString kEquipmentDetailHeaderTextKey = QStringLiteral("T3");
const QString kEquipmentDetailLineKey = QStringLiteral("L2");
const QString kEquipmentDetailFooterKey = QStringLiteral("B3");
const QString kEquipmentDetailDescriptTitle = QStringLiteral("描述");
const QString kEquipmentDetailBaseTitle = QStringLiteral("基础装备");
const QString kEquipmentDetailUpgradeTitle = QStringLiteral("升级装备");
constexpr double kEquipmentDetailBackWidth = 50;
constexpr double kEquipmentDetailNameFontSize = 18;
constexpr double kEquipmentDetailPriceFontSize = 14;
constexpr double kEquipmentDetailShadowAlpha = 0.7;
constexpr double kEquipmentDetailHeaderFontSize = 15;
constexpr double kEquipmentDetailDesignHeight = 667;
constexpr double kEquipmentDetailSectionHeaderHeight = 38;
constexpr double kEquipmentDetailSectionFooterHeight = 10;
// Below the navigation bar: the area that fills the rest of the screen.
constexpr double kEquipmentDetailBarsHeight = 64;
// Not scaled to the screen, unlike the header around it. At the design height the label is
// centred: 9 + 20 / 2 = 19, half of 38.
const ui::Rect kEquipmentDetailHeaderLabelFrame(11, 9, 100, 20);
constexpr double kEquipmentDetailLineHeight = 0.5;

// The header's designed layout: icon on the left, name and price to its right.
constexpr double kEquipmentDetailIconX = 17;
constexpr double kEquipmentDetailIconSide = 60;
constexpr double kEquipmentDetailTextX = 92;
constexpr double kEquipmentDetailCoinSide = 12;

// Keeps a height in the same proportion to the screen as in the 667-high design. The 38 of a
// section header stays 38 at a layout height of 667 and becomes 76 at 1334.
double equipmentDetailScaledHeight(double designHeight)
{
    return designHeight / kEquipmentDetailDesignHeight * kxviewlayout::layoutScreenHeight();
}

// Shared by every detail screen for the whole process, as the row heights are
// measured on them; never deleted, so they outlive any one table.
HeroStoryCell *equipmentDetailDescriptPrototype(ui::TableView &table)
{
    // A QPointer turns null if the cell is ever destroyed, so the next call makes a new one
    // instead of using a dangling pointer.
    static QPointer<HeroStoryCell> prototype;
    if (!prototype) {
        // The cast gives null both when the table has no cell to hand out and when the cell is of
        // another class; either way a new one is built below.
        prototype = dynamic_cast<HeroStoryCell *>(table.dequeueReusableCell(kEquipmentDetailDescriptIdentifier));
        if (!prototype)
            prototype = new HeroStoryCell(ui::TableViewCellStyle::Default, kEquipmentDetailDescriptIdentifier);
    }
    return prototype;
}

EquipmentRelationshipCell *equipmentDetailRelationshipPrototype(ui::TableView &table)
{
    static QPointer<EquipmentRelationshipCell> prototype;
    if (!prototype) {
        prototype = dynamic_cast<EquipmentRelationshipCell *>(
            table.dequeueReusableCell(kEquipmentDetailRelationshipIdentifier));
        if (!prototype)
            prototype = new EquipmentRelationshipCell(ui::TableViewCellStyle::Default,
                                                      kEquipmentDetailRelationshipIdentifier);
    }
    return prototype;
}

} // namespace

EquipmentDetailVC::EquipmentDetailVC() = default;

EquipmentDetailVC::~EquipmentDetailVC()
{
    // The table holds this object as its data source and delegate, so both are cleared before the
    // object goes. The QPointer is null if the table was never made or is already deleted.
    if (m_tableView) {
        m_tableView->setDataSource(nullptr);
        m_tableView->setDelegate(nullptr);
    }
}

void EquipmentDetailVC::setData(Record data)
{
    // With a null record the related lists stay empty, and the screen shows a bare header and one
    // section with an empty description.
    m_data = std::move(data);
    if (!m_data)
        return;
    // The order fixes the section numbers: the list at index i is shown in section i + 1. Empty
    // lists are left out so that they make no empty section. As the lists are appended, a second
    // call with another record would add to the first one's sections.
    if (!m_data->base_equip.isEmpty())
        m_associateEquipArray.append(m_data->base_equip);
    if (!m_data->skip_equip.isEmpty())
        m_associateEquipArray.append(m_data->skip_equip);
}

QString EquipmentDetailVC::encodeURL(const QString &text)
{
    return JVTool::escapedText(text);
}

void EquipmentDetailVC::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    setTitle(kEquipmentDetailTitle);
    // The buttons call back() without a sender, which it does not use.
    navigationItem()->setLeftBarButtonItems(kxleftbarbuttonitem::leftRightBTNsWithImageName(
        kxleftbarbuttonitem::BackImage, kxleftbarbuttonitem::BackHighlightImage, kEquipmentDetailBackWidth, this,
        [this] { back(); }));
    // The header views have to exist before initHeaderProperty styles and fills them.
    buildOutlets();
    initHeaderProperty();
}

// The designed header: the background picture across it, the icon under its
// frame on the left, the name over the coin and price to its right.
void EquipmentDetailVC::buildOutlets()
{
    const double w = ui::Screen::bounds().width();
    m_headerView = new ui::View(ui::Rect(0, 0, w, HeaderDesignHeight));
    view()->addSubview(m_headerView);
    m_equipmentBackgroundImage = new ui::ImageView(ui::Rect(0, 0, w, HeaderDesignHeight));
    m_headerView->addSubview(m_equipmentBackgroundImage);
    // Centres the icon in the header: (110 - 60) / 2 = 25. The text rows hang off the same value,
    // the name at 25 + 6 = 31 and the price at 25 + 36 = 61.
    const double iconY = (HeaderDesignHeight - kEquipmentDetailIconSide) / 2;
    m_equipmentImage = new ui::Button(
        ui::Rect(kEquipmentDetailIconX, iconY, kEquipmentDetailIconSide, kEquipmentDetailIconSide));
    m_headerView->addSubview(m_equipmentImage);
    const double textWidth = w - kEquipmentDetailTextX - kEquipmentDetailIconX;
    m_equipmentName = new ui::Label(ui::Rect(kEquipmentDetailTextX, iconY + 6, textWidth, 22));
    m_headerView->addSubview(m_equipmentName);
    const double priceY = iconY + 36;
    // The offset of 4 centres the 12-high coin on the 20-high price label: 65 + 6 and 61 + 10 both
    // give 71.
    m_priceImage = new ui::ImageView(
        ui::Rect(kEquipmentDetailTextX, priceY + 4, kEquipmentDetailCoinSide, kEquipmentDetailCoinSide));
    m_priceImage->setImage(ui::imageNamed(kEquipmentDetailCoinImage));
    m_headerView->addSubview(m_priceImage);
    // The price starts 4 to the right of the coin, at 92 + 12 + 4 = 108, and runs to the same
    // right margin of 17 as the name.
    const double priceX = kEquipmentDetailTextX + kEquipmentDetailCoinSide + 4;
    m_priceLabel = new ui::Label(ui::Rect(priceX, priceY, w - priceX - kEquipmentDetailIconX, 20));
    m_headerView->addSubview(m_priceLabel);
}

void EquipmentDetailVC::initLabel(ui::Label *label, double fontSize, const QString &colorKey)
{
    kxconfig::setConfigText(label, colorKey);
    label->setFont(ui::Font::systemFont(fontSize));
    // QColor takes alpha as an integer from 0 to 255, so the fraction is scaled and rounded.
    label->setTextShadowColor(QColor(0, 0, 0, qRound(255 * kEquipmentDetailShadowAlpha)));
    label->setTextShadowOffset(ui::Size(0, 1));
}

void EquipmentDetailVC::initHeaderProperty()
{
    initLabel(m_equipmentName, kEquipmentDetailNameFontSize, kEquipmentDetailNameKey);
    initLabel(m_priceLabel, kEquipmentDetailPriceFontSize, kEquipmentDetailPriceKey);
    m_equipmentImage->setImage(ui::imageNamed(kEquipmentDetailFrameImage), ui::ControlStateNormal);
    // Keeps the frame picture from changing its look while the button is pressed.
    m_equipmentImage->setAdjustsImageWhenHighlighted(false);
    // The record is read here once, at load; without one the name, price and icon stay blank while
    // the frame and background still show.
    if (m_data) {
        // Behind the frame picture, which stays the button's image; no placeholder.
        img::ButtonLoading::setBackgroundImageWithURL(
            m_equipmentImage, kxwebimage::urlWithString(encodeURL(m_data->icon_ossdata)), ui::ControlStateNormal);
        m_equipmentName->setText(m_data->name);
        m_priceLabel->setText(m_data->gold);
    }
    m_equipmentBackgroundImage->setImage(ui::imageNamed(kEquipmentDetailBackgroundImage));
}

void EquipmentDetailVC::viewWillAppear(bool animated)
{
    BaseViewController::viewWillAppear(animated);
    // Built at the first appearance only: a return from a further detail finds
    // the same content, so it keeps its table and scroll position.
    if (!m_tableView)
        createTableView();
}

void EquipmentDetailVC::createTableView()
{
    const ui::Rect screen = ui::Screen::bounds();
    // The table starts where the header ends and takes what is left below the bars: on a 667-high
    // screen with a 110 header that is 667 - 110 - 64 = 493.
    const double headerBottom = kxviewlayout::getFrameBottom(m_headerView);
    const double headerHeight = kxviewlayout::getFrameHeight(m_headerView);
    m_tableView = new ui::TableView(
        ui::Rect(0, headerBottom, screen.width(), screen.height() - headerHeight - kEquipmentDetailBarsHeight),
        ui::TableViewStyle::Plain);
    m_tableView->setAllowsSelection(false);
    // Both classes are registered before the data source is set, so the identifiers are known by
    // the time cellForRow dequeues with them.
    m_tableView->registerCellClass<HeroStoryCell>(kEquipmentDetailDescriptIdentifier);
    m_tableView->registerCellClass<EquipmentRelationshipCell>(kEquipmentDetailRelationshipIdentifier);
    m_tableView->setDataSource(this);
    m_tableView->setDelegate(this);
    kxconfig::setConfigBackground(m_tableView, kEquipmentDetailTableKey);
    m_tableView->setTableFooterView(new ui::View());
    // These heights come from the same scaled constants as the views built in
    // viewForHeaderInSection and viewForFooterInSection; change them together, or the views no
    // longer fit their slots.
    m_tableView->setSectionFooterHeight(equipmentDetailScaledHeight(kEquipmentDetailSectionFooterHeight));
    m_tableView->setSectionHeaderHeight(equipmentDetailScaledHeight(kEquipmentDetailSectionHeaderHeight));
    view()->addSubview(m_tableView);
}

int EquipmentDetailVC::numberOfSections(ui::TableView &)
{
    // One more than the related lists, for the description in section 0. An item with both lists
    // has 3 sections, one with neither has 1.
    return int(m_associateEquipArray.size()) + 1;
}

int EquipmentDetailVC::numberOfRows(ui::TableView &, int)
{
    // A whole related list goes into a single cell, so each section has exactly one row.
    return 1;
}

ui::TableViewCell *EquipmentDetailVC::cellForRow(ui::TableView &tableView, const ui::IndexPath &indexPath)
{
    if (indexPath.section == 0) {
        ui::TableViewCell *cell = tableView.dequeueReusableCell(kEquipmentDetailDescriptIdentifier, indexPath);
        // A cell of another class is returned unfilled instead of being used through a wrong
        // pointer.
        if (auto *story = dynamic_cast<HeroStoryCell *>(cell))
            story->setCellWithStory(m_data ? m_data->descs : QString());
        return cell;
    }
    ui::TableViewCell *cell = tableView.dequeueReusableCell(kEquipmentDetailRelationshipIdentifier, indexPath);
    if (auto *related = dynamic_cast<EquipmentRelationshipCell *>(cell)) {
        // The cell keeps the callback and may outlive this screen, so the callback holds a guarded
        // pointer and does nothing once the screen is gone or has left its navigation stack.
        QPointer<EquipmentDetailVC> self(this);
        related->setCellclicked([self](const Record &record) {
            if (!self || !self->navigationController())
                return;
            auto *detail = new EquipmentDetailVC();
            // Has to come before the push, since the new screen reads its record when its view
            // loads.
            detail->setData(record);
            self->navigationController()->pushViewController(detail, true);
        });
        // Section 1 shows list 0, as section 0 is the description. value() gives an empty string
        // for an index out of range, where at() would not allow it.
        related->setData(m_associateEquipArray.value(indexPath.section - 1));
    }
    return cell;
}

std::optional<double> EquipmentDetailVC::heightForRow(ui::TableView &tableView, const ui::IndexPath &indexPath)
{
    if (indexPath.section == 0) {
        HeroStoryCell *prototype = equipmentDetailDescriptPrototype(tableView);
        // The prototype still holds the text of whichever row or screen was measured last, so it
        // is filled right before it is asked for its height. The text has to match the one
        // cellForRow sets, or the row gets the wrong height.
        prototype->setCellWithStory(m_data ? m_data->descs : QString());
        return prototype->getCellHeight();
    }
    EquipmentRelationshipCell *prototype = equipmentDetailRelationshipPrototype(tableView);
    prototype->setData(m_associateEquipArray.value(indexPath.section - 1));
    return prototype->cellHeight();
}

QString EquipmentDetailVC::headerTitleForSection(int section) const
{
    switch (section) {
    case 0:
        return kEquipmentDetailDescriptTitle;
    // Section 1 is whichever list comes first. With both lists it is the built-from one and
    // section 2 the upgrades; with skip_equip alone, the upgrades move up to section 1 and the
    // title has to follow.
    case 1:
        return m_data && !KXCommons::judgeNil(m_data->base_equip) ? kEquipmentDetailBaseTitle
                                                                  : kEquipmentDetailUpgradeTitle;
    case 2:
        return kEquipmentDetailUpgradeTitle;
    default:
        return QString();
    }
}

ui::View *EquipmentDetailVC::viewForHeaderInSection(ui::TableView &, int section)
{
    const double w = ui::Screen::bounds().width();
    const double h = equipmentDetailScaledHeight(kEquipmentDetailSectionHeaderHeight);
    auto *header = new ui::View(ui::Rect(0, 0, w, h));
    kxconfig::setConfigBackground(header, kEquipmentDetailHeaderKey);
    auto *label = new ui::Label(kEquipmentDetailHeaderLabelFrame);
    kxconfig::setConfigText(label, kEquipmentDetailHeaderTextKey);
    label->setFont(ui::Font::systemFont(kEquipmentDetailHeaderFontSize));
    label->setText(headerTitleForSection(section));
    header->addSubview(label);
    // A hairline along the bottom edge inside the header: at a height of 38 it starts at 37.5.
    auto *line = new ui::View(ui::Rect(0, h - kEquipmentDetailLineHeight, w, kEquipmentDetailLineHeight));
    kxconfig::setConfigBackground(line, kEquipmentDetailLineKey);
    header->addSubview(line);
    return header;
}

ui::View *EquipmentDetailVC::viewForFooterInSection(ui::TableView &tableView, int section)
{
    // The footer is a coloured gap between sections, so the last one gets an empty view without a
    // background key. With two related lists that is section 2, as 3 - 1 = 2.
    if (section == numberOfSections(tableView) - 1)
        return new ui::View(ui::Rect());
    auto *footer = new ui::View(ui::Rect(0, 0, ui::Screen::bounds().width(),
                                         equipmentDetailScaledHeight(kEquipmentDetailSectionFooterHeight)));
    kxconfig::setConfigBackground(footer, kEquipmentDetailFooterKey);
    return footer;
}

void EquipmentDetailVC::back(ui::Button *)
{
    ui::NavigationController *navigation = navigationController();
    if (!navigation)
        return;
    ui::ViewController *target = nullptr;
    // Runs through the whole stack without stopping at the first match, so the last match wins,
    // the one nearest the top. For a list, a hero detail and two item details, the target is the
    // hero detail.
    for (ui::ViewController *controller : navigation->viewControllers()) {
        // Compares the exact dynamic type, so a subclass of either screen does not count as a
        // match.
        const std::type_info &type = typeid(*controller);
        if (type == typeid(EquipmentListVC) || type == typeid(HeroDetailVC))
            target = controller;
    }
    if (target)
        navigation->popToViewController(target, true);
    else
        navigation->popViewControllerAnimated(true);
}

void EquipmentDetailVC::viewSwitchTheme()
{
    BaseViewController::viewSwitchTheme();
    // The header views are made in viewDidLoad, so before that there is nothing to restyle, and
    // the label pointers used below are still null.
    if (!isViewLoaded())
        return;
    kxconfig::setConfigText(m_equipmentName, kxconfig::configText(m_equipmentName));
    kxconfig::setConfigText(m_priceLabel, kxconfig::configText(m_priceLabel));
    // Pictures carry no key to set again, so each is looked up anew by its name.
    m_equipmentImage->setImage(ui::imageNamed(kEquipmentDetailFrameImage), ui::ControlStateNormal);
    m_equipmentBackgroundImage->setImage(ui::imageNamed(kEquipmentDetailBackgroundImage));
    m_priceImage->setImage(ui::imageNamed(kEquipmentDetailCoinImage));
    // The theme can change after the view has loaded but before the first appearance, when there
    // is no table yet.
    if (m_tableView) {
        kxconfig::setConfigBackground(m_tableView, kxconfig::configBackground(m_tableView));
        // The section views are made anew with the theme's colours.
        m_tableView->reloadData();
    }
}
