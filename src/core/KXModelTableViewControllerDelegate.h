#pragma once

#include "core/KXCellClass.h"

#include "ui/table/IndexPath.h"

#include <QString>

#include <any>
#include <vector>

class KXModelTableViewController;

namespace ui {
class TableViewCell;
class View;
}

// What a paged list asks the screen that shows it. Every question is
// optional: a screen's delegate derives from the protocol and from the
// interfaces below of the questions it answers; the list asks only those
// (with dynamic_cast). Records are the list's std::any values; an empty
// value is no record.
class KXModelTableViewControllerDelegate {
public:
    virtual ~KXModelTableViewControllerDelegate() = default;
};

// Replaces the list's records at every reload.
class KXTableVCArrayFor {
public:
    virtual ~KXTableVCArrayFor() = default;
    virtual std::vector<std::any> arrayFortableVC(KXModelTableViewController &tableVC) = 0;
};

// A record row was tapped.
class KXTableVCDidSelectRow {
public:
    virtual ~KXTableVCDidSelectRow() = default;
    virtual void tableVCDidSelectRowAtIndexPathCellItem(KXModelTableViewController &tableVC,
                                                        const ui::IndexPath &indexPath, ui::TableViewCell *cell,
                                                        const std::any &item) = 0;
};

// The cell class of a record; the identifier may be set (left empty it is "cell").
class KXTableVCCellClassForRow {
public:
    virtual ~KXTableVCCellClassForRow() = default;
    virtual KXCellClass tableVCCellClassForRowAtIndexPathItemIdentifier(KXModelTableViewController &tableVC,
                                                                        const ui::IndexPath &indexPath,
                                                                        const std::any &item,
                                                                        QString &identifier) = 0;
};

// Told before every row's cell is made.
class KXTableVCCellForRow {
public:
    virtual ~KXTableVCCellForRow() = default;
    virtual void tableVCCellForRowAtIndexPath(KXModelTableViewController &tableVC, const ui::IndexPath &indexPath) = 0;
};

// Prepares a record's cell (its delegate, flags, index path) before it gets the record.
class KXTableVCSetContent {
public:
    virtual ~KXTableVCSetContent() = default;
    virtual void tableVCSetContentCellIndexPath(KXModelTableViewController &tableVC, const std::any &item,
                                                ui::TableViewCell *cell, const ui::IndexPath &indexPath) = 0;
};

// Loads a page: page numbers start at 1; the last record is the one the page
// follows (the first one shown in reversed mode), or none.
class KXTableVCGetData {
public:
    virtual ~KXTableVCGetData() = default;
    virtual void tableVCGetDataWithLastItemPageDesc(KXModelTableViewController &tableVC, const std::any &lastItem,
                                                    unsigned page, bool desc) = 0;
};

// May the row be swiped to delete.
class KXTableVCCanEditRow {
public:
    virtual ~KXTableVCCanEditRow() = default;
    virtual bool tableVCCanEditRowAtIndexPathCellItem(KXModelTableViewController &tableVC,
                                                      const ui::IndexPath &indexPath, ui::TableViewCell *cell,
                                                      const std::any &item) = 0;
};

// Deletes the record; true removes the row.
class KXTableVCDeleteRow {
public:
    virtual ~KXTableVCDeleteRow() = default;
    virtual bool tableVCDeleteRowAtIndexPathCellItem(KXModelTableViewController &tableVC,
                                                     const ui::IndexPath &indexPath, ui::TableViewCell *cell,
                                                     const std::any &item) = 0;
};

// A record row's height (NaN counts as 0).
class KXTableVCHeightForRow {
public:
    virtual ~KXTableVCHeightForRow() = default;
    virtual double tableVCHeightForRowAtIndexPathItem(KXModelTableViewController &tableVC,
                                                      const ui::IndexPath &indexPath, const std::any &item) = 0;
};

class KXTableVCScrollViewWillBeginDragging {
public:
    virtual ~KXTableVCScrollViewWillBeginDragging() = default;
    virtual void tableVCScrollViewWillBeginDragging(KXModelTableViewController &tableVC) = 0;
};

class KXTableVCScrollViewDidScroll {
public:
    virtual ~KXTableVCScrollViewDidScroll() = default;
    virtual void tableVCScrollViewDidScroll(KXModelTableViewController &tableVC) = 0;
};

// A drag ended.
class KXTableVCScrollDidEndScroll {
public:
    virtual ~KXTableVCScrollDidEndScroll() = default;
    virtual void tableVCScrollDidEndScroll(KXModelTableViewController &tableVC) = 0;
};

// Section header and footer views (owned by the table once given) and heights.
class KXTableVCSectionHeader {
public:
    virtual ~KXTableVCSectionHeader() = default;
    virtual ui::View *sectionHeaderindexPath(int section) = 0;
};

class KXTableVCSectionFooter {
public:
    virtual ~KXTableVCSectionFooter() = default;
    virtual ui::View *sectionFooterindexPath(int section) = 0;
};

class KXTableVCSectionHeaderHeight {
public:
    virtual ~KXTableVCSectionHeaderHeight() = default;
    virtual double sectionHeaderHeight(double section) = 0;
};

class KXTableVCSectionFooterHeight {
public:
    virtual ~KXTableVCSectionFooterHeight() = default;
    virtual double sectionFooterHeight(double section) = 0;
};
