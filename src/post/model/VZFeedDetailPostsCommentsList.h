#pragma once

#include "post/model/VZFeedDetailPostsCommentsListData.h"

#include "network/KBaseContent.h"

#include <memory>

// The reply of "dynamic.getchildrencommentslist": one page of a floor's
// sub-comments; `list_size` is the page size asked for.
class VZFeedDetailPostsCommentsList : public KBaseContent {
public:
    QString list_size;
    QString code;
    // Never null after parsing.
    std::shared_ptr<VZFeedDetailPostsCommentsListData> data;

    KX_RECORD(VZFeedDetailPostsCommentsList, KBaseContent, list_size, code, data)
};
