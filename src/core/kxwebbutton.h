#pragma once

#include "image/LoadResult.h"

#include "ui/controls/Control.h"
#include "ui/controls/Image.h"

#include <QString>
#include <QUrl>

namespace ui {
class Button;
}

// Remote pictures into a button's image for one control state, with the
// rules of image views (kxwebimage.h): the "B1" field on the button and the
// placeholder centred in its image view while loading, aspect-fill on a
// clear button once the picture is in, two more attempts after a failure
// (with the count kept on the button), and the traffic-saving WiFi forms.
// Main thread only.
namespace kxwebbutton {

void kx_setImageWithURL(ui::Button *button, const QUrl &url, ui::ControlStates state, const ui::Image &placeholder,
                        img::LoadCompletion completed = {});
void kx_setImageWithURL(ui::Button *button, const QString &url, ui::ControlStates state, int placeholderType,
                        img::LoadCompletion completed = {});
void kx_setWiFiImageWithURL(ui::Button *button, const QUrl &url, ui::ControlStates state,
                            const ui::Image &placeholder, img::LoadCompletion completed = {});
void kx_setWiFiImageWithURL(ui::Button *button, const QString &url, ui::ControlStates state, int placeholderType,
                            img::LoadCompletion completed = {});

} // namespace kxwebbutton
