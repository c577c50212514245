#include "match/TNBViewsModelTableViewController.h"

TNBViewsModelTableViewController::TNBViewsModelTableViewController(ui::ViewController *parentVC,
                                                                   const KXCellClass &cellClass)
    : KXModelTableViewController(parentVC, cellClass)
{
}

TNBViewsModelTableViewController::~TNBViewsModelTableViewController() = default;

int TNBViewsModelTableViewController::recordRows() const
{
    return int((dataArray().size() + 1) / 2);
}

int TNBViewsModelTableViewController::numberOfRows(ui::TableView &, int)
{
    m_nuberOfRows = recordRows();
    return m_nuberOfRows + 1;
}

const std::any *TNBViewsModelTableViewController::cellDataItemAt(const ui::IndexPath &indexPath) const
{
    const int rows = recordRows();
    if (indexPath.section != 0 || indexPath.row < 0 || indexPath.row >= rows || dataArray().empty())
        return nullptr;
    return &dataArray()[size_t(indexPath.row)];
}

void TNBViewsModelTableViewController::viewsModelHeaderEndRefreshing()
{
    setLoading(false);
    headerEndRefreshing();
}

std::vector<std::any> TNBViewsModelTableViewController::recordsOfRow(int row) const
{
    std::vector<std::any> records;
    const auto &all = dataArray();
    for (size_t i = size_t(2 * row); row >= 0 && i < all.size() && i < size_t(2 * row + 2); ++i)
        records.push_back(all[i]);
    return records;
}
