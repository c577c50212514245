#pragma once

// BaseViewController.h holds guarded pointers to these two.
#include "core/BaseLabel.h"
#include "ui/controls/ImageView.h"

#include "core/BaseViewController.h"
#include "ui/table/TableView.h"

// A sample screen: the base screen with a small empty list pinned to the
// top right corner of its view.
class FlowDetailVC : public BaseViewController, public ui::TableViewDataSource, public ui::TableViewDelegate {
    Q_OBJECT

public:
    ~FlowDetailVC() override;

    int numberOfRows(ui::TableView &tableView, int section) override;
    ui::TableViewCell *cellForRow(ui::TableView &tableView, const ui::IndexPath &indexPath) override;
    std::optional<double> heightForRow(ui::TableView &tableView, const ui::IndexPath &indexPath) override;
    void didSelectRow(ui::TableView &tableView, const ui::IndexPath &indexPath) override;

    static constexpr double ListSide = 40;
    static constexpr double RowHeight = 44;
    static inline const QString CellIdentifier = QStringLiteral("cell");

protected:
    void viewDidLoad() override;
};
