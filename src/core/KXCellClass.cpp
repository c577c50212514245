#include "core/KXCellClass.h"

#include "core/BaseTableViewCell.h"

void KXCellClass::setData(ui::TableViewCell *cell, std::any record) const
{
    if (auto *own = dynamic_cast<BaseTableViewCell *>(cell))
        own->setData(std::move(record));
    else if (cell)
        kxcell::setData(cell, std::move(record));
}
