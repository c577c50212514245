#pragma once

#include "match/TNBLiveRoomView.h"

#include "core/BaseTableViewCell.h"

#include <QPointer>

#include <array>

// A row of two room cards. It is filled with a list of one or two records
// (std::vector<std::any> of room or followed-room records); the class of the
// first decides the kind for both cards, and a card without a record hides.
// Anything else reaches only the base cell and changes nothing shown.
class TNBRoomCell : public BaseTableViewCell {
    Q_OBJECT

public:
    explicit TNBRoomCell(ui::TableViewCellStyle style = ui::TableViewCellStyle::Default,
                         const QString &reuseIdentifier = QString());
    ~TNBRoomCell() override;

    void setData(std::any record) override;
    // 140 wp for any record.
    static double cellHeight(const std::any &record);

    void setClickRoomBlock(TNBLiveRoomView::ClickRoomBlock block) { m_clickRoomBlock = std::move(block); }
    void setClickFocusRoomBlock(TNBLiveRoomView::ClickFocusRoomBlock block)
    {
        m_clickFocusRoomBlock = std::move(block);
    }

    // Left, then right.
    TNBLiveRoomView *card(int index) const { return m_subViewsArr.at(size_t(index)); }

    static constexpr double RowHeight = 140;  // wp
    static constexpr double CardX = 10;       // wp
    static constexpr double CardY = 10;       // hp
    static constexpr double CardWidth = 173;  // wp
    static constexpr double CardHeight = 131; // hp
    static constexpr double CardGap = 10;     // wp

private:
    std::array<QPointer<TNBLiveRoomView>, 2> m_subViewsArr;
    TNBLiveRoomView::ClickRoomBlock m_clickRoomBlock;
    TNBLiveRoomView::ClickFocusRoomBlock m_clickFocusRoomBlock;
};
