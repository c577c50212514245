#include "community/CommunityDetailMakers.h"

#include "ui/controllers/ViewController.h"

namespace {

CommunityDetailMakers::PostDetailMaker &postMaker()
{
    static CommunityDetailMakers::PostDetailMaker maker;
    return maker;
}

CommunityDetailMakers::NewsDetailMaker &newsMaker()
{
    static CommunityDetailMakers::NewsDetailMaker maker;
    return maker;
}

} // namespace

void CommunityDetailMakers::setPostDetailMaker(PostDetailMaker maker) { postMaker() = std::move(maker); }

void CommunityDetailMakers::setNewsDetailMaker(NewsDetailMaker maker) { newsMaker() = std::move(maker); }

std::unique_ptr<ui::ViewController> CommunityDetailMakers::makePostDetail(const Post &post)
{
    return postMaker() && post ? postMaker()(post) : nullptr;
}

std::unique_ptr<ui::ViewController> CommunityDetailMakers::makeNewsDetail(const QString &id, const Post &reloadModel)
{
    return newsMaker() ? newsMaker()(id, reloadModel) : nullptr;
}
