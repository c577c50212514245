/*
 * Floats a panel over a window: show builds the backdrop, hangs the closing tap on it, centres the
 * panel and lays it all out, while receivesTouch is the test by which a delegate keeps touches
 * inside the panel from closing it.
 */
#include "inscription/InscriptionBackdrop.h"

#include "core/KXAppDelegateWindow.h"

#include "layout/Constraints.h"
#include "ui/TapGestureRecognizer.h"
#include "ui/Touch.h"
#include "ui/Window.h"

#include <utility>

ui::Window *InscriptionBackdrop::window()
{
    const KXAppDelegateWindow *delegate = KXAppDelegateWindow::current();
    return delegate ? delegate->window() : nullptr;
}

ui::View *InscriptionBackdrop::show(ui::Window *window, ui::View *panel, ui::GestureRecognizerDelegate *delegate,
                                    std::function<void()> close, const ui::Size &size, double below)
{
    auto *backdrop = new ui::View();
    backdrop->setTag(Tag);
    auto *tap = new ui::TapGestureRecognizer();
    tap->addTarget(panel, [close = std::move(close)](ui::GestureRecognizer &recognizer) {
        if (recognizer.state() == ui::GestureRecognizer::State::Ended)
            close();
    });
    tap->setDelegate(delegate);
    backdrop->addGestureRecognizer(tap);
    backdrop->addSubview(panel);
    // The panel is already the backdrop's child, which the centring relies on. With a
    // 600-point-high window and `below` at 20, the panel's centre lies at 320.
    ui::constraints::make(panel, [&](ui::ConstraintMaker &make) {
        make.width().equalTo(size.width);
        make.height().equalTo(size.height);
        make.centerX().equalTo(backdrop);
        make.centerY().equalTo(backdrop).offset(below);
    });
    window->addSubview(backdrop);
    ui::constraints::make(backdrop, [window](ui::ConstraintMaker &make) { make.edges().equalTo(window); });
    window->layoutIfNeeded();
    return backdrop;
}

bool InscriptionBackdrop::receivesTouch(const ui::GestureRecognizer &recognizer, const ui::Touch &touch)
{
    // A touch on the panel reports another view and fails. The null check stops a touch without a
    // view from matching a recognizer without one.
    return touch.view() && touch.view() == recognizer.view();
}
