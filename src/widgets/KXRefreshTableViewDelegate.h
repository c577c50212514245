#pragma once

#include "widgets/KXRefreshPager.h"

class KXRefreshTableView;

// What a refreshable table asks the screen that owns it. Its one question is
// optional: a delegate that also derives from KXRefreshTableViewPageSource
// answers pages; without it the table is a plain list.
class KXRefreshTableViewDelegate {
public:
    virtual ~KXRefreshTableViewDelegate() = default;
};

// Page `pageIndex` of `pageSize` records: call one block once, on the main
// thread, when the request ends. The table may be read (its last record for a
// cursor) and its page size changed before success is called.
class KXRefreshTableViewPageSource {
public:
    virtual ~KXRefreshTableViewPageSource() = default;
    virtual void tableViewPageSizePageIndexSuccessFailure(KXRefreshTableView &tableView, unsigned pageSize,
                                                          unsigned pageIndex, KXRefreshPageSuccess success,
                                                          KXRefreshPageFailure failure) = 0;
};
