#include "ui/collection/CollectionReusableView.h"

#include "ui/collection/CollectionView.h"

namespace ui {

CollectionReusableView::CollectionReusableView(const Rect &frame)
    : View(frame)
{
}

CollectionReusableView::~CollectionReusableView() = default;

CollectionView *CollectionReusableView::collectionView() const
{
    return qobject_cast<CollectionView *>(superview());
}

} // namespace ui
