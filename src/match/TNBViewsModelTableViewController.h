#pragma once

#include "core/KXModelTableViewController.h"

// The paged list with two records a row: the rows that hold records, then
// the load-more row (there even when the list is empty). A row's token is the
// record at the row's own index; the screen fills row r from records 2r and
// 2r + 1.
class TNBViewsModelTableViewController : public KXModelTableViewController {
    Q_OBJECT

public:
    TNBViewsModelTableViewController(ui::ViewController *parentVC, const KXCellClass &cellClass);
    ~TNBViewsModelTableViewController() override;

    int numberOfRows(ui::TableView &tableView, int section) override;
    const std::any *cellDataItemAt(const ui::IndexPath &indexPath) const override;
    // Not loading any more, and the pull-to-refresh stops.
    void viewsModelHeaderEndRefreshing();

    // The rows that hold records, as the last count left them.
    int numberOfRecordRows() const { return m_nuberOfRows; }
    // Records 2r and 2r + 1 (or the one left), for row r.
    std::vector<std::any> recordsOfRow(int row) const;

private:
    int recordRows() const;

    mutable int m_nuberOfRows = 0;
};
