// A post's detail: "dynamic.getbyid" with id and is_economize ("1" on WiFi).
//
//   6001  by 10002: the first video is 3001 of video.get, pictures as
//         addresses (two), praise 12345, comments 990001
//   6002  by 10003: pictures as records (three), no video
//   6003  by 10001 (the test account), one video (3003), no pictures
//   6004  by 10004: neither pictures nor videos
//   a deleted or unknown id: business error 404 "话题不存在"
//
// The content of each is a whole page (files/web/post-*.html) whose
// dayModel, nightModel, isSaveModel and checkVideoDown write their calls into
// window.postCalls, with a link for every bridge call and older data type.
// Every request's is_economize is kept: "devserver.postdetails" lists
// {id, is_economize}, oldest first, until reset.
#include "ActionRegistry.h"
#include "PostDetailSamples.h"
#include "State.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QVariantList>

namespace {

const QString kPostDetailAction = QStringLiteral("dynamic.getbyid");
const QString kPostDetailKeptKey = QStringLiteral("postdetail.requests");
const QString kPostDetailDeletedKey = QStringLiteral("community.deleted");

QJsonObject postDetailSamples(const ActionRegistry &registry)
{
    return registry.sampleJson(kPostDetailAction).toObject();
}

QString postDetailPage(const ActionRegistry &registry, const QString &name)
{
    QFile file(QDir(registry.sampleFolder()).filePath(QStringLiteral("../files/web/") + name));
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    QString page = QString::fromUtf8(file.readAll());
    return page.replace(QString::fromLatin1(ActionRegistry::BaseToken), registry.baseUrl());
}

bool postDetailDeleted(const State &state, const QString &id)
{
    for (const QVariant &entry : state.value(kPostDetailDeletedKey).toList()) {
        if (entry.toMap().value("dynamicId").toString() == id)
            return true;
    }
    return false;
}

Reply postDetailGet(const ActionRegistry &registry, const Request &request, State &state)
{
    const QString id = request.param(QStringLiteral("id")).toString();
    QVariantList kept = state.value(kPostDetailKeptKey).toList();
    kept.append(QVariantMap{{"id", id}, {"is_economize", request.param(QStringLiteral("is_economize")).toString()}});
    state.setValue(kPostDetailKeptKey, kept);
    QJsonObject post = postDetailSamples(registry).value(id).toObject();
    if (post.isEmpty() || postDetailDeleted(state, id))
        return Reply::businessError(404, QStringLiteral("话题不存在"));
    post.insert("content", postDetailPage(registry, post.take("page").toString()));
    return Reply::envelope(post);
}

Reply postDetailKept(const Request &, State &state)
{
    return Reply::envelope(QJsonArray::fromVariantList(state.value(kPostDetailKeptKey).toList()));
}

} // namespace

QString postdetail::poster(const ActionRegistry &registry, const QString &id)
{
    return postDetailSamples(registry).value(id).toObject().value("user_id").toString();
}

KX_DEVSERVER_ACTIONS(postdetail)
{
    registry.add(kPostDetailAction, [&registry](const Request &r, State &s) { return postDetailGet(registry, r, s); });
    registry.add("devserver.postdetails", &postDetailKept);
}
