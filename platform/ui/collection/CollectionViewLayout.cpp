#include "ui/collection/CollectionViewLayout.h"

#include "ui/collection/CollectionView.h"

namespace ui {

CollectionViewLayout::~CollectionViewLayout() = default;

bool CollectionViewLayout::shouldInvalidateLayoutForBoundsChange(const Rect &oldBounds, const Rect &newBounds) const
{
    return oldBounds.size != newBounds.size;
}

void CollectionViewLayout::invalidateLayout()
{
    if (m_collectionView)
        m_collectionView->invalidateLayout();
}

} // namespace ui
