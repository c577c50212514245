#pragma once

#include "network/KXRequestBlocks.h"

#include <QString>
#include <QStringList>
#include <QVariant>

// The community's actions, in the request manager's "temp" group. Every
// value argument is meant as text: one that is missing, no text or
// "<null>" goes out as the empty text. Success gets the reply as the named
// record class (the reply map where none is named), failure the stack's
// error; both on the main thread. Each answers the request handle, or -1
// when a local check refused the call.
namespace KXRequestManagerTemp {

// "tag.list" with alias "topic_category": the recommendation root's tabs.
// VZTopicTagList.
int tag_listWithSuccess(KXSuccess success, KXFailure failure);

// "topic.list" with tag_id and last_id. VZFeedList.
int topic_listWithTag_id(QVariant tagId, QVariant lastId, KXSuccess success, KXFailure failure);

// "recommend.list" with tagId and lastId. VZFeedList.
int topic_listRecommendWithTag_id(QVariant tagId, QVariant lastId, KXSuccess success, KXFailure failure);

// "square.list" with tagId and lastId. VZFeedList.
int square_listWithTag_id(QVariant tagId, QVariant lastId, KXSuccess success, KXFailure failure);

// "post.list", apiVersion "v2", with topicId, type, lastFloor and
// includeLast. VZFeedDetail.
int post_listWithTopic_id(QVariant topicId, QVariant type, QVariant lastFloor, QVariant includeLast,
                          KXSuccess success, KXFailure failure);

// "topic.getdynamic" with topicId: the counters of a post, news item or
// match page. VZDynamicData.
int topic_GetdynamicId(QVariant topicId, KXSuccess success, KXFailure failure);

// "topic.get" with id. VZFeedDetailTopic.
int topic_GetId(QVariant id, KXSuccess success, KXFailure failure);
// The same with webview "1" when `isWeb`, else "0".
int topic_GetId(QVariant id, bool isWeb, KXSuccess success, KXFailure failure);

// "post.listonly" (apiVersion "v1") with topicId, type, lastFloor and
// includeLast. VZFeedDetail.
int post_ListOnlyTopicId(QVariant topicId, QVariant type, QVariant lastFloor, QVariant includeLast,
                         KXSuccess success, KXFailure failure);

// "dynamic.getchildrencommentslist": a page of a floor's sub-comments, with
// commentId (the floor's id), sort, getBefore and pageSize.
// VZFeedDetailPostsCommentsList.
int post_commentsWithPost_id(QVariant postId, QVariant sort, QVariant getBefore, QVariant pageSize,
                             KXSuccess success, KXFailure failure);

// "topic.search" with keyword and last_id. A keyword that is no text or is
// empty sends nothing: failure runs before this returns, with domain
// "local", code -1, "message" "关键字不能为空" and handle -1. VZFeedList.
int topic_searchWithKeyword(QVariant keyword, QVariant lastId, KXSuccess success, KXFailure failure);

// Favourites a target (action 0, "userfav.add") or takes it back (action 1,
// "userfav.delete"), sending target_type ("0" a post or news item) and
// target_id. Another action names no server action: nothing is sent and
// failure runs at once, as for a refused keyword, with handle -1. Success
// gets the reply map.
int favTopicWithType(QVariant targetType, QVariant targetId, int action, KXSuccess success, KXFailure failure);

// "dynamic.getlist" with dynamicTopicId, gender, serviceAreaId, rankType and
// sort (the sort of the last row shown). NewFeedList.
int FeedListDynamicTopicid(QVariant dynamicTopicId, QVariant gender, QVariant serviceAreaId, QVariant rankType,
                           QVariant sort, KXSuccess success, KXFailure failure);

// "dynamic.userdynamiclist" with userId and sort. NewFeedList.
int userDynamicListWithUserId(QVariant userId, QVariant sort, KXSuccess success, KXFailure failure);

// "dynamic.getbyid" with id and is_economize "1" when `isWiFi` is set (the
// traffic-saving state), else "0". VZFeedDetailTopic.
int FeedDynamicGetTopicid(QVariant id, bool isWiFi, KXSuccess success, KXFailure failure);

// "dynamic.getcommentslist" with dynamicId, type, sort and includeLast.
// VZFeedDetail.
int FeedDynamicGetcommentsListTopic(QVariant dynamicId, QVariant type, QVariant sort, QVariant includeLast,
                                    KXSuccess success, KXFailure failure);

// "dynamic.getchildrencommentslist" as post_commentsWithPost_id, for the
// post detail. VZFeedDetailPostsCommentsList.
int FeedDynamicGetSecondListCommentId(QVariant commentId, QVariant sort, QVariant getBefore, QVariant pageSize,
                                      KXSuccess success, KXFailure failure);

// "dynamic.getfrontdynamictopic" with dynamicTopicId and sort.
// FeedDynamicTopic.
int FeedListDynamicBannerTopicid(QVariant dynamicTopicId, QVariant sort, KXSuccess success, KXFailure failure);

// "dynamic.gethotlist" with dynamicTopicId and sort. NewFeedList.
int FeedDetailDynamicGetHotListTopicid(QVariant dynamicTopicId, QVariant sort, KXSuccess success,
                                       KXFailure failure);

// "dynamic.commentadd" with dynamicId, content, imageIds (the list as
// given; none is an empty list, which adds no form field), parent_id,
// to_user_id and to_post_id. Success gets the reply map.
int FeeddCommentAddWithId(QVariant dynamicId, QVariant content, const QStringList &imageIDs, QVariant parentId,
                          QVariant toUserId, QVariant toPostId, KXSuccess success, KXFailure failure);

// "dynamic.gethotdynamictopic" with page (from "1"). HotDynamicTopic.
int hotDynamicTopicListWithPage(QVariant page, KXSuccess success, KXFailure failure);

// "dynamic.getdynamictopicbyid" with id, gender, serviceAreaId and
// rankType; the page size is not sent. FeedDetailDynamicTopic.
int FeedDetailDynamicTopicById(QVariant id, QVariant gender, QVariant serviceAreaId, QVariant rankType,
                               QVariant pageSize, KXSuccess success, KXFailure failure);

// The text of the local failures.
inline const QString KeywordEmptyMessage = QStringLiteral("关键字不能为空");

} // namespace KXRequestManagerTemp
