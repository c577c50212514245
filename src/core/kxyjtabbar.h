#pragma once

#include "ui/controllers/BarButtonItem.h"

namespace ui {
class View;
class ViewController;
}

// What a tab screen wishes the shared navigation bar to show while its tab
// is current (the tab bar copies these into its own navigation item at each
// tab change), kept on the screen apart from its own navigation item; and
// on the tab bar controller itself, the bar type (1: the tab bar ignores
// requests to slide away and back). Unset values read as 0 and nothing.
namespace kxyjtabbar {

int barType(const ui::ViewController *controller);
void setBarType(ui::ViewController *controller, int barType);

ui::BarButtonItemPtr leftBarButtonItem(const ui::ViewController *controller);
void setLeftBarButtonItem(ui::ViewController *controller, const ui::BarButtonItemPtr &item);
ui::BarButtonItems leftBarButtonItems(const ui::ViewController *controller);
void setLeftBarButtonItems(ui::ViewController *controller, const ui::BarButtonItems &items);
ui::BarButtonItemPtr rightBarButtonItem(const ui::ViewController *controller);
void setRightBarButtonItem(ui::ViewController *controller, const ui::BarButtonItemPtr &item);
ui::BarButtonItems rightBarButtonItems(const ui::ViewController *controller);
void setRightBarButtonItems(ui::ViewController *controller, const ui::BarButtonItems &items);

// The screen keeps a view without another owner alive with it.
ui::View *titleView(const ui::ViewController *controller);
void setTitleView(ui::ViewController *controller, ui::View *view);

} // namespace kxyjtabbar
