#pragma once

#include "ui/scroll/ScrollViewDelegate.h"
#include "ui/table/IndexPath.h"

#include <QString>

namespace ui {

class CollectionReusableView;
class CollectionView;
class CollectionViewCell;

// What happens to a grid's items; also the grid's scroll view delegate.
class CollectionViewDelegate : public ScrollViewDelegate {
public:
    virtual bool shouldHighlightItem(CollectionView &collectionView, const IndexPath &indexPath) { return true; }
    virtual void didHighlightItem(CollectionView &collectionView, const IndexPath &indexPath) {}
    virtual void didUnhighlightItem(CollectionView &collectionView, const IndexPath &indexPath) {}
    virtual bool shouldSelectItem(CollectionView &collectionView, const IndexPath &indexPath) { return true; }
    virtual void didSelectItem(CollectionView &collectionView, const IndexPath &indexPath) {}
    virtual bool shouldDeselectItem(CollectionView &collectionView, const IndexPath &indexPath) { return true; }
    virtual void didDeselectItem(CollectionView &collectionView, const IndexPath &indexPath) {}

    virtual void willDisplayCell(CollectionView &collectionView, CollectionViewCell &cell, const IndexPath &indexPath) {}
    virtual void didEndDisplayingCell(CollectionView &collectionView, CollectionViewCell &cell,
                                      const IndexPath &indexPath)
    {
    }
    virtual void willDisplaySupplementaryView(CollectionView &collectionView, CollectionReusableView &view,
                                              const QString &kind, const IndexPath &indexPath)
    {
    }
};

} // namespace ui
