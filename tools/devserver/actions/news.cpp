// News items, their related items, counters and comments, from the samples
// news.getbyid.json (the items, each with its article body and how many
// comments it starts with), news.getabout.json and news.gethotcomment.json
// (by item id, the texts of that item's first comments, its hot ones). Posted comments are
// kept until reset and join every later list and count of their item.
//
//   news.getbyid        id; webview "1" answers the article as a whole page
//                       (with dayModel, nightModel, isSaveModel and
//                       checkVideoDown, whose calls it keeps in
//                       window.kxVideoDown, and kx.getShareData of
//                       NewsSharePage.h), else the bare body; is_economize "1"
//                       moves each picture's src to data-src; is_fav, is_up,
//                       is_down and the two counts follow useraction.cpp's
//                       kept favourites, likes and dislikes. 801 for an
//                       unknown id
//   news.getdynamic     id: the item's counters (comments include posted
//                       ones, likes and dislikes the kept ones)
//   news.getabout       id: the related items (types "0" to "3"), the item
//                       itself left out; an unknown id has none
//   news.gethotcomment  id: the posted comments, newest first, then the hot
//                       ones, each with its kept likes (target type "1");
//                       an id that is no news item (a match's "m<match>",
//                       a live room's topic) has the sample's texts under
//                       it as its hot comments
//   news.getposts       topicId, lastId: 20 comments a page, newest first,
//                       after the comment lastId names; "-<id>" starts at it
//   news.dopost         topicId, parentId ("" for none), content, and
//                       apiVersion "v2" in the parameters; the writer is the
//                       envelope's userId, named by its account's nickname. 403 on an item whose comments are
//                       closed, 801 for a parent the item does not have
//   news.getlist        tagId, lastId: 30 posts a tag, 20 a page, newest first
//   post.listonly       topicId, type ("1": the writer's floors only),
//                       lastFloor, includeLast ("1": that floor too): 20
//                       floors a page in floor order, with their replies
#include "AccountState.h"
#include "ActionRegistry.h"
#include "NewsSharePage.h"
#include "State.h"
#include "UserActionState.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

#include <algorithm>

namespace {

const QString kNewsCommentsKey = QStringLiteral("news.comments");
constexpr int kNewsPageSize = 20;
constexpr int kNewsTagPosts = 30;
constexpr qint64 kNewsPostedIdBase = 900000;
// When the hot comments of a match or a live room were written.
const QString kNewsOtherTopicTime = QStringLiteral("1462705200");

const char *const kNewsPageHead =
    "<!DOCTYPE html><html><head><meta charset=\"utf-8\">"
    "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">"
    "<style>body{margin:0 10px;font-size:16px;line-height:1.6}img{max-width:100%}"
    "body.night{color:#9a9a9a}"
    // A video's picture carries its play button and is the link that asks
    // the application to play it.
    ".video-play{position:relative;display:inline-block}"
    ".video-play .play{position:absolute;left:50%;top:50%;width:48px;height:48px;margin:-24px 0 0 -24px;"
    "border-radius:24px;background:rgba(0,0,0,.55)}"
    ".video-play .play:after{content:'';position:absolute;left:19px;top:14px;border-style:solid;"
    "border-width:10px 0 10px 16px;border-color:transparent transparent transparent #fff}"
    "</style><script>"
    "function dayModel(){document.body.className='';document.body.style.background='';}"
    "function nightModel(c){document.body.className='night';if(c)document.body.style.background=c;}"
    "function isSaveModel(on){window.kxSaveModel=on;}"
    "function checkVideoDown(s){(window.kxVideoDown=window.kxVideoDown||[]).push(JSON.stringify(s));return '';}"
    "</script></head><body>";
const char *const kNewsPageTail = "</body></html>";

QString newsParam(const Request &request, const char *name)
{
    return request.param(QString::fromLatin1(name)).toString();
}

QJsonObject newsItem(const ActionRegistry &registry, const QString &id)
{
    if (id.isEmpty())
        return {};
    for (const QJsonValue &value : registry.sampleJson("news.getbyid").toArray()) {
        if (value.toObject().value("id").toString() == id)
            return value.toObject();
    }
    return {};
}

QVariantList newsPosted(const State &state, const QString &topicId)
{
    QVariantList posted;
    for (const QVariant &comment : state.value(kNewsCommentsKey).toList()) {
        if (comment.toMap().value("topic_id").toString() == topicId)
            posted.append(comment);
    }
    return posted;
}

// A news item as useraction.cpp names it, and a news comment.
const QString kNewsItemTarget = QStringLiteral("0");
const QString kNewsCommentTarget = QStringLiteral("1");
const QString kNewsLike = QStringLiteral("0");
const QString kNewsDislike = QStringLiteral("1");

// The count as text, raised by what was added since the reset.
QString newsRaised(const QJsonValue &count, int added)
{
    return QString::number(count.toString().toInt() + added);
}

int newsSeededCount(const QJsonObject &item) { return item.value("seeded_comments").toInt(); }

// The texts of an item's hot comments; an item the sample does not name has none.
QJsonArray newsHotTexts(const ActionRegistry &registry, const QString &topicId)
{
    return registry.sampleJson("news.gethotcomment").toObject().value(topicId).toArray();
}

// The k-th of an item's first comments (1 is the oldest); the first ones take
// the item's hot comments' texts.
QJsonObject newsSeededComment(const ActionRegistry &registry, const QJsonObject &item, int k)
{
    const QString topicId = item.value("id").toString();
    const QJsonArray hot = newsHotTexts(registry, topicId);
    QJsonObject comment{{"id", topicId + QStringLiteral("%1").arg(k, 3, 10, QChar('0'))},
                        {"topic_id", topicId},
                        {"floor", QString::number(k)},
                        {"user_id", QString::number(50000 + k)},
                        {"user_name", QStringLiteral("玩家%1").arg(k)},
                        {"content", QStringLiteral("第%1楼：这次的改动大家怎么看？").arg(k)},
                        {"good_count", QString::number(k % 7)},
                        {"is_lz", "0"}};
    if (k <= hot.size()) {
        const QJsonObject text = hot.at(k - 1).toObject();
        for (auto it = text.begin(); it != text.end(); ++it)
            comment.insert(it.key(), it.value());
    }
    const QString time = QString::number(item.value("publish_time").toString().toLongLong() + k * 60);
    comment.insert("publish_time", time);
    comment.insert("create_time", time);
    comment.insert("update_time", time);
    for (const char *empty : {"is_down", "is_fav", "is_up", "has_video", "is_editor", "is_lock"})
        comment.insert(empty, "0");
    comment.insert("status", "1");
    comment.insert("comment_count", "0");
    comment.insert("content_raw", comment.value("content"));
    comment.insert("title", "");
    comment.insert("avatar_url", "");
    comment.insert("userLogoFrameId", "");
    comment.insert("videos", QJsonArray());
    comment.insert("parent", QJsonObject());
    return comment;
}

// Every comment of a topic, newest first: the posted ones, then the first ones.
QJsonArray newsComments(const ActionRegistry &registry, const State &state, const QString &topicId)
{
    QJsonArray comments;
    const QVariantList posted = newsPosted(state, topicId);
    for (auto it = posted.crbegin(); it != posted.crend(); ++it)
        comments.append(QJsonObject::fromVariantMap(it->toMap()));
    const QJsonObject item = newsItem(registry, topicId);
    for (int k = newsSeededCount(item); k >= 1; --k)
        comments.append(newsSeededComment(registry, item, k));
    return comments;
}

int newsCommentCount(const ActionRegistry &registry, const State &state, const QString &topicId)
{
    return newsSeededCount(newsItem(registry, topicId)) + int(newsPosted(state, topicId).size());
}

Reply newsUnknown() { return Reply::businessError(801, QStringLiteral("该资讯不存在或已被删除")); }

Reply newsGetById(const ActionRegistry &registry, const Request &request, State &state)
{
    const QString id = newsParam(request, "id");
    QJsonObject item = newsItem(registry, id);
    if (item.isEmpty())
        return newsUnknown();
    QString body = item.take("body").toString();
    if (newsParam(request, "is_economize") == QLatin1String("1"))
        body.replace(QStringLiteral(" src="), QStringLiteral(" data-src="));
    const bool page = newsParam(request, "webview") == QLatin1String("1");
    item.insert("content", page ? QString::fromUtf8(kNewsPageHead) + newssharepage::script(item, body) + body
                                      + QString::fromUtf8(kNewsPageTail)
                                : body);
    item.remove("seeded_comments");
    item.remove("fav_count");
    item.remove("share_count");
    const QJsonArray videos = item.value("videos").toArray();
    item.insert("has_video", videos.isEmpty() ? "0" : "1");
    item.insert("image_count", QString::number(item.value("image_urls").toArray().size()));
    item.insert("comment_count", QString::number(newsCommentCount(registry, state, id)));
    for (const char *flag : {"essence_type", "sticky_type", "is_editor"})
        item.insert(flag, "0");
    item.insert("is_fav", useraction::favouriteFlag(state, request, kNewsItemTarget, id));
    item.insert("is_up", useraction::actedFlag(state, request, kNewsItemTarget, id, kNewsLike));
    item.insert("is_down", useraction::actedFlag(state, request, kNewsItemTarget, id, kNewsDislike));
    item.insert("good_count",
                newsRaised(item.value("good_count"), useraction::addedCount(state, kNewsItemTarget, id, kNewsLike)));
    item.insert("down_count", newsRaised(item.value("down_count"),
                                         useraction::addedCount(state, kNewsItemTarget, id, kNewsDislike)));
    item.insert("status", "1");
    item.insert("reply_time", item.value("update_time"));
    item.insert("userLogoFrameId", "");
    return Reply::envelope(item);
}

Reply newsGetDynamic(const ActionRegistry &registry, const Request &request, State &state)
{
    const QString id = newsParam(request, "id");
    const QJsonObject item = newsItem(registry, id);
    if (item.isEmpty())
        return newsUnknown();
    const QString comments = QString::number(newsCommentCount(registry, state, id));
    return Reply::envelope(QJsonObject{
        {"fav_count", item.value("fav_count")},
        {"had_good", useraction::actedFlag(state, request, kNewsItemTarget, id, kNewsLike)},
        {"had_bad", useraction::actedFlag(state, request, kNewsItemTarget, id, kNewsDislike)},
        {"floor_count", comments},
        {"share_count", item.value("share_count")},
        {"bad_count", newsRaised(item.value("down_count"),
                                 useraction::addedCount(state, kNewsItemTarget, id, kNewsDislike))},
        {"comment_count", comments},
        {"good_count",
         newsRaised(item.value("good_count"), useraction::addedCount(state, kNewsItemTarget, id, kNewsLike))}});
}

Reply newsGetAbout(const ActionRegistry &registry, const Request &request)
{
    const QString id = newsParam(request, "id");
    QJsonArray related;
    if (!newsItem(registry, id).isEmpty()) {
        for (const QJsonValue &value : registry.sampleJson("news.getabout").toArray()) {
            if (value.toObject().value("id").toString() != id)
                related.append(value);
        }
    }
    return Reply::envelope(related);
}

Reply newsCommentsReply(const QJsonArray &comments, int listSize, const QJsonObject &item)
{
    Reply reply = Reply::envelope(comments, listSize);
    QJsonObject object = QJsonDocument::fromJson(reply.body).object();
    object.insert("share_url", item.value("share_url").toString());
    return Reply::json(object);
}

Reply newsGetHotComment(const ActionRegistry &registry, const Request &request, State &state)
{
    const QString id = newsParam(request, "id");
    const QJsonObject item = newsItem(registry, id);
    QJsonArray comments;
    const QVariantList posted = newsPosted(state, id);
    for (auto it = posted.crbegin(); it != posted.crend(); ++it)
        comments.append(QJsonObject::fromVariantMap(it->toMap()));
    // A match's item or a live room's topic is no news item: the sample's
    // texts under its id are all its hot comments.
    const bool otherTopic = item.isEmpty();
    const QJsonObject topic = otherTopic ? QJsonObject{{"id", id}, {"publish_time", kNewsOtherTopicTime}} : item;
    const int texts = int(newsHotTexts(registry, id).size());
    const int hot = otherTopic ? texts : std::min(newsSeededCount(item), texts);
    for (int k = 1; k <= hot; ++k)
        comments.append(newsSeededComment(registry, topic, k));
    for (QJsonValueRef value : comments) {
        QJsonObject comment = value.toObject();
        const QString commentId = comment.value("id").toString();
        comment.insert("good_count", newsRaised(comment.value("good_count"),
                                                useraction::addedCount(state, kNewsCommentTarget, commentId, kNewsLike)));
        comment.insert("is_up", useraction::actedFlag(state, request, kNewsCommentTarget, commentId, kNewsLike));
        comment.insert("is_down", useraction::actedFlag(state, request, kNewsCommentTarget, commentId, kNewsDislike));
        value = comment;
    }
    return newsCommentsReply(comments, -1, item);
}

// Where a page starts in a list newest first: "" the top, "<id>" after that
// record, "-<id>" at it; -1 for an id the list does not hold.
int newsPageStart(const QJsonArray &list, QString lastId)
{
    if (lastId.isEmpty())
        return 0;
    const bool at = lastId.startsWith(QLatin1Char('-'));
    if (at)
        lastId.remove(0, 1);
    for (int i = 0; i < list.size(); ++i) {
        if (list.at(i).toObject().value("id").toString() == lastId)
            return at ? i : i + 1;
    }
    return -1;
}

QJsonArray newsPage(const QJsonArray &list, int start)
{
    QJsonArray page;
    for (int i = std::max(start, 0); start >= 0 && i < list.size() && page.size() < kNewsPageSize; ++i)
        page.append(list.at(i));
    return page;
}

Reply newsGetPosts(const ActionRegistry &registry, const Request &request, State &state)
{
    const QString topicId = newsParam(request, "topicId");
    const QJsonArray comments = newsComments(registry, state, topicId);
    const QJsonArray page = newsPage(comments, newsPageStart(comments, newsParam(request, "lastId")));
    return newsCommentsReply(page, kNewsPageSize, newsItem(registry, topicId));
}

QJsonObject newsQuote(const QJsonObject &comment)
{
    QJsonObject parent;
    for (const char *key : {"id", "user_id", "topic_id", "floor", "good_count", "publish_time", "create_time",
                            "update_time", "user_name", "avatar_url", "title", "is_editor", "has_video"})
        parent.insert(key, comment.value(key));
    parent.insert("content", comment.value("content"));
    parent.insert("parent_id", comment.value("parent").toObject().value("id").toString());
    parent.insert("status", "1");
    return parent;
}

// The writer as the lists show them: the account's nickname; an id no
// account has gets a made-up player name, nobody the guest's.
QString newsWriterName(const ActionRegistry &registry, const State &state, const QString &userId)
{
    if (userId.isEmpty())
        return QStringLiteral("游客");
    const QString nickname = accountstate::nickname(registry, state, userId);
    return nickname.isEmpty() ? QStringLiteral("玩家%1").arg(userId) : nickname;
}

Reply newsDoPost(const ActionRegistry &registry, const Request &request, State &state)
{
    const QString topicId = newsParam(request, "topicId");
    const QString parentId = newsParam(request, "parentId");
    const QString content = newsParam(request, "content");
    if (topicId.isEmpty())
        return Reply::businessError(400, QStringLiteral("缺少资讯编号"));
    if (content.trimmed().isEmpty())
        return Reply::businessError(400, QStringLiteral("评论内容不能为空"));
    const QJsonObject item = newsItem(registry, topicId);
    if (item.value("is_lock").toString() == QLatin1String("1"))
        return Reply::businessError(403, QStringLiteral("评论已关闭"));
    QJsonObject parent;
    if (!parentId.isEmpty()) {
        const QJsonArray comments = newsComments(registry, state, topicId);
        const int at = newsPageStart(comments, QLatin1Char('-') + parentId);
        if (at < 0)
            return Reply::businessError(801, QStringLiteral("回复的评论不存在"));
        parent = newsQuote(comments.at(at).toObject());
    }
    const QString userId = request.field("userId");
    const QString time = QString::number(QDateTime::currentSecsSinceEpoch());
    const QString floor = QString::number(newsCommentCount(registry, state, topicId) + 1);
    QJsonObject comment{{"id", QString::number(kNewsPostedIdBase + state.nextId("news.comment"))},
                        {"topic_id", topicId},
                        {"floor", floor},
                        {"user_id", userId},
                        {"user_name", newsWriterName(registry, state, userId)},
                        {"content", content},
                        {"content_raw", content},
                        {"good_count", "0"},
                        {"comment_count", "0"},
                        {"is_lz", userId == item.value("user_id").toString() ? "1" : "0"},
                        {"publish_time", time},
                        {"create_time", time},
                        {"update_time", time},
                        {"status", "1"},
                        {"title", ""},
                        {"avatar_url", ""},
                        {"userLogoFrameId", ""},
                        {"videos", QJsonArray()},
                        {"parent", parent}};
    for (const char *flag : {"is_down", "is_fav", "is_up", "has_video", "is_editor", "is_lock"})
        comment.insert(flag, "0");
    QVariantList kept = state.value(kNewsCommentsKey).toList();
    kept.append(comment.toVariantMap());
    state.setValue(kNewsCommentsKey, kept);
    return Reply::envelope(QJsonArray{comment});
}

Reply newsGetList(const Request &request, State &)
{
    const QString tagId = newsParam(request, "tagId");
    QJsonArray posts;
    for (int k = kNewsTagPosts; k >= 1; --k) {
        posts.append(QJsonObject{{"id", QStringLiteral("%1%2").arg(tagId).arg(k, 2, 10, QChar('0'))},
                                 {"topic_id", tagId},
                                 {"title", QStringLiteral("标签%1的第%2篇").arg(tagId).arg(k)},
                                 {"user_name", QStringLiteral("作者%1").arg(k % 5)},
                                 {"publish_time", QString::number(1700000000 + k * 3600)},
                                 {"comment_count", QString::number(k * 2)},
                                 {"good_count", QString::number(k * 3)},
                                 {"down_count", QString::number(k % 3)},
                                 {"is_up", "0"},
                                 {"is_down", "0"}});
    }
    return Reply::envelope(newsPage(posts, newsPageStart(posts, newsParam(request, "lastId"))), kNewsPageSize);
}

QJsonObject newsFloor(const QJsonObject &comment, const QJsonArray &all, const QString &base)
{
    QJsonObject floor = comment;
    floor.remove("parent");
    floor.remove("is_lock");
    floor.remove("userLogoFrameId");
    QJsonArray pictures;
    if (comment.value("floor").toString().toInt() % 5 == 0)
        pictures.append(QJsonObject{{"defaults", QJsonObject{{"url", base + "/files/images/green.jpg"},
                                                              {"width", "320"},
                                                              {"height", "180"}}}});
    floor.insert("image_urls", pictures);
    QJsonArray replies;
    for (const QJsonValue &value : all) {
        const QJsonObject reply = value.toObject();
        const QJsonObject quoted = reply.value("parent").toObject();
        if (quoted.value("id").toString() != comment.value("id").toString())
            continue;
        replies.prepend(QJsonObject{{"id", reply.value("id")},
                                    {"topic_id", reply.value("topic_id")},
                                    {"user_id", reply.value("user_id")},
                                    {"user_name", reply.value("user_name")},
                                    {"is_lz", reply.value("is_lz")},
                                    {"to_user_id", quoted.value("user_id")},
                                    {"to_user_name", quoted.value("user_name")},
                                    {"to_user_is_lz", comment.value("is_lz")},
                                    {"content", reply.value("content")},
                                    {"create_time", reply.value("create_time")},
                                    {"is_up", "0"},
                                    {"is_down", "0"},
                                    {"is_fav", "0"}});
    }
    floor.insert("comments", replies);
    return floor;
}

Reply newsListOnly(const ActionRegistry &registry, const Request &request, State &state)
{
    const QString topicId = newsParam(request, "topicId");
    const bool writerOnly = newsParam(request, "type") == QLatin1String("1");
    bool hasLast = false;
    const int lastFloor = newsParam(request, "lastFloor").toInt(&hasLast);
    const bool includeLast = newsParam(request, "includeLast") == QLatin1String("1");
    const QJsonArray all = newsComments(registry, state, topicId);
    QJsonArray floors;
    for (int i = int(all.size()) - 1; i >= 0 && floors.size() < kNewsPageSize; --i) {
        const QJsonObject comment = all.at(i).toObject();
        const int floor = comment.value("floor").toString().toInt();
        if (hasLast && (floor < lastFloor || (floor == lastFloor && !includeLast)))
            continue;
        if (writerOnly && comment.value("is_lz").toString() != QLatin1String("1"))
            continue;
        floors.append(newsFloor(comment, all, state.baseUrl()));
    }
    const QJsonObject item = newsItem(registry, topicId);
    return Reply::json(QJsonObject{{"code", 200},
                                   {"message", ""},
                                   {"list_size", kNewsPageSize},
                                   {"is_lock", item.value("is_lock").toString(QStringLiteral("0"))},
                                   {"data", floors}});
}

} // namespace

KX_DEVSERVER_ACTIONS(news)
{
    const ActionRegistry *samples = &registry;
    registry.add("news.getbyid", [samples](const Request &r, State &s) { return newsGetById(*samples, r, s); });
    registry.add("news.getdynamic", [samples](const Request &r, State &s) { return newsGetDynamic(*samples, r, s); });
    registry.add("news.getabout", [samples](const Request &r, State &) { return newsGetAbout(*samples, r); });
    registry.add("news.gethotcomment",
                 [samples](const Request &r, State &s) { return newsGetHotComment(*samples, r, s); });
    registry.add("news.getposts", [samples](const Request &r, State &s) { return newsGetPosts(*samples, r, s); });
    registry.add("news.dopost", [samples](const Request &r, State &s) { return newsDoPost(*samples, r, s); });
    registry.add("news.getlist", &newsGetList);
    registry.add("post.listonly", [samples](const Request &r, State &s) { return newsListOnly(*samples, r, s); });
}
