#pragma once

#include "ui/Geometry.h"
#include "ui/table/IndexPath.h"

#include <QString>
#include <QtGlobal>

#include <optional>

class KXCollectionTableView;

namespace ui {
class TableViewCell;
class View;
}

// What an item grid asks the screen that fills it, named as a collection
// view's questions are. Index paths name an item within its section (row =
// item). The grid always asks the section count and, while it builds a row
// cell, for item views and their contents; every other default is what the
// grid takes from a delegate that does not answer: no items, no size (one
// item a row, rows 44 high), no gap, no extra row, nothing reported.
class KXCollectionTableVCDelegate {
public:
    virtual ~KXCollectionTableVCDelegate() = default;

    virtual qint64 numberOfSectionsInCollectionView(KXCollectionTableView &grid) = 0;
    virtual qint64 collectionViewNumberOfItemsInSection(KXCollectionTableView &grid, qint64 section) { return 0; }
    // A new item view, once per slot of a newly made row cell; the grid's
    // cell owns it.
    virtual ui::View *collectionViewCellForItemAtIndexPath(KXCollectionTableView &grid,
                                                           const ui::IndexPath &indexPath) = 0;
    // Fills the view of a slot holding an item, each time its row is shown.
    virtual void collectionViewSetContentViewForIndex(KXCollectionTableView &grid, ui::View *itemView,
                                                      const ui::IndexPath &indexPath) = 0;
    virtual std::optional<ui::Size> collectionViewSizeForItemAtIndexPath(KXCollectionTableView &grid,
                                                                        const ui::IndexPath &indexPath)
    {
        return {};
    }

    virtual void collectionViewDidSelectItemAtIndexPath(KXCollectionTableView &grid, const ui::IndexPath &indexPath) {}
    virtual void collectionViewTouchedItemAtIndexPath(KXCollectionTableView &grid, ui::View *itemView,
                                                      const ui::IndexPath &indexPath)
    {
    }
    virtual void collectionViewTouchCancelItemAtIndexPath(KXCollectionTableView &grid, ui::View *itemView,
                                                          const ui::IndexPath &indexPath)
    {
    }

    // Section headers ("head") and footers ("footer"); the index path is (0, section).
    virtual ui::View *collectionViewViewForSupplementaryElementOfKindAtIndexPath(KXCollectionTableView &grid,
                                                                              const QString &kind,
                                                                              const ui::IndexPath &indexPath)
    {
        return nullptr;
    }
    virtual double collectionViewHeightForSupplementaryElementOfKindAtIndexPath(KXCollectionTableView &grid,
                                                                              const QString &kind,
                                                                              const ui::IndexPath &indexPath)
    {
        return 0;
    }

    virtual double collectionViewMinimumInteritemSpacing(KXCollectionTableView &grid) { return 0; }
    // One extra row at the end of the last section.
    virtual bool collectionViewNeedMore(KXCollectionTableView &grid) { return false; }
    // The extra row's cell; null gets an empty one.
    virtual ui::TableViewCell *collectionViewMoreCell(KXCollectionTableView &grid) { return nullptr; }
    // Every row cell (the extra one too) just before it shows.
    virtual void collectionViewShowCell(ui::TableViewCell &cell) {}
};
