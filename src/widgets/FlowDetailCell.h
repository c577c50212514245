#pragma once

#include "ui/table/TableViewCell.h"

// A sample list cell: three empty text lines (system font of 15, wrapping
// at 200 points) at its top left and the picture "name" in its top right
// corner, all on the cell itself rather than its content view and pinned
// there by constraints.
class FlowDetailCell : public ui::TableViewCell {
    Q_OBJECT

public:
    explicit FlowDetailCell(const ui::Rect &frame = ui::Rect());

    static constexpr double FontSize = 15;
    static constexpr double PreferredMaxLayoutWidth = 200;
    static constexpr double PictureSide = 40;
    static inline const QString PictureName = QStringLiteral("name");
};
