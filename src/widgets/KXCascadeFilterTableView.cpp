/*
 * Keeps a column's selected row in step with its item's recorded choice and passes work along the
 * chain of columns. Reloading and forgetting travel right through the child pointers, while
 * recording a choice travels left through the parent pointers.
 */
#include "widgets/KXCascadeFilterTableView.h"

KXCascadeFilterTableView::KXCascadeFilterTableView(const ui::Rect &frame)
    : ui::TableView(frame, ui::TableViewStyle::Plain)
{
    setBackgroundColor(Qt::transparent);
    setSeparatorStyle(ui::TableViewSeparatorStyle::None);
}

KXCascadeFilterTableView::~KXCascadeFilterTableView() = default;

void KXCascadeFilterTableView::reloadData()
{
    ui::TableView::reloadData();
    if (m_item) {
        if (const KXCascadeFilterItem::Pointer chosen = m_item->selectedItem()) {
            const qsizetype row = m_item->list.indexOf(chosen);
            // A choice that is not in the list gives -1, and no row is selected.
            if (row >= 0)
                selectRow(ui::IndexPath::forRow(int(row), 0), false, ui::TableViewScrollPosition::None);
        }
    }
    if (m_childTableView)
        m_childTableView->reloadData();
}

void KXCascadeFilterTableView::selectItem()
{
    if (m_item) {
        const std::optional<ui::IndexPath> row = indexPathForSelectedRow();
        // With no valid selected row the item's earlier choice stays, but the walk to the left
        // still goes on.
        if (row && row->row >= 0 && row->row < m_item->list.size())
            m_item->setSelectedItem(m_item->list.at(row->row));
    }
    if (m_parentTableView)
        m_parentTableView->selectItem();
}

void KXCascadeFilterTableView::deselectItem()
{
    if (m_item)
        m_item->setSelectedItem(nullptr);
    if (m_childTableView)
        m_childTableView->deselectItem();
}
