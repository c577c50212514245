#include "ui/overlays/FollowKeyboard.h"

#include "foundation/NotificationCenter.h"
#include "ui/Animation.h"
#include "ui/keyboard/Keyboard.h"

namespace ui {

void followKeyboard(QObject *observer, std::function<void()> place)
{
    fnd::NotificationCenter::defaultCenter().addObserver(
        observer, Keyboard::WillChangeFrameNotification, {}, nullptr,
        [place = std::move(place)](const fnd::Notification &n) {
            const Keyboard::Info info = Keyboard::info(n);
            AnimationOptions options;
            options.curve = info.animationCurve();
            options.beginFromCurrentState = true;
            Animation::animate(info.duration, 0, options, place);
        });
}

} // namespace ui
