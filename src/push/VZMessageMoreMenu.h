#pragma once

#include <QString>

#include <functional>

namespace ui {
class Button;
class ViewController;
} // namespace ui

// The more button of the announcement and reminder screens: on the right of
// the navigation bar, it opens a one-item menu ("清空", "删除") and is off
// while the menu shows. Choosing the item runs `chosen`.
namespace VZMessageMoreMenu {

ui::Button *addMoreButton(ui::ViewController *screen, const QString &itemTitle, std::function<void()> chosen);

inline const QString MoreEvent = QStringLiteral("topic_more");

} // namespace VZMessageMoreMenu
