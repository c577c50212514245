#pragma once

#include "core/YJTabBarButtonDelegate.h"
#include "ui/View.h"

#include <memory>
#include <vector>

namespace ui {
class ViewController;
}

class MyTableBarDelegate;
class YJTabBarButton;
class YJTabBarViewData;

// The main screen's bar: one button per tab, side by side over the whole
// width, over the data's background picture. Selecting a button (a tap or
// from code) shows it selected, the others not, and tells the delegate
// with the button's screen.
class YJTableView : public ui::View, public YJTabBarButtonDelegate {
    Q_OBJECT

public:
    // Button i belongs to controller i. Without data the bar logs
    // "参数错误" and stays empty, ignoring every selection.
    YJTableView(const ui::Rect &frame, int selectButton, MyTableBarDelegate *delegate,
                const std::vector<ui::ViewController *> &controllers, const std::shared_ptr<YJTabBarViewData> &data);
    ~YJTableView() override;

    const std::vector<YJTabBarButton *> &tabBarItems() const { return m_tabBarItems; }
    const std::vector<ui::ViewController *> &controllers() const { return m_controllers; }
    MyTableBarDelegate *delegate() const { return m_delegate; }
    // Not owned.
    void setDelegate(MyTableBarDelegate *delegate) { m_delegate = delegate; }

    // Ignored at or past the number of buttons.
    void setSelectIndex(size_t index);
    void setSelectBtn(YJTabBarButton *button);
    void tableBarItemSelected(YJTabBarButton *button) override;

    static constexpr double Height = 54;

private:
    void buildButtons(YJTabBarViewData &data);

    std::vector<YJTabBarButton *> m_tabBarItems;
    MyTableBarDelegate *m_delegate = nullptr;
    std::vector<ui::ViewController *> m_controllers;
};
