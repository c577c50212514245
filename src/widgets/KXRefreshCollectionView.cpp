#include "widgets/KXRefreshCollectionView.h"

#include "foundation/ClassRegistry.h"

#include "ui/collection/CollectionViewFlowLayout.h"

namespace {

[[maybe_unused]] const bool kRefreshCollectionViewRegistered =
    fnd::ClassRegistry::registerClass<KXRefreshCollectionView, ui::CollectionView>(
        QStringLiteral("KXRefreshCollectionView"));

} // namespace

KXRefreshCollectionView::KXRefreshCollectionView(const ui::Rect &frame, ui::CollectionViewLayout *layout)
    : ui::CollectionView(frame, layout ? layout : new ui::CollectionViewFlowLayout()),
      m_pager(this, [this] { reloadData(); })
{
    m_pager.setPageRequest(
        [this](unsigned size, unsigned index, KXRefreshPageSuccess success, KXRefreshPageFailure failure) {
            return askPage(size, index, std::move(success), std::move(failure));
        });
}

KXRefreshCollectionView::~KXRefreshCollectionView() = default;

KXRefreshCollectionViewDelegate *KXRefreshCollectionView::refreshDelegate() const
{
    // A QObject delegate that has gone is no delegate.
    return m_delegate.get();
}

void KXRefreshCollectionView::setRefreshDelegate(KXRefreshCollectionViewDelegate *delegate)
{
    m_delegate.set(delegate);
    if (dynamic_cast<KXRefreshCollectionViewPageSource *>(delegate))
        addRefreshHeader();
}

bool KXRefreshCollectionView::askPage(unsigned pageSize, unsigned pageIndex, KXRefreshPageSuccess success,
                                      KXRefreshPageFailure failure)
{
    auto *source = dynamic_cast<KXRefreshCollectionViewPageSource *>(refreshDelegate());
    if (!source)
        return false;
    source->collectionViewPageSizePageIndexSuccessFailure(*this, pageSize, pageIndex, std::move(success),
                                                          std::move(failure));
    return true;
}
