#pragma once

#include "image/LoadHandle.h"

#include <QString>

namespace ui {
class View;
}

// The loads running into a view, one per slot ("image", a button state's
// image or background), kept on the view itself: a new load into a slot
// discards the one before it, and the view's destruction discards them all.
namespace img::ViewLoads {

void replace(ui::View *view, const QString &slot, const LoadHandle &handle);
void discard(ui::View *view, const QString &slot);

} // namespace img::ViewLoads
