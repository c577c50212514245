#pragma once

#include "network/KXRequestBlocks.h"

#include <QString>

// The community's favourite and sub-comment list actions, in the request
// manager's "temp" group.
namespace KXRequestManagerTemp {

// Favourites a target (action 0, "userfav.add") or takes it back (action 1,
// "userfav.delete"), sending target_type ("0" a post or news item) and
// target_id. Any other action is treated as 1: no caller passes one. Success
// gets the reply map. Answers the request handle.
int favTopicWithType(QString targetType, QString target_id, int action, KXSuccess success, KXFailure failure);

// "dynamic.getchildrencommentslist": a page of a floor's sub-comments, with
// commentId (the floor's id), sort, getBefore and pageSize; an argument not
// given goes out as the empty text. Success gets a
// VZFeedDetailPostsCommentsList. Answers the request handle.
int post_commentsWithPost_id(QString postId, QString sort, QString getBefore, QString pageSize, KXSuccess success,
                             KXFailure failure);

} // namespace KXRequestManagerTemp
