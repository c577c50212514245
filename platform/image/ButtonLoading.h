#pragma once

#include "image/LoadResult.h"

#include "ui/controls/Control.h"
#include "ui/controls/Image.h"

#include <QUrl>

namespace ui {
class Button;
}

// Pictures by address into a button's image or background image for one
// control state, through the shared loader, with the rules of image views
// (ImageViewLoading.h): the placeholder at once, a newer load into the same
// state's image (or background) superseding the older one silently, no
// completion once the button is gone. Main thread only.
namespace img::ButtonLoading {

void setImageWithURL(ui::Button *button, const QUrl &url, ui::ControlStates state, const ui::Image &placeholder = {},
                     LoadOptions options = LoadDefault, LoadCompletion completion = {});
void setBackgroundImageWithURL(ui::Button *button, const QUrl &url, ui::ControlStates state,
                               const ui::Image &placeholder = {}, LoadOptions options = LoadDefault,
                               LoadCompletion completion = {});
void cancelImageLoad(ui::Button *button, ui::ControlStates state);
void cancelBackgroundImageLoad(ui::Button *button, ui::ControlStates state);

} // namespace img::ButtonLoading
