#include "core/KXCellClass.h"

void KXCellClass::setData(ui::TableViewCell *cell, std::any record) const
{
    if (!cell)
        return;
    if (m_setData && m_setData(cell, record))
        return;
    kxcell::setData(cell, std::move(record));
}
