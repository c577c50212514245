/*
 * Turns typed arguments into POST requests for posts, comments, reports and user actions. The
 * usual path is to screen the strings, put them into a map under the server's field names, wrap
 * the map with an action name and send it, handing back the int from the send call. Callbacks are
 * moved along and not run here. The older style spells these steps out, the newer one goes through
 * tempParams and tempPost; the attachment upload uses another address and sender.
 */
#include "post/model/KXRequestManager+temp.h"

#include "network/KXParamProtocol.h"
#include "network/KXRequestManager.h"
#include "network/KXRequestObject.h"

#include "core/KXAppEngine.h"

#include <QVariantList>
#include <QVariantMap>

#include <initializer_list>
#include <utility>

namespace {

// The string parameters under their keys, screened first.
QVariantMap tempParams(std::initializer_list<std::pair<QString *, const char *>> values)
{
    // Passed along with the value in each screening call, as the longer functions do at the end of
    // their lists.
    QString end = KXRequestManager::parmEndSymbol();
    QVariantMap params;
    // The list's pairs are constant but the strings they point to are not, so the screening works
    // on the calling function's own copies. Screening comes before the insertion, so the map
    // receives the string as it stands afterwards.
    for (const auto &[value, key] : values) {
        KXRequestManager::checkParms({*value, end});
        KXParamProtocol::setString(params, *value, key);
    }
    return params;
}

// The wrapped data is optional and is handed on without a test, so the case of no data is left to
// POST_API_Param. Both callbacks are moved, so each can be used only once on this path.
int tempPost(const QVariantMap &params, const char *action, KXSuccess success, KXFailure failure)
{
    return KXRequestManager::POST_API_Param(KXRequestManager::makePostData(params, action), std::move(success),
                                            std::move(failure));
}

} // namespace

namespace KXRequestManagerTemp {

// Parameter names and field names differ in places: parentID is sent as parentId. The string
// literals are what the server sees, so renaming a parameter is harmless but renaming a literal is
// not.
int postAddWithContent(QString content, const QStringList &imageIds, QString dynamicId, QString parentID,
                       QString toUserId, QString toPostId, KXSuccess success, KXFailure failure)
{
    QString end = KXRequestManager::parmEndSymbol();
    KXRequestManager::checkParms({content, dynamicId, parentID, toUserId, toPostId, end});
    QVariantMap params;
    KXParamProtocol::setString(params, content, "content");
    // The ids travel as a list and not as one joined string. With no pictures the key is still
    // present and holds an empty list.
    params.insert(QStringLiteral("imageIds"), QVariantList(imageIds.cbegin(), imageIds.cend()));
    KXParamProtocol::setString(params, dynamicId, "dynamicId");
    KXParamProtocol::setString(params, parentID, "parentId");
    KXParamProtocol::setString(params, toUserId, "toUserId");
    KXParamProtocol::setString(params, toPostId, "toPostId");
    return KXRequestManager::POST_API_Param(KXRequestManager::makePostData(params, "dynamic.commentadd"),
                                            std::move(success), std::move(failure));
}

int attachmentAddWithAttachmentType(QString attachmentType, QString total, const QByteArray &image,
                                    KXSuccess success, KXFailure failure)
{
    // Read from the app's own settings and not passed by the caller, then screened and sent like
    // the other fields.
    QString game = KXAppEngine::stringForSystemKey(QStringLiteral("GAME"));
    QString end = KXRequestManager::parmEndSymbol();
    KXRequestManager::checkParms({attachmentType, total, game, end});
    QVariantMap params;
    KXParamProtocol::setString(params, attachmentType, "attachment_type");
    KXParamProtocol::setString(params, total, "total");
    KXParamProtocol::setString(params, game, "game");
    // If no wrapped data comes back, an empty map takes its place so that the insertion below has
    // something to work on. The file is added after the wrapping, so makePostData never handles
    // the raw bytes.
    QVariantMap form = KXRequestManager::makePostData(params, "file.uploadwithattachment").value_or(QVariantMap());
    // A data value travels as a file part named after its key.
    form.insert(QStringLiteral("file"), image);
    return KXRequestObject::postFileWithURL(KXAppEngine::urlForUpLoadFile(), form, std::move(success),
                                            std::move(failure));
}

// Two different actions meet here: the parameter goes into the field named action, while the
// literal useraction.add selects the server call.
int useractionAddWithTargetType(QString targetType, QString targetID, QString action, KXSuccess success,
                                KXFailure failure)
{
    QString end = KXRequestManager::parmEndSymbol();
    KXRequestManager::checkParms({targetType, targetID, action, end});
    QVariantMap params;
    KXParamProtocol::setString(params, targetType, "target_type");
    KXParamProtocol::setString(params, targetID, "target_id");
    KXParamProtocol::setString(params, action, "action");
    return KXRequestManager::POST_API_Param(KXRequestManager::makePostData(params, "useraction.add"),
                                            std::move(success), std::move(failure));
}

// Sends the same three fields as the add call under another action name, so the values used to add
// an entry can be passed again to name it.
int useractionDeleteWithTargetType(QString targetType, QString targetID, QString action, KXSuccess success,
                                   KXFailure failure)
{
    QVariantMap params = tempParams({{&targetType, "target_type"}, {&targetID, "target_id"}});
    KXParamProtocol::setString(params, action, "action");
    return tempPost(params, "useraction.delete", std::move(success), std::move(failure));
}

int topicDeleteWithID(QString dynamicId, KXSuccess success, KXFailure failure)
{
    // The double braces matter: the outer pair is the list and the inner one its single entry of
    // string and key.
    return tempPost(tempParams({{&dynamicId, "dynamicId"}}), "dynamic.delete", std::move(success),
                    std::move(failure));
}

int topicAddWtihContent(QString content, const QStringList &imageIDs, QString dynamicSourceType,
                        QString dynamicSourceId, KXSuccess success, KXFailure failure)
{
    // The pointers refer to this function's by-value parameters. That is enough, because
    // tempParams has finished reading them when it returns.
    QVariantMap params = tempParams(
        {{&content, "content"}, {&dynamicSourceType, "dynamicSourceType"}, {&dynamicSourceId, "dynamicSourceId"}});
    params.insert(QStringLiteral("imageIds"), QVariantList(imageIDs.cbegin(), imageIDs.cend()));
    return tempPost(params, "dynamic.add", std::move(success), std::move(failure));
}

int postReportWithType(QString type, QString targetId, QString reason, QString remarks, KXSuccess success,
                       KXFailure failure)
{
    return tempPost(tempParams({{&type, "type"}, {&targetId, "target_id"}, {&reason, "reason"}, {&remarks, "remarks"}}),
                    "report.add", std::move(success), std::move(failure));
}

// The reason is a number here and is written as decimal text, so 3 becomes "3" in the same reason
// field that postReportWithType fills with a string.
int reportPostWithType(QString type, QString targetId, unsigned reasonType, KXSuccess success, KXFailure failure)
{
    QVariantMap params = tempParams({{&type, "type"}, {&targetId, "target_id"}});
    KXParamProtocol::setString(params, QString::number(reasonType), "reason");
    return tempPost(params, "aroundthegame.getaround", std::move(success), std::move(failure));
}

// Deletes a comment by its own id under commentId; a whole post goes through topicDeleteWithID,
// with dynamicId and a different action, so the two ids must not be swapped.
int postDeleteWithID(QString commentId, KXSuccess success, KXFailure failure)
{
    QString end = KXRequestManager::parmEndSymbol();
    KXRequestManager::checkParms({commentId, end});
    QVariantMap params;
    KXParamProtocol::setString(params, commentId, "commentId");
    return KXRequestManager::POST_API_Param(KXRequestManager::makePostData(params, "dynamic.deletecomment"),
                                            std::move(success), std::move(failure));
}

} // namespace KXRequestManagerTemp
