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
    KXArrayOf<VZFeedDetailDataComments> comments;
    // Never null after parsing; a "post" that is no object gives a floor
    // with nothing set, neither parsed nor rendered.
    std::shared_ptr<VZFeedDetailData> post;
    QString before_size;

    KX_RECORD(VZFeedDetailPostsCommentsListData, KBaseContent, comments, post, before_size)
};
