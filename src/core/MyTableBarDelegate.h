#pragma once

namespace ui {
class ViewController;
}

// Hears the tab bar select a tab (by a tap or from code), with its screen.
class MyTableBarDelegate {
public:
    virtual ~MyTableBarDelegate() = default;
    virtual void dgTabelBarChangedSelect(ui::ViewController *viewController) = 0;
};
