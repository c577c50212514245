#include "widgets/KXRefreshTableView.h"

#include "foundation/ClassRegistry.h"

namespace {

[[maybe_unused]] const bool kRefreshTableViewRegistered =
    fnd::ClassRegistry::registerClass<KXRefreshTableView, ui::TableView>(QStringLiteral("KXRefreshTableView"));

} // namespace

KXRefreshTableView::KXRefreshTableView(const ui::Rect &frame, ui::TableViewStyle style)
    : ui::TableView(frame, style),
      m_pager(this, [this] { reloadData(); })
{
    m_pager.setPageRequest(
        [this](unsigned size, unsigned index, KXRefreshPageSuccess success, KXRefreshPageFailure failure) {
            return askPage(size, index, std::move(success), std::move(failure));
        });
}

KXRefreshTableView::~KXRefreshTableView() = default;

KXRefreshTableViewDelegate *KXRefreshTableView::refreshDelegate() const
{
    // A QObject delegate that has gone is no delegate.
    return m_delegate.get();
}

void KXRefreshTableView::setRefreshDelegate(KXRefreshTableViewDelegate *delegate)
{
    m_delegate.set(delegate);
    if (dynamic_cast<KXRefreshTableViewPageSource *>(delegate))
        addRefreshHeader();
}

bool KXRefreshTableView::askPage(unsigned pageSize, unsigned pageIndex, KXRefreshPageSuccess success,
                                 KXRefreshPageFailure failure)
{
    auto *source = dynamic_cast<KXRefreshTableViewPageSource *>(refreshDelegate());
    if (!source)
        return false;
    source->tableViewPageSizePageIndexSuccessFailure(*this, pageSize, pageIndex, std::move(success),
                                                     std::move(failure));
    return true;
}
