/*
 * Puts pictures on equipment buttons: a row of buttons is matched to a list of items by index, and
 * a single button gets its normal and highlighted frame images.
 */
#include "herodb/EquipmentPictures.h"

#include "herodb/model/EquipmentInfoData.h"
#include "herodb/JVTool.h"

#include "core/kxviewlayout.h"
#include "core/kxwebbutton.h"

#include "ui/controls/Button.h"
#include "ui/controls/ImageNamed.h"

namespace herodbequipment {
namespace {

const QString kEquipmentFrameImage = QStringLiteral("装备列表默认");
const QString kEquipmentFramePressedImage = QStringLiteral("装备列表选中");

} // namespace

void showEquipmentsOnButtons(const QList<ui::Button *> &buttons, const ModelDataManager::EquipmentList &items,
                             const ui::Image &placeholder)
{
    for (qsizetype i = 0; i < buttons.size(); ++i) {
        ui::Button *button = buttons.at(i);
        // With 6 buttons and 4 items, buttons 4 and 5 are hidden; in the reverse case the surplus
        // items are not shown.
        if (i >= items.size()) {
            button->setHidden(true);
            continue;
        }
        kxviewlayout::setCustomObj(button, items.at(i));
        // The address is read straight from the item, so an item paired with a button must not be
        // null.
        kxwebbutton::kx_setImageWithURL(button, JVTool::encodeURL(items.at(i)->icon_ossdata), ui::ControlStateNormal,
                                        placeholder);
    }
}

void setEquipmentFrame(ui::Button *button)
{
    button->setImage(ui::imageNamed(kEquipmentFrameImage), ui::ControlStateNormal);
    button->setImage(ui::imageNamed(kEquipmentFramePressedImage), ui::ControlStateHighlighted);
}

} // namespace herodbequipment
