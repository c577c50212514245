#pragma once

#include <QString>
#include <QStringList>

namespace ui {

class TableView;

// What a table's data source answers for the letters column at the side of
// the table: the titles, and the section a chosen title stands for.
class TableViewSectionIndexDataSource {
public:
    virtual ~TableViewSectionIndexDataSource() = default;
    virtual QStringList sectionIndexTitles(TableView &tableView) = 0;
    virtual int sectionForSectionIndexTitle(TableView &tableView, const QString &title, int index) = 0;
};

} // namespace ui
