#pragma once

#include "guide/KXStrategyBaseVC.h"
#include "guide/KXStrategyCell1.h"

#include "ui/table/TableView.h"
#include "ui/table/TableViewDataSource.h"
#include "ui/table/TableViewDelegate.h"

#include <QPointer>

// The faction grid: the records of the data-pack file its template names
// (a PLMFactionList), four buttons a row; a tap opens what the faction leads
// to (goToNextPage with the faction, which gives the next page its id and
// name). No file, no rows. Made by class name ("KXStrategyTable1").
class KXStrategyTable1 : public KXStrategyBaseVC, public ui::TableViewDataSource, public ui::TableViewDelegate {
    Q_OBJECT

public:
    KXStrategyTable1();
    ~KXStrategyTable1() override;

    ui::TableView *tableView() const { return m_tableView; }
    const KXStrategyCell1::Records &factions() const { return m_factions; }

    int numberOfSections(ui::TableView &tableView) override;
    int numberOfRows(ui::TableView &tableView, int section) override;
    ui::TableViewCell *cellForRow(ui::TableView &tableView, const ui::IndexPath &indexPath) override;
    std::optional<double> heightForRow(ui::TableView &tableView, const ui::IndexPath &indexPath) override;

    static bool registerByName();

protected:
    void viewDidLoad() override;

private:
    KXStrategyCell1::Records m_factions;
    QPointer<ui::TableView> m_tableView;
};
