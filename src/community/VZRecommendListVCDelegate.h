#pragma once

class VZRecommendListVC;

// What a recommended-list page tells the recommendation root about its
// banner carousel; every message is optional.
class VZRecommendListVCDelegate {
public:
    virtual ~VZRecommendListVCDelegate() = default;
    virtual void newsListWillBeginDragging(VZRecommendListVC &page) {}
    // The finger lifted, or the carousel stopped moving.
    virtual void newsListDidEndDragging(VZRecommendListVC &page) {}
    virtual void newsListBannerDidChangeIndex(VZRecommendListVC &page, unsigned index) {}
};
