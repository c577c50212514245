#pragma once

#include "ui/scroll/ScrollViewDelegate.h"
#include "ui/table/IndexPath.h"
#include "ui/table/TableViewCell.h"

#include <QString>

#include <optional>

namespace ui {

class TableView;
class View;

// How a table's rows look and what happens to them. It is also the table's
// scroll view delegate. Questions answered with std::nullopt count as not
// answered: the table then uses its own value (rowHeight(),
// sectionHeaderHeight(), ...), so "does the delegate give heights" stays
// visible to callers.
class TableViewDelegate : public ScrollViewDelegate {
public:
    // --- Sizes ------------------------------------------------------------
    virtual std::optional<double> heightForRow(TableView &tableView, const IndexPath &indexPath) { return {}; }
    virtual std::optional<double> heightForHeaderInSection(TableView &tableView, int section) { return {}; }
    virtual std::optional<double> heightForFooterInSection(TableView &tableView, int section) { return {}; }

    // --- Section views ------------------------------------------------------
    // Asked when the section's header (footer) of non-zero height first comes
    // into view after a reload; the table keeps the view until the next
    // reload of the section. Null shows nothing there.
    virtual View *viewForHeaderInSection(TableView &tableView, int section) { return nullptr; }
    virtual View *viewForFooterInSection(TableView &tableView, int section) { return nullptr; }

    // --- Display --------------------------------------------------------------
    virtual void willDisplayCell(TableView &tableView, TableViewCell &cell, const IndexPath &indexPath) {}
    virtual void didEndDisplayingCell(TableView &tableView, TableViewCell &cell, const IndexPath &indexPath) {}
    virtual void willDisplayHeaderView(TableView &tableView, View &view, int section) {}
    virtual void willDisplayFooterView(TableView &tableView, View &view, int section) {}

    // --- Highlight and selection --------------------------------------------------
    virtual bool shouldHighlightRow(TableView &tableView, const IndexPath &indexPath) { return true; }
    virtual void didHighlightRow(TableView &tableView, const IndexPath &indexPath) {}
    virtual void didUnhighlightRow(TableView &tableView, const IndexPath &indexPath) {}
    // The row to select instead (or nothing) when the user taps `indexPath`.
    virtual std::optional<IndexPath> willSelectRow(TableView &tableView, const IndexPath &indexPath)
    {
        return indexPath;
    }
    virtual void didSelectRow(TableView &tableView, const IndexPath &indexPath) {}
    virtual std::optional<IndexPath> willDeselectRow(TableView &tableView, const IndexPath &indexPath)
    {
        return indexPath;
    }
    virtual void didDeselectRow(TableView &tableView, const IndexPath &indexPath) {}

    // --- Swipe to delete ----------------------------------------------------------------
    virtual TableViewCellEditingStyle editingStyleForRow(TableView &tableView, const IndexPath &indexPath)
    {
        return TableViewCellEditingStyle::Delete;
    }
    virtual QString titleForDeleteConfirmationButton(TableView &tableView, const IndexPath &indexPath)
    {
        return QStringLiteral("删除");
    }
    virtual void willBeginEditingRow(TableView &tableView, const IndexPath &indexPath) {}
    virtual void didEndEditingRow(TableView &tableView, const std::optional<IndexPath> &indexPath) {}
};

} // namespace ui
