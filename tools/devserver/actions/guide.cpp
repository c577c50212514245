// The guide's server side, stateless: subject trees by alias and parent,
// the posts of a subject, searches, play-guide lists, surroundings
// (wallpapers and ringtones), the marks of the guide entries and the
// template list. Every list pages after the record `lastId` (`last_id`)
// names, newest first; an id no list holds starts at the top.
//
//   supersubject.getheaderbyalias  alias: "subject_guide" (the bundle pack's
//                      albums, subjects "1" and "82"), "subject_wallpaper" and
//                      "subject_music" (mixed is_parent), "subject_wallpaper_new";
//                      any other alias []
//   supersubject.getsub           parentId: the children of a parent subject
//                      ("2" wallpapers, "3" ringtones, "82" albums); others []
//   supersubject.list             subId, lastId: 10 posts a page (list_size
//                      "10") of subjects "1", "82", "84" and the children of
//                      "82" (25 each, the first two sticky, every third with a
//                      video, every fourth without a cover, `type` "2"); others []
//   supersubject.search           alias, keyword, lastId: the alias' posts whose
//                      title contains the keyword
//   supersubject.searchtopicbysubid  keywords, lastId and subId (that subject's
//                      posts, "84" say; "" every subject's) or parentId (its
//                      children whose name contains the keywords)
//   topic.playlist, topic.playblock  type, id, last_id: 10 play-guide items of
//                      the hero or dungeon (18 each; none without id); the block
//                      form as {block, remain}
//   aroundthegame.getaround       type ("1" wallpapers, "2" ringtones), tagId,
//                      lastId: 15 a page, 40 per tag; ringtones play the tones
//                      of files/ring (guideRingtoneFields)
//   aroundthegame.getaroundbygeneral  type, generalId, lastId: 15 a page, 20 per item
//   guidedata.taglist             a mark of each tag type for the pack's entries
//   guide.normallist              last_id: 10 template items a page of 30
#include "ActionRegistry.h"
#include "State.h"
#include "VideoSubjects.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QStringList>

namespace
{

constexpr int kGuidePostPage = 10;
constexpr int kGuidePostsPerSubject = 25;
constexpr int kGuidePlayItems = 18;
constexpr int kGuideAroundPage = 15;
constexpr int kGuideAroundPerTag = 40;
constexpr int kGuideAroundPerGeneral = 20;
constexpr int kGuideNormalItems = 30;
constexpr qint64 kGuideEpoch = 1717200000;

QString guideParam(const Request &request, const char *name)
{
    return request.param(QString::fromLatin1(name)).toString();
}

QJsonObject guideSubject(const QString &id, const QString &alias, const QString &name, const QString &isParent)
{
    return QJsonObject{{"id", id},
                       {"is_parent", isParent},
                       {"alias", alias},
                       {"name", name},
                       {"exinfo", QJsonObject{{"pic", "{{base}}/files/images/green.jpg"},
                                              {"create_time", QString::number(kGuideEpoch)},
                                              {"desc", name + QStringLiteral("的介绍")},
                                              {"update_time", QString::number(kGuideEpoch + 3600)}}}};
}

// The subjects under an alias or a parent, in server order.
QJsonArray guideSubjectsOf(const QString &key)
{
    if (key == QLatin1String("subject_guide"))
        return {guideSubject("1", key, QStringLiteral("新手攻略"), "0"),
                guideSubject("82", key, QStringLiteral("高手进阶"), "1")};
    if (key == QLatin1String("subject_wallpaper"))
        return {guideSubject("2", key, QStringLiteral("英雄壁纸"), "1"),
                guideSubject("21", key, QStringLiteral("活动壁纸"), "0")};
    if (key == QLatin1String("subject_music"))
        return {guideSubject("3", key, QStringLiteral("游戏音乐"), "1"),
                guideSubject("31", key, QStringLiteral("英雄语音"), "0")};
    if (key == QLatin1String("subject_wallpaper_new"))
        return {guideSubject("4", key, QStringLiteral("新版壁纸"), "0")};
    return {};
}

QJsonArray guideChildrenOf(const QString &parentId)
{
    if (parentId == QLatin1String("2"))
        return {guideSubject("201", "", QStringLiteral("战士"), "0"),
                guideSubject("202", "", QStringLiteral("法师"), "0")};
    if (parentId == QLatin1String("3"))
        return {guideSubject("301", "", QStringLiteral("主题曲"), "0"),
                guideSubject("302", "", QStringLiteral("战斗音效"), "0")};
    if (parentId == QLatin1String("82"))
        return {guideSubject("821", "", QStringLiteral("打野思路"), "0"),
                guideSubject("822", "", QStringLiteral("对线技巧"), "0")};
    return {};
}

// The subjects that have posts.
const QStringList &guidePostedSubjects()
{
    static const QStringList subjects = {"1", "82", "84", "821", "822"};
    return subjects;
}

bool guideHasPosts(const QString &subId)
{
    return guidePostedSubjects().contains(subId);
}

QJsonObject guidePost(const QString &subId, int i)
{
    static const char *const topics[] = {"出装推荐", "连招详解", "版本解读", "阵容搭配", "意识养成"};
    const QString id = QString::number(subId.toInt() * 1000 + kGuidePostsPerSubject - i);
    const qint64 time = kGuideEpoch - qint64(i) * 3600;
    const bool video = i % 3 == 2;
    QJsonArray images;
    if (i % 4 != 3)
        images.append(QStringLiteral("{{base}}/files/images/green.jpg"));
    QJsonArray videos;
    if (video)
        videos.append(QJsonObject{{"url", "{{base}}/files/video/hero.mp4"}, {"duration", "63"}});
    return QJsonObject{
        {"id", id},
        {"post_id", id},
        {"type", "2"},
        {"title", QStringLiteral("专题%1 %2 第%3篇").arg(subId, QString::fromUtf8(topics[i % 5])).arg(i + 1)},
        {"content", QStringLiteral("攻略正文")},
        {"user_id", QString::number(40001 + i % 3)},
        {"user_name", QStringLiteral("攻略组")},
        {"image_urls", images},
        {"image_count", QString::number(images.size())},
        {"has_video", video ? "1" : "0"},
        {"videos", videos},
        {"sticky_type", i < 2 ? "1" : "0"},
        {"good_count", QString::number(i * 7 + 2)},
        {"comment_count", QString::number(i * 3)},
        {"create_time", QString::number(time)},
        {"publish_time", QString::number(time)}};
}

QJsonArray guidePostsOf(const QString &subId)
{
    QJsonArray posts;
    if (guideHasPosts(subId)) {
        for (int i = 0; i < kGuidePostsPerSubject; ++i)
            posts.append(guidePost(subId, i));
    }
    return posts;
}

// Up to `size` records after the one whose id is lastId (from the top when none is).
QJsonArray guidePage(const QJsonArray &records, const QString &lastId, int size)
{
    qsizetype start = 0;
    for (qsizetype i = 0; i < records.size(); ++i) {
        if (!lastId.isEmpty() && records.at(i).toObject().value("id").toString() == lastId)
            start = i + 1;
    }
    QJsonArray page;
    for (qsizetype i = start; i < records.size() && page.size() < size; ++i)
        page.append(records.at(i));
    return page;
}

QJsonArray guideTitled(const QJsonArray &records, const QString &key, const QString &words)
{
    QJsonArray kept;
    for (const QJsonValue &record : records) {
        if (record.toObject().value(key).toString().contains(words))
            kept.append(record);
    }
    return kept;
}

Reply guidePostPage(const QJsonArray &posts, const QString &lastId)
{
    return Reply::envelope(guidePage(posts, lastId, kGuidePostPage), kGuidePostPage);
}

Reply guideSearch(const Request &request, State &)
{
    QJsonArray posts;
    for (const QJsonValue &subject : guideSubjectsOf(guideParam(request, "alias")))
        for (const QJsonValue &post : guidePostsOf(subject.toObject().value("id").toString()))
            posts.append(post);
    return guidePostPage(guideTitled(posts, "title", guideParam(request, "keyword")), guideParam(request, "lastId"));
}

Reply guideSearchBySubject(const Request &request, State &)
{
    const QString words = guideParam(request, "keywords");
    const QString parentId = guideParam(request, "parentId");
    if (!parentId.isEmpty())
        return Reply::envelope(guideTitled(guideChildrenOf(parentId), "name", words));
    const QString subId = guideParam(request, "subId");
    QJsonArray posts = guidePostsOf(subId);
    if (subId.isEmpty()) {
        for (const QString &id : guidePostedSubjects())
            for (const QJsonValue &post : guidePostsOf(id))
                posts.append(post);
    }
    return guidePostPage(guideTitled(posts, "title", words), guideParam(request, "lastId"));
}

QJsonArray guidePlayItems(const Request &request)
{
    const QString owner = guideParam(request, "id");
    QJsonArray items;
    if (owner.isEmpty())
        return items;
    for (int i = 0; i < kGuidePlayItems; ++i) {
        const QString id = QString::number(owner.toInt() * 100 + kGuidePlayItems - i);
        items.append(QJsonObject{{"id", id},
                                 {"media_type", QString::number(i % 3)},
                                 {"title", QStringLiteral("玩法%1（类型%2）").arg(id, guideParam(request, "type"))},
                                 {"username", QStringLiteral("玩家%1").arg(i % 4 + 1)},
                                 {"user_id", QString::number(50001 + i % 4)},
                                 {"comment_count", QString::number(i * 2)},
                                 {"create_time", QString::number(kGuideEpoch - i * 600)},
                                 {"good_count", QString::number(i * 5)}});
    }
    return items;
}

Reply guidePlayList(const Request &request, State &)
{
    return Reply::envelope(guidePage(guidePlayItems(request), guideParam(request, "last_id"), kGuidePostPage));
}

Reply guidePlayBlock(const Request &request, State &)
{
    const QJsonArray all = guidePlayItems(request);
    const QJsonArray page = guidePage(all, guideParam(request, "last_id"), kGuidePostPage);
    return Reply::envelope(QJsonObject{{"block", page}, {"remain", QString::number(all.size() - page.size())}});
}

// Wallpapers (type "1") or ringtones (type "2") of a group: `count` of them.
// A ringtone's sound and lines by its place in the list: the first three
// are the 1, 2 and 3 s tones with lines, then one blank line (no lines), the
// 4 MB tone, text under a ringtone's name, and two records sharing a name and
// so a file; the rest cycle through the short tones.
void guideRingtoneFields(QJsonObject &item, int i)
{
    static const char *const tones[] = {"tone1.mp3", "tone2.mp3", "tone3.mp3"};
    const char *file = tones[i % 3];
    if (i == 4)
        file = "big.mp3";
    else if (i == 5)
        file = "notaudio.mp3";
    item.insert("resource_path", QStringLiteral("{{base}}/files/ring/%1").arg(QString::fromLatin1(file)));
    item.insert("resource_thumb", "{{base}}/files/images/green.jpg");
    if (i == 6 || i == 7)
        item.insert("name", QStringLiteral("同名铃声"));
    if (i < 3)
        item.insert("description", QStringLiteral("第一句台词\n第二句台词"));
    else if (i == 3)
        item.insert("description", " ");
}

QJsonArray guideAroundItems(const QString &type, const QString &group, int count)
{
    QJsonArray items;
    const bool ringtone = type == QLatin1String("2");
    for (int i = 0; i < count; ++i) {
        const QString id = QString::number((group.toInt() + 1) * 1000 + count - i);
        const QString name = QStringLiteral("%1 %2").arg(ringtone ? "铃声" : "壁纸", id);
        QJsonObject item{{"id", id},
                         {"type", type},
                         {"title", name},
                         {"name", name},
                         {"special_id", QString::number(i)},
                         {"update_time", QString::number(kGuideEpoch - qint64(i) * 3600)}};
        if (ringtone) {
            item.insert("url", "{{base}}/files/help/eula.html");
            guideRingtoneFields(item, i);
        } else {
            item.insert("pic", "{{base}}/files/images/green.jpg");
            item.insert("resource_path", "{{base}}/files/images/green.jpg");
        }
        items.append(item);
    }
    return items;
}

Reply guideAround(const Request &request, State &)
{
    const QJsonArray items =
        guideAroundItems(guideParam(request, "type"), guideParam(request, "tagId"), kGuideAroundPerTag);
    return Reply::envelope(guidePage(items, guideParam(request, "lastId"), kGuideAroundPage), kGuideAroundPage);
}

Reply guideAroundByGeneral(const Request &request, State &)
{
    const QJsonArray items =
        guideAroundItems(guideParam(request, "type"), guideParam(request, "generalId"), kGuideAroundPerGeneral);
    return Reply::envelope(guidePage(items, guideParam(request, "lastId"), kGuideAroundPage), kGuideAroundPage);
}

// Entry "1" always shows its mark (type 1), entry "5" until the tapped version (type 2).
Reply guideTagList(const Request &, State &)
{
    return Reply::envelope(QJsonArray{QJsonObject{{"guide_id", "1"},
                                                  {"tagtype", "1"},
                                                  {"version", "1"},
                                                  {"icon_ossdata", "{{base}}/files/images/green.jpg"},
                                                  {"name", QStringLiteral("英雄")}},
                                      QJsonObject{{"guide_id", "5"},
                                                  {"tagtype", "2"},
                                                  {"version", "3"},
                                                  {"icon_ossdata", "{{base}}/files/images/green.jpg"},
                                                  {"name", QStringLiteral("攻略专辑")}}});
}

Reply guideNormalList(const Request &request, State &)
{
    QJsonArray items;
    for (int i = 0; i < kGuideNormalItems; ++i) {
        const QString id = QString::number(kGuideNormalItems - i);
        items.append(QJsonObject{{"id", id},
                                 {"name", QStringLiteral("条目%1").arg(id)},
                                 {"title", QStringLiteral("条目%1").arg(id)},
                                 {"pic", "{{base}}/files/images/green.jpg"},
                                 {"level", QString::number(i % 5 + 1)},
                                 {"desc", QStringLiteral("说明")},
                                 {"type1", QString::number(i % 3 + 1)},
                                 {"type2", QString::number(i % 2 + 1)}});
    }
    return Reply::envelope(guidePage(items, guideParam(request, "last_id"), kGuidePostPage), kGuidePostPage);
}

Reply guideHeaderByAlias(const Request &request, State &)
{
    return Reply::envelope(guideSubjectsOf(guideParam(request, "alias")));
}

Reply guideSub(const Request &request, State &)
{
    return Reply::envelope(guideChildrenOf(guideParam(request, "parentId")));
}

Reply guideList(const Request &request, State &)
{
    return guidePostPage(guidePostsOf(guideParam(request, "subId")), guideParam(request, "lastId"));
}

// The pictures and clips are the server's own files, wherever it listens.
ActionHandler guideOnThisServer(Reply (*handler)(const Request &, State &))
{
    return [handler](const Request &request, State &state) {
        Reply reply = handler(request, state);
        reply.body.replace(ActionRegistry::BaseToken, state.baseUrl().toUtf8());
        return reply;
    };
}

} // namespace

KX_DEVSERVER_ACTIONS(guide)
{
    registry.add("supersubject.getheaderbyalias", videoSubjectsFirst(guideOnThisServer(&guideHeaderByAlias)));
    registry.add("supersubject.getsub", videoSubjectsFirst(guideOnThisServer(&guideSub)));
    registry.add("supersubject.list", videoSubjectsFirst(guideOnThisServer(&guideList)));
    registry.add("supersubject.search", videoSubjectsFirst(guideOnThisServer(&guideSearch)));
    registry.add("supersubject.searchtopicbysubid", guideOnThisServer(&guideSearchBySubject));
    registry.add("topic.playlist", guideOnThisServer(&guidePlayList));
    registry.add("topic.playblock", guideOnThisServer(&guidePlayBlock));
    registry.add("aroundthegame.getaround", guideOnThisServer(&guideAround));
    registry.add("aroundthegame.getaroundbygeneral", guideOnThisServer(&guideAroundByGeneral));
    registry.add("guidedata.taglist", guideOnThisServer(&guideTagList));
    registry.add("guide.normallist", guideOnThisServer(&guideNormalList));
}
