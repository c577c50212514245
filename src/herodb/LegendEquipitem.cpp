/*
 * Shows a titled strip of equipment buttons and passes a tap on one to the caller's block. The
 * constructor builds the label, strip and buttons once; setRecommendEquipInfoWith then fills them,
 * looking the ids up in the shared data manager, and can be called again to replace the content. A
 * tap reads the record attached to the button, so the buttons themselves carry the data between
 * filling and tapping.
 */
#include "herodb/LegendEquipitem.h"

#include "herodb/EquipmentPictures.h"
#include "herodb/model/ModelDataManager.h"

#include "core/KXAppEngine.h"
#include "core/kxconfig.h"
#include "core/kxplaceholder.h"
#include "core/kxviewlayout.h"

#include "layout/Constraints.h"
#include "ui/controls/Button.h"
#include "ui/text/Font.h"
#include "ui/text/Label.h"

#include <any>

namespace {

const QString kLegendEquipContainerKey = QStringLiteral("S3");
const QString kLegendEquipNameKey = QStringLiteral("T3");
constexpr double kLegendEquipCorner = 4;
constexpr double kLegendEquipNameHeight = 20;
constexpr double kLegendEquipNameFont = 13;
constexpr double kLegendEquipGap = 4;
constexpr double kLegendEquipStripHeight = 58;
constexpr double kLegendEquipButton = 42;
constexpr double kLegendEquipButtonLeft = 8;
constexpr double kLegendEquipButtonStep = 50;

} // namespace

LegendEquipitem::LegendEquipitem()
{
    buildOutlets();
    // Registered only after the outlets exist, since viewSwitchTheme uses the label and the strip.
    // The destructor takes the registration back, so the theme manager does not keep a pointer to
    // a destroyed view.
    if (const auto theme = KXAppEngine::themeManager())
        theme->addThemeObserver(this);
}

LegendEquipitem::~LegendEquipitem()
{
    if (const auto theme = KXAppEngine::themeManager())
        theme->removeThemeObserver(this);
}

LegendEquipitem *LegendEquipitem::loadView()
{
    return new LegendEquipitem();
}

void LegendEquipitem::buildOutlets()
{
    m_name = new ui::Label();
    m_name->setFont(ui::Font::boldSystemFont(kLegendEquipNameFont));
    kxconfig::setConfigText(m_name, kLegendEquipNameKey);
    addSubview(m_name);
    ui::constraints::make(m_name, [&](ui::ConstraintMaker &make) {
        make.left().top().right().equalTo(this);
        make.height().equalTo(kLegendEquipNameHeight);
    });
    m_containerView = new ui::View();
    addSubview(m_containerView);
    ui::constraints::make(m_containerView, [&](ui::ConstraintMaker &make) {
        make.left().right().bottom().equalTo(this);
        make.top().equalTo(ui::bottomOf(m_name)).offset(kLegendEquipGap);
        // The heights chain from top to bottom and so fix the view's own height: 20 + 4 + 58 = 82.
        make.height().equalTo(kLegendEquipStripHeight);
    });
    for (int i = 0; i < ButtonCount; ++i) {
        auto *button = new ui::Button();
        m_containerView->addSubview(button);
        ui::constraints::make(button, [&](ui::ConstraintMaker &make) {
            // Left edges fall at 8, 58, 108 and so on; a step of 50 with 42 point buttons leaves 8
            // between neighbours.
            make.left().equalTo(m_containerView).offset(kLegendEquipButtonLeft + i * kLegendEquipButtonStep);
            make.centerY().equalTo(m_containerView);
            make.width().height().equalTo(kLegendEquipButton);
        });
        button->addTarget(ui::TouchUpInside, this, [this, button] { goToEquipmentDetail(button); });
        m_equips.append(button);
    }
}

void LegendEquipitem::setRecommendEquipInfoWith(const QString &equipIds, const QString &title, Block clicked)
{
    m_block = std::move(clicked);
    kxconfig::setConfigBackground(m_containerView, kLegendEquipContainerKey);
    m_containerView->setCornerRadius(kLegendEquipCorner);
    m_containerView->setClipsToBounds(true);
    const ModelDataManager::EquipmentList items =
        ModelDataManager::shareManager().getAssociatedEquipmentsByIds(equipIds);
    herodbequipment::showEquipmentsOnButtons(m_equips, items,
                                             kxplaceholder::imageWithType(KXPlaceholderTypePictureSmall));
    m_name->setText(title);
}

void LegendEquipitem::goToEquipmentDetail(ui::Button *sender)
{
    if (!m_block || !sender)
        return;
    const std::any *attached = kxviewlayout::customObj(sender);
    // A button with nothing attached, or with an object of another type, still calls the block,
    // with a default Record, so the block must accept an empty one.
    const Record *record = attached ? std::any_cast<Record>(attached) : nullptr;
    m_block(record ? *record : Record());
}

void LegendEquipitem::viewSwitchTheme()
{
    kxconfig::setConfigText(m_name, kxconfig::configText(m_name));
    // The strip gets its colour key in setRecommendEquipInfoWith, not in buildOutlets, so a theme
    // switch before the first filling finds no key here and leaves the strip alone.
    const QString strip = kxconfig::configBackground(m_containerView);
    if (!strip.isEmpty())
        kxconfig::setConfigBackground(m_containerView, strip);
}
