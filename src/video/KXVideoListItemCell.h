#pragma once

#include "video/KXVideoListItemView.h"

#include "core/BaseTableViewCell.h"

#include <any>
#include <vector>

// A row of a grid page: up to three child subjects side by side.
class KXVideoListItemCell : public BaseTableViewCell {
    Q_OBJECT

public:
    using Row = std::vector<KXVideoListItemView::Record>;
    static constexpr int ItemsPerRow = 3;

    explicit KXVideoListItemCell(ui::TableViewCellStyle style = ui::TableViewCellStyle::Default,
                                      const QString &reuseIdentifier = QString());
    ~KXVideoListItemCell() override;

    // Item i shows record i of the row; items past the row's end hide. A
    // value that is no row leaves the cell as it is.
    void setData(std::any record) override;
    void setItemClicked(KXVideoListItemView::ItemClicked itemClicked);
    const std::vector<KXVideoListItemView *> &itemArray() const { return m_itemArray; }

    static double cellHeight(const std::any &record);
    // Where item i sits at the screen's width.
    static ui::Rect itemFrame(int index);

private:
    std::vector<KXVideoListItemView *> m_itemArray;
};
