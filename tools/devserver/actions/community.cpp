// The community's write actions on posts, stateful until reset: the one
// store of new posts, deleted posts and reports, so later lists and tests
// can read what was written. Every entry names its requester (the
// envelope's userId, or a guest's "device:" id).
//
//   dynamic.add        content, imageIds (a list; absent is empty),
//                      dynamicSourceType, dynamicSourceId; refused for a
//                      caller who is not signed in, for an empty content
//                      without pictures and for an id that no
//                      file.uploadwithattachment answered. data: {id} of
//                      the post (8001, 8002, ... in turn). A content that
//                      starts with a topic's "#title#" files the post
//                      under that topic too
//   dynamic.delete     dynamicId (a missing one is refused)
//   report.add         type ("1" floor, "2" sub-comment, "3" post),
//                      target_id, reason, remarks; another type is refused.
//                      With module "ad" an advertising report instead: any
//                      type, kept with its data text
//   devserver.dynamics {added: [...], deleted: [{dynamicId, user}]}, oldest first
//   devserver.reports  the kept reports, oldest first
//
// The square's reads, over the samples of CommunitySamples.h; the kept
// writes show in them: a deleted post leaves every list, a new post heads
// dynamic.getlist, and likes kept by useraction.add raise good_count and set
// is_up. Pages hold 20 (list_size "20"); a cursor of "" or "0" starts at the top.
//
//   dynamic.getlist          dynamicTopicId, gender, serviceAreaId, rankType
//                            ("1" a day, "2" a week, else all), sort: newest
//                            first, after the row of that sort; "0" or "" for
//                            a filter takes everything
//   dynamic.userdynamiclist  userId, sort: the user's posts (45 of 10001)
//   dynamic.gethotlist       dynamicTopicId, sort: the topic's posts with 100
//                            likes or more
//   dynamic.getfrontdynamictopic  the 7 front topics
//   dynamic.gethotdynamictopic    page (from 1): 45 hot topics, total_size "45"
//   dynamic.getdynamictopicbyid   id, gender, serviceAreaId, rankType: the topic
//                            (odd ones with a cover address) with up to 3 hot
//                            posts and the first page of its posts
//   square.list, topic.list  tagId / tag_id, lastId / last_id: the older
//                            post rows (type "3" notices among them)
//   recommend.list           tagId, lastId: news (type "2") and posts
//   tag.list                 the tags 0, 5 and 7
//   topic.search             keyword (refused when empty), last_id: the
//                            rows whose title holds it
//   topic.getdynamic         topicId: the counters, with the kept likes
//   topic.get                id: one row of the older post model
//   post.list                topicId, lastFloor, includeLast: 30 floors
#include "AccountState.h"
#include "ActionRegistry.h"
#include "PostDetailSamples.h"
#include "CommunitySamples.h"
#include "State.h"
#include "UserActionState.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

#include <algorithm>
#include <functional>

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

// The attachments file.uploadwithattachment keeps (comment.cpp), by id.
const QString kCommunityAttachmentsKey = QStringLiteral("comment.attachments");

QVariantMap communityAttachment(const State &state, const QString &id)
{
    for (const QVariant &attachment : state.value(kCommunityAttachmentsKey).toList()) {
        if (attachment.toMap().value("attachment_id").toString() == id)
            return attachment.toMap();
    }
    return {};
}

QStringList communityImageIds(const Request &request)
{
    const QVariant value = request.param(QStringLiteral("imageIds"));
    if (value.metaType().id() == QMetaType::QVariantList)
        return value.toStringList();
    const QString single = value.toString();
    return single.isEmpty() ? QStringList() : QStringList{single};
}

// The topic whose "#title#" opens the content, as its id; empty for none.
QString communityLeadingTopic(const QString &content, const QString &baseUrl)
{
    for (int number = 1; number <= communitysamples::TopicCount; ++number) {
        const QJsonObject topic = communitysamples::topic(number, baseUrl);
        if (content.startsWith('#' + topic.value("title").toString() + '#'))
            return topic.value("id").toString();
    }
    return {};
}

Reply communityAddPost(const ActionRegistry &registry, const Request &request, State &state)
{
    if (accountstate::signedInId(registry, state, request).isEmpty())
        return Reply::businessError(401, QStringLiteral("请先登录"));
    const QString content = communityParam(request, "content");
    const QStringList imageIds = communityImageIds(request);
    if (content.trimmed().isEmpty() && imageIds.isEmpty())
        return Reply::businessError(400, QStringLiteral("内容不能为空"));
    QVariantList pictures;
    for (const QString &imageId : imageIds) {
        const QVariantMap attachment = communityAttachment(state, imageId);
        if (attachment.isEmpty())
            return Reply::businessError(400, QStringLiteral("附件不存在：%1").arg(imageId));
        pictures.append(QVariantMap{{"id", imageId}, {"url", attachment.value("url")}});
    }
    const QString id = QString::number(8000 + state.nextId(QStringLiteral("community.post")));
    communityKeep(state, kCommunityAddedKey,
                  {{"id", id},
                   {"content", content},
                   {"imageIds", imageIds},
                   {"pictures", pictures},
                   {"topicId", communityLeadingTopic(content, state.baseUrl())},
                   {"dynamicSourceType", communityParam(request, "dynamicSourceType")},
                   {"dynamicSourceId", communityParam(request, "dynamicSourceId")},
                   {"user", useraction::requester(request)}});
    return Reply::envelope(QJsonObject{{"id", id}});
}

// Who posted the post of that id: a square sample, a kept new post or a
// post of the detail samples; empty when no post has the id.
QString communityPoster(const ActionRegistry &registry, const State &state, const QString &id)
{
    for (const QVariant &entry : state.value(kCommunityAddedKey).toList()) {
        if (entry.toMap().value("id").toString() == id)
            return entry.toMap().value("user").toString();
    }
    const int number = id.toInt() - 5000;
    if (number >= 1 && number <= communitysamples::PostCount)
        return communitysamples::post(number, QString(), 0).userId;
    return postdetail::poster(registry, id);
}

// Only the poster or a privileged user (privilege "1") removes a post.
Reply communityDeletePost(const ActionRegistry &registry, const Request &request, State &state)
{
    const QString id = communityParam(request, "dynamicId");
    if (id.isEmpty())
        return Reply::businessError(400, QStringLiteral("缺少话题编号"));
    const QString caller = accountstate::signedInId(registry, state, request);
    const bool privileged =
        !caller.isEmpty() && accountstate::user(registry, state, caller).value("privilege").toString() == "1";
    if (caller.isEmpty() || (!privileged && caller != communityPoster(registry, state, id)))
        return Reply::businessError(403, QStringLiteral("只能删除自己发布的话题"));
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

// ---- the square's reads -------------------------------------------------------

namespace cs = communitysamples;

const QString kCommunityPostTarget = QStringLiteral("0");
const QString kCommunityLike = QStringLiteral("0");
const QString kCommunityDislike = QStringLiteral("1");
constexpr int kCommunityHotLikes = 100;
constexpr int kCommunityTopicHotPosts = 3;
constexpr int kCommunityFloors = 30;
// New posts sort above every sample.
constexpr int kCommunityAddedSortBase = 100000;

bool communityAnyValue(const QString &filter) { return filter.isEmpty() || filter == QLatin1String("0"); }

QStringList communityDeletedIds(const State &state)
{
    QStringList ids;
    for (const QVariant &entry : state.value(kCommunityDeletedKey).toList())
        ids << entry.toMap().value("dynamicId").toString();
    return ids;
}

// The kept new posts, newest first, as square posts.
QList<cs::Post> communityAddedPosts(const State &state, qint64 now)
{
    QList<cs::Post> added;
    const QVariantList entries = state.value(kCommunityAddedKey).toList();
    for (qsizetype i = 0; i < entries.size(); ++i) {
        const QVariantMap entry = entries.at(i).toMap();
        cs::Post p;
        p.number = kCommunityAddedSortBase + int(i);
        p.userId = entry.value("user").toString();
        p.publishTime = now;
        QJsonArray images;
        for (const QVariant &picture : entry.value("pictures").toList()) {
            const QVariantMap kept = picture.toMap();
            // The server does not measure uploads: rows show them square.
            images.append(QJsonObject{{"id", kept.value("id").toString()}, {"width", "0"}, {"height", "0"},
                                      {"url", kept.value("url").toString()},
                                      {"small_url", kept.value("url").toString()}});
        }
        QJsonArray relations;
        const QString topicId = entry.value("topicId").toString();
        if (!topicId.isEmpty()) {
            p.topicIds << topicId;
            const QJsonObject topic = cs::topic(topicId.toInt() - 300, QString());
            relations.append(QJsonObject{{"id", topicId}, {"title", topic.value("title")}});
        }
        p.json = QJsonObject{{"id", entry.value("id").toString()}, {"sticky_type", "0"}, {"good_count", "0"},
                             {"comment_count", "0"},
                             {"image_count", QString::number(images.size())},
                             {"gender", "0"}, {"dynamic_topic_relations", relations}, {"images", images},
                             {"user_id", p.userId}, {"user_name", p.userId}, {"is_up", "0"},
                             {"publish_time", QString::number(now)}, {"sort", QString::number(p.number)},
                             {"content", entry.value("content").toString()}};
        added.prepend(p);
    }
    return added;
}

// Every post still there, newest first.
QList<cs::Post> communityPosts(const State &state)
{
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    QList<cs::Post> all = communityAddedPosts(state, now) + cs::posts(state.baseUrl(), now);
    const QStringList gone = communityDeletedIds(state);
    all.removeIf([&](const cs::Post &p) { return gone.contains(p.json.value("id").toString()); });
    return all;
}

// The post as the requester sees it: the kept likes counted and marked.
QJsonObject communityPostSeen(const cs::Post &p, const Request &request, const State &state)
{
    QJsonObject json = p.json;
    const QString id = json.value("id").toString();
    const int likes = json.value("good_count").toVariant().toInt()
                      + useraction::addedCount(state, kCommunityPostTarget, id, kCommunityLike);
    json.insert("good_count", QString::number(likes));
    json.insert("is_up", useraction::actedFlag(state, request, kCommunityPostTarget, id, kCommunityLike));
    return json;
}

// Up to a page of the posts after the cursor (the sort of the last row shown).
QJsonArray communityPage(const QList<cs::Post> &posts, const QString &cursor, const Request &request,
                         const State &state, int size = cs::PageSize)
{
    const bool fromTop = communityAnyValue(cursor);
    const int below = cursor.toInt();
    QJsonArray page;
    for (const cs::Post &p : posts) {
        if (page.size() >= size)
            break;
        if (fromTop || p.number < below)
            page.append(communityPostSeen(p, request, state));
    }
    return page;
}

using CommunityPostFilter = std::function<bool(const cs::Post &)>;

QList<cs::Post> communityFiltered(const State &state, const CommunityPostFilter &keep)
{
    QList<cs::Post> posts = communityPosts(state);
    posts.removeIf([&](const cs::Post &p) { return !keep(p); });
    return posts;
}

// The filters of the square and the topic page.
CommunityPostFilter communityFeedFilter(const Request &request, const QString &topicKey)
{
    const QString topic = communityParam(request, topicKey.toLatin1().constData());
    const QString gender = communityParam(request, "gender");
    const QString area = communityParam(request, "serviceAreaId");
    const QString rank = communityParam(request, "rankType");
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    const qint64 window = rank == QLatin1String("1") ? 86400 : rank == QLatin1String("2") ? 7 * 86400 : -1;
    return [=](const cs::Post &p) {
        return (communityAnyValue(topic) || p.topicIds.contains(topic))
               && (communityAnyValue(gender) || p.gender == gender)
               && (communityAnyValue(area) || p.serviceAreaId == area)
               && (window < 0 || now - p.publishTime <= window);
    };
}

Reply communityFeedList(const Request &request, State &state)
{
    const auto posts = communityFiltered(state, communityFeedFilter(request, "dynamicTopicId"));
    return Reply::envelope(communityPage(posts, communityParam(request, "sort"), request, state), cs::PageSize);
}

Reply communityUserList(const Request &request, State &state)
{
    const QString user = communityParam(request, "userId");
    const auto posts = communityFiltered(state, [&](const cs::Post &p) { return p.userId == user; });
    return Reply::envelope(communityPage(posts, communityParam(request, "sort"), request, state), cs::PageSize);
}

CommunityPostFilter communityHotFilter(const QString &topic)
{
    return [topic](const cs::Post &p) { return p.topicIds.contains(topic) && p.goodCount >= kCommunityHotLikes; };
}

Reply communityHotList(const Request &request, State &state)
{
    const auto posts = communityFiltered(state, communityHotFilter(communityParam(request, "dynamicTopicId")));
    return Reply::envelope(communityPage(posts, communityParam(request, "sort"), request, state), cs::PageSize);
}

Reply communityFrontTopics(const Request &, State &state)
{
    QJsonArray topics;
    for (int number = 1; number <= cs::FrontTopicCount; ++number)
        topics.append(cs::topic(number, state.baseUrl()));
    return Reply::envelope(topics, cs::FrontTopicCount);
}

Reply communityHotTopics(const Request &request, State &state)
{
    const int page = std::max(1, communityParam(request, "page").toInt());
    QJsonArray topics;
    for (int number = (page - 1) * cs::PageSize + 1; number <= cs::HotTopicCount && topics.size() < cs::PageSize;
         ++number)
        topics.append(cs::hotTopic(number, state.baseUrl()));
    const QJsonObject reply{{"code", 200}, {"message", ""}, {"data", topics},
                        {"list_size", QString::number(cs::PageSize)},
                        {"total_size", QString::number(cs::HotTopicCount)}};
    return Reply::json(reply);
}

Reply communityTopicById(const Request &request, State &state)
{
    const QString id = communityParam(request, "id");
    const int number = id.toInt() - 300;
    if (number < 1 || number > cs::TopicCount)
        return Reply::businessError(404, QStringLiteral("话题不存在"));
    const QJsonObject topic = cs::topic(number, state.baseUrl());
    QJsonObject data;
    for (const char *key : {"id", "title", "desc", "topic_count", "good_count", "bad_count", "fav_count", "is_hot",
                            "is_front", "weight", "publish_time"})
        data.insert(key, topic.value(key));
    data.insert("share_url", state.baseUrl() + "/files/web/topic.html?id=" + id);
    data.insert("image", QJsonObject{{"id", topic.value("image_id")}, {"width", "750"}, {"height", "300"},
                                     {"url", topic.value("image_url")}, {"small_url", topic.value("image_url")}});
    const auto hot = communityFiltered(state, communityHotFilter(id));
    data.insert("hotList", communityPage(hot, {}, request, state, kCommunityTopicHotPosts));
    const auto posts = communityFiltered(state, communityFeedFilter(request, "id"));
    data.insert("list", communityPage(posts, {}, request, state));
    return Reply::envelope(data, cs::PageSize);
}

// The older post rows of a tag after the last id shown, newest first.
QJsonArray communityRows(const Request &request, const State &state, const char *tagKey, const char *lastKey,
                         const std::function<bool(const QJsonObject &)> &keep)
{
    const QString last = communityParam(request, lastKey);
    const int below = communityAnyValue(last) ? cs::FeedRowCount + 1 : last.toInt();
    QJsonArray rows;
    for (int number = std::min(below - 1, cs::FeedRowCount); number >= 1 && rows.size() < cs::PageSize; --number) {
        const QJsonObject row = cs::feedRow(number, communityParam(request, tagKey), state.baseUrl());
        if (keep(row))
            rows.append(row);
    }
    return rows;
}

Reply communitySquareRows(const Request &request, State &state)
{
    return Reply::envelope(communityRows(request, state, "tagId", "lastId", [](const QJsonObject &) { return true; }),
                           cs::PageSize);
}

Reply communityTopicRows(const Request &request, State &state)
{
    return Reply::envelope(
        communityRows(request, state, "tag_id", "last_id", [](const QJsonObject &) { return true; }), cs::PageSize);
}

Reply communityRecommendRows(const Request &request, State &state)
{
    const auto noNotice = [](const QJsonObject &row) { return row.value("type").toString() != QLatin1String("3"); };
    return Reply::envelope(communityRows(request, state, "tagId", "lastId", noNotice), cs::PageSize);
}

Reply communityTags(const Request &, State &) { return Reply::envelope(cs::tags(), 0); }

Reply communitySearch(const Request &request, State &state)
{
    const QString keyword = communityParam(request, "keyword");
    if (keyword.trimmed().isEmpty())
        return Reply::businessError(400, QStringLiteral("关键字不能为空"));
    const auto matches = [&](const QJsonObject &row) { return row.value("title").toString().contains(keyword); };
    return Reply::envelope(communityRows(request, state, "tagId", "last_id", matches), cs::PageSize);
}

Reply communityCounters(const Request &request, State &state)
{
    const QString id = communityParam(request, "topicId");
    if (id.isEmpty())
        return Reply::businessError(400, QStringLiteral("缺少话题编号"));
    const int base = id.toInt() % 50;
    const auto raised = [&](int start, const QString &action) {
        return QString::number(start + useraction::addedCount(state, kCommunityPostTarget, id, action));
    };
    return Reply::envelope(QJsonObject{
        {"fav_count", QString::number(base % 7)},
        {"had_good", useraction::actedFlag(state, request, kCommunityPostTarget, id, kCommunityLike)},
        {"had_bad", useraction::actedFlag(state, request, kCommunityPostTarget, id, kCommunityDislike)},
        {"floor_count", QString::number(base % 30)},
        {"share_count", QString::number(base % 11)},
        {"bad_count", raised(base % 5, kCommunityDislike)},
        {"comment_count", QString::number(base % 40)},
        {"good_count", raised(base, kCommunityLike)}});
}

Reply communityTopicGet(const Request &request, State &state)
{
    const QString id = communityParam(request, "id");
    const int number = id.toInt();
    if (number < 1 || number > cs::FeedRowCount)
        return Reply::businessError(404, QStringLiteral("帖子不存在"));
    QJsonObject row = cs::feedRow(number, "0", state.baseUrl());
    row.insert("content", QStringLiteral("<p>%1</p>").arg(row.value("title").toString()));
    return Reply::envelope(row);
}

Reply communityFloors(const Request &request, State &)
{
    const QString topic = communityParam(request, "topicId");
    const QString last = communityParam(request, "lastFloor");
    const bool includeLast = communityParam(request, "includeLast") == QLatin1String("1");
    const int from = communityAnyValue(last) ? 1 : last.toInt() + (includeLast ? 0 : 1);
    QJsonArray floors;
    for (int floor = from; floor <= kCommunityFloors && floors.size() < cs::PageSize; ++floor)
        floors.append(QJsonObject{{"id", topic + "-" + QString::number(floor)},
                                  {"floor", QString::number(floor)},
                                  {"sort", QString::number(floor)},
                                  {"user_name", QStringLiteral("峡谷旅人") + QString::number(floor)},
                                  {"content", QStringLiteral("第%1楼[微笑]").arg(floor)},
                                  {"comment_count", "0"},
                                  {"comments", QJsonArray()}});
    return Reply::envelope(floors, cs::PageSize);
}

} // namespace

KX_DEVSERVER_ACTIONS(community)
{
    registry.add("dynamic.add", [&registry](const Request &r, State &s) { return communityAddPost(registry, r, s); });
    registry.add("dynamic.delete",
                 [&registry](const Request &r, State &s) { return communityDeletePost(registry, r, s); });
    registry.add("report.add", &communityReport);
    registry.add("devserver.dynamics", &communityKeptPosts);
    registry.add("devserver.reports", &communityKeptReports);
    registry.add("dynamic.getlist", &communityFeedList);
    registry.add("dynamic.userdynamiclist", &communityUserList);
    registry.add("dynamic.gethotlist", &communityHotList);
    registry.add("dynamic.getfrontdynamictopic", &communityFrontTopics);
    registry.add("dynamic.gethotdynamictopic", &communityHotTopics);
    registry.add("dynamic.getdynamictopicbyid", &communityTopicById);
    registry.add("square.list", &communitySquareRows);
    registry.add("topic.list", &communityTopicRows);
    registry.add("recommend.list", &communityRecommendRows);
    registry.add("tag.list", &communityTags);
    registry.add("topic.search", &communitySearch);
    registry.add("topic.getdynamic", &communityCounters);
    registry.add("topic.get", &communityTopicGet);
    registry.add("post.list", &communityFloors);
}
