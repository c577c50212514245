/*
 * Builds a table row with two fixed room cards and refills them each time the row is used. setData
 * checks the type of the first record, then gives each card its record and the tap block the cell
 * holds at that moment, so the blocks must be set on the cell before the data.
 */
#include "match/TNBRoomCell.h"

#include "match/KXLiveFocesData.h"
#include "match/LiveDesignUnits.h"
#include "match/TNBLiveRoomData.h"

#include <vector>

using RoomPtr = std::shared_ptr<TNBLiveRoomData>;
using FocusRoomPtr = std::shared_ptr<KXLiveFocesData>;

TNBRoomCell::TNBRoomCell(ui::TableViewCellStyle style, const QString &reuseIdentifier)
    : BaseTableViewCell(style, reuseIdentifier)
{
    using livedesign::hp;
    using livedesign::wp;
    setBackgroundColor(Qt::transparent);
    contentView()->setBackgroundColor(Qt::transparent);
    setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    for (int i = 0; i < 2; ++i) {
        // In wp the left card starts at 10 and the right one at 10 + (173 + 10) = 193.
        auto *card = new TNBLiveRoomView(
            ui::Rect(wp(CardX) + i * (wp(CardWidth) + wp(CardGap)), hp(CardY), wp(CardWidth), hp(CardHeight)));
        contentView()->addSubview(card);
        m_subViewsArr[size_t(i)] = card;
    }
}

TNBRoomCell::~TNBRoomCell() = default;

double TNBRoomCell::cellHeight(const std::any &)
{
    return livedesign::wp(RowHeight);
}

void TNBRoomCell::setData(std::any record)
{
    const auto *rooms = std::any_cast<std::vector<std::any>>(&record);
    // Copied before the move below, which may leave the pointed-to list empty. After that, the
    // pointer only tells whether the cast succeeded.
    const std::vector<std::any> list = rooms ? *rooms : std::vector<std::any>();
    BaseTableViewCell::setData(std::move(record));
    if (!rooms)
        return;
    // The cast tests the stored type, not the pointer in it, so a null room still counts as a
    // room. An empty list is neither kind.
    const bool live = !list.empty() && std::any_cast<RoomPtr>(&list.front());
    const bool focus = !list.empty() && std::any_cast<FocusRoomPtr>(&list.front());
    if (!live && !focus)
        return; // a list of some other kind leaves both cards as they were
    for (size_t i = 0; i < m_subViewsArr.size(); ++i) {
        TNBLiveRoomView *card = m_subViewsArr[i];
        if (i >= list.size()) {
            card->setHidden(true);
            continue;
        }
        // Undoes the hiding from an earlier use with a single record.
        card->setHidden(false);
        if (live) {
            const auto *room = std::any_cast<RoomPtr>(&list[i]);
            // A second record of another kind than the first reaches the card as null.
            card->setData(room ? *room : RoomPtr());
            card->setClickRoomBlock(m_clickRoomBlock);
        } else if (focus) {
            const auto *room = std::any_cast<FocusRoomPtr>(&list[i]);
            card->setFocusRoomData(room ? *room : FocusRoomPtr());
            card->setClickFocusRoomBlock(m_clickFocusRoomBlock);
        }
    }
}
