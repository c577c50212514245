#pragma once

#include "ui/GestureRecognizer.h"
#include "ui/TapGestureRecognizer.h"
#include "ui/View.h"

#include <QColor>
#include <QPointer>

#include <functional>

namespace ui {
class ConstraintMaker;
class Window;
}

// The base of panels that float over the whole screen on a dimming cover on
// the application delegate's window. While shown, the window holds the cover
// and the cover the panel, so callers create one, show it and let it go; a
// dismissed panel nobody keeps is deleted at the next turn of the loop.
class KXBaseAlert : public ui::View, public ui::GestureRecognizerDelegate {
    Q_OBJECT

public:
    using ConstraintBlock = std::function<void(ui::ConstraintMaker &make)>;

    explicit KXBaseAlert(const ui::Rect &frame = ui::Rect());
    ~KXBaseAlert() override;

    // Read when showing; black at 0.4 by default.
    QColor coverColor() const { return m_coverColor; }
    void setCoverColor(const QColor &color) { m_coverColor = color; }
    // Read when showing: whether a tap on the bare cover dismisses.
    bool allowTapDismiss() const { return m_allowTapDismiss; }
    void setAllowTapDismiss(bool allow) { m_allowTapDismiss = allow; }
    // Set exactly while shown.
    ui::View *coverView() const { return m_coverView; }
    ui::TapGestureRecognizer *tapGesture() const { return m_tapGesture; }

    // Puts the cover on the delegate's window and the panel on the cover,
    // placed by the block (centred by default). Nothing when already shown,
    // or when there is no window yet.
    virtual void showWithConstraints(const ConstraintBlock &block);
    void show() { showWithConstraints({}); }
    // Ends editing inside the panel, takes panel and cover away; harmless
    // when not shown.
    virtual void dismiss();

    // Only touches on the bare cover reach the dismissing tap.
    bool gestureRecognizerShouldReceiveTouch(ui::GestureRecognizer &recognizer, const ui::Touch &touch) override;

protected:
    virtual void awakeFromNib();
    // The window the cover goes on: the application delegate's.
    static ui::Window *hostWindow();

private:
    void tapGestureAction(ui::GestureRecognizer &recognizer);

    QColor m_coverColor;
    bool m_allowTapDismiss = true;
    QPointer<ui::View> m_coverView;
    QPointer<ui::TapGestureRecognizer> m_tapGesture;
};
