#include "ui/overlays/ProgressOverlay.h"

#include "ui/Animation.h"
#include "ui/overlays/OverlayPanel.h"

#include <QPointer>

#include <cmath>

namespace ui {

namespace {

const QColor kProgressOverlayColor(0, 0, 0, 204);

OverlayPanel::Content panelContent(ProgressOverlay::Mode mode)
{
    switch (mode) {
    case ProgressOverlay::Mode::Indeterminate:
        return OverlayPanel::Content::Spinner;
    case ProgressOverlay::Mode::Text:
        return OverlayPanel::Content::TextOnly;
    case ProgressOverlay::Mode::CustomView:
        return OverlayPanel::Content::CustomView;
    }
    return OverlayPanel::Content::Spinner;
}

} // namespace

ProgressOverlay::ProgressOverlay(View *container)
{
    setAutoresizingMask(FlexibleWidth | FlexibleHeight);
    m_panel = new OverlayPanel;
    m_panel->setBackgroundColor(kProgressOverlayColor);
    m_panel->setCornerRadius(10);
    addSubview(m_panel);
    setHidden(true);
    setAlpha(0);
    if (container)
        container->addSubview(this);
}

ProgressOverlay::~ProgressOverlay() = default;

ProgressOverlay *ProgressOverlay::showAddedTo(View *view, bool animated)
{
    if (!view)
        return nullptr;
    auto *overlay = new ProgressOverlay(view);
    overlay->setRemovesFromSuperviewOnHide(true);
    overlay->show(animated);
    return overlay;
}

std::vector<ProgressOverlay *> ProgressOverlay::overlaysFor(View *view)
{
    std::vector<ProgressOverlay *> found;
    if (!view)
        return found;
    for (View *subview : view->subviews()) {
        if (auto *overlay = qobject_cast<ProgressOverlay *>(subview))
            found.push_back(overlay);
    }
    return found;
}

ProgressOverlay *ProgressOverlay::overlayFor(View *view)
{
    const std::vector<ProgressOverlay *> all = overlaysFor(view);
    return all.empty() ? nullptr : all.back();
}

bool ProgressOverlay::hideFor(View *view, bool animated)
{
    ProgressOverlay *overlay = overlayFor(view);
    if (!overlay)
        return false;
    overlay->setRemovesFromSuperviewOnHide(true);
    overlay->hide(animated);
    return true;
}

int ProgressOverlay::hideAllFor(View *view, bool animated)
{
    const std::vector<ProgressOverlay *> all = overlaysFor(view);
    for (ProgressOverlay *overlay : all) {
        overlay->setRemovesFromSuperviewOnHide(true);
        overlay->hide(animated);
    }
    return int(all.size());
}

void ProgressOverlay::show(bool animated)
{
    m_delayedHide.cancel();
    ++m_generation;
    m_showing = true;
    if (View *container = superview())
        setFrame(container->bounds());
    setHidden(false);
    if (superview())
        superview()->bringSubviewToFront(this);
    if (animated && alpha() < 1)
        Animation::animate(FadeDuration, [this] { setAlpha(1); });
    else
        Animation::performWithoutAnimation([this] { setAlpha(1); });
}

void ProgressOverlay::hide(bool animated)
{
    m_delayedHide.cancel();
    if (!m_showing)
        return;
    m_showing = false;
    const quint64 generation = ++m_generation;
    if (!animated) {
        Animation::performWithoutAnimation([this] { setAlpha(0); });
        finishHide();
        return;
    }
    QPointer<ProgressOverlay> self(this);
    Animation::animate(FadeDuration, [this] { setAlpha(0); }, [self, generation](bool) {
        if (self && generation == self->m_generation)
            self->finishHide();
    });
}

void ProgressOverlay::hide(bool animated, double delay)
{
    m_delayedHide.cancel();
    if (!m_showing)
        return;
    const quint64 generation = m_generation;
    m_delayedHide = OverlayClock::current().schedule(
        delay, [this, animated, generation] {
            if (generation == m_generation)
                hide(animated);
        },
        this);
}

void ProgressOverlay::finishHide()
{
    setHidden(true);
    QPointer<ProgressOverlay> self(this);
    m_didHide();
    if (self && m_removeOnHide && !m_showing)
        removeFromSuperview();
}

void ProgressOverlay::setMode(Mode mode)
{
    m_mode = mode;
    m_panel->setContent(panelContent(mode));
    setNeedsLayout();
}

QString ProgressOverlay::labelText() const
{
    return m_panel->text();
}

void ProgressOverlay::setLabelText(const QString &text)
{
    m_panel->setText(text);
    setNeedsLayout();
}

QString ProgressOverlay::detailsLabelText() const
{
    return m_panel->detailText();
}

void ProgressOverlay::setDetailsLabelText(const QString &text)
{
    m_panel->setDetailText(text);
    setNeedsLayout();
}

View *ProgressOverlay::customView() const
{
    return m_panel->customView();
}

void ProgressOverlay::setCustomView(View *view)
{
    m_panel->setCustomView(view);
    setNeedsLayout();
}

double ProgressOverlay::margin() const
{
    return m_panel->margin();
}

void ProgressOverlay::setMargin(double margin)
{
    m_panel->setMargin(margin);
    setNeedsLayout();
}

QColor ProgressOverlay::color() const
{
    return m_panel->backgroundColor();
}

void ProgressOverlay::setColor(const QColor &color)
{
    m_panel->setBackgroundColor(color);
}

void ProgressOverlay::setDidHide(QObject *context, std::function<void()> callback)
{
    m_didHide.set(context, std::move(callback));
}

void ProgressOverlay::layoutSubviews()
{
    const Size size = m_panel->sizeThatFits({});
    const Rect b = bounds();
    m_panel->setFrame({std::round(b.midX() - size.width / 2), std::round(b.midY() - size.height / 2), size.width,
                       size.height});
}

void ProgressOverlay::didMoveToSuperview()
{
    if (View *container = superview())
        setFrame(container->bounds());
}

} // namespace ui
