#pragma once

#include "widgets/KXRefreshPager.h"
#include "widgets/KXRefreshTableViewDelegate.h"

#include "foundation/WeakDelegate.h"
#include "ui/table/TableView.h"

// A table that pages itself: a pull-to-refresh header that loads page 0, a
// load-more footer that loads the next page when it scrolls into view, the
// records loaded so far, and a blank state over an empty list. The owner only
// answers page requests (KXRefreshTableViewPageSource) and shows dataArray.
class KXRefreshTableView : public ui::TableView {
    Q_OBJECT

public:
    explicit KXRefreshTableView(const ui::Rect &frame = ui::Rect(),
                                ui::TableViewStyle style = ui::TableViewStyle::Plain);
    ~KXRefreshTableView() override;

    // Held weakly (a QObject delegate is forgotten when it goes). One that
    // answers pages gets the header; another leaves a plain table.
    KXRefreshTableViewDelegate *refreshDelegate() const;
    void setRefreshDelegate(KXRefreshTableViewDelegate *delegate);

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
    fnd::WeakDelegate<KXRefreshTableViewDelegate> m_delegate;
};
