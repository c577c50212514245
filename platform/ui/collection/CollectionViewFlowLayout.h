#pragma once

#include "ui/collection/CollectionViewDelegate.h"
#include "ui/collection/CollectionViewLayout.h"

#include <vector>

namespace ui {

enum class CollectionViewScrollDirection { Vertical, Horizontal };

class CollectionViewFlowLayout;

// Per-section and per-item answers a flow layout takes from the grid's
// delegate when the delegate derives from this; std::nullopt keeps the
// layout's own value.
class CollectionViewDelegateFlowLayout : public CollectionViewDelegate {
public:
    virtual std::optional<Size> sizeForItem(CollectionView &collectionView, CollectionViewFlowLayout &layout,
                                            const IndexPath &indexPath)
    {
        return {};
    }
    virtual std::optional<EdgeInsets> insetForSection(CollectionView &collectionView, CollectionViewFlowLayout &layout,
                                                      int section)
    {
        return {};
    }
    virtual std::optional<double> minimumLineSpacingForSection(CollectionView &collectionView,
                                                               CollectionViewFlowLayout &layout, int section)
    {
        return {};
    }
    virtual std::optional<double> minimumInteritemSpacingForSection(CollectionView &collectionView,
                                                                    CollectionViewFlowLayout &layout, int section)
    {
        return {};
    }
    virtual std::optional<Size> referenceSizeForHeaderInSection(CollectionView &collectionView,
                                                                CollectionViewFlowLayout &layout, int section)
    {
        return {};
    }
    virtual std::optional<Size> referenceSizeForFooterInSection(CollectionView &collectionView,
                                                                CollectionViewFlowLayout &layout, int section)
    {
        return {};
    }
};

// Items in lines: a vertical grid fills each line from left to right and
// starts a new line below when the next item does not fit (a horizontal one
// fills columns from the top and goes on to the right).
//
//  - Items in a line are at least the inter-item spacing apart; the spare
//    room of a full line is shared out between its items (the line is
//    justified), while the last line of a section keeps the minimum spacing
//    from the leading edge. Items smaller than their line are centred across it.
//  - Lines are the line spacing apart. A section is: its header (the
//    reference size's height, across the whole grid), the section inset
//    around its lines, its footer.
class CollectionViewFlowLayout : public CollectionViewLayout {
public:
    CollectionViewFlowLayout();
    ~CollectionViewFlowLayout() override;

    Size itemSize() const { return m_itemSize; }
    void setItemSize(const Size &size);
    double minimumLineSpacing() const { return m_lineSpacing; }
    void setMinimumLineSpacing(double spacing);
    double minimumInteritemSpacing() const { return m_interitemSpacing; }
    void setMinimumInteritemSpacing(double spacing);
    EdgeInsets sectionInset() const { return m_sectionInset; }
    void setSectionInset(const EdgeInsets &inset);
    // Headers use the height in a vertical grid, the width in a horizontal one.
    Size headerReferenceSize() const { return m_headerSize; }
    void setHeaderReferenceSize(const Size &size);
    Size footerReferenceSize() const { return m_footerSize; }
    void setFooterReferenceSize(const Size &size);
    CollectionViewScrollDirection scrollDirection() const { return m_direction; }
    void setScrollDirection(CollectionViewScrollDirection direction);

    void prepareLayout() override;
    Size collectionViewContentSize() const override { return m_contentSize; }
    std::vector<CollectionViewLayoutAttributes> layoutAttributesForElements(const Rect &rect) const override;
    std::optional<CollectionViewLayoutAttributes> layoutAttributesForItem(const IndexPath &indexPath) const override;
    std::optional<CollectionViewLayoutAttributes>
    layoutAttributesForSupplementaryView(const QString &kind, const IndexPath &indexPath) const override;

private:
    struct Item {
        CollectionViewLayoutAttributes attributes;
        double lineStart = 0; // along the scrolling axis
        double lineEnd = 0;
    };
    bool vertical() const { return m_direction == CollectionViewScrollDirection::Vertical; }

    Size m_itemSize{50, 50};
    double m_lineSpacing = 10;
    double m_interitemSpacing = 10;
    EdgeInsets m_sectionInset;
    Size m_headerSize;
    Size m_footerSize;
    CollectionViewScrollDirection m_direction = CollectionViewScrollDirection::Vertical;

    std::vector<Item> m_items;
    std::vector<size_t> m_sectionFirstItem;
    std::vector<CollectionViewLayoutAttributes> m_supplementary;
    Size m_contentSize;
};

} // namespace ui
