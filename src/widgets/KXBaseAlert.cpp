#include "widgets/KXBaseAlert.h"

#include "core/KXAppDelegateWindow.h"

#include "layout/Constraints.h"
#include "ui/TapGestureRecognizer.h"
#include "ui/Touch.h"
#include "ui/Window.h"

namespace {

constexpr double kBaseAlertCoverAlpha = 0.4;

} // namespace

KXBaseAlert::KXBaseAlert(const ui::Rect &frame)
    : ui::View(frame)
{
    KXBaseAlert::awakeFromNib();
}

KXBaseAlert::~KXBaseAlert() = default;

void KXBaseAlert::awakeFromNib()
{
    setUserInteractionEnabled(true);
    m_allowTapDismiss = true;
    m_coverColor = QColor(0, 0, 0, int(255 * kBaseAlertCoverAlpha + 0.5));
}

ui::Window *KXBaseAlert::hostWindow()
{
    const KXAppDelegateWindow *delegate = KXAppDelegateWindow::current();
    return delegate ? delegate->window() : nullptr;
}

void KXBaseAlert::showWithConstraints(const ConstraintBlock &block)
{
    if (m_coverView)
        return;
    ui::Window *window = hostWindow();
    if (!window)
        return;
    auto *cover = new ui::View();
    cover->setBackgroundColor(m_coverColor);
    window->addSubview(cover);
    ui::constraints::make(cover, [window](ui::ConstraintMaker &make) { make.edges().equalTo(window); });
    m_coverView = cover;

    if (m_allowTapDismiss) {
        auto *tap = new ui::TapGestureRecognizer();
        tap->addTarget(this, [this](ui::GestureRecognizer &recognizer) { tapGestureAction(recognizer); });
        tap->setDelegate(this);
        cover->addGestureRecognizer(tap);
        m_tapGesture = tap;
    } else {
        m_tapGesture = nullptr;
    }

    cover->addSubview(this);
    ui::constraints::remake(this, [&](ui::ConstraintMaker &make) {
        if (block) {
            block(make);
            return;
        }
        make.center().equalTo(cover);
        make.left().top().greaterThanOrEqualTo(cover);
    });
    cover->updateConstraintsIfNeeded();
    cover->layoutIfNeeded();
}

void KXBaseAlert::dismiss()
{
    endEditing(true);
    if (!m_coverView)
        return;
    ui::View *cover = m_coverView;
    m_coverView = nullptr;
    m_tapGesture = nullptr;
    removeFromSuperview();
    cover->removeFromSuperview();
}

void KXBaseAlert::tapGestureAction(ui::GestureRecognizer &recognizer)
{
    if (recognizer.state() == ui::GestureRecognizer::State::Ended)
        dismiss();
}

bool KXBaseAlert::gestureRecognizerShouldReceiveTouch(ui::GestureRecognizer &recognizer, const ui::Touch &touch)
{
    return touch.view() == recognizer.view();
}
