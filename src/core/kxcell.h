#pragma once

#include "ui/table/TableView.h"
#include "ui/table/TableViewCell.h"

#include <any>

// Defaults every table cell class has: how a table makes it, the record it
// shows, and the row height of classes without a rule of their own.
namespace kxcell {

// What a table registers to make cells of class T (registerCell): the cell
// as its designer laid it out, built in code.
template <class T>
ui::TableView::CellBuilder nib()
{
    return [](const QString &reuseIdentifier) -> ui::TableViewCell * {
        return new T(ui::TableViewCellStyle::Default, reuseIdentifier);
    };
}

// The record the cell shows, kept with it ("data"); an empty value removes it.
void setData(ui::TableViewCell *cell, std::any record);
const std::any *data(const ui::TableViewCell *cell);
// The record as a T, or null when it is none or another type.
template <class T>
const T *dataAs(const ui::TableViewCell *cell)
{
    const std::any *record = data(cell);
    return record ? std::any_cast<T>(record) : nullptr;
}

// 44 for every record.
double cellHeight(const std::any &record);

} // namespace kxcell
