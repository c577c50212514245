#pragma once

#include "widgets/KXRefreshPager.h"

class KXRefreshCollectionView;

// What a refreshable grid asks the screen that owns it. Its one question is
// optional: a delegate that also derives from KXRefreshCollectionViewPageSource
// answers pages; without it the grid is a plain list.
class KXRefreshCollectionViewDelegate {
public:
    virtual ~KXRefreshCollectionViewDelegate() = default;
};

// Page `pageIndex` of `pageSize` records: call one block once, on the main
// thread, when the request ends. The grid may be read (its last record for a
// cursor) and its page size changed before success is called.
class KXRefreshCollectionViewPageSource {
public:
    virtual ~KXRefreshCollectionViewPageSource() = default;
    virtual void collectionViewPageSizePageIndexSuccessFailure(KXRefreshCollectionView &collectionView,
                                                               unsigned pageSize, unsigned pageIndex,
                                                               KXRefreshPageSuccess success,
                                                               KXRefreshPageFailure failure) = 0;
};
