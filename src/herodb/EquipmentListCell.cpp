/*
 * Shows one equipment record as a grid item with its icon, name and price, and reports the record
 * when the icon is tapped. The constructor builds the subviews without frames and styles them;
 * layoutSubviews places them for the current item size. setCustomObj fills the cell and attaches
 * the record to the frame button, and both record and btnClicked read it back from there, so the
 * cell keeps no second copy in a field.
 */
#include "herodb/EquipmentListCell.h"

#include "herodb/model/EquipmentInfoData.h"
#include "herodb/EquipmentPictures.h"
#include "herodb/JVTool.h"

#include "core/KXAppEngine.h"
#include "core/kxconfig.h"
#include "core/kxviewlayout.h"
#include "core/kxwebimage.h"

#include "ui/controls/Button.h"
#include "ui/controls/ImageNamed.h"
#include "ui/controls/ImageView.h"
#include "ui/text/Font.h"
#include "ui/text/Label.h"

namespace {

const QString kEquipmentListCellBackgroundKey = QStringLiteral("B5");
const QString kEquipmentListCellNameKey = QStringLiteral("T6");
const QString kEquipmentListCellPriceKey = QStringLiteral("T3");
const QString kEquipmentListCellCoinImage = QStringLiteral("装备列表-金币");
constexpr double kEquipmentListCellNameFontSize = 12;
constexpr double kEquipmentListCellPriceFontSize = 10;
constexpr double kEquipmentListCellCoinSide = 10;
// The small-picture placeholder while an icon loads or when it cannot.
constexpr int kEquipmentListCellPlaceholderType = 8;

} // namespace

EquipmentListCell::EquipmentListCell(const ui::Rect &frame)
    : ui::CollectionViewCell(frame)
{
    // The subviews have to exist before awakeFromNib styles them and registers the cell for theme
    // changes.
    buildOutlets();
    EquipmentListCell::awakeFromNib();
}

EquipmentListCell::~EquipmentListCell()
{
    // Ends the registration made in awakeFromNib, so that no theme change reaches a destroyed
    // cell.
    if (const auto theme = KXAppEngine::themeManager())
        theme->removeThemeObserver(this);
}

void EquipmentListCell::buildOutlets()
{
    ui::View *content = contentView();
    m_bgImageView = new ui::ImageView();
    content->addSubview(m_bgImageView);
    // Added after the picture, which it covers exactly, so the frame is drawn over the icon and
    // the button takes the tap.
    m_equipentImage = new ui::Button();
    m_equipentImage->addTarget(ui::TouchUpInside, this, [this] { btnClicked(m_equipentImage); });
    content->addSubview(m_equipentImage);
    m_euipName = new ui::Label();
    m_euipName->setFont(ui::Font::systemFont(kEquipmentListCellNameFontSize));
    content->addSubview(m_euipName);
    m_gold = new ui::ImageView();
    content->addSubview(m_gold);
    m_priceLabel = new ui::Label();
    m_priceLabel->setFont(ui::Font::systemFont(kEquipmentListCellPriceFontSize));
    content->addSubview(m_priceLabel);
}

void EquipmentListCell::awakeFromNib()
{
    kxconfig::setConfigBackground(this, kEquipmentListCellBackgroundKey);
    m_euipName->setTextAlignment(ui::TextAlignment::Center);
    kxconfig::setConfigText(m_euipName, kEquipmentListCellNameKey);
    kxconfig::setConfigText(m_priceLabel, kEquipmentListCellPriceKey);
    m_gold->setImage(ui::imageNamed(kEquipmentListCellCoinImage));
    herodbequipment::setEquipmentFrame(m_equipentImage);
    m_equipentImage->setUserInteractionEnabled(true);
    if (const auto theme = KXAppEngine::themeManager())
        theme->addThemeObserver(this);
}

// The item's square icon across the top, the name under it, and the coin
// with the price centred as one line at the bottom, at any item size.
void EquipmentListCell::layoutSubviews()
{
    ui::CollectionViewCell::layoutSubviews();
    const ui::Rect b = contentView()->bounds();
    const double side = b.width();
    m_bgImageView->setFrame(ui::Rect(0, 0, side, side));
    m_equipentImage->setFrame(ui::Rect(0, 0, side, side));
    // Never below zero, so an item wider than it is high gets text lines of no height instead of
    // negative ones.
    const double rest = std::max(0.0, b.height() - side);
    const double lineHeight = rest / 2;
    m_euipName->setFrame(ui::Rect(0, side, side, lineHeight));
    // The price takes its measured width, but at most what is left beside the coin and the gap of
    // 2, so a long price cannot run past the item's edge.
    const double priceWidth = std::min(side - kEquipmentListCellCoinSide - 2,
                                       m_priceLabel->sizeThatFits(ui::Size(side, lineHeight)).width);
    // Centres coin, gap and price as one group. In an item 60 wide with a price measured at 20,
    // lineX is (60 - 10 - 2 - 20) / 2 = 14; the price starts at 14 + 10 + 2 = 26 and ends at 46,
    // leaving 14 on the right too.
    const double lineX = (side - kEquipmentListCellCoinSide - 2 - priceWidth) / 2;
    const double lineY = side + lineHeight;
    m_gold->setFrame(ui::Rect(lineX, lineY + (lineHeight - kEquipmentListCellCoinSide) / 2,
                              kEquipmentListCellCoinSide, kEquipmentListCellCoinSide));
    m_priceLabel->setFrame(ui::Rect(lineX + kEquipmentListCellCoinSide + 2, lineY, priceWidth, lineHeight));
}

void EquipmentListCell::setCustomObj(const Record &record)
{
    // Wrapped as a std::any holding exactly Record; the casts in record and btnClicked name the
    // same type and would find nothing if it differed.
    kxviewlayout::setCustomObj(m_equipentImage, std::any(record));
    // A null record blanks the name and price and asks for an empty address, so a reused cell does
    // not keep the previous item's texts.
    kxwebimage::kx_setImageWithURL(m_bgImageView, encodeURL(record ? record->icon_ossdata : QString()),
                                   kEquipmentListCellPlaceholderType);
    m_euipName->setText(record ? record->name : QString());
    m_priceLabel->setText(record ? record->gold : QString());
    // The coin and price are centred by the width of the price text, so a new price needs a new
    // layout even at the same cell size.
    setNeedsLayout();
}

EquipmentListCell::Record EquipmentListCell::record() const
{
    const std::any *attached = kxviewlayout::customObj(m_equipentImage);
    // The pointer form of any_cast gives null on another type instead of throwing, so a button
    // with no record or a foreign object yields an empty Record.
    const Record *record = attached ? std::any_cast<Record>(attached) : nullptr;
    return record ? *record : Record();
}

void EquipmentListCell::btnClicked(ui::Button *sender)
{
    const std::any *attached = sender ? kxviewlayout::customObj(sender) : nullptr;
    const Record *record = attached ? std::any_cast<Record>(attached) : nullptr;
    // The callback runs even when no record is attached and then gets a null pointer, so the
    // receiver has to test for it.
    if (m_btncClicked)
        m_btncClicked(record ? *record : Record());
}

QString EquipmentListCell::encodeURL(const QString &text)
{
    return JVTool::escapedText(text);
}

void EquipmentListCell::viewSwitchTheme()
{
    // The labels keep their keys and have them set again, while the coin and frame pictures are
    // asked for anew.
    kxconfig::setConfigText(m_euipName, kxconfig::configText(m_euipName));
    kxconfig::setConfigText(m_priceLabel, kxconfig::configText(m_priceLabel));
    m_gold->setImage(ui::imageNamed(kEquipmentListCellCoinImage));
    herodbequipment::setEquipmentFrame(m_equipentImage);
    const QString background = kxconfig::configBackground(this);
    // Skipped when the cell carries no background key, so that an empty key is not set on it.
    if (!background.isEmpty())
        kxconfig::setConfigBackground(this, background);
}
