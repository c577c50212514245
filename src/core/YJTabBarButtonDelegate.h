#pragma once

class YJTabBarButton;

// Hears taps on a tab button that is not the current tab.
class YJTabBarButtonDelegate {
public:
    virtual ~YJTabBarButtonDelegate() = default;
    virtual void tableBarItemSelected(YJTabBarButton *button) = 0;
};
