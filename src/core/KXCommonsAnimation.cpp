// The tap animation of KXCommons, kept apart: it is the only helper that
// needs the view layer.
#include "core/KXCommons.h"

#include "ui/Animation.h"
#include "ui/View.h"
#include "ui/controls/Control.h"

#include <QPointer>

namespace {

constexpr double kStepSeconds = 0.3;
constexpr double kTapScale = 1.3;

void grow(ui::View *view) { view->setTransform(ui::AffineTransform::scale(kTapScale, kTapScale)); }

void settleSelected(ui::View *view)
{
    view->setTransform(ui::AffineTransform::identity());
    if (auto *control = dynamic_cast<ui::Control *>(view))
        control->setSelected(true);
}

} // namespace

void KXCommons::buttonClickAnimation(ui::View *view, bool useAnim, std::function<void()> completion)
{
    if (!useAnim) {
        if (view) {
            grow(view);
            settleSelected(view);
        }
        if (completion)
            completion();
        return;
    }
    const QPointer<ui::View> guarded(view);
    ui::Animation::animate(
        kStepSeconds, [guarded] { if (guarded) grow(guarded); },
        [guarded, completion](bool) {
            ui::Animation::animate(
                kStepSeconds, [guarded] { if (guarded) settleSelected(guarded); },
                [completion](bool) {
                    if (completion)
                        completion();
                });
        });
}
