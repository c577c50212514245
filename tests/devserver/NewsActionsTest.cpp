// The news actions on the server: items by id, comments paged newest first,
// posted comments joining later lists and counts until reset, the floor list
// with its replies, and the kept share reports.
#include "SampleServer.h"

#include "support/DevServer.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>
#include <QUrl>
#include <gtest/gtest.h>

namespace {

using testsupport::DevServer;

QJsonObject newsAction(const QString &action, const QJsonObject &params, const QString &userId = QString())
{
    QList<std::pair<QString, QString>> form = {
        {"api", action}, {"params", QString::fromUtf8(QJsonDocument(params).toJson(QJsonDocument::Compact))}};
    if (!userId.isEmpty())
        form.append({"userId", userId});
    return DevServer::shared()
        .send("POST", "/game", formBody(form), {{"Content-Type", "application/x-www-form-urlencoded"}})
        .json();
}

QStringList newsIds(const QJsonObject &reply, const char *key = "id")
{
    QStringList ids;
    for (const QJsonValue &row : reply.value("data").toArray())
        ids << row.toObject().value(key).toString();
    return ids;
}

class NewsActionsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(DevServer::shared().isRunning());
        DevServer::shared().reset();
    }
};

} // namespace

TEST_F(NewsActionsTest, ItemsAnswerByIdAndTheFlagsShapeTheArticle)
{
    const QJsonObject page = newsAction("news.getbyid", {{"id", "1001"}, {"webview", "1"}, {"is_economize", "0"}});
    const QString whole = page.value("data").toObject().value("content").toString();
    EXPECT_TRUE(whole.startsWith("<!DOCTYPE html>"));
    for (const char *function : {"function dayModel", "function nightModel", "function isSaveModel",
                                 "function checkVideoDown"})
        EXPECT_TRUE(whole.contains(function)) << function;
    EXPECT_TRUE(whole.contains(" src=\""));

    const QString saving = newsAction("news.getbyid", {{"id", "1001"}, {"webview", "0"}, {"is_economize", "1"}})
                               .value("data").toObject().value("content").toString();
    EXPECT_FALSE(saving.contains("<html")) << "the bare body outside a web view";
    EXPECT_FALSE(saving.contains(" src=")) << "no picture loads while traffic is saved";
    EXPECT_TRUE(saving.contains(" data-src="));

    EXPECT_EQ(newsAction("news.getbyid", {{"id", "1002"}}).value("data").toObject().value("is_lock").toString(), "1");
    const QJsonObject video = newsAction("news.getbyid", {{"id", "1003"}}).value("data").toObject();
    EXPECT_EQ(video.value("has_video").toString(), "1");
    EXPECT_EQ(video.value("videos").toArray().at(0).toObject().value("source_site").toString(), "爱拍");

    for (const QString id : {"999", ""}) {
        const QJsonObject unknown = newsAction("news.getbyid", {{"id", id}});
        EXPECT_EQ(unknown.value("code").toInt(), 801) << id.toStdString();
        EXPECT_FALSE(unknown.contains("data"));
    }
}

TEST_F(NewsActionsTest, TheVideoItemsPictureIsItsPlayLinkAndItsVideosPlayTheServersClip)
{
    const QJsonObject item = newsAction("news.getbyid", {{"id", "1003"}, {"webview", "1"}}).value("data").toObject();
    const QString page = item.value("content").toString();
    const QRegularExpression link(R"re(<a class="video-play" href="([^"]+)"><img class="video" [^>]*><span class="play">)re");
    const QRegularExpressionMatch play = link.match(page);
    ASSERT_TRUE(play.hasMatch()) << "the picture is the play button's link";
    EXPECT_TRUE(page.contains(".video-play .play{")) << "the play button is drawn";
    const QString call = QUrl::fromPercentEncoding(play.captured(1).toUtf8());
    EXPECT_EQ(call, R"(http://mirevato/forClient.getData({"ParamList":{"dataType":"video"}}))");

    const QString clip = DevServer::shared().baseUrl() + "/files/video/hero.mp4";
    for (const QJsonValue &video : item.value("videos").toArray()) {
        const QJsonObject urls = video.toObject().value("video_urls").toObject();
        EXPECT_EQ(urls.value("sd").toString(), clip) << video.toObject().value("id").toString().toStdString();
    }
    int status = 0;
    EXPECT_FALSE(DevServer::shared().get("/files/video/hero.mp4", &status).isEmpty());
    EXPECT_EQ(status, 200);
}

TEST_F(NewsActionsTest, EachItemHasHotCommentsOfItsOwn)
{
    QSet<QString> seen;
    for (const QString id : {"1001", "1002", "1003"}) {
        const QJsonArray hot = newsAction("news.gethotcomment", {{"id", id}}).value("data").toArray();
        ASSERT_FALSE(hot.isEmpty()) << id.toStdString();
        for (const QJsonValue &comment : hot) {
            const QString text = comment.toObject().value("content").toString();
            EXPECT_EQ(comment.toObject().value("topic_id").toString(), id);
            EXPECT_FALSE(seen.contains(text)) << id.toStdString() << " shares \"" << text.toStdString() << "\"";
            seen.insert(text);
        }
    }
    const QJsonArray video = newsAction("news.gethotcomment", {{"id", "1003"}}).value("data").toArray();
    EXPECT_EQ(video.at(0).toObject().value("user_name").toString(), "夜行猎手");
    EXPECT_EQ(video.at(2).toObject().value("is_lz").toString(), "1") << "the item's own writer answers";
}

TEST_F(NewsActionsTest, MatchItemsAndRoomTopicsHaveHotCommentsAndCountersKeptPerUser)
{
    const struct {
        const char *topic;
        int comments;
    } cases[] = {{"m3101", 3}, {"7909", 2}, {"m3102", 0}, {"7901", 0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.topic);
        const QJsonArray hot = newsAction("news.gethotcomment", {{"id", c.topic}}).value("data").toArray();
        ASSERT_EQ(hot.size(), c.comments);
        QSet<QString> ids;
        for (const QJsonValue &comment : hot) {
            EXPECT_EQ(comment.toObject().value("topic_id").toString(), c.topic);
            EXPECT_EQ(comment.toObject().value("is_up").toString(), "0");
            ids.insert(comment.toObject().value("id").toString());
        }
        EXPECT_EQ(ids.size(), c.comments) << "each with an id of its own";
    }

    // A like of the match item counts once per user and shows only for its user.
    const auto counters = [](const QString &user) {
        return newsAction("topic.getdynamic", {{"topicId", "m3101"}}, user).value("data").toObject();
    };
    const int start = counters("").value("good_count").toString().toInt();
    for (const char *user : {"10001", "10001", "10002"})
        newsAction("useraction.add", {{"target_type", "0"}, {"target_id", "m3101"}, {"action", "0"}}, user);
    EXPECT_EQ(counters("10001").value("good_count").toString().toInt(), start + 2);
    EXPECT_EQ(counters("10001").value("had_good").toString(), "1");
    EXPECT_EQ(counters("10003").value("had_good").toString(), "0");
    newsAction("useraction.delete", {{"target_type", "0"}, {"target_id", "m3101"}, {"action", "0"}}, "10002");
    EXPECT_EQ(counters("10002").value("had_good").toString(), "0");
    EXPECT_EQ(counters("10001").value("good_count").toString().toInt(), start + 1);

    // A comment praise joins the comment's count for everybody, its mark only for its user.
    const QJsonObject first = newsAction("news.gethotcomment", {{"id", "7909"}}).value("data").toArray().at(0).toObject();
    newsAction("useraction.add", {{"target_type", "1"}, {"target_id", first.value("id").toString()}, {"action", "0"}},
               "10001");
    const QJsonObject mine = newsAction("news.gethotcomment", {{"id", "7909"}}, "10001").value("data").toArray().at(0).toObject();
    const QJsonObject theirs = newsAction("news.gethotcomment", {{"id", "7909"}}, "10002").value("data").toArray().at(0).toObject();
    EXPECT_EQ(mine.value("is_up").toString(), "1");
    EXPECT_EQ(theirs.value("is_up").toString(), "0");
    EXPECT_EQ(theirs.value("good_count").toString().toInt(), first.value("good_count").toString().toInt() + 1);
}

TEST_F(NewsActionsTest, RelatedItemsCoverEveryTypeAndLeaveTheItemItselfOut)
{
    QStringList types;
    for (const QJsonValue &row : newsAction("news.getabout", {{"id", "1001"}}).value("data").toArray())
        types << row.toObject().value("type").toString();
    EXPECT_EQ(types, QStringList({"0", "1", "2", "3"}));
    EXPECT_FALSE(newsIds(newsAction("news.getabout", {{"id", "1003"}})).contains("1003"));
    EXPECT_TRUE(newsAction("news.getabout", {{"id", "999"}}).value("data").toArray().isEmpty());
}

TEST_F(NewsActionsTest, CommentsPageTwentyAtATimeFromWhereLastIdSays)
{
    const struct {
        const char *desc;
        QString lastId;
        QString first;
        int size;
    } cases[] = {
        {"the top", "", "1001045", 20},
        {"after a comment", "1001030", "1001029", 20},
        {"at a comment", "-1001030", "1001030", 20},
        {"the last short page", "1001010", "1001009", 9},
        {"after the last comment", "1001001", "", 0},
        {"an id the item does not have", "-77", "", 0},
    };
    for (const auto &c : cases) {
        const QJsonObject reply = newsAction("news.getposts", {{"topicId", "1001"}, {"lastId", c.lastId}});
        const QStringList ids = newsIds(reply);
        EXPECT_EQ(ids.size(), c.size) << c.desc;
        EXPECT_EQ(ids.value(0), c.first) << c.desc;
        EXPECT_EQ(reply.value("list_size").toInt(), 20) << c.desc;
    }
}

TEST_F(NewsActionsTest, APostedCommentJoinsListsAndCountsUntilReset)
{
    const QJsonObject first = newsAction(
        "news.dopost", {{"topicId", "1001"}, {"parentId", ""}, {"content", "第一"}, {"apiVersion", "v2"}}, "10001");
    ASSERT_EQ(first.value("code").toInt(), 200);
    const QJsonObject comment = first.value("data").toArray().at(0).toObject();
    const QString id = comment.value("id").toString();
    EXPECT_EQ(comment.value("floor").toString(), "46");
    EXPECT_TRUE(comment.value("parent").toObject().value("id").toString().isEmpty());

    const QJsonObject answer = newsAction(
        "news.dopost", {{"topicId", "1001"}, {"parentId", id}, {"content", "回复"}, {"apiVersion", "v2"}}, "10002");
    const QJsonObject quoted = answer.value("data").toArray().at(0).toObject().value("parent").toObject();
    EXPECT_EQ(quoted.value("id").toString(), id);
    EXPECT_EQ(quoted.value("content").toString(), "第一");
    const QString answerId = answer.value("data").toArray().at(0).toObject().value("id").toString();

    EXPECT_EQ(newsIds(newsAction("news.getposts", {{"topicId", "1001"}, {"lastId", ""}})).mid(0, 3),
              QStringList({answerId, id, "1001045"}));
    EXPECT_EQ(newsIds(newsAction("news.gethotcomment", {{"id", "1001"}})),
              QStringList({answerId, id, "1001001", "1001002", "1001003"}));
    const QJsonObject counters = newsAction("news.getdynamic", {{"id", "1001"}}).value("data").toObject();
    EXPECT_EQ(counters.value("comment_count").toString(), "47");
    EXPECT_EQ(newsAction("news.getbyid", {{"id", "1001"}}).value("data").toObject().value("comment_count").toString(),
              "47");
    EXPECT_EQ(newsIds(newsAction("news.getposts", {{"topicId", "1003"}, {"lastId", ""}})).value(0), "1003025")
        << "other items keep their own comments";

    DevServer::shared().reset();
    EXPECT_EQ(newsAction("news.getdynamic", {{"id", "1001"}}).value("data").toObject().value("comment_count").toString(),
              "45");
}

TEST_F(NewsActionsTest, APostedCommentIsSignedWithItsWritersNickname)
{
    // A registered account next to the sample one.
    const QString phone = "13900000077";
    ASSERT_EQ(newsAction("user.getregistcode", {{"phone", phone}}).value("code").toInt(), 200);
    const QJsonObject sent = newsAction("devserver.lastcode", {{"phone", phone}}).value("data").toObject();
    const QString code = sent.value("code").toString();
    const QJsonObject registered = newsAction(
        "user.register",
        {{"phone", phone}, {"code", code}, {"nickname", "新来的玩家"}, {"pwd", "0123456789abcdef0123456789abcdef"}});
    ASSERT_EQ(registered.value("code").toInt(), 200);
    const QString registeredId = registered.value("data").toObject().value("user_id").toString();

    struct Case {
        const char *desc;
        QString userId;
        QString name;
    };
    const Case cases[] = {{"the sample account", "10001", "峡谷旅人"},
                          {"a registered account", registeredId, "新来的玩家"},
                          {"an id no account has", "10077", "玩家10077"},
                          {"nobody", "", "游客"}};
    for (const Case &c : cases) {
        const QJsonObject posted =
            newsAction("news.dopost", {{"topicId", "1001"}, {"parentId", ""}, {"content", c.desc}}, c.userId);
        ASSERT_EQ(posted.value("code").toInt(), 200) << c.desc;
        EXPECT_EQ(posted.value("data").toArray().at(0).toObject().value("user_name").toString(), c.name) << c.desc;
        const QJsonObject listed =
            newsAction("news.getposts", {{"topicId", "1001"}, {"lastId", ""}}).value("data").toArray().at(0).toObject();
        EXPECT_EQ(listed.value("user_name").toString(), c.name) << c.desc << ": the list names the writer the same";
    }
}

TEST_F(NewsActionsTest, PostingRefusesWhatTheItemCannotTake)
{
    const struct {
        const char *desc;
        QJsonObject params;
        int code;
    } cases[] = {
        {"comments closed", {{"topicId", "1002"}, {"parentId", ""}, {"content", "x"}}, 403},
        {"an unknown parent", {{"topicId", "1001"}, {"parentId", "42"}, {"content", "x"}}, 801},
        {"no text", {{"topicId", "1001"}, {"parentId", ""}, {"content", "  "}}, 400},
        {"no item", {{"topicId", ""}, {"parentId", ""}, {"content", "x"}}, 400},
    };
    for (const auto &c : cases)
        EXPECT_EQ(newsAction("news.dopost", c.params).value("code").toInt(), c.code) << c.desc;
    EXPECT_EQ(newsAction("news.getdynamic", {{"id", "1001"}}).value("data").toObject().value("comment_count").toString(),
              "45")
        << "nothing refused was kept";
}

TEST_F(NewsActionsTest, FloorListStartsAtTheLastFloorAndCarriesReplies)
{
    const QJsonObject posted =
        newsAction("news.dopost", {{"topicId", "1001"}, {"parentId", "1001044"}, {"content", "楼中楼"}}, "10001");
    ASSERT_EQ(posted.value("code").toInt(), 200);
    const auto floors = [](const QString &lastFloor, const QString &includeLast) {
        return newsAction("post.listonly",
                          {{"topicId", "1001"}, {"type", "0"}, {"lastFloor", lastFloor}, {"includeLast", includeLast}});
    };
    EXPECT_EQ(newsIds(floors("44", "1"), "floor"), QStringList({"44", "45", "46"}));
    EXPECT_EQ(newsIds(floors("44", "0"), "floor"), QStringList({"45", "46"}));
    EXPECT_EQ(newsIds(floors("", "0"), "floor").size(), 20);
    const QJsonObject floor44 = floors("44", "1").value("data").toArray().at(0).toObject();
    const QJsonArray replies = floor44.value("comments").toArray();
    ASSERT_EQ(replies.size(), 1);
    EXPECT_EQ(replies.at(0).toObject().value("content").toString(), "楼中楼");
    EXPECT_EQ(replies.at(0).toObject().value("to_user_name").toString(), "玩家44");
    EXPECT_EQ(newsAction("post.listonly", {{"topicId", "1002"}}).value("is_lock").toString(), "1");
    EXPECT_EQ(newsIds(newsAction("post.listonly", {{"topicId", "1001"}, {"type", "1"}}), "is_lz"),
              QStringList({"1"}))
        << "type 1: the writer's floors only";
}

TEST_F(NewsActionsTest, TagListsPageAfterLastId)
{
    EXPECT_EQ(newsIds(newsAction("news.getlist", {{"tagId", "7"}, {"lastId", ""}})).value(0), "730");
    EXPECT_EQ(newsIds(newsAction("news.getlist", {{"tagId", "7"}, {"lastId", "711"}})),
              QStringList({"710", "709", "708", "707", "706", "705", "704", "703", "702", "701"}));
}

TEST_F(NewsActionsTest, ShareReportsAreCountedPerTypeAndKept)
{
    EXPECT_EQ(newsAction("taskcenter.itemshare", {{"type", "info"}}, "10001").value("data").toObject()
                  .value("share_count").toString(), "1");
    EXPECT_EQ(newsAction("taskcenter.itemshare", {{"type", "video"}}).value("data").toObject()
                  .value("share_count").toString(), "1");
    EXPECT_EQ(newsAction("taskcenter.itemshare", {{"type", "info"}}).value("data").toObject()
                  .value("share_count").toString(), "2");
    EXPECT_EQ(newsAction("taskcenter.itemshare", {{"type", ""}}).value("code").toInt(), 400);
    const QJsonArray kept =
        DevServer::shared().send("GET", "/api/devserver.itemshares").json().value("data").toArray();
    ASSERT_EQ(kept.size(), 3);
    EXPECT_EQ(kept.at(0).toObject().value("userId").toString(), "10001");
    EXPECT_EQ(kept.at(1).toObject().value("type").toString(), "video");
}
