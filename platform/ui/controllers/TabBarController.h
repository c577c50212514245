#pragma once

#include "ui/controllers/ViewController.h"

#include <QPointer>

#include <cstddef>
#include <vector>

namespace ui {

class View;

// Holds one controller per tab and shows the selected one's view over its
// whole view, under a bar (tabBar()) standing at the bottom. The system's
// own tab bar is built on top of this class and hides that bar; the bar is
// a plain view here, with no items of its own.
class TabBarController : public ViewController {
    Q_OBJECT

public:
    static constexpr size_t NotFound = static_cast<size_t>(-1);
    static constexpr double TabBarHeight = 49;

    TabBarController();
    ~TabBarController() override;

    const std::vector<ViewController *> &viewControllers() const { return m_tabs; }
    // The tabs become children; a selection that is no longer in the list
    // moves to the first tab (NotFound for no tabs). Controllers that leave
    // are released at the next loop turn unless claimed.
    virtual void setViewControllers(const std::vector<ViewController *> &controllers, bool animated = false);

    // NotFound before there are tabs.
    size_t selectedIndex() const { return m_selected; }
    // Ignored at or past the number of tabs.
    virtual void setSelectedIndex(size_t index);
    ViewController *selectedViewController() const;
    virtual void setSelectedViewController(ViewController *controller);

    // Made with the controller's view.
    View *tabBar();

    void loadView() override;

protected:
    void forwardAppearanceBegin(bool appearing, bool animated) override;
    void forwardAppearanceEnd() override;

private:
    void showSelected(ViewController *previous);
    void placeSelectedView();

    std::vector<ViewController *> m_tabs;
    size_t m_selected = NotFound;
    QPointer<View> m_tabBar;
};

} // namespace ui
