/*
 * Turns community calls into POST requests. Each function names an API, passes its arguments
 * through communityParams, which screens and keys them, and gives the result to communityPost,
 * which wraps it in an envelope and sends it with the class the reply is read into. The returned
 * int is the request's handle. A call refused here sends nothing, runs the failure callback before
 * returning, and gives -1. The functions keep no state between calls.
 */
#include "community/model/KXRequestManager+Community.h"

#include "community/model/FeedDetailDynamicTopic.h"
#include "community/model/FeedDynamicTopic.h"
#include "community/model/HotDynamicTopic.h"
#include "community/model/NewFeedList.h"
#include "community/model/VZDynamicData.h"
#include "community/model/VZFeedDetailTopic.h"
#include "community/model/VZFeedList.h"
#include "community/model/VZTopicTagList.h"

#include "post/model/VZFeedDetail.h"
#include "post/model/VZFeedDetailPostsCommentsList.h"

#include "network/KXObjectClass.h"
#include "network/KXParamProtocol.h"
#include "network/KXRequestManager.h"

#include <QVariantMap>

#include <utility>
#include <vector>

namespace {

// Marks errors raised here, before any request, apart from those that come with a server's reply.
const QString kCommunityLocalDomain = QStringLiteral("local");
const QString kCommunityUnknownFavouriteAction = QStringLiteral("未知的收藏操作");

struct CommunityParam {
    // Not copied, so it has to outlive the call; string literals do. It is read as Latin-1, so
    // keys must stay within that set.
    const char *key;
    QVariant value;
};

// Screens the values in argument order and keys each one.
QVariantMap communityParams(std::vector<CommunityParam> values)
{
    // Closes the argument list of every checkParms call, so each value is checked as a list of its
    // own.
    QString end = KXRequestManager::parmEndSymbol();
    QVariantMap params;
    for (CommunityParam &param : values) {
        // Checked before it is stored, so setString works with the value as it stands after the
        // check.
        KXRequestManager::checkParms({param.value, end});
        KXParamProtocol::setString(params, param.value, QString::fromLatin1(param.key));
    }
    return params;
}

// The common way out for all requests here. A call that gives no replyClass, such as adding a
// favourite or a comment, sends an empty one.
int communityPost(const QString &api, const QVariantMap &params, KXSuccess success, KXFailure failure,
                  const KXObjectClass &replyClass = {}, const QString &apiVersion = {})
{
    auto envelope = KXRequestManager::makePostData(params, api);
    // The version goes into the envelope beside the parameters, not among them. makePostData can
    // yield no envelope, hence the test; the empty result is still passed on to POST_API_Param.
    if (envelope && !apiVersion.isEmpty())
        envelope->insert(QStringLiteral("apiVersion"), apiVersion);
    return KXRequestManager::POST_API_Param(envelope, std::move(success), std::move(failure), replyClass);
}

// A call refused before anything is sent: failure at once, handle -1.
int communityRefuse(const KXFailure &failure, const QString &message)
{
    // The callback may be empty. The text is stored twice: under LocalizedDescriptionKey for
    // callers that read localizedDescription, as the search screen does, and under "message" for
    // those that look it up by name.
    if (failure)
        failure(fnd::Error(kCommunityLocalDomain, -1,
                           QVariantMap{{QStringLiteral("message"), message},
                                       {fnd::Error::LocalizedDescriptionKey, message}}),
                -1);
    return -1;
}

// Flags travel as text, "1" or "0", so they go through communityParams like the other values.
QString communityFlag(bool set) { return set ? QStringLiteral("1") : QStringLiteral("0"); }

} // namespace

namespace KXRequestManagerTemp {

int tag_listWithSuccess(KXSuccess success, KXFailure failure)
{
    // The alias is a constant, so there is nothing to screen and the map is written out directly.
    return communityPost("tag.list", {{QStringLiteral("alias"), QStringLiteral("topic_category")}},
                         std::move(success), std::move(failure), KXObjectClass::of<VZTopicTagList>());
}

int topic_listWithTag_id(QVariant tagId, QVariant lastId, KXSuccess success, KXFailure failure)
{
    // This API takes its keys with underscores, tag_id and last_id, while the recommend and square
    // lists below take tagId and lastId. The spelling belongs to each API and cannot be shared
    // between them.
    return communityPost("topic.list", communityParams({{"tag_id", tagId}, {"last_id", lastId}}),
                         std::move(success), std::move(failure), KXObjectClass::of<VZFeedList>());
}

int topic_listRecommendWithTag_id(QVariant tagId, QVariant lastId, KXSuccess success, KXFailure failure)
{
    return communityPost("recommend.list", communityParams({{"tagId", tagId}, {"lastId", lastId}}),
                         std::move(success), std::move(failure), KXObjectClass::of<VZFeedList>());
}

int square_listWithTag_id(QVariant tagId, QVariant lastId, KXSuccess success, KXFailure failure)
{
    return communityPost("square.list", communityParams({{"tagId", tagId}, {"lastId", lastId}}),
                         std::move(success), std::move(failure), KXObjectClass::of<VZFeedList>());
}

int post_listWithTopic_id(QVariant topicId, QVariant type, QVariant lastFloor, QVariant includeLast,
                          KXSuccess success, KXFailure failure)
{
    const QVariantMap params = communityParams(
        {{"topicId", topicId}, {"type", type}, {"lastFloor", lastFloor}, {"includeLast", includeLast}});
    // The one call here that asks for an API version. post.listonly takes the same four parameters
    // and is read into the same class, but goes out without one.
    return communityPost("post.list", params, std::move(success), std::move(failure),
                         KXObjectClass::of<VZFeedDetail>(), QStringLiteral("v2"));
}

int topic_GetdynamicId(QVariant topicId, KXSuccess success, KXFailure failure)
{
    return communityPost("topic.getdynamic", communityParams({{"topicId", topicId}}), std::move(success),
                         std::move(failure), KXObjectClass::of<VZDynamicData>());
}

// Sends no webview key at all, whereas the overload below always sends it, as "1" or "0". The two
// are told apart by the number of arguments.
int topic_GetId(QVariant id, KXSuccess success, KXFailure failure)
{
    return communityPost("topic.get", communityParams({{"id", id}}), std::move(success), std::move(failure),
                         KXObjectClass::of<VZFeedDetailTopic>());
}

int topic_GetId(QVariant id, bool isWeb, KXSuccess success, KXFailure failure)
{
    return communityPost("topic.get", communityParams({{"id", id}, {"webview", communityFlag(isWeb)}}),
                         std::move(success), std::move(failure), KXObjectClass::of<VZFeedDetailTopic>());
}

int post_ListOnlyTopicId(QVariant topicId, QVariant type, QVariant lastFloor, QVariant includeLast,
                         KXSuccess success, KXFailure failure)
{
    const QVariantMap params = communityParams(
        {{"topicId", topicId}, {"type", type}, {"lastFloor", lastFloor}, {"includeLast", includeLast}});
    return communityPost("post.listonly", params, std::move(success), std::move(failure),
                         KXObjectClass::of<VZFeedDetail>());
}

int post_commentsWithPost_id(QVariant postId, QVariant sort, QVariant getBefore, QVariant pageSize,
                             KXSuccess success, KXFailure failure)
{
    const QVariantMap params = communityParams(
        {{"commentId", postId}, {"sort", sort}, {"getBefore", getBefore}, {"pageSize", pageSize}});
    return communityPost("dynamic.getchildrencommentslist", params, std::move(success), std::move(failure),
                         KXObjectClass::of<VZFeedDetailPostsCommentsList>());
}

int topic_searchWithKeyword(QVariant keyword, QVariant lastId, KXSuccess success, KXFailure failure)
{
    // The variant must hold a QString with at least one character. A number or an invalid variant
    // is refused even if it would convert to text, while a single space passes, since nothing is
    // trimmed here.
    if (keyword.metaType().id() != QMetaType::QString || keyword.toString().isEmpty())
        return communityRefuse(failure, KeywordEmptyMessage);
    // lastId is the id of the last row already shown. The search screen sends an empty string for
    // the first page.
    return communityPost("topic.search", communityParams({{"keyword", keyword}, {"last_id", lastId}}),
                         std::move(success), std::move(failure), KXObjectClass::of<VZFeedList>());
}

// Action 0 adds the favourite and 1 removes it, the reverse of what a yes/no flag would suggest.
// Any other number is refused before a request is built.
int favTopicWithType(QVariant targetType, QVariant targetId, int action, KXSuccess success, KXFailure failure)
{
    if (action != 0 && action != 1)
        return communityRefuse(failure, kCommunityUnknownFavouriteAction);
    const QVariantMap params = communityParams({{"target_type", targetType}, {"target_id", targetId}});
    return communityPost(action == 0 ? QStringLiteral("userfav.add") : QStringLiteral("userfav.delete"), params,
                         std::move(success), std::move(failure));
}

int FeedListDynamicTopicid(QVariant dynamicTopicId, QVariant gender, QVariant serviceAreaId, QVariant rankType,
                           QVariant sort, KXSuccess success, KXFailure failure)
{
    const QVariantMap params = communityParams({{"dynamicTopicId", dynamicTopicId},
                                                {"gender", gender},
                                                {"serviceAreaId", serviceAreaId},
                                                {"rankType", rankType},
                                                {"sort", sort}});
    // Read into NewFeedList, as are the user's own list and the hot list below, so one kind of row
    // serves all three.
    return communityPost("dynamic.getlist", params, std::move(success), std::move(failure),
                         KXObjectClass::of<NewFeedList>());
}

int userDynamicListWithUserId(QVariant userId, QVariant sort, KXSuccess success, KXFailure failure)
{
    return communityPost("dynamic.userdynamiclist", communityParams({{"userId", userId}, {"sort", sort}}),
                         std::move(success), std::move(failure), KXObjectClass::of<NewFeedList>());
}

int FeedDynamicGetTopicid(QVariant id, bool isWiFi, KXSuccess success, KXFailure failure)
{
    // The reply is read into the same class as topic.get, so a caller can handle both details
    // alike.
    return communityPost("dynamic.getbyid", communityParams({{"id", id}, {"is_economize", communityFlag(isWiFi)}}),
                         std::move(success), std::move(failure), KXObjectClass::of<VZFeedDetailTopic>());
}

int FeedDynamicGetcommentsListTopic(QVariant dynamicId, QVariant type, QVariant sort, QVariant includeLast,
                                    KXSuccess success, KXFailure failure)
{
    const QVariantMap params = communityParams(
        {{"dynamicId", dynamicId}, {"type", type}, {"sort", sort}, {"includeLast", includeLast}});
    // Comments come back in VZFeedDetail, the class also used for post.list.
    return communityPost("dynamic.getcommentslist", params, std::move(success), std::move(failure),
                         KXObjectClass::of<VZFeedDetail>());
}

int FeedDynamicGetSecondListCommentId(QVariant commentId, QVariant sort, QVariant getBefore, QVariant pageSize,
                                      KXSuccess success, KXFailure failure)
{
    // Second-level comments use the same request as post_commentsWithPost_id, with the comment's
    // id in the place of postId, so a change there changes this call too.
    return post_commentsWithPost_id(std::move(commentId), std::move(sort), std::move(getBefore),
                                    std::move(pageSize), std::move(success), std::move(failure));
}

int FeedListDynamicBannerTopicid(QVariant dynamicTopicId, QVariant sort, KXSuccess success, KXFailure failure)
{
    // The reply's data is a list of topics, not of posts as in the neighbouring list calls.
    return communityPost("dynamic.getfrontdynamictopic",
                         communityParams({{"dynamicTopicId", dynamicTopicId}, {"sort", sort}}), std::move(success),
                         std::move(failure), KXObjectClass::of<FeedDynamicTopic>());
}

int FeedDetailDynamicGetHotListTopicid(QVariant dynamicTopicId, QVariant sort, KXSuccess success,
                                       KXFailure failure)
{
    return communityPost("dynamic.gethotlist", communityParams({{"dynamicTopicId", dynamicTopicId}, {"sort", sort}}),
                         std::move(success), std::move(failure), KXObjectClass::of<NewFeedList>());
}

int FeeddCommentAddWithId(QVariant dynamicId, QVariant content, const QStringList &imageIDs, QVariant parentId,
                          QVariant toUserId, QVariant toPostId, KXSuccess success, KXFailure failure)
{
    // Not const, because the picture ids are added afterwards. The keys mix two spellings,
    // dynamicId beside parent_id and to_user_id, and have to be kept as they are.
    QVariantMap params = communityParams({{"dynamicId", dynamicId},
                                          {"content", content},
                                          {"parent_id", parentId},
                                          {"to_user_id", toUserId},
                                          {"to_post_id", toPostId}});
    // Not screened: a list, and an empty one when there are no pictures.
    params.insert(QStringLiteral("imageIds"), QVariantList(imageIDs.cbegin(), imageIDs.cend()));
    return communityPost("dynamic.commentadd", params, std::move(success), std::move(failure));
}

int hotDynamicTopicListWithPage(QVariant page, KXSuccess success, KXFailure failure)
{
    // Paged by page number, unlike the lists above that continue from a last id; total_size in the
    // reply counts the topics of all pages.
    return communityPost("dynamic.gethotdynamictopic", communityParams({{"page", page}}), std::move(success),
                         std::move(failure), KXObjectClass::of<HotDynamicTopic>());
}

int FeedDetailDynamicTopicById(QVariant id, QVariant gender, QVariant serviceAreaId, QVariant rankType,
                               QVariant pageSize, KXSuccess success, KXFailure failure)
{
    // The page size is the server's to choose: screened with the others, never sent.
    const QVariantMap params = communityParams(
        {{"id", id}, {"gender", gender}, {"serviceAreaId", serviceAreaId}, {"rankType", rankType}});
    QString end = KXRequestManager::parmEndSymbol();
    // communityParams has already checked the other four, so pageSize, the last argument, is
    // checked last and the argument order is kept.
    KXRequestManager::checkParms({pageSize, end});
    return communityPost("dynamic.getdynamictopicbyid", params, std::move(success), std::move(failure),
                         KXObjectClass::of<FeedDetailDynamicTopic>());
}

} // namespace KXRequestManagerTemp
