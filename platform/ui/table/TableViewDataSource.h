#pragma once

#include "ui/table/IndexPath.h"
#include "ui/table/TableViewCell.h"

namespace ui {

class TableView;

// What a table shows: its sections, their rows, and a cell for each row
// (usually dequeued from the table's reuse pool).
class TableViewDataSource {
public:
    virtual ~TableViewDataSource() = default;

    virtual int numberOfSections(TableView &tableView) { return 1; }
    virtual int numberOfRows(TableView &tableView, int section) = 0;
    virtual TableViewCell *cellForRow(TableView &tableView, const IndexPath &indexPath) = 0;
};

// A data source that lets rows be deleted by swiping: only a data source
// that also derives from this interface offers the delete button.
class TableViewEditingDataSource {
public:
    virtual ~TableViewEditingDataSource() = default;

    // Every row may be edited unless answered otherwise.
    virtual bool canEditRow(TableView &tableView, const IndexPath &indexPath) { return true; }
    // The delete button was tapped; the data source removes the record and
    // usually deletes the row (TableView::deleteRows).
    virtual void commitEditingStyle(TableView &tableView, TableViewCellEditingStyle style,
                                    const IndexPath &indexPath) = 0;
};

} // namespace ui
