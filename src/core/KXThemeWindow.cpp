#include "core/KXThemeWindow.h"

#include "ui/Animation.h"
#include "ui/Screen.h"

namespace {

QPointer<KXThemeWindow> &sharedWindow()
{
    static QPointer<KXThemeWindow> window;
    return window;
}

} // namespace

KXThemeWindow *KXThemeWindow::shareInstance()
{
    QPointer<KXThemeWindow> &window = sharedWindow();
    if (!window)
        window = new KXThemeWindow();
    return window;
}

KXThemeWindow::KXThemeWindow()
{
    setFrame(ui::Screen::bounds());
    setWindowLevel(LevelNormal);
    setBackgroundColor(Qt::black);
}

void KXThemeWindow::showNight(bool night, bool animation)
{
    m_night = night;
    if (night && !m_nightCoverView)
        createCover();
    if (!m_nightCoverView)
        return;
    if (!animation) {
        if (night)
            m_nightCoverView->setAlpha(NightCoverAlpha);
        else
            removeCover();
        return;
    }
    ui::AnimationOptions options;
    options.curve = ui::AnimationCurve::EaseOut;
    QPointer<ui::View> cover = m_nightCoverView;
    QPointer<KXThemeWindow> self = this;
    const double alpha = night ? NightCoverAlpha : 0;
    ui::Animation::animate(
        CoverFadeDuration, 0, options, [cover, alpha] { cover->setAlpha(alpha); },
        [self, cover, night](bool) {
            // A switch back to night during the fade-out keeps the cover it
            // re-animated; only a fade that still ends in day removes it.
            if (self && !night && !self->m_night && cover && cover == self->m_nightCoverView)
                self->removeCover();
        });
}

void KXThemeWindow::createCover()
{
    auto *cover = new ui::View(bounds());
    cover->setBackgroundColor(Qt::black);
    cover->setUserInteractionEnabled(false);
    cover->setAutoresizingMask(ui::FlexibleWidth | ui::FlexibleHeight);
    m_nightCoverView = cover;
    addSubview(cover);
}

void KXThemeWindow::removeCover()
{
    if (m_nightCoverView)
        m_nightCoverView->removeFromSuperview();
    m_nightCoverView = nullptr;
}

void KXThemeWindow::subviewOrderDidChange(ui::View *subview)
{
    if (m_nightCoverView && subview != m_nightCoverView)
        bringSubviewToFront(m_nightCoverView);
}
