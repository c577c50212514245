// Comments with pictures, stateful until reset: each picture is uploaded on
// its own first and answered with an attachment id (1, 2, 3, ... in turn),
// then the comment names those ids. Both are kept, so later actions and
// tests can read what was posted:
//
//   file.uploadwithattachment  attachment_type, total, game and the file part
//                              "file" (an empty or missing file is refused)
//   dynamic.commentadd         content, imageIds (a list; absent is empty),
//                              dynamicId, parentId, toUserId, toPostId; every
//                              id in imageIds must be an uploaded attachment
//   devserver.comments         the kept comments, oldest first
#include "ActionRegistry.h"
#include "State.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

namespace {

const QString kCommentAttachmentsKey = QStringLiteral("comment.attachments");
const QString kCommentCommentsKey = QStringLiteral("comment.comments");
const QStringList kCommentTextFields = {QStringLiteral("content"),  QStringLiteral("dynamicId"),
                                        QStringLiteral("parentId"), QStringLiteral("toUserId"),
                                        QStringLiteral("toPostId")};

QString commentParam(const Request &request, const QString &name) { return request.param(name).toString(); }

// The form's list; a lone value (a client that sends one id plainly) is a list of one.
QStringList commentImageIds(const Request &request)
{
    const QVariant value = request.param(QStringLiteral("imageIds"));
    if (value.metaType().id() == QMetaType::QVariantList)
        return value.toStringList();
    const QString single = value.toString();
    return single.isEmpty() ? QStringList() : QStringList{single};
}

const UploadedFile *commentFilePart(const Request &request)
{
    for (const UploadedFile &file : request.files) {
        if (file.name == QLatin1String("file"))
            return &file;
    }
    return nullptr;
}

Reply uploadWithAttachment(const Request &request, State &state)
{
    const UploadedFile *file = commentFilePart(request);
    if (!file || file->data.isEmpty())
        return Reply::businessError(400, QStringLiteral("上传的图片为空"));
    const qint64 id = state.nextId(QStringLiteral("comment.attachment"));
    QVariantMap attachment{{"attachment_id", QString::number(id)},
                           {"attachment_type", commentParam(request, "attachment_type")},
                           {"total", commentParam(request, "total")},
                           {"game", commentParam(request, "game")},
                           {"size", qint64(file->data.size())},
                           {"url", file->url}};
    QVariantList attachments = state.value(kCommentAttachmentsKey).toList();
    attachments.append(attachment);
    state.setValue(kCommentAttachmentsKey, attachments);
    // A number, as the upload server sends it: clients read it as text.
    return Reply::envelope(QJsonObject{{"attachment_id", double(id)}, {"url", file->url}});
}

bool commentAttachmentKept(const State &state, const QString &id)
{
    for (const QVariant &attachment : state.value(kCommentAttachmentsKey).toList()) {
        if (attachment.toMap().value("attachment_id").toString() == id)
            return true;
    }
    return false;
}

Reply commentAdd(const Request &request, State &state)
{
    const QStringList imageIds = commentImageIds(request);
    for (const QString &id : imageIds) {
        if (!commentAttachmentKept(state, id))
            return Reply::businessError(400, QStringLiteral("附件不存在：%1").arg(id));
    }
    QVariantMap comment{{"id", QString::number(state.nextId(QStringLiteral("comment.comment")))},
                        {"userId", request.field(QStringLiteral("userId"))},
                        {"imageIds", imageIds}};
    for (const QString &name : kCommentTextFields)
        comment.insert(name, commentParam(request, name));
    QVariantList comments = state.value(kCommentCommentsKey).toList();
    comments.append(comment);
    state.setValue(kCommentCommentsKey, comments);
    return Reply::envelope(QJsonObject::fromVariantMap(comment));
}

Reply keptComments(const Request &, State &state)
{
    return Reply::envelope(QJsonArray::fromVariantList(state.value(kCommentCommentsKey).toList()));
}

} // namespace

KX_DEVSERVER_ACTIONS(comment)
{
    registry.add("file.uploadwithattachment", &uploadWithAttachment);
    registry.add("dynamic.commentadd", &commentAdd);
    registry.add("devserver.comments", &keptComments);
}
