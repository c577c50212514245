/*
 * Builds and fills one inscription tile. The constructor creates the views and their constraints,
 * then styles them, draws the border lines and joins the theme's observers. Both setData and
 * setInscriptionId end in fill, which rewrites every text and the picture, so nothing of an
 * earlier record shows through. Colours are kept as config keys on the views themselves, which is
 * how a theme switch can apply them again.
 */
#include "inscription/InscriptionItem.h"

#include "herodb/model/ModelDataManager.h"
#include "inscription/model/HeroInscriptionInfoData.h"
#include "inscription/model/InscriptionAttributeTable.h"

#include "core/KXAppEngine.h"
#include "core/kxconfig.h"
#include "core/kxwebimage.h"

#include "layout/Constraints.h"
#include "ui/Screen.h"
#include "ui/controls/ImageNamed.h"
#include "ui/controls/ImageView.h"
#include "ui/text/Font.h"
#include "ui/text/Label.h"

#include <utility>

namespace {

const QString kInscriptionItemPlaceholder = QStringLiteral("铭文占位图");
const QString kInscriptionItemDegreeFormat = QStringLiteral("%1级");
const QString kInscriptionItemBackgroundKey = QStringLiteral("S1");
const QString kInscriptionItemLineKey = QStringLiteral("L2");
const QString kInscriptionItemNameKey = QStringLiteral("T3");
const QString kInscriptionItemKeyKey = QStringLiteral("T2");
const QString kInscriptionItemValueKey = QStringLiteral("T5");
constexpr double kInscriptionItemLine = 0.5;
constexpr double kInscriptionItemIcon = 36;
constexpr double kInscriptionItemMargin = 8;
constexpr double kInscriptionItemTextLeft = 50;
constexpr double kInscriptionItemNameFont = 12;
constexpr double kInscriptionItemDescFont = 10;
constexpr double kInscriptionItemDegreeFont = 11;
// The texts sit at the top while the lines draw a grid; without them they
// fall back to the centre.
constexpr float kInscriptionItemTopPriority = 750;
constexpr float kInscriptionItemCentrePriority = 500;
// Has to stay below the centre's 500: lowering the top rule from 750 to 250 is what lets the
// centre rule win.
constexpr float kInscriptionItemLoweredPriority = 250;
constexpr float kInscriptionItemHugPriority = 800;

// On the narrowest screen the attribute columns take a smaller font.
constexpr double kInscriptionItemNarrowScreen = 320;
constexpr double kInscriptionItemNarrowDescFont = 11;

// A line count of 0 sets no limit, which the attribute columns need for their one line per
// attribute.
ui::Label *inscriptionItemLabel(double fontSize, int lines)
{
    auto *label = new ui::Label();
    label->setFont(ui::Font::systemFont(fontSize));
    label->setNumberOfLines(lines);
    return label;
}

} // namespace

InscriptionItem::InscriptionItem(const ui::Rect &frame)
    : ui::CollectionViewCell(frame)
{
    // The outlets come first, since awakeFromNib styles them and draws the lines.
    buildOutlets();
    awakeFromNib();
}

InscriptionItem::~InscriptionItem()
{
    // Undoes the registration made in awakeFromNib, so the theme manager does not call a destroyed
    // item. The manager may be missing at either moment.
    if (const auto theme = KXAppEngine::themeManager())
        theme->removeThemeObserver(this);
}

InscriptionItem *InscriptionItem::laodView()
{
    return new InscriptionItem();
}

void InscriptionItem::buildOutlets()
{
    ui::View *content = contentView();
    m_imageView = new ui::ImageView();
    content->addSubview(m_imageView);
    // The icon spans 8 to 44 points both ways, so the level under it starts at 48 and the text
    // block, at 50, clears it by 6.
    ui::constraints::make(m_imageView, [&](ui::ConstraintMaker &make) {
        make.left().top().equalTo(content).offset(kInscriptionItemMargin);
        make.width().height().equalTo(kInscriptionItemIcon);
    });
    m_degree = inscriptionItemLabel(kInscriptionItemDegreeFont, 1);
    m_degree->setTextAlignment(ui::TextAlignment::Center);
    content->addSubview(m_degree);
    ui::constraints::make(m_degree, [&](ui::ConstraintMaker &make) {
        make.centerX().equalTo(m_imageView);
        make.top().equalTo(ui::bottomOf(m_imageView)).offset(4);
    });

    // The name and the two attribute columns move as one block.
    m_labels = new ui::View();
    content->addSubview(m_labels);
    m_name = inscriptionItemLabel(kInscriptionItemNameFont, 1);
    m_keyDesc = inscriptionItemLabel(kInscriptionItemDescFont, 0);
    m_valueDesc = inscriptionItemLabel(kInscriptionItemDescFont, 0);
    for (ui::Label *label : {m_name, m_keyDesc, m_valueDesc})
        m_labels->addSubview(label);
    ui::constraints::make(m_name, [&](ui::ConstraintMaker &make) {
        make.left().top().right().equalTo(m_labels);
    });
    ui::constraints::make(m_keyDesc, [&](ui::ConstraintMaker &make) {
        make.left().equalTo(m_labels);
        make.top().equalTo(ui::bottomOf(m_name)).offset(2);
        make.bottom().lessThanOrEqualTo(m_labels);
        // The block hugs its lines, so only its top or its centre can give way.
        make.bottom().equalTo(m_labels).priority(kInscriptionItemHugPriority);
    });
    // This column is only kept from passing the block's bottom; the block's height follows the
    // names column, which has the same number of lines.
    ui::constraints::make(m_valueDesc, [&](ui::ConstraintMaker &make) {
        make.left().equalTo(ui::rightOf(m_keyDesc)).offset(4);
        make.top().equalTo(m_keyDesc);
        make.bottom().lessThanOrEqualTo(m_labels);
    });
    // Top and centre rules compete, and the higher priority wins. In a tile 95 points high, a
    // block of 40 starts at 8 while the top rule leads, and at (95 - 40) / 2 = 27.5 once the
    // centre rule does.
    const auto rules = ui::constraints::make(m_labels, [&](ui::ConstraintMaker &make) {
        make.left().equalTo(content).offset(kInscriptionItemTextLeft);
        make.right().lessThanOrEqualTo(content).offset(-4);
        make.centerY().equalTo(content).priority(kInscriptionItemCentrePriority);
        make.top().equalTo(content).offset(kInscriptionItemMargin).priority(kInscriptionItemTopPriority);
    });
    // Takes the last rule made above, so the top rule must stay the final statement of that block.
    // deleteLine changes its priority later.
    m_labelTopToContainerTop = rules.back()->constraints().front();
}

void InscriptionItem::awakeFromNib()
{
    if (ui::Screen::bounds().width() == kInscriptionItemNarrowScreen) {
        m_keyDesc->setFont(ui::Font::systemFont(kInscriptionItemNarrowDescFont));
        m_valueDesc->setFont(ui::Font::systemFont(kInscriptionItemNarrowDescFont));
    }
    // These calls tie each view to a config key rather than a fixed colour; viewSwitchTheme reads
    // the keys back from the views. The level shares the name's key.
    kxconfig::setConfigBackground(this, kInscriptionItemBackgroundKey);
    kxconfig::setConfigText(m_name, kInscriptionItemNameKey);
    kxconfig::setConfigText(m_degree, kInscriptionItemNameKey);
    kxconfig::setConfigText(m_keyDesc, kInscriptionItemKeyKey);
    kxconfig::setConfigText(m_valueDesc, kInscriptionItemValueKey);
    m_imageView->setImage(ui::imageNamed(kInscriptionItemPlaceholder));
    decrateLine();
    if (const auto theme = KXAppEngine::themeManager())
        theme->addThemeObserver(this);
}

// Each tile draws only its right and bottom edge, so tiles side by side never double a border. The
// lines are added to the item itself, not to contentView, and no pointer to them is kept: their
// tags are how deleteLine and viewSwitchTheme find them.
void InscriptionItem::decrateLine()
{
    auto *right = new ui::View();
    right->setTag(RightLineTag);
    kxconfig::setConfigBackground(right, kInscriptionItemLineKey);
    addSubview(right);
    ui::constraints::make(right, [&](ui::ConstraintMaker &make) {
        make.top().bottom().right().equalTo(this);
        make.width().equalTo(kInscriptionItemLine);
    });
    auto *bottom = new ui::View();
    bottom->setTag(BottomLineTag);
    kxconfig::setConfigBackground(bottom, kInscriptionItemLineKey);
    addSubview(bottom);
    ui::constraints::make(bottom, [&](ui::ConstraintMaker &make) {
        make.left().bottom().right().equalTo(this);
        make.height().equalTo(kInscriptionItemLine);
    });
}

// Can be called again without harm: the tags then find nothing, and the priority is set to the
// value it already has.
void InscriptionItem::deleteLine()
{
    for (const int tag : {RightLineTag, BottomLineTag})
        if (ui::View *line = viewWithTag(tag))
            line->removeFromSuperview();
    if (m_labelTopToContainerTop)
        m_labelTopToContainerTop->setPriority(kInscriptionItemLoweredPriority);
}

// The lines are drawn at construction, so only turning them off needs work here.
void InscriptionItem::setIsNeedShowLine(bool show)
{
    m_isNeedShowLine = show;
    if (!show)
        deleteLine();
}

// Leaves m_inscriptionId as it was; a null record empties the tile.
void InscriptionItem::setData(const std::shared_ptr<HeroInscriptionInfoData> &inscription)
{
    m_data = inscription;
    fill(inscription);
}

void InscriptionItem::setInscriptionId(const QString &inscriptionId)
{
    m_inscriptionId = inscriptionId;
    // The record found is only shown and not kept. A null result takes the same path as a null
    // record in setData.
    fill(ModelDataManager::shareManager().getInscriptionWithid(inscriptionId));
}

void InscriptionItem::filterDataWithData(const HeroInscriptionInfoData &inscription)
{
    // Only the general group: the tile has no room for the adventure one.
    InscriptionAttributeTable::Lines lines =
        InscriptionAttributeTable::linesOf(inscription, InscriptionAttributeTable::Group::General);
    // Both lists are replaced as a pair, which keeps a name and its value at equal indexes.
    m_allKeys = std::move(lines.names);
    m_allValues = std::move(lines.values);
}

void InscriptionItem::fill(const std::shared_ptr<HeroInscriptionInfoData> &inscription)
{
    // An empty record stands in for a missing one, so the lines below need no null checks. It must
    // live as long as `shown`, which may refer to it.
    const HeroInscriptionInfoData none;
    const HeroInscriptionInfoData &shown = inscription ? *inscription : none;
    filterDataWithData(shown);
    kxwebimage::kx_setImageWithURL(m_imageView, kxwebimage::urlWithString(shown.image_url_ossdata),
                                   ui::imageNamed(kInscriptionItemPlaceholder));
    m_name->setText(shown.ins_name);
    m_degree->setText(inscription ? kInscriptionItemDegreeFormat.arg(shown.degree) : QString());
    // Names and values are joined in the same order, so line n of one column stands beside line n
    // of the other.
    m_keyDesc->setText(m_allKeys.join(QLatin1Char('\n')));
    m_valueDesc->setText(m_allValues.join(QLatin1Char('\n')));
}

// Sets each view's own key on it again so that its colours are looked up under the new theme.
// Lines that deleteLine removed are skipped, and texts and picture stay as they are.
void InscriptionItem::viewSwitchTheme()
{
    kxconfig::setConfigBackground(this, kxconfig::configBackground(this));
    for (ui::Label *label : {m_name, m_degree, m_keyDesc, m_valueDesc})
        kxconfig::setConfigText(label, kxconfig::configText(label));
    for (const int tag : {RightLineTag, BottomLineTag})
        if (ui::View *line = viewWithTag(tag))
            kxconfig::setConfigBackground(line, kxconfig::configBackground(line));
}
