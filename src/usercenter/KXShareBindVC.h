#pragma once

#include "core/BaseViewController.h"

#include "ui/table/TableViewDataSource.h"
#include "ui/table/TableViewDelegate.h"

#include <QVariantList>

namespace ui {
class TableView;
}

// The account binding: one row for the phone, showing the bound number
// masked, or an arrow that leads to binding one.
class KXShareBindVC : public BaseViewController, public ui::TableViewDataSource, public ui::TableViewDelegate {
    Q_OBJECT

public:
    KXShareBindVC();

    void initData();
    // "1380000****" for a number longer than four characters, else as it is.
    static QString maskedPhone(const QString &phone);

    int numberOfRows(ui::TableView &tableView, int section) override;
    ui::TableViewCell *cellForRow(ui::TableView &tableView, const ui::IndexPath &indexPath) override;
    std::optional<double> heightForHeaderInSection(ui::TableView &tableView, int section) override;
    std::optional<double> heightForFooterInSection(ui::TableView &tableView, int section) override;
    ui::View *viewForHeaderInSection(ui::TableView &tableView, int section) override;
    ui::View *viewForFooterInSection(ui::TableView &tableView, int section) override;
    void didSelectRow(ui::TableView &tableView, const ui::IndexPath &indexPath) override;

    QVariantList infoArray;
    QVariantList dataArray; // declared for the layout; nothing fills it
    ui::TableView *tableView() const { return m_tableView; }

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

private:
    ui::TableView *m_tableView = nullptr;
};
