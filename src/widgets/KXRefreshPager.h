#pragma once

#include "foundation/Error.h"
#include "ui/controls/Image.h"

#include <QPointer>
#include <QString>

#include <any>
#include <functional>
#include <vector>

namespace ui {
class ScrollView;
}

// The answer blocks a refreshable list hands its delegate with a page request.
using KXRefreshPageSuccess = std::function<void(const std::vector<std::any> &records)>;
using KXRefreshPageFailure = std::function<void(const fnd::Error &error)>;

// The paging of the refreshable table and grid: it asks for page 0 from the
// header and for the page after the last loaded one from the footer, replaces
// or appends the records, decides from the page size whether more may follow,
// and covers an empty list with its blank state. A null error, or one without
// a description, stands for a failure with no text of its own.
class KXRefreshPager {
public:
    // Asks the owner's delegate for one page; false when it answers no pages.
    using PageRequest = std::function<bool(unsigned pageSize, unsigned pageIndex, KXRefreshPageSuccess success,
                                           KXRefreshPageFailure failure)>;

    KXRefreshPager(ui::ScrollView *list, std::function<void()> reload);

    void setPageRequest(PageRequest request) { m_request = std::move(request); }
    bool hasPageRequest() const { return bool(m_request); }

    void addRefreshHeader();
    void addRefreshFooter();
    void refreshData();

    std::vector<std::any> dataArray;
    unsigned pageSize = 20;
    unsigned pageIndex = 0;
    bool allowShowBlank = true;
    ui::Image blankImage;
    QString blankTitle;
    QString blankMessage;

private:
    void loadFirstPage();
    void loadNextPage();
    void firstPageArrived(const std::vector<std::any> &records);
    void nextPageArrived(unsigned index, const std::vector<std::any> &records);
    void pageFailed(const fnd::Error &error);
    // Footer to no-more-data after a short page, else back to idle.
    void settleFooter(size_t received);
    void applyBlankRule(const QString &message);
    bool ask(unsigned index, std::function<void(const std::vector<std::any> &)> arrived,
             std::function<void(const fnd::Error &)> failed);

    ui::ScrollView *m_list;
    std::function<void()> m_reload;
    PageRequest m_request;
    // Raised by every first-page request: a next page asked before it is stale.
    unsigned m_refreshGeneration = 0;
};
