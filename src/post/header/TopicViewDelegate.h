#pragma once

#include "web/WebRequest.h"
#include "web/WebViewDelegate.h"

class FeedTopicDetailView;

// What the post header tells its host. Each message is optional: the view
// asks whether its delegate answers one (dynamic_cast) before it sends it.
class TopicViewDelegate {
public:
    virtual ~TopicViewDelegate() = default;
};

// The header has laid itself out; height is the bottom of its bottom band.
class TopicViewResetContent {
public:
    virtual ~TopicViewResetContent() = default;
    virtual void resetTopicContentView(FeedTopicDetailView *view, double height) = 0;
};

// A web link was tapped in the content; the header never loads it itself.
class TopicViewShouldStartLoad {
public:
    virtual ~TopicViewShouldStartLoad() = default;
    virtual bool feedTopicDetail(FeedTopicDetailView *view, const ui::WebRequest &request,
                                 ui::WebNavigationType type) = 0;
};

// Asked of the host screen after a download was queued and after the inline
// player closed: the host re-checks the offline queue.
class TopicViewVerifyHaveDownload {
public:
    virtual ~TopicViewVerifyHaveDownload() = default;
    virtual void verifyHaveDownload() = 0;
};
