#pragma once

#include "ui/controllers/BarButtonItem.h"

#include <QObject>
#include <QString>

#include <functional>

namespace ui {
class View;
}

// Bar buttons as every screen has them. Each answers two items to set as a
// navigation item's left or right items: a -15-point space that pulls the
// button to the bar's edge, then a 44-point-high container of the width
// holding the button. Actions run on touch-up-inside while `target` lives
// (a null target: while the button lives).
namespace kxleftbarbuttonitem {

using Action = std::function<void()>;

// A picture button (normal and highlighted pictures, either may be empty).
// "leftUserBTN" shows "leftUserBTN红点" while the user default "commentsRed" is on.
ui::BarButtonItems leftRightBTNsWithImageName(const QString &imageName, const QString &highlightImageName,
                                              double width, QObject *target, Action action);
// A text button (a KXFadeColorButton, system font of 16) in the colours of key T11.
ui::BarButtonItems leftRightBTNsWithName(const QString &title, double width, QObject *target, Action action);
ui::BarButtonItems leftRightBTNsWithName(const QString &title, QObject *target, Action action);
// The back arrow; wider than 44 points it keeps to the left edge.
ui::BarButtonItems getLeftBackBtnWithTarget(QObject *target, Action action, double width);
// The caller's view as the item (the width is not used).
ui::BarButtonItems leftRightBTNsWithCustomView(ui::View *view, double width);

constexpr double EdgeSpace = -15;
constexpr double ButtonHeight = 44;
constexpr double DefaultWidth = 44;
constexpr double TitleFontSize = 16;
inline const QString BackImage = QStringLiteral("返回");
inline const QString BackHighlightImage = QStringLiteral("返回press");

} // namespace kxleftbarbuttonitem
