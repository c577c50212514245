#pragma once

#include "ui/Geometry.h"

#include <QColor>
#include <QString>

class BaseLabel;

namespace ui {
class Button;
class ProgressOverlay;
class View;
} // namespace ui

// What the two call overlays share: their white box and their buttons.
namespace calloverlay {

ui::View *makeBox(const ui::Size &size);
BaseLabel *makeMessage(ui::View *box, const ui::Rect &frame, const QString &text);
ui::Button *makeButton(ui::View *box, const ui::Rect &frame, const QColor &background, const QString &title);
// The box as the overlay's custom view, without margin or panel colour.
void present(ui::ProgressOverlay *overlay, ui::View *box);

} // namespace calloverlay
