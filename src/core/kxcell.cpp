#include "core/kxcell.h"

namespace {

const char kDataKey[] = "data";
constexpr double kDefaultCellHeight = 44;

} // namespace

namespace kxcell {

void setData(ui::TableViewCell *cell, std::any record)
{
    if (cell)
        cell->setAttachedObject(kDataKey, std::move(record));
}

const std::any *data(const ui::TableViewCell *cell)
{
    return cell ? cell->attachedObject(kDataKey) : nullptr;
}

double cellHeight(const std::any &)
{
    return kDefaultCellHeight;
}

} // namespace kxcell
