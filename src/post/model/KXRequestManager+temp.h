#pragma once

#include "network/KXRequestBlocks.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

// The community's comment, attachment and like actions, beside the request
// manager's own "temp" group.
namespace KXRequestManagerTemp {

// "dynamic.commentadd": content, imageIds (the attachment ids; an empty
// list for none), dynamicId, parentId, toUserId and toPostId. A null text
// goes out as the empty text. Answers the request handle.
int postAddWithContent(QString content, const QStringList &imageIds, QString dynamicId, QString parentID,
                       QString toUserId, QString toPostId, KXSuccess success, KXFailure failure);

// "file.uploadwithattachment" to the upload server: attachment_type, total
// and game (the system configuration's GAME) with the JPEG as the file part
// "file". Success gets the reply map, whose data holds attachment_id.
int attachmentAddWithAttachmentType(QString attachmentType, QString total, const QByteArray &image,
                                    KXSuccess success, KXFailure failure);

// "useraction.add": target_type ("0" a post or news item, "1" a comment),
// target_id and action ("0" like, "1" dislike). Success gets the reply map.
// Answers the request handle.
int useractionAddWithTargetType(QString targetType, QString targetID, QString action, KXSuccess success,
                                KXFailure failure);

// "useraction.delete": takes back an earlier like or dislike, with the
// values of useractionAddWithTargetType. Answers the request handle.
int useractionDeleteWithTargetType(QString targetType, QString targetID, QString action, KXSuccess success,
                                   KXFailure failure);

// "dynamic.delete" with dynamicId: a whole post. Answers the request handle.
int topicDeleteWithID(QString dynamicId, KXSuccess success, KXFailure failure);

// "dynamic.add": a new post with content, imageIds (the uploaded pictures'
// ids in upload order; none sends no field), dynamicSourceType and
// dynamicSourceId. Answers the request handle.
int topicAddWtihContent(QString content, const QStringList &imageIDs, QString dynamicSourceType,
                        QString dynamicSourceId, KXSuccess success, KXFailure failure);

// "report.add": type ("1" a floor, "2" a sub-comment, "3" a post),
// target_id, reason (the reason row, as text) and remarks. Answers the
// request handle.
int postReportWithType(QString type, QString targetId, QString reason, QString remarks, KXSuccess success,
                       KXFailure failure);

// "aroundthegame.getaround" with type, target_id and reason (the number as
// text). No screen sends it. Answers the request handle.
int reportPostWithType(QString type, QString targetId, unsigned reasonType, KXSuccess success, KXFailure failure);

// "dynamic.deletecomment" with commentId: a floor's or a sub-comment's id.
// Success gets the reply map. Answers the request handle.
int postDeleteWithID(QString commentId, KXSuccess success, KXFailure failure);

} // namespace KXRequestManagerTemp
