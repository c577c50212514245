#pragma once

#include "comment/FeedTopicCommendCellDelegate.h"

#include <QString>

class FeedInfomationWebView;

namespace ui {
class WebView;
struct WebRequest;
enum class WebNavigationType;
}

// What the news article view tells the screen that shows it. The screen is
// also every hot-comment cell's delegate, so the cell messages
// (FeedTopicCommendCellDelegate's interfaces) reach it directly. The article
// view's own messages are optional: the delegate derives from the interfaces
// below of those it answers, and the view asks with dynamic_cast.
class FeedInfomationWebViewDelegate : public FeedTopicCommendCellDelegate {
public:
    ~FeedInfomationWebViewDelegate() override = default;

    // Every navigation of the article's web view (the page, a frame inside
    // it, a load the application asked for) comes here before the engine
    // loads anything; false leaves the page as it is. A web delegate the
    // article view was given is asked first and may refuse on its own.
    virtual bool articleViewShouldStartLoad(FeedInfomationWebView *articleView, ui::WebView *webView,
                                            const ui::WebRequest &request, ui::WebNavigationType type)
    {
        return true;
    }
};

// A recommendation of type 0 or 1 (a community post) was tapped; `topicId` is
// the recommendation's id.
class FeedInfomationWebViewDidSelectedTopic {
public:
    virtual ~FeedInfomationWebViewDidSelectedTopic() = default;
    virtual void webViewDidSelectedTopic(FeedInfomationWebView *webView, const QString &topicId) = 0;
};

// A recommendation of type 2 (a news item) was tapped; `newsId` is its id.
class FeedInfomationWebViewDidSelectedNews {
public:
    virtual ~FeedInfomationWebViewDidSelectedNews() = default;
    virtual void webViewDidSelectedNews(FeedInfomationWebView *webView, const QString &newsId) = 0;
};

// "查看更多评论" below the hot comments was tapped.
class FeedInfomationWebViewDidSelectedMoreHotComment {
public:
    virtual ~FeedInfomationWebViewDidSelectedMoreHotComment() = default;
    virtual void webViewDidSelectedMoreHotComment(FeedInfomationWebView *webView) = 0;
};
