/*
 * Shows a hero's recommended equipment as three rows of buttons, for the early, middle and later
 * lists. The constructor builds the buttons and the bottom line, then sets the themed backgrounds.
 * setData() unwraps a hero and sends each id text to fillDicAndButtonsWithString(), which attaches
 * the records it looks up to the buttons. The attached record is what a tap hands to
 * m_cellClicked, and its presence tells viewSwitchTheme() which buttons need their frames set
 * again.
 */
#include "herodb/EquipRecommendCell.h"

#include "herodb/model/EquipmentInfoData.h"
#include "herodb/model/HeroInfoData.h"
#include "herodb/JVTool.h"
#include "herodb/model/ModelDataManager.h"

#include "core/kxconfig.h"
#include "core/kxviewlayout.h"

#include "image/ButtonLoading.h"
#include "layout/Constraints.h"
#include "ui/Screen.h"
#include "ui/controls/Button.h"
#include "ui/controls/ImageNamed.h"

#include <QUrl>

#include <any>

namespace {

const QString kEquipRecommendBackgroundKey = QStringLiteral("B5");
const QString kEquipRecommendLineKey = QStringLiteral("L2");
const QString kEquipRecommendFrame = QStringLiteral("英雄装备默认边框");
const QString kEquipRecommendFrameSelected = QStringLiteral("英雄装备选中");
constexpr double kEquipRecommendLine = 0.5;
constexpr double kEquipRecommendButton = 40;
constexpr double kEquipRecommendLeft = 15;
constexpr double kEquipRecommendStep = 50;
constexpr double kEquipRecommendTop = 10;
// The lowest button edge is 10 + 2 * 46 + 40 = 142, which RowHeight has to leave room for.
constexpr double kEquipRecommendRowStep = 46;

// The framed buttons keep their record: only those get the frame pictures.
bool equipRecommendHasRecord(const ui::Button *button)
{
    // The pointer form of any_cast gives null for another type instead of throwing, so foreign
    // attachments count as no record.
    const std::any *attached = kxviewlayout::customObj(button);
    return attached && std::any_cast<EquipRecommendCell::Record>(attached);
}

} // namespace

EquipRecommendCell::EquipRecommendCell(const QString &reuseIdentifier)
    : BaseTableViewCell(ui::TableViewCellStyle::Default, reuseIdentifier)
{
    const double w = ui::Screen::bounds().width();
    setFrame(ui::Rect(0, 0, w, RowHeight));
    contentView()->setFrame(ui::Rect(0, 0, w, RowHeight));
    buildOutlets();
    // Has to follow buildOutlets(), because awakeFromNib() returns at once while m_bottomLine is
    // null.
    EquipRecommendCell::awakeFromNib();
}

EquipRecommendCell::~EquipRecommendCell() = default;

void EquipRecommendCell::buildOutlets()
{
    // The order here is the order on screen: index 0, the early list, becomes the top row.
    QList<ui::Button *> *rows[] = {&m_earlyEquip, &m_middleEquip, &m_laterEquip};
    for (int row = 0; row < 3; ++row) {
        for (int i = 0; i < ButtonsPerRow; ++i) {
            // With i = 1 and row = 1, x is 15 + 50 = 65 and y is 10 + 46 = 56; 40-wide buttons
            // leave gaps of 10 across and 6 down.
            auto *button = new ui::Button(ui::Rect(kEquipRecommendLeft + i * kEquipRecommendStep,
                                                   kEquipRecommendTop + row * kEquipRecommendRowStep,
                                                   kEquipRecommendButton, kEquipRecommendButton));
            contentView()->addSubview(button);
            button->addTarget(ui::TouchUpInside, this, [this, button] { equipmentBtnClicked(button); });
            rows[row]->append(button);
        }
    }
    m_bottomLine = new ui::View();
    addSubview(m_bottomLine);
    ui::constraints::make(m_bottomLine, [this](ui::ConstraintMaker &make) {
        make.left().bottom().right().equalTo(this);
        make.height().equalTo(kEquipRecommendLine);
    });
}

void EquipRecommendCell::awakeFromNib()
{
    if (!m_bottomLine)
        return; // the base's own set-up, before the outlets exist
    kxconfig::setConfigBackground(this, kEquipRecommendBackgroundKey);
    kxconfig::setConfigBackground(m_bottomLine, kEquipRecommendLineKey);
}

void EquipRecommendCell::setData(std::any record)
{
    // Passed on as a copy, not moved, because record is still read below.
    BaseTableViewCell::setData(record);
    // A record of another type gives null here and leaves the buttons as they are. The call below
    // matches the shared_ptr overload exactly, so it does not wrap the hero in std::any again and
    // recurse.
    if (const auto *hero = std::any_cast<std::shared_ptr<HeroInfoData>>(&record))
        setData(*hero);
}

void EquipRecommendCell::setData(const std::shared_ptr<HeroInfoData> &hero)
{
    if (!hero)
        return;
    fillDicAndButtonsWithString(hero->base_equip_list, m_earlyEquip);
    fillDicAndButtonsWithString(hero->middle_equip_list, m_middleEquip);
    fillDicAndButtonsWithString(hero->later_euip_list, m_laterEquip);
}

// Item i goes to button i, so items beyond the last button are not shown.
void EquipRecommendCell::fillDicAndButtonsWithString(const QString &equipIds, const QList<ui::Button *> &buttons)
{
    const ModelDataManager::EquipmentList items =
        ModelDataManager::shareManager().getHeroRecommendEquipmentByIDs(equipIds);
    if (items.isEmpty())
        return;
    for (qsizetype i = 0; i < buttons.size(); ++i) {
        ui::Button *button = buttons.at(i);
        if (i >= items.size()) {
            button->setHidden(true);
            continue;
        }
        button->setImage(ui::imageNamed(kEquipRecommendFrame), ui::ControlStateNormal);
        button->setImage(ui::imageNamed(kEquipRecommendFrameSelected), ui::ControlStateHighlighted);
        // Both readers cast with any_cast to Record, which needs the exact type, so the element
        // stored here has to stay a Record.
        kxviewlayout::setCustomObj(button, items.at(i));
        // The icon takes the background slot and the frame the image slot, so a theme switch can
        // renew the frame without requesting the icon again.
        img::ButtonLoading::setBackgroundImageWithURL(button, QUrl(encodeURL(items.at(i)->icon_ossdata)),
                                                      ui::ControlStateNormal);
    }
}

void EquipRecommendCell::equipmentBtnClicked(ui::Button *sender)
{
    if (!m_cellClicked || !sender)
        return;
    const std::any *attached = kxviewlayout::customObj(sender);
    const Record *record = attached ? std::any_cast<Record>(attached) : nullptr;
    // A button without a record still reports its tap, with a default-constructed Record, so the
    // callback has to cope with that value.
    m_cellClicked(record ? *record : Record());
}

QString EquipRecommendCell::encodeURL(const QString &text)
{
    return JVTool::escapedText(text);
}

void EquipRecommendCell::viewSwitchTheme()
{
    BaseTableViewCell::viewSwitchTheme();
    // Sets again what kxconfig holds for each view, so the keys chosen in awakeFromNib() are not
    // repeated here.
    kxconfig::setConfigBackground(this, kxconfig::configBackground(this));
    kxconfig::setConfigBackground(m_bottomLine, kxconfig::configBackground(m_bottomLine));
    for (const QList<ui::Button *> *row : {&m_earlyEquip, &m_middleEquip, &m_laterEquip})
        for (ui::Button *button : *row)
            if (equipRecommendHasRecord(button)) {
                button->setImage(ui::imageNamed(kEquipRecommendFrame), ui::ControlStateNormal);
                button->setImage(ui::imageNamed(kEquipRecommendFrameSelected), ui::ControlStateHighlighted);
            }
}
