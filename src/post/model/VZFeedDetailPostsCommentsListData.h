#pragma once

#include "post/model/VZFeedDetailData.h"
#include "post/model/VZFeedDetailDataComments.h"

#include "network/KBaseContent.h"

#include <memory>

// One page of a floor's sub-comments with the floor as it is now.
// `before_size` counts the sub-comments that sort before the page (text, as
// the server sends it), so a screen opened at one comment knows whether
// earlier ones exist.
class VZFeedDetailPostsCommentsListData : public KBaseContent {
public:
    // Never null after parsing, even for a reply without "post".
    std::shared_ptr<VZFeedDetailData> post;
    KXArrayOf<VZFeedDetailDataComments> comments;
    QString before_size;

    KX_RECORD(VZFeedDetailPostsCommentsListData, KBaseContent, post, comments, before_size)
};
