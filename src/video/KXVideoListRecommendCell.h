#pragma once

#include "video/KXVidioListRecommentItemView.h"

#include "core/BaseTableViewCell.h"

#include <any>
#include <vector>

// A row of a recommend page: up to two video tiles side by side.
class KXVideoListRecommendCell : public BaseTableViewCell {
    Q_OBJECT

public:
    using Row = std::vector<KXVidioListRecommentItemView::Record>;
    static constexpr int ItemsPerRow = 2;

    explicit KXVideoListRecommendCell(ui::TableViewCellStyle style = ui::TableViewCellStyle::Default,
                                      const QString &reuseIdentifier = QString());
    ~KXVideoListRecommendCell() override;

    // Tile i shows record i of the row; tiles past the row's end hide. A
    // value that is no row leaves the cell as it is.
    void setData(std::any record) override;
    void setItemClicked(KXVidioListRecommentItemView::ItemClicked itemClicked);
    // The row's fill and its tiles take the new theme's colours.
    void viewSwitchTheme() override;
    const std::vector<KXVidioListRecommentItemView *> &itemArray() const { return m_itemArray; }

    static double cellHeight(const std::any &record);
    // Where tile i sits at the screen's width.
    static ui::Rect itemFrame(int index);

protected:
    // The tiles draw everything the row shows.
    bool drawsContent() const override { return false; }

private:
    std::vector<KXVidioListRecommentItemView *> m_itemArray;
};
