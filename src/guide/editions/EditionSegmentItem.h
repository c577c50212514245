#pragma once

#include "widgets/KXScrollSegmentDelegate.h"

#include <QString>

namespace ui {
class View;
}

// The segment items of the chapter and dungeon screens: a tab picture with
// its title over it, plain when not selected and, when selected, in the
// colours of one colour key (a gradient when the key holds two or more).
namespace EditionSegmentItem {

inline constexpr double Width = 65;
inline constexpr int ImageTag = 3001;
inline constexpr int LabelTag = 3000;
inline const QString SelectedImage = QStringLiteral("动态_标签按钮_选中");

// An item as high as the bar, showing `unselectedImage` and `title`.
ui::View *make(double height, const QString &title, const QString &unselectedImage);
// Shows `state` on an item that make() built.
void changeToState(ui::View *item, KXScrollSegmentItemState state, const QString &unselectedImage);

} // namespace EditionSegmentItem
