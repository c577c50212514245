#pragma once

#include <QString>

#include <functional>

class KXModelTableViewController;

namespace ui {
class Button;
class OutlineLabel;
class ViewController;
}

// Every screen's title, as an outlined label in the navigation bar in the
// theme's title colours, and the full-screen reload button of failed loads.
namespace kxl3 {

// Shows the text as the screen's title view (also kept as its tab-bar
// title view, kxyjtabbar). A title view that is already an outlined label
// is reused as it is; a new one is made in the colours of key T11. The
// label is as big as the text needs, at most 200 by 20.
void setCustomTitle(ui::ViewController *controller, const QString &title);
// The text of the screen's tab-bar title view when it is a label; null otherwise.
QString customTitle(const ui::ViewController *controller);
// Colours a title label by key T11: a gradient from its last colour (top)
// to its first on a white base with a soft shadow, or one plain colour.
void applyTitleColors(ui::OutlineLabel *label);
// After a theme switch: the reused title label takes the new colours first,
// then the title is set again; a screen without a custom title gets none.
void renewCustomTitle(ui::ViewController *controller);

// Lays the reload button over the whole view and returns it: a tap takes
// it away and then runs the block of the latest call (nothing for an empty
// block). Made on the first call and kept with the screen.
ui::Button *addNoDataButtonWithSEL(ui::ViewController *controller, std::function<void()> reload);
// The reload button for a list whose first page failed: a tap pulls the
// list's header down again (nothing once the list is gone).
ui::Button *addListReloadButton(ui::ViewController *controller, KXModelTableViewController *list);
ui::Button *NoDataButton(const ui::ViewController *controller);
void setNoDataButton(ui::ViewController *controller, ui::Button *button);

constexpr double TitleMaxWidth = 200;
constexpr double TitleMaxHeight = 20;
constexpr double TitleFontSize = 18;
constexpr int NoDataImageTag = 1111;
constexpr double NoDataImageSide = 80;
// The picture sits this far above the button's centre.
constexpr double NoDataImageLift = 100;
inline const QString NoDataTitle = QStringLiteral("加载失败，请点击屏幕重新加载");

} // namespace kxl3
