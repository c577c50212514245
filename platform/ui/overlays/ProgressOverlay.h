#pragma once

#include "ui/View.h"
#include "ui/controls/ContextCallback.h"
#include "ui/overlays/OverlayClock.h"

#include <vector>

namespace ui {

class OverlayPanel;

// A progress overlay over one view (a player, a screen's view): it covers
// the view's bounds, follows its size, and shows a panel in the middle with
// a spinner, a text alone, or a caller's view, under a label and a detail
// label. It takes the touches on the covered view unless user interaction
// is switched off. Hidden until shown; hiding fades it out and, when asked,
// takes it out of the view (it is then deleted unless claimed).
class ProgressOverlay : public View {
    Q_OBJECT

public:
    enum class Mode { Indeterminate, Text, CustomView };

    // Added to `container` (hidden) when one is given.
    explicit ProgressOverlay(View *container = nullptr);
    ~ProgressOverlay() override;

    // A new overlay over the view, shown, that leaves the view when hidden.
    static ProgressOverlay *showAddedTo(View *view, bool animated);
    // The overlays that are direct subviews of the view, bottom to top.
    static std::vector<ProgressOverlay *> overlaysFor(View *view);
    // The topmost one, or null.
    static ProgressOverlay *overlayFor(View *view);
    // Hides the topmost overlay of the view; false when it has none.
    static bool hideFor(View *view, bool animated);
    // Hides every overlay of the view; answers how many there were.
    static int hideAllFor(View *view, bool animated);

    void show(bool animated);
    void hide(bool animated);
    // Hides after the delay (an overlay shown again meanwhile stays).
    void hide(bool animated, double delay);
    bool isShowing() const { return m_showing; }

    Mode mode() const { return m_mode; }
    void setMode(Mode mode);
    QString labelText() const;
    void setLabelText(const QString &text);
    QString detailsLabelText() const;
    void setDetailsLabelText(const QString &text);
    // Shown in the CustomView mode; the overlay owns it.
    View *customView() const;
    void setCustomView(View *view);
    // Room between the panel's edge and its content (20 by default).
    double margin() const;
    void setMargin(double margin);
    // The panel's colour (black at 80% by default); clear gives a bare content.
    QColor color() const;
    void setColor(const QColor &color);
    bool removesFromSuperviewOnHide() const { return m_removeOnHide; }
    void setRemovesFromSuperviewOnHide(bool on) { m_removeOnHide = on; }
    // Called once each time the overlay has gone (after its fade).
    void setDidHide(QObject *context, std::function<void()> callback);

    OverlayPanel *panel() const { return m_panel; }

    static constexpr double FadeDuration = 0.3;

protected:
    void layoutSubviews() override;
    void didMoveToSuperview() override;

private:
    void finishHide();

    OverlayPanel *m_panel = nullptr;
    Mode m_mode = Mode::Indeterminate;
    bool m_showing = false;
    bool m_removeOnHide = false;
    quint64 m_generation = 0;
    OverlayClock::Scheduled m_delayedHide;
    ContextCallback<void()> m_didHide;
};

} // namespace ui
