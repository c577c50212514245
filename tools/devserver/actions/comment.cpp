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
//
// The floors of post 6001, with their sub-comments: 25 floors, 7001 the
// newest (floor 25) down to 7025 (floor 1); a floor's sort is its floor
// number. 7009 and 7017 are by the poster (10002). Floor 7001 has 45
// sub-comments (sort 1 to 45), 7002 three, the others none. A comment on
// post 6001 without a parentId becomes a new floor above the newest; one
// whose parentId is a seeded floor joins that floor's sub-comments at the
// end; deletions are kept too:
//
//   dynamic.getcommentslist    dynamicId, type, sort, includeLast: 10 floors
//                              a page (list_size 10); "desc" newest first,
//                              the floors below the sort cursor, "asc"
//                              oldest first, the floors above it, "owner"
//                              the poster's floors only, newest first; an
//                              empty sort starts at the end; includeLast
//                              "1" takes the cursor's own floor too. Other
//                              posts have no floors.
//   dynamic.getchildrencommentslist  commentId (the floor), sort, getBefore,
//                              pageSize (20 when missing): without a sort the
//                              floor's first page; getBefore "1" the page
//                              starting at that sort, "0" the page after it.
//                              data: the floor (comment_count, its first four
//                              sub-comments), the page, before_size (how many
//                              lie before the page); list_size the page size
//   dynamic.deletecomment      commentId: a floor or a sub-comment; only its
//                              writer, the post's poster or a user with
//                              privilege "1" (the envelope's userId) may
#include "AccountState.h"
#include "ActionRegistry.h"
#include "PostDetailSamples.h"
#include "State.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QSet>

#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

#include <algorithm>
#include <optional>

namespace {

const QString kCommentAttachmentsKey = QStringLiteral("comment.attachments");
const QString kCommentCommentsKey = QStringLiteral("comment.comments");
const QStringList kCommentTextFields = {QStringLiteral("content"),  QStringLiteral("dynamicId"),
                                        QStringLiteral("parentId"), QStringLiteral("toUserId"),
                                        QStringLiteral("toPostId")};

const QString kCommentAddedSubsKey = QStringLiteral("comment.floorComments");
const QString kCommentDeletedKey = QStringLiteral("comment.deleted");
constexpr int kCommentDefaultPageSize = 20;
constexpr int kCommentFloorHeadComments = 4;

QString commentParam(const Request &request, const QString &name) { return request.param(name).toString(); }

struct CommentFloorSeed {
    QString id;
    QString userId;
    QString userName;
    QString content;
    int subCount = 0;
    int floor = 0;
};

const QString kCommentFloorTopic = QStringLiteral("6001");
// Who wrote post 6001 (the detail sample's user_id).
const QString kCommentFloorPoster = QStringLiteral("10002");
constexpr int kCommentFloorCount = 25;
constexpr int kCommentFloorFirstId = 7001;
constexpr int kCommentFloorsPageSize = 10;
const QString kCommentAddedFloorsKey = QStringLiteral("comment.addedFloors");
// 2026-01-01 00:00 UTC; every sub-comment a minute after the one before.
constexpr qint64 kCommentFloorTime = 1767225600;

// The seeded floor of that id (7001 the newest, 7025 the oldest), or nothing.
std::optional<CommentFloorSeed> commentFloorSeed(const QString &id)
{
    bool isNumber = false;
    const int number = id.toInt(&isNumber) - kCommentFloorFirstId;
    if (!isNumber || number < 0 || number >= kCommentFloorCount || id != QString::number(number + kCommentFloorFirstId))
        return std::nullopt;
    static const char *const named[][4] = {
        {"20001", "风行者", "新版本的天赋改动大家怎么看？[微笑]", "45"},
        {"20002", "小鱼", "今晚开黑，缺一个辅助", "3"},
        {"20003", "路人甲", "沙发", "0"},
    };
    CommentFloorSeed seed;
    seed.id = id;
    seed.floor = kCommentFloorCount - number;
    if (number < 3) {
        seed.userId = QString::fromLatin1(named[number][0]);
        seed.userName = QString::fromUtf8(named[number][1]);
        seed.content = QString::fromUtf8(named[number][2]);
        seed.subCount = QString::fromLatin1(named[number][3]).toInt();
    } else if (number == 8 || number == 16) {
        seed.userId = kCommentFloorPoster;
        seed.userName = QStringLiteral("楼主");
        seed.content = QStringLiteral("楼主补充第%1楼").arg(seed.floor);
    } else {
        seed.userId = QString::number(20100 + number);
        seed.userName = QStringLiteral("玩家%1").arg(number);
        seed.content = QStringLiteral("第%1楼的看法").arg(seed.floor);
    }
    return seed;
}

// The seeded sub-comments answer in turn: the floor's author, then two others.
QVariantMap commentSeededSub(const CommentFloorSeed &floor, int sort)
{
    static const char *const names[][2] = {{"20011", "阿狸"}, {"20012", "老王"}};
    const bool byOwner = sort % 3 == 0;
    const auto *other = names[sort % 2];
    const QString floorId = floor.id;
    return {{"id", QStringLiteral("%1%2").arg(floorId).arg(sort, 3, 10, QLatin1Char('0'))},
            {"floorId", floorId},
            {"user_id", byOwner ? floor.userId : QString::fromLatin1(other[0])},
            {"user_name", byOwner ? floor.userName : QString::fromUtf8(other[1])},
            {"to_user_id", "0"},
            {"to_user_name", ""},
            {"is_lz", byOwner ? "1" : "0"},
            {"to_user_is_lz", "0"},
            {"content", QStringLiteral("第%1条回复").arg(sort)},
            {"publish_time", QString::number(kCommentFloorTime + 60 * sort)},
            {"sort", QString::number(sort)}};
}

QSet<QString> commentDeletedIds(const State &state)
{
    const QStringList ids = state.value(kCommentDeletedKey).toStringList();
    return QSet<QString>(ids.cbegin(), ids.cend());
}

// Every sub-comment the floor ever had, deleted or not, by sort.
QVariantList commentFloorAllSubs(const CommentFloorSeed &floor, const State &state)
{
    QVariantList subs;
    for (int sort = 1; sort <= floor.subCount; ++sort)
        subs.append(commentSeededSub(floor, sort));
    for (const QVariant &added : state.value(kCommentAddedSubsKey).toList()) {
        if (added.toMap().value("floorId").toString() == floor.id)
            subs.append(added);
    }
    return subs;
}

QVariantList commentFloorSubs(const CommentFloorSeed &floor, const State &state)
{
    const QSet<QString> deleted = commentDeletedIds(state);
    QVariantList alive;
    for (const QVariant &sub : commentFloorAllSubs(floor, state)) {
        if (!deleted.contains(sub.toMap().value("id").toString()))
            alive.append(sub);
    }
    return alive;
}

bool commentFloorAlive(const std::optional<CommentFloorSeed> &floor, const State &state)
{
    return floor && !commentDeletedIds(state).contains(floor->id);
}

QJsonObject commentSubJson(const QVariant &sub)
{
    QVariantMap map = sub.toMap();
    map.remove("floorId");
    return QJsonObject::fromVariantMap(map);
}

QJsonObject commentFloorJson(const CommentFloorSeed &floor, const QVariantList &subs)
{
    QJsonArray head;
    for (qsizetype i = 0; i < std::min<qsizetype>(subs.size(), kCommentFloorHeadComments); ++i)
        head.append(commentSubJson(subs.at(i)));
    return QJsonObject{{"id", floor.id},
                       {"topic_id", kCommentFloorTopic},
                       {"user_id", floor.userId},
                       {"user_name", floor.userName},
                       {"avatar_url", ""},
                       {"publish_time", QString::number(kCommentFloorTime)},
                       {"is_lz", floor.userId == kCommentFloorPoster ? "1" : "0"},
                       {"floor", QString::number(floor.floor)},
                       {"sort", QString::number(floor.floor)},
                       {"content", floor.content},
                       {"comment_count", QString::number(subs.size())},
                       {"comments", head},
                       {"images", QJsonArray()},
                       {"image_count", "0"}};
}

Reply childrenCommentsList(const Request &request, State &state)
{
    const std::optional<CommentFloorSeed> floor = commentFloorSeed(commentParam(request, "commentId"));
    if (!commentFloorAlive(floor, state))
        return Reply::businessError(404, QStringLiteral("该楼层已被删除"));
    bool sized = false;
    int pageSize = commentParam(request, "pageSize").toInt(&sized);
    if (!sized || pageSize <= 0)
        pageSize = kCommentDefaultPageSize;
    pageSize = std::min(pageSize, 100);

    const QVariantList subs = commentFloorSubs(*floor, state);
    const QString sortText = commentParam(request, "sort");
    const bool around = commentParam(request, "getBefore") == QLatin1String("1");
    qsizetype start = 0;
    if (!sortText.isEmpty()) {
        const qint64 sort = sortText.toLongLong();
        start = subs.size();
        for (qsizetype i = 0; i < subs.size(); ++i) {
            const qint64 at = subs.at(i).toMap().value("sort").toLongLong();
            if (around ? at >= sort : at > sort) {
                start = i;
                break;
            }
        }
    }
    QJsonArray page;
    for (qsizetype i = start; i < std::min<qsizetype>(subs.size(), start + pageSize); ++i)
        page.append(commentSubJson(subs.at(i)));
    const QJsonObject data{{"post", commentFloorJson(*floor, subs)},
                           {"comments", page},
                           {"before_size", QString::number(start)}};
    return Reply::envelope(data, pageSize);
}

// A floor added by a comment on the post, as its reply shows it.
QVariantMap commentAddedFloor(const ActionRegistry &registry, const QVariantMap &comment, int floor,
                              const State &state);

// The post's floors that are not deleted, seeded and added, oldest first.
QList<QJsonObject> commentPostFloors(const State &state)
{
    const QSet<QString> deleted = commentDeletedIds(state);
    QList<QJsonObject> floors;
    for (int number = kCommentFloorCount - 1; number >= 0; --number) {
        const std::optional<CommentFloorSeed> seed = commentFloorSeed(QString::number(kCommentFloorFirstId + number));
        if (commentFloorAlive(seed, state))
            floors.append(commentFloorJson(*seed, commentFloorSubs(*seed, state)));
    }
    for (const QVariant &added : state.value(kCommentAddedFloorsKey).toList()) {
        if (!deleted.contains(added.toMap().value("id").toString()))
            floors.append(QJsonObject::fromVariantMap(added.toMap()));
    }
    return floors;
}

int commentFloorNumber(const QJsonObject &floor) { return floor.value("floor").toString().toInt(); }

// The highest floor number the post ever had, deleted floors included.
int commentTopFloor(const State &state)
{
    int top = kCommentFloorCount;
    for (const QVariant &added : state.value(kCommentAddedFloorsKey).toList())
        top = std::max(top, added.toMap().value("floor").toString().toInt());
    return top;
}

// Whether the floor lies on the asked side of the cursor.
bool commentFloorPasses(int floor, const QString &cursor, bool ascending, bool includeLast)
{
    if (cursor.isEmpty())
        return true;
    const int at = cursor.toInt();
    if (includeLast && floor == at)
        return true;
    return ascending ? floor > at : floor < at;
}

Reply commentsList(const ActionRegistry &registry, const Request &request, State &state)
{
    const QString post = commentParam(request, "dynamicId");
    const QString type = commentParam(request, "type");
    const QString cursor = commentParam(request, "sort");
    const bool includeLast = commentParam(request, "includeLast") == QLatin1String("1");
    if (type != QLatin1String("desc") && type != QLatin1String("asc") && type != QLatin1String("owner"))
        return Reply::businessError(400, QStringLiteral("未知的排序：%1").arg(type));
    QList<QJsonObject> floors = post == kCommentFloorTopic ? commentPostFloors(state) : QList<QJsonObject>();
    const bool ascending = type == QLatin1String("asc");
    if (!ascending)
        std::reverse(floors.begin(), floors.end());
    const QString poster = postdetail::poster(registry, post);
    QJsonArray page;
    for (const QJsonObject &floor : floors) {
        if (page.size() >= kCommentFloorsPageSize)
            break;
        if (type == QLatin1String("owner") && floor.value("user_id").toString() != poster)
            continue;
        if (commentFloorPasses(commentFloorNumber(floor), cursor, ascending, includeLast))
            page.append(floor);
    }
    return Reply::envelope(page, kCommentFloorsPageSize);
}

// The writer of a floor or sub-comment that is there, or nothing.
std::optional<QString> commentWriter(const QString &id, const State &state)
{
    for (const QJsonObject &floor : commentPostFloors(state)) {
        if (floor.value("id").toString() == id)
            return floor.value("user_id").toString();
        const std::optional<CommentFloorSeed> seed = commentFloorSeed(floor.value("id").toString());
        if (!seed)
            continue;
        for (const QVariant &sub : commentFloorSubs(*seed, state)) {
            if (sub.toMap().value("id").toString() == id)
                return sub.toMap().value("user_id").toString();
        }
    }
    return std::nullopt;
}

Reply deleteComment(const ActionRegistry &registry, const Request &request, State &state)
{
    const QString id = commentParam(request, "commentId");
    const std::optional<QString> writer = commentWriter(id, state);
    if (!writer)
        return Reply::businessError(404, QStringLiteral("评论不存在"));
    const QString requester = request.field(QStringLiteral("userId"));
    const bool privileged =
        accountstate::user(registry, state, requester).value("privilege").toString() == QLatin1String("1");
    const bool allowed = !requester.isEmpty()
                         && (requester == *writer || requester == postdetail::poster(registry, kCommentFloorTopic)
                             || privileged);
    if (!allowed)
        return Reply::businessError(403, QStringLiteral("只能删除自己的评论"));
    QStringList deleted = state.value(kCommentDeletedKey).toStringList();
    deleted.append(id);
    state.setValue(kCommentDeletedKey, deleted);
    return Reply::envelope(QJsonObject{{"id", id}});
}

// The writer by the account's nickname; an id no account has, by a made-up name.
QString commentWriterName(const ActionRegistry &registry, const State &state, const QString &userId)
{
    const QString nickname = accountstate::nickname(registry, state, userId);
    return nickname.isEmpty() ? QStringLiteral("用户%1").arg(userId) : nickname;
}

// A comment on one of the floors joins its sub-comments after the last one.
void commentJoinFloor(const ActionRegistry &registry, const QVariantMap &comment, State &state)
{
    const QString parentId = comment.value("parentId").toString();
    if (parentId.isEmpty() && comment.value("dynamicId").toString() == kCommentFloorTopic) {
        QVariantList floors = state.value(kCommentAddedFloorsKey).toList();
        floors.append(commentAddedFloor(registry, comment, commentTopFloor(state) + 1, state));
        state.setValue(kCommentAddedFloorsKey, floors);
        return;
    }
    const std::optional<CommentFloorSeed> floor = commentFloorSeed(parentId);
    if (!commentFloorAlive(floor, state))
        return;
    const QVariantList all = commentFloorAllSubs(*floor, state);
    qint64 sort = 0;
    for (const QVariant &sub : all)
        sort = std::max(sort, sub.toMap().value("sort").toLongLong());
    const QString userId = comment.value("userId").toString();
    const QString toUserId = comment.value("toUserId").toString();
    QString toUserName;
    for (const QVariant &sub : all) {
        if (!toUserId.isEmpty() && sub.toMap().value("user_id").toString() == toUserId)
            toUserName = sub.toMap().value("user_name").toString();
    }
    QVariantMap sub{{"id", QStringLiteral("9%1").arg(comment.value("id").toString().toLongLong(), 5, 10, QLatin1Char('0'))},
                    {"floorId", floor->id},
                    {"user_id", userId},
                    {"user_name", commentWriterName(registry, state, userId)},
                    {"to_user_id", toUserId.isEmpty() ? QStringLiteral("0") : toUserId},
                    {"to_user_name", toUserName},
                    {"is_lz", userId == floor->userId ? "1" : "0"},
                    {"to_user_is_lz", !toUserId.isEmpty() && toUserId == floor->userId ? "1" : "0"},
                    {"content", comment.value("content")},
                    {"publish_time", QString::number(kCommentFloorTime + 60 * (sort + 1))},
                    {"sort", QString::number(sort + 1)}};
    QVariantList added = state.value(kCommentAddedSubsKey).toList();
    added.append(sub);
    state.setValue(kCommentAddedSubsKey, added);
}

QVariantMap commentAddedFloor(const ActionRegistry &registry, const QVariantMap &comment, int floor,
                              const State &state)
{
    const QString userId = comment.value("userId").toString();
    return {{"id", QStringLiteral("8%1").arg(comment.value("id").toString().toLongLong(), 5, 10, QLatin1Char('0'))},
            {"topic_id", kCommentFloorTopic},
            {"user_id", userId},
            {"user_name", commentWriterName(registry, state, userId)},
            {"avatar_url", ""},
            {"publish_time", QString::number(kCommentFloorTime + 3600 * floor)},
            {"is_lz", userId == postdetail::poster(registry, kCommentFloorTopic) ? "1" : "0"},
            {"floor", QString::number(floor)},
            {"sort", QString::number(floor)},
            {"content", comment.value("content")},
            {"comment_count", "0"},
            {"comments", QVariantList()},
            {"images", QVariantList()},
            {"image_count", "0"}};
}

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

Reply commentAdd(const ActionRegistry &registry, const Request &request, State &state)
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
    commentJoinFloor(registry, comment, state);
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
    const ActionRegistry *accounts = &registry;
    registry.add("dynamic.commentadd",
                 [accounts](const Request &r, State &s) { return commentAdd(*accounts, r, s); });
    registry.add("devserver.comments", &keptComments);
    registry.add("dynamic.getchildrencommentslist", &childrenCommentsList);
    registry.add("dynamic.deletecomment",
                 [accounts](const Request &r, State &s) { return deleteComment(*accounts, r, s); });
    registry.add("dynamic.getcommentslist",
                 [accounts](const Request &r, State &s) { return commentsList(*accounts, r, s); });
}
