#pragma once

#include <QVariantMap>

// Answered by a subclass of the post header that knows more page data
// types than the header itself: the parsed call, and whether the page may
// load the address.
class FeedTopicDetailViewCustom {
public:
    virtual ~FeedTopicDetailViewCustom() = default;
    virtual bool customJump(const QVariantMap &call) = 0;
};
