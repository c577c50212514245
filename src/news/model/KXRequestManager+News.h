#pragma once

#include "network/KXRequestBlocks.h"

#include <QString>

// The news screens' actions on the game server, in the request manager's
// "temp" group beside the community's. Every text argument is screened
// (a null text or "<null>" goes out as ""), every function starts the
// request at once and answers its handle; success gets the reply as the
// named record, failure the request stack's error (a business failure is
// -2 with the server's message or "请求失败，请稍后重试").
namespace KXRequestManagerTemp {

// "news.getbyid" {id}; a NewsDetail. The comment list reads only `is_lock`.
int getNewDetailWithNewsIdSuccessFailure(QString newsId, KXSuccess success, KXFailure failure);
// "news.getbyid" {id, webview: "1"/"0" from isWeb, is_economize: "1"/"0"
// from isWiFi}; a NewsDetail. The flags are not screened.
int getNewDetailWithNewsIdIsWebIsWiFiSuccessFailure(QString newsId, bool isWeb, bool isWiFi, KXSuccess success,
                                                     KXFailure failure);
// "news.getdynamic" {id}; a NewsDynamic (the item's counters).
int getNewsDynamicWithId(QString newsId, KXSuccess success, KXFailure failure);
// "news.getabout" {id}; a NewsRecommend.
int getRecommendNewsWithNewsId(QString newsId, KXSuccess success, KXFailure failure);
// "news.gethotcomment" {id}; a NewsHotCommentModel.
int getHotCommendWithNewsId(QString newsId, KXSuccess success, KXFailure failure);
// "news.dopost" {topicId, parentId, content, apiVersion: "v2"} inside the
// "v1" envelope; a NewsHotCommentModel. A comment on the item itself passes
// no parentId, which still goes out as "".
int doPostWithNewsId(QString newsId, QString parentId, QString content, KXSuccess success, KXFailure failure);
// "news.getposts" {topicId, lastId}; a NewsHotCommentModel.
int getNewsCommentsListWithTopicId(QString topicId, QString lastId, KXSuccess success, KXFailure failure);
// "news.getlist" {tagId, lastId}; a VZFeedList.
int topic_listNewsWithTag_id(QString tagId, QString lastId, KXSuccess success, KXFailure failure);
// "post.listonly" {topicId, type, lastFloor, includeLast}; a NewsHotCommend.
int getCommentsListWithTopicId(QString topicId, QString type, QString lastFloor, QString includeLast,
                               KXSuccess success, KXFailure failure);

} // namespace KXRequestManagerTemp
