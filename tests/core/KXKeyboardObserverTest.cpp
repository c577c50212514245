#include "core/KXKeyboardObserver.h"

// Keyboard.h holds guarded pointers to these and needs them whole.
#include "ui/HostWindow.h"
#include "ui/keyboard/KeyboardView.h"
#include "ui/overlays/OverlayWindow.h"

#include "ui/keyboard/Keyboard.h"

#include "QStringPrinter.h"

#include <gtest/gtest.h>

namespace {

// Overrides two of the four callbacks, as an input bar does.
class ShowingBar : public KXKeyboardObserver {
public:
    void keyboardWillShow(const QRectF &frame, double duration, unsigned curve) override
    {
        heard << QString("willShow %1,%2 %3x%4 %5 %6")
                     .arg(frame.x()).arg(frame.y()).arg(frame.width()).arg(frame.height())
                     .arg(duration).arg(curve);
    }
    void keyboardDidHide(const QRectF &, double, unsigned) override { heard << "didHide"; }

    QStringList heard;
};

void post(const char *name)
{
    fnd::NotificationCenter::defaultCenter().post(
        QString::fromLatin1(name), {},
        {{ui::Keyboard::FrameEndUserInfoKey, QRectF(0, 451, 375, 216)},
         {ui::Keyboard::AnimationDurationUserInfoKey, 0.25},
         {ui::Keyboard::AnimationCurveUserInfoKey, 2u}});
}

} // namespace

TEST(KXKeyboardObserverTest, EachNotificationReachesItsCallbackWithFrameDurationAndCurve)
{
    ShowingBar bar;
    post(ui::Keyboard::WillShowNotification);
    EXPECT_TRUE(bar.heard.isEmpty()) << "nothing before observing";

    bar.observeKeyboard();
    bar.observeKeyboard();
    for (const char *name : {ui::Keyboard::WillShowNotification, ui::Keyboard::DidShowNotification,
                             ui::Keyboard::WillHideNotification, ui::Keyboard::DidHideNotification})
        post(name);
    EXPECT_EQ(bar.heard, QStringList({"willShow 0,451 375x216 0.25 2", "didHide"}))
        << "the callbacks left alone do nothing; observing twice still delivers once";

    bar.heard.clear();
    bar.handleKeyboardNotification({"SomethingElse", {}, {}});
    EXPECT_TRUE(bar.heard.isEmpty()) << "another name is ignored";

    bar.unObserveKeyboard();
    post(ui::Keyboard::DidHideNotification);
    EXPECT_TRUE(bar.heard.isEmpty());
    EXPECT_FALSE(bar.isObservingKeyboard());
}
