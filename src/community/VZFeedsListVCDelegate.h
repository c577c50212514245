#pragma once

class VZFeedsListVC;

// What a tag list tells the host screen that follows its banners; every
// message is optional.
class VZFeedsListVCDelegate {
public:
    virtual ~VZFeedsListVCDelegate() = default;
    // After each change of the pager's current page, with that page.
    virtual void newsListBannerDidChangeIndex(VZFeedsListVC &list, int page) {}
    virtual void newsListWillBeginDragging(VZFeedsListVC &list) {}
    // The finger lifted, and again when the banners came to rest.
    virtual void newsListDidEndDragging(VZFeedsListVC &list) {}
};
