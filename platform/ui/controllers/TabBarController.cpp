#include "ui/controllers/TabBarController.h"

#include "ui/Screen.h"
#include "ui/View.h"

#include <QLoggingCategory>

#include <algorithm>

Q_LOGGING_CATEGORY(lcTabBar, "ui.tabbar")

namespace ui {

namespace {

const QColor kTabBarBackground(248, 248, 248);

} // namespace

TabBarController::TabBarController() = default;

TabBarController::~TabBarController() = default;

void TabBarController::loadView()
{
    auto *root = new View(Screen::bounds());
    const Rect b = root->bounds();
    auto *bar = new View({0, b.height() - TabBarHeight, b.width(), TabBarHeight});
    bar->setBackgroundColor(kTabBarBackground);
    bar->setAutoresizingMask(FlexibleWidth | FlexibleTopMargin);
    root->addSubview(bar);
    m_tabBar = bar;
    setView(root);
}

View *TabBarController::tabBar()
{
    view();
    return m_tabBar;
}

ViewController *TabBarController::selectedViewController() const
{
    return m_selected < m_tabs.size() ? m_tabs[m_selected] : nullptr;
}

void TabBarController::setViewControllers(const std::vector<ViewController *> &controllers, bool animated)
{
    ViewController *previous = selectedViewController();
    std::vector<ViewController *> next;
    for (ViewController *c : controllers) {
        if (!c || std::find(next.begin(), next.end(), c) != next.end())
            continue;
        if (c == this || (c->parentViewController() && c->parentViewController() != this)) {
            qCWarning(lcTabBar) << "refusing a tab that has a place already:" << c->metaObject()->className();
            continue;
        }
        next.push_back(c);
    }
    const std::vector<ViewController *> old = m_tabs;
    for (ViewController *c : next)
        if (std::find(old.begin(), old.end(), c) == old.end())
            c->willMoveToParentViewController(this);
    for (ViewController *c : old)
        if (std::find(next.begin(), next.end(), c) == next.end())
            c->willMoveToParentViewController(nullptr);

    m_tabs = next;
    for (size_t i = 0; i < next.size(); ++i)
        insertChild(next[i], i);
    const auto kept = std::find(next.begin(), next.end(), previous);
    m_selected = next.empty() ? NotFound : (kept != next.end() ? size_t(kept - next.begin()) : 0);
    showSelected(previous);

    for (ViewController *c : old)
        if (std::find(next.begin(), next.end(), c) == next.end()) {
            detachChild(c);
            c->didMoveToParentViewController(nullptr);
            releaseWhenUnclaimed(c);
        }
    for (ViewController *c : next)
        if (std::find(old.begin(), old.end(), c) == old.end())
            c->didMoveToParentViewController(this);
}

void TabBarController::setSelectedIndex(size_t index)
{
    if (index >= m_tabs.size() || index == m_selected)
        return;
    ViewController *previous = selectedViewController();
    m_selected = index;
    showSelected(previous);
}

void TabBarController::setSelectedViewController(ViewController *controller)
{
    const auto it = std::find(m_tabs.begin(), m_tabs.end(), controller);
    if (it != m_tabs.end())
        setSelectedIndex(size_t(it - m_tabs.begin()));
}

void TabBarController::showSelected(ViewController *previous)
{
    ViewController *current = selectedViewController();
    if (current == previous || !isViewLoaded())
        return;
    if (current)
        current->loadViewIfNeeded();
    const bool visible = isVisible();
    if (visible) {
        if (previous)
            previous->beginAppearanceTransition(false, false);
        if (current)
            current->beginAppearanceTransition(true, false);
    }
    if (View *old = previous ? previous->viewIfLoaded() : nullptr; old && old->superview() == viewIfLoaded())
        old->removeFromSuperview();
    placeSelectedView();
    if (visible) {
        if (previous)
            previous->endAppearanceTransition();
        if (current)
            current->endAppearanceTransition();
    }
}

void TabBarController::placeSelectedView()
{
    ViewController *current = selectedViewController();
    View *root = viewIfLoaded();
    if (!current || !root)
        return;
    View *v = current->view();
    if (v->superview() == root)
        return;
    v->setFrame(root->bounds());
    v->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
    // Under the bar.
    root->insertSubviewAtIndex(v, 0);
}

void TabBarController::forwardAppearanceBegin(bool appearing, bool animated)
{
    ViewController *current = selectedViewController();
    if (!current)
        return;
    if (appearing)
        placeSelectedView();
    current->beginAppearanceTransition(appearing, animated);
}

void TabBarController::forwardAppearanceEnd()
{
    if (ViewController *current = selectedViewController())
        current->endAppearanceTransition();
}

} // namespace ui
