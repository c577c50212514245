/*
 * Lays out one row of equipment item views and fills them from a list of items. The views are
 * created once and reused; setData shows as many as there are items and hides the rest. The static
 * size methods scale with the screen and are shared by layout and row height, so the two agree.
 */
#include "guide/editions/VZEquipsListCell.h"

#include "ui/Screen.h"

namespace {
double screenWidthEquipRow() { return ui::Screen::bounds().width(); }
double unitEquipRow(double n) { return screenWidthEquipRow() * n / 375; }
constexpr double kEquipRowGapUnits = 13;
constexpr double kEquipRowItemHeightUnits = 105;
}

double VZEquipsListCell::gap()
{
    return unitEquipRow(kEquipRowGapUnits);
}

double VZEquipsListCell::itemWidth()
{
    // The 5 counts the gaps around four items, one before each and one after the last, so it must
    // stay ItemsPerRow + 1 for the row to fill the width.
    return (screenWidthEquipRow() - 5 * gap()) / ItemsPerRow;
}

double VZEquipsListCell::cellHeight(const std::any &)
{
    // The record is ignored: each row is one gap plus the item height, 13 + 105 = 118 at 375
    // points. The gap lies above the items.
    return unitEquipRow(kEquipRowGapUnits) + unitEquipRow(kEquipRowItemHeightUnits);
}

VZEquipsListCell::VZEquipsListCell(ui::TableViewCellStyle style, const QString &reuseIdentifier)
    : BaseTableViewCell(style, reuseIdentifier)
{
    setBackgroundColor(QColor(Qt::transparent));
    contentView()->setBackgroundColor(QColor(Qt::transparent));
    setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    const double g = gap();
    const double w = itemWidth();
    for (int i = 0; i < ItemsPerRow; ++i) {
        VZEquipsItemView *item = VZEquipsItemView::viewFromNib();
        item->setFrame(ui::Rect((i + 1) * g + i * w, g, w, unitEquipRow(kEquipRowItemHeightUnits)));
        contentView()->addSubview(item);
        m_contentsArray.push_back(item);
    }
}

void VZEquipsListCell::setData(std::any record)
{
    BaseTableViewCell::setData(record);
    const auto *given = std::any_cast<Items>(&record);
    // A record that does not hold exactly an Items list counts as empty, which hides every view.
    const Items items = given ? *given : Items();
    for (size_t i = 0; i < m_contentsArray.size(); ++i) {
        VZEquipsItemView *view = m_contentsArray[i];
        const bool shown = i < items.size();
        view->setHidden(!shown);
        if (!shown)
            continue;
        view->setData(items[i]);
        // Passes on the block the cell holds at this moment. Hidden views are skipped above and
        // keep their earlier item and block.
        view->setSelectedBlock(m_selectedBlock);
    }
}
