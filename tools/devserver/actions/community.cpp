// The community's write actions on posts, stateful until reset: the one
// store of new posts, deleted posts and reports, so later lists and tests
// can read what was written. Every entry names its requester (the
// envelope's userId, or a guest's "device:" id).
//
//   dynamic.add        content, imageIds (a list; absent is empty),
//                      dynamicSourceType, dynamicSourceId; an empty content
//                      without pictures is refused. data: {id} of the post
//                      (8001, 8002, ... in turn)
//   dynamic.delete     dynamicId (a missing one is refused)
//   report.add         type ("1" floor, "2" sub-comment, "3" post),
//                      target_id, reason, remarks; another type is refused.
//                      With module "ad" an advertising report instead: any
//                      type, kept with its data text
//   devserver.dynamics {added: [...], deleted: [{dynamicId, user}]}, oldest first
//   devserver.reports  the kept reports, oldest first
#include "ActionRegistry.h"
#include "State.h"
#include "UserActionState.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

namespace {

const QString kCommunityAddedKey = QStringLiteral("community.added");
const QString kCommunityDeletedKey = QStringLiteral("community.deleted");
const QString kCommunityReportsKey = QStringLiteral("community.reports");

QString communityParam(const Request &request, const char *name)
{
    return request.param(QString::fromLatin1(name)).toString();
}

void communityKeep(State &state, const QString &key, const QVariantMap &entry)
{
    QVariantList entries = state.value(key).toList();
    entries.append(entry);
    state.setValue(key, entries);
}

QJsonArray communityKept(const State &state, const QString &key)
{
    return QJsonArray::fromVariantList(state.value(key).toList());
}

Reply communityAddPost(const Request &request, State &state)
{
    const QString content = communityParam(request, "content");
    const QStringList imageIds = request.param(QStringLiteral("imageIds")).toStringList();
    if (content.trimmed().isEmpty() && imageIds.isEmpty())
        return Reply::businessError(400, QStringLiteral("内容不能为空"));
    const QString id = QString::number(8000 + state.nextId(QStringLiteral("community.post")));
    communityKeep(state, kCommunityAddedKey,
                  {{"id", id},
                   {"content", content},
                   {"imageIds", imageIds},
                   {"dynamicSourceType", communityParam(request, "dynamicSourceType")},
                   {"dynamicSourceId", communityParam(request, "dynamicSourceId")},
                   {"user", useraction::requester(request)}});
    return Reply::envelope(QJsonObject{{"id", id}});
}

Reply communityDeletePost(const Request &request, State &state)
{
    const QString id = communityParam(request, "dynamicId");
    if (id.isEmpty())
        return Reply::businessError(400, QStringLiteral("缺少话题编号"));
    communityKeep(state, kCommunityDeletedKey, {{"dynamicId", id}, {"user", useraction::requester(request)}});
    return Reply::envelope(QJsonObject());
}

Reply communityReport(const Request &request, State &state)
{
    if (communityParam(request, "module") == QLatin1String("ad")) {
        communityKeep(state, kCommunityReportsKey,
                      {{"module", QStringLiteral("ad")},
                       {"type", communityParam(request, "type")},
                       {"data", communityParam(request, "data")},
                       {"user", useraction::requester(request)}});
        return Reply::envelope(QJsonObject());
    }
    const QString type = communityParam(request, "type");
    if (type != QLatin1String("1") && type != QLatin1String("2") && type != QLatin1String("3"))
        return Reply::businessError(400, QStringLiteral("未知的举报类型：%1").arg(type));
    communityKeep(state, kCommunityReportsKey,
                  {{"type", type},
                   {"target_id", communityParam(request, "target_id")},
                   {"reason", communityParam(request, "reason")},
                   {"remarks", communityParam(request, "remarks")},
                   {"user", useraction::requester(request)}});
    return Reply::envelope(QJsonObject());
}

Reply communityKeptPosts(const Request &, State &state)
{
    return Reply::envelope(QJsonObject{{"added", communityKept(state, kCommunityAddedKey)},
                                       {"deleted", communityKept(state, kCommunityDeletedKey)}});
}

Reply communityKeptReports(const Request &, State &state)
{
    return Reply::envelope(communityKept(state, kCommunityReportsKey));
}

} // namespace

KX_DEVSERVER_ACTIONS(community)
{
    registry.add("dynamic.add", &communityAddPost);
    registry.add("dynamic.delete", &communityDeletePost);
    registry.add("report.add", &communityReport);
    registry.add("devserver.dynamics", &communityKeptPosts);
    registry.add("devserver.reports", &communityKeptReports);
}
