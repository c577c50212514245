#pragma once

#include "ui/Window.h"

#include <QPointer>

// The application's key window. In the night theme a half-transparent black
// cover lies over everything the window holds; views added to the window or
// moved within it later (presented screens, toasts) still go under it. The
// cover takes no touches, so the night theme dims but never blocks.
class KXThemeWindow : public ui::Window {
public:
    // Made on first use on the current host window: the screen's bounds, the
    // normal level, a black background. Made again when the host took the
    // previous one with it.
    static KXThemeWindow *shareInstance();

    // Night: a new cover starts opaque; the cover's alpha goes to 0.5.
    // Day: the cover fades to 0 and goes (at once without animation).
    void showNight(bool night, bool animation);
    // Present while the night theme is shown (through a day fade-out).
    ui::View *nightCoverView() const { return m_nightCoverView; }

    static constexpr double NightCoverAlpha = 0.5;
    static constexpr double CoverFadeDuration = double(0.3f);

protected:
    void subviewOrderDidChange(ui::View *subview) override;

private:
    KXThemeWindow();
    void createCover();
    void removeCover();

    QPointer<ui::View> m_nightCoverView;
    bool m_night = false;
};
