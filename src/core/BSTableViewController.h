#pragma once

#include "core/BSThemedController.h"
#include "ui/table/TableView.h"

// A ready themed list screen of the BS family: its view is a table whose
// data source and delegate it is (no rows until a subclass gives some).
class BSTableViewController : public BSThemedController<ui::ViewController>,
                              public ui::TableViewDataSource,
                              public ui::TableViewDelegate {
    Q_OBJECT

public:
    explicit BSTableViewController(ui::TableViewStyle style = ui::TableViewStyle::Plain);
    ~BSTableViewController() override;

    // The view, loaded on first use.
    ui::TableView *tableView();
    void loadView() override;

    int numberOfRows(ui::TableView &tableView, int section) override { return 0; }
    ui::TableViewCell *cellForRow(ui::TableView &tableView, const ui::IndexPath &indexPath) override;

private:
    ui::TableViewStyle m_style;
};
