/*
 * Shows one equipment record as an icon under a tappable frame with the name below, and hands the
 * record back when the frame is tapped. The constructor builds the subviews, then styles them and
 * registers for theme changes; setData later fills them and keeps the record that buttonClick
 * reports. The destructor ends the theme registration.
 */
#include "herodb/EquipmentButton.h"

#include "herodb/model/EquipmentInfoData.h"
#include "herodb/EquipmentPictures.h"
#include "herodb/JVTool.h"

#include "core/KXAppEngine.h"
#include "core/kxconfig.h"
#include "core/kxwebimage.h"

#include "ui/controls/Button.h"
#include "ui/controls/ImageView.h"
#include "ui/text/Font.h"
#include "ui/text/Label.h"

namespace {

const QString kEquipmentButtonNameKey = QStringLiteral("T6");
const QString kEquipmentButtonBackgroundKey = QStringLiteral("B5");
constexpr double kEquipmentButtonNameFontSize = 14;
constexpr double kEquipmentButtonIconSide = 60;
// Leaves a gap of 4 under the 60-high icon; with DesignHeight 82 the name gets 82 - 64 = 18.
constexpr double kEquipmentButtonNameTop = 64;
// The small-picture placeholder while an icon loads or when it cannot.
constexpr int kEquipmentButtonPlaceholderType = 8;

} // namespace

EquipmentButton::EquipmentButton()
    : ui::View(ui::Rect(0, 0, DesignWidth, DesignHeight))
{
    buildOutlets();
    // Has to follow buildOutlets, as it styles the label and button made there. The qualified call
    // makes plain that a subclass's override is not reached from this constructor.
    EquipmentButton::awakeFromNib();
}

EquipmentButton::~EquipmentButton()
{
    // Pairs with addThemeObserver in awakeFromNib, so that no theme change is sent to a destroyed
    // view.
    if (const auto theme = KXAppEngine::themeManager())
        theme->removeThemeObserver(this);
}

EquipmentButton *EquipmentButton::loadNib()
{
    return new EquipmentButton();
}

// The designed item: the icon with the frame button laid over it, the name
// under both, all as wide as the view.
void EquipmentButton::buildOutlets()
{
    m_bgImageView = new ui::ImageView(ui::Rect(0, 0, kEquipmentButtonIconSide, kEquipmentButtonIconSide));
    addSubview(m_bgImageView);
    // Added after the picture and with the same frame, so it lies on top and takes the tap.
    m_equipIcon = new ui::Button(ui::Rect(0, 0, kEquipmentButtonIconSide, kEquipmentButtonIconSide));
    m_equipIcon->addTarget(ui::TouchUpInside, this, [this] { buttonClick(m_equipIcon); });
    addSubview(m_equipIcon);
    m_equipName = new ui::Label(
        ui::Rect(0, kEquipmentButtonNameTop, DesignWidth, DesignHeight - kEquipmentButtonNameTop));
    m_equipName->setTextAlignment(ui::TextAlignment::Center);
    addSubview(m_equipName);
}

void EquipmentButton::awakeFromNib()
{
    kxconfig::setConfigText(m_equipName, kEquipmentButtonNameKey);
    m_equipName->setFont(ui::Font::systemFont(kEquipmentButtonNameFontSize));
    herodbequipment::setEquipmentFrame(m_equipIcon);
    kxconfig::setConfigBackground(this, kEquipmentButtonBackgroundKey);
    if (const auto theme = KXAppEngine::themeManager())
        theme->addThemeObserver(this);
}

void EquipmentButton::setData(Record record)
{
    // Stored before the null test: a null record replaces the one a tap reports, while the icon
    // and name on show stay as they were.
    m_data = std::move(record);
    if (!m_data)
        return;
    kxwebimage::kx_setImageWithURL(m_bgImageView, encodeURL(m_data->icon_ossdata), kEquipmentButtonPlaceholderType);
    m_equipName->setText(m_data->name);
}

void EquipmentButton::buttonClick(ui::Button *)
{
    if (m_cellClicked)
        m_cellClicked(m_data);
}

QString EquipmentButton::encodeURL(const QString &text)
{
    return JVTool::escapedText(text);
}

// The frame pictures have night variants: asked again by name, they come in the theme's form.
void EquipmentButton::viewSwitchTheme()
{
    // Reads back the key the label was given and sets it again, so the key stays the same while
    // its look is applied afresh.
    kxconfig::setConfigText(m_equipName, kxconfig::configText(m_equipName));
    herodbequipment::setEquipmentFrame(m_equipIcon);
    const QString background = kxconfig::configBackground(this);
    if (!background.isEmpty())
        kxconfig::setConfigBackground(this, background);
}
