#pragma once

#include "widgets/KXCascadeFilterItem.h"

#include "ui/table/TableView.h"

#include <QPointer>

// One column of a cascading filter: the children of `item`, with the row of
// its chosen child selected. Columns are chained left to right; reloading one
// reloads those to its right.
class KXCascadeFilterTableView : public ui::TableView {
    Q_OBJECT

public:
    explicit KXCascadeFilterTableView(const ui::Rect &frame = ui::Rect());
    ~KXCascadeFilterTableView() override;

    // Null shows no rows.
    KXCascadeFilterItem::Pointer item() const { return m_item; }
    void setItem(const KXCascadeFilterItem::Pointer &item) { m_item = item; }

    KXCascadeFilterTableView *parentTableView() const { return m_parentTableView; }
    void setParentTableView(KXCascadeFilterTableView *column) { m_parentTableView = column; }
    KXCascadeFilterTableView *childTableView() const { return m_childTableView; }
    void setChildTableView(KXCascadeFilterTableView *column) { m_childTableView = column; }

    // Reloads the rows, selects the chosen child's row (no animation, no
    // scrolling), then reloads the column to the right.
    void reloadData();
    // Records the selected row as the item's choice, here and up to the first column.
    void selectItem();
    // Forgets the item's choice, here and in every column to the right.
    void deselectItem();

private:
    KXCascadeFilterItem::Pointer m_item;
    QPointer<KXCascadeFilterTableView> m_parentTableView;
    QPointer<KXCascadeFilterTableView> m_childTableView;
};
