#pragma once

#include "guide/editions/VZEquipsItemView.h"

#include "core/BaseTableViewCell.h"

#include <vector>

// One row of the equipment grid: four item views; those past the row's
// items hide.
class VZEquipsListCell : public BaseTableViewCell {
    Q_OBJECT

public:
    using Items = std::vector<VZEquipsItemView::Item>;

    explicit VZEquipsListCell(ui::TableViewCellStyle style = ui::TableViewCellStyle::Default,
                              const QString &reuseIdentifier = QString());

    const std::vector<VZEquipsItemView *> &contentsArray() const { return m_contentsArray; }
    const VZEquipsItemView::SelectedBlock &selectedBlock() const { return m_selectedBlock; }
    void setSelectedBlock(VZEquipsItemView::SelectedBlock block) { m_selectedBlock = std::move(block); }

    // Items, at most four: item view i shows item i, the rest hide.
    void setData(std::any record) override;

    // W × 118/375 whatever the record.
    static double cellHeight(const std::any &record);
    static constexpr int ItemsPerRow = 4;
    // The gap g = W × 13/375 and item width w = (W − 5g)/4.
    static double gap();
    static double itemWidth();

private:
    std::vector<VZEquipsItemView *> m_contentsArray;
    VZEquipsItemView::SelectedBlock m_selectedBlock;
};
