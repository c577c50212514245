#pragma once

#include "widgets/KXRefreshCollectionViewDelegate.h"
#include "widgets/KXRefreshPager.h"

#include "foundation/WeakDelegate.h"
#include "ui/collection/CollectionView.h"

// A grid that pages itself: a pull-to-refresh header that loads page 0, a
// load-more footer that loads the next page when it scrolls into view, the
// records loaded so far, and a blank state over an empty list. The owner only
// answers page requests (KXRefreshCollectionViewPageSource) and shows
// dataArray.
class KXRefreshCollectionView : public ui::CollectionView {
    Q_OBJECT

public:
    // Takes the layout; without one, a flow layout (a grid made by class name).
    explicit KXRefreshCollectionView(const ui::Rect &frame = ui::Rect(), ui::CollectionViewLayout *layout = nullptr);
    ~KXRefreshCollectionView() override;

    // Held weakly (a QObject delegate is forgotten when it goes). One that
    // answers pages gets the header; another leaves a plain grid.
    KXRefreshCollectionViewDelegate *refreshDelegate() const;
    void setRefreshDelegate(KXRefreshCollectionViewDelegate *delegate);

    // At most one of each, whatever the number of calls.
    void addRefreshHeader() { m_pager.addRefreshHeader(); }
    void addRefreshFooter() { m_pager.addRefreshFooter(); }
    // Starts the header, which loads page 0; nothing without a header.
    void refreshData() { m_pager.refreshData(); }

    const std::vector<std::any> &dataArray() const { return m_pager.dataArray; }
    void setDataArray(std::vector<std::any> records) { m_pager.dataArray = std::move(records); }
    unsigned pageSize() const { return m_pager.pageSize; }
    void setPageSize(unsigned size) { m_pager.pageSize = size; }
    unsigned pageIndex() const { return m_pager.pageIndex; }
    void setPageIndex(unsigned index) { m_pager.pageIndex = index; }
    bool allowShowBlank() const { return m_pager.allowShowBlank; }
    void setAllowShowBlank(bool on) { m_pager.allowShowBlank = on; }
    const ui::Image &blankImage() const { return m_pager.blankImage; }
    void setBlankImage(const ui::Image &image) { m_pager.blankImage = image; }
    const QString &blankTitle() const { return m_pager.blankTitle; }
    void setBlankTitle(const QString &title) { m_pager.blankTitle = title; }
    const QString &blankMessage() const { return m_pager.blankMessage; }
    void setBlankMessage(const QString &message) { m_pager.blankMessage = message; }

private:
    bool askPage(unsigned pageSize, unsigned pageIndex, KXRefreshPageSuccess success, KXRefreshPageFailure failure);

    KXRefreshPager m_pager;
    fnd::WeakDelegate<KXRefreshCollectionViewDelegate> m_delegate;
};
