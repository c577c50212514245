#include "ui/overlays/OverlayWindow.h"

#include "ui/HostWindow.h"

namespace ui {

OverlayWindow::OverlayWindow(double level, HostWindow *host)
    : Window(host)
{
    setWindowLevel(level);
}

OverlayWindow::~OverlayWindow() = default;

void OverlayWindow::setLayoutHandler(std::function<void()> handler)
{
    m_layout = std::move(handler);
    setNeedsLayout();
}

void OverlayWindow::present()
{
    setHidden(false);
}

Window *OverlayWindow::frontNormalWindow(HostWindow *host)
{
    if (!host)
        return nullptr;
    const std::vector<Window *> windows = host->windows();
    for (auto it = windows.rbegin(); it != windows.rend(); ++it) {
        Window *window = *it;
        if (!window->isHidden() && window->windowLevel() == LevelNormal)
            return window;
    }
    return nullptr;
}

View *OverlayWindow::hitTest(const Point &point, const Event *event)
{
    View *hit = Window::hitTest(point, event);
    return m_passThrough && hit == this ? nullptr : hit;
}

void OverlayWindow::layoutSubviews()
{
    if (m_layout)
        m_layout();
}

} // namespace ui
