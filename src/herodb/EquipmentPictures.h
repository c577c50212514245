#pragma once

#include "herodb/model/ModelDataManager.h"

#include <QList>

namespace ui {
class Button;
class Image;
} // namespace ui

namespace herodbequipment {

// The rows of item buttons (a hero's builds, a legend build) all show their
// items the one way: each button in turn takes the next item, kept on it as
// its custom object for the tap, with the item's escaped icon address as its
// picture (`placeholder` while it loads); buttons past the last item are
// hidden. Shown buttons are not unhidden: the rows are filled once.
void showEquipmentsOnButtons(const QList<ui::Button *> &buttons, const ModelDataManager::EquipmentList &items,
                             const ui::Image &placeholder);

// The frame laid over an item's icon on the equipment screens, plain and
// pressed. Called again on a theme switch: asked by name, the pictures come in
// the theme's form.
void setEquipmentFrame(ui::Button *button);

} // namespace herodbequipment
