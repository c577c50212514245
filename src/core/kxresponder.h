#pragma once

#include <QString>

namespace ui {
class AlertView;
}

// Plain alerts any screen or view can put up. Main thread only.
namespace kxresponder {

// Title, message and one cancel button "返回".
ui::AlertView *showAlert(const QString &title, const QString &message);
// "提示" with the message and no buttons on a translucent grey background;
// it goes by itself after 1.5 seconds.
ui::AlertView *showPrompt(const QString &message);
// Dismisses a prompt as if its first button were tapped, animated.
void dissmissPrompt(ui::AlertView *prompt);

constexpr int PromptDuration_ms = 1500;

} // namespace kxresponder
