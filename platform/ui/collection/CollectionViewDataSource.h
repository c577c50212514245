#pragma once

#include "ui/table/IndexPath.h"

#include <QString>

namespace ui {

class CollectionReusableView;
class CollectionView;
class CollectionViewCell;

// What a grid shows: its sections, their items, a cell for each item and,
// where the layout places them, supplementary views (usually dequeued).
class CollectionViewDataSource {
public:
    virtual ~CollectionViewDataSource() = default;

    virtual int numberOfSections(CollectionView &collectionView) { return 1; }
    virtual int numberOfItems(CollectionView &collectionView, int section) = 0;
    virtual CollectionViewCell *cellForItem(CollectionView &collectionView, const IndexPath &indexPath) = 0;
    // Null shows nothing there.
    virtual CollectionReusableView *viewForSupplementaryElement(CollectionView &collectionView, const QString &kind,
                                                                const IndexPath &indexPath)
    {
        return nullptr;
    }
};

} // namespace ui
