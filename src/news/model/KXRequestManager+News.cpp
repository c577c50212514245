/*
 * Builds the requests for news details, related news, comments and tag lists. Each public function
 * collects its arguments under the server's parameter names, picks an action name and a reply
 * record type, and ends in newsRequestPost, whose int result comes straight from the request
 * manager. Functions that need a single id share newsRequestById; the others fill their own
 * parameter map after calling checkParms. No state is kept between calls, so paging positions must
 * be passed in by the caller each time.
 */
#include "news/model/KXRequestManager+News.h"

#include "news/model/NewsDetail.h"
#include "news/model/NewsDynamic.h"
#include "news/model/NewsHotCommend.h"
#include "news/model/NewsHotCommentModel.h"
#include "news/model/NewsRecommend.h"

#include "community/model/VZFeedList.h"

#include "network/KXObjectClass.h"
#include "network/KXParamProtocol.h"
#include "network/KXRequestManager.h"

#include <QVariantMap>

#include <utility>

namespace {

// Flags travel as text because they are added through setString like the other parameters.
QString newsRequestFlag(bool on) { return on ? QStringLiteral("1") : QStringLiteral("0"); }

// Every news action goes to the game server in the main envelope.
int newsRequestPost(const QVariantMap &params, const char *action, KXSuccess success, KXFailure failure,
                    const KXObjectClass &objectClass)
{
    // The callbacks are moved, so they are empty here once the call is made. The action must be
    // plain Latin-1 text, which the literals in this file are.
    return KXRequestManager::POST_API_Param(KXRequestManager::makePostData(params, QString::fromLatin1(action)),
                                            std::move(success), std::move(failure), objectClass);
}

// The one-id actions.
int newsRequestById(QString newsId, const char *action, KXSuccess success, KXFailure failure,
                    const KXObjectClass &objectClass)
{
    // The end symbol goes last in the list given to checkParms, here and in the functions below; a
    // new argument to be checked belongs before it.
    QString end = KXRequestManager::parmEndSymbol();
    KXRequestManager::checkParms({newsId, end});
    QVariantMap params;
    // The key is fixed as "id", so an action that expects its id under another name, such as
    // "topicId", cannot use this helper.
    KXParamProtocol::setString(params, newsId, "id");
    return newsRequestPost(params, action, std::move(success), std::move(failure), objectClass);
}

} // namespace

namespace KXRequestManagerTemp {

int getNewDetailWithNewsIdSuccessFailure(QString newsId, KXSuccess success, KXFailure failure)
{
    return newsRequestById(std::move(newsId), "news.getbyid", std::move(success), std::move(failure),
                           KXObjectClass::of<NewsDetail>());
}

// Same action and reply type as the plain detail request, with two more parameters. It cannot go
// through newsRequestById, which has no way to add them.
int getNewDetailWithNewsIdIsWebIsWiFiSuccessFailure(QString newsId, bool isWeb, bool isWiFi, KXSuccess success,
                                                     KXFailure failure)
{
    QString end = KXRequestManager::parmEndSymbol();
    KXRequestManager::checkParms({newsId, end});
    QVariantMap params;
    KXParamProtocol::setString(params, newsId, "id");
    // Both flags are sent whatever their value: false goes out as "0", whereas the plain detail
    // request leaves the two keys out.
    KXParamProtocol::setString(params, newsRequestFlag(isWeb), "webview");
    KXParamProtocol::setString(params, newsRequestFlag(isWiFi), "is_economize");
    return newsRequestPost(params, "news.getbyid", std::move(success), std::move(failure),
                           KXObjectClass::of<NewsDetail>());
}

int getNewsDynamicWithId(QString newsId, KXSuccess success, KXFailure failure)
{
    return newsRequestById(std::move(newsId), "news.getdynamic", std::move(success), std::move(failure),
                           KXObjectClass::of<NewsDynamic>());
}

int getRecommendNewsWithNewsId(QString newsId, KXSuccess success, KXFailure failure)
{
    return newsRequestById(std::move(newsId), "news.getabout", std::move(success), std::move(failure),
                           KXObjectClass::of<NewsRecommend>());
}

int getHotCommendWithNewsId(QString newsId, KXSuccess success, KXFailure failure)
{
    return newsRequestById(std::move(newsId), "news.gethotcomment", std::move(success), std::move(failure),
                           KXObjectClass::of<NewsHotCommentModel>());
}

// Sends a comment on a news item. The news id travels as "topicId" here, not as "id" as in the
// detail requests, and parentId and content are checked along with it.
int doPostWithNewsId(QString newsId, QString parentId, QString content, KXSuccess success, KXFailure failure)
{
    QString end = KXRequestManager::parmEndSymbol();
    KXRequestManager::checkParms({newsId, parentId, content, end});
    QVariantMap params;
    KXParamProtocol::setString(params, newsId, "topicId");
    KXParamProtocol::setString(params, parentId, "parentId");
    KXParamProtocol::setString(params, content, "content");
    // The comment server reads this version from the parameters, not from the envelope.
    KXParamProtocol::setString(params, QStringLiteral("v2"), "apiVersion");
    // The reply type is the one that getHotCommendWithNewsId and getNewsCommentsListWithTopicId
    // also name, so a change to NewsHotCommentModel touches all three.
    return newsRequestPost(params, "news.dopost", std::move(success), std::move(failure),
                           KXObjectClass::of<NewsHotCommentModel>());
}

// Pages by comment id: the caller passes the position in lastId, and the same topicId with a new
// lastId asks for another page.
int getNewsCommentsListWithTopicId(QString topicId, QString lastId, KXSuccess success, KXFailure failure)
{
    QString end = KXRequestManager::parmEndSymbol();
    KXRequestManager::checkParms({topicId, lastId, end});
    QVariantMap params;
    KXParamProtocol::setString(params, topicId, "topicId");
    KXParamProtocol::setString(params, lastId, "lastId");
    return newsRequestPost(params, "news.getposts", std::move(success), std::move(failure),
                           KXObjectClass::of<NewsHotCommentModel>());
}

// Lists by tag, not by news id, and names the community module's VZFeedList as the reply type, so
// its success handler deals with a different record from the comment calls.
int topic_listNewsWithTag_id(QString tagId, QString lastId, KXSuccess success, KXFailure failure)
{
    QString end = KXRequestManager::parmEndSymbol();
    KXRequestManager::checkParms({tagId, lastId, end});
    QVariantMap params;
    KXParamProtocol::setString(params, tagId, "tagId");
    KXParamProtocol::setString(params, lastId, "lastId");
    return newsRequestPost(params, "news.getlist", std::move(success), std::move(failure),
                           KXObjectClass::of<VZFeedList>());
}

// Unlike getNewsCommentsListWithTopicId, this uses the "post.listonly" action, takes its position
// as lastFloor instead of lastId, and names NewsHotCommend, a separate type from
// NewsHotCommentModel. Handlers written for one call do not fit the other.
int getCommentsListWithTopicId(QString topicId, QString type, QString lastFloor, QString includeLast,
                               KXSuccess success, KXFailure failure)
{
    QString end = KXRequestManager::parmEndSymbol();
    KXRequestManager::checkParms({topicId, type, lastFloor, includeLast, end});
    QVariantMap params;
    KXParamProtocol::setString(params, topicId, "topicId");
    KXParamProtocol::setString(params, type, "type");
    KXParamProtocol::setString(params, lastFloor, "lastFloor");
    // includeLast is already text and is sent as given; it does not pass through newsRequestFlag,
    // so the caller chooses the exact value.
    KXParamProtocol::setString(params, includeLast, "includeLast");
    return newsRequestPost(params, "post.listonly", std::move(success), std::move(failure),
                           KXObjectClass::of<NewsHotCommend>());
}

} // namespace KXRequestManagerTemp
