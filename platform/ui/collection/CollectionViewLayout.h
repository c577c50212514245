#pragma once

#include "ui/Geometry.h"
#include "ui/table/IndexPath.h"

#include <QString>

#include <optional>
#include <vector>

namespace ui {

class CollectionView;

// Where one element of a grid goes: an item's cell, or a supplementary
// view of a kind (a section header or footer).
struct CollectionViewLayoutAttributes {
    enum class Category { Cell, SupplementaryView };

    Category category = Category::Cell;
    QString kind;
    IndexPath indexPath;
    Rect frame;

    bool operator==(const CollectionViewLayoutAttributes &) const = default;
};

// Places a grid's elements. The grid prepares its layout after a reload or
// update and when its size changes, then asks for the elements in the rect
// it shows; a layout answers from what it prepared.
class CollectionViewLayout {
public:
    virtual ~CollectionViewLayout();

    CollectionView *collectionView() const { return m_collectionView; }

    // Computes every element's place from the grid's counts and size.
    virtual void prepareLayout() = 0;
    virtual Size collectionViewContentSize() const = 0;
    virtual std::vector<CollectionViewLayoutAttributes> layoutAttributesForElements(const Rect &rect) const = 0;
    virtual std::optional<CollectionViewLayoutAttributes> layoutAttributesForItem(const IndexPath &indexPath) const = 0;
    virtual std::optional<CollectionViewLayoutAttributes>
    layoutAttributesForSupplementaryView(const QString &kind, const IndexPath &indexPath) const = 0;
    // Whether a change of the grid's bounds needs a new layout: by default
    // when the size changes (scrolling alone does not).
    virtual bool shouldInvalidateLayoutForBoundsChange(const Rect &oldBounds, const Rect &newBounds) const;

    // The grid prepares the layout again at its next layout pass.
    void invalidateLayout();

private:
    friend class CollectionView;
    CollectionView *m_collectionView = nullptr;
};

} // namespace ui
