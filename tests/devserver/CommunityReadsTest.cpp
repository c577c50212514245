// The square's reads on the development server: pages of 20 after a sort
// cursor, the filters, a user's posts, the topics with their hot posts, the
// older post rows, tags, search and counters; and the kept writes showing
// in them: deleted posts leave every list, a new post heads the square,
// likes raise the counts.
#include "SampleServer.h"

#include "support/DevServer.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <utility>

namespace {

using testsupport::DevServer;
using CommunityParams = QList<std::pair<QString, QString>>;

QJsonObject communityCall(const QString &api, const CommunityParams &params, const QString &userId = "10001",
                          const QString &userToken = QString())
{
    QList<std::pair<QString, QString>> form = {{"api", api}, {"userId", userId}, {"deviceId", "dev-1"}};
    if (!userToken.isEmpty())
        form.append({"userToken", userToken});
    // "list[]" is one element of a list parameter.
    for (const auto &[name, value] : params)
        form.append({name.endsWith("[]") ? QStringLiteral("params[%1][]").arg(name.chopped(2))
                                         : QStringLiteral("params[%1]").arg(name),
                     value});
    return DevServer::shared()
        .send("POST", "/game", formBody(form), {{"Content-Type", "application/x-www-form-urlencoded"}})
        .json();
}

QJsonArray communityData(const QString &api, const CommunityParams &params)
{
    return communityCall(api, params).value("data").toArray();
}

QStringList communityValues(const QJsonArray &rows, const QString &key)
{
    QStringList values;
    for (const QJsonValue &row : rows)
        values << row.toObject().value(key).toVariant().toString();
    return values;
}

QJsonArray communitySquare(const QString &topic, const QString &gender, const QString &area, const QString &rank,
                           const QString &sort)
{
    return communityData("dynamic.getlist", {{"dynamicTopicId", topic},
                                             {"gender", gender},
                                             {"serviceAreaId", area},
                                             {"rankType", rank},
                                             {"sort", sort}});
}

// Every page of the square under the filters, following the sort cursor.
QJsonArray communityWholeSquare(const QString &topic, const QString &gender, const QString &area)
{
    QJsonArray all;
    QString sort = "0";
    for (int page = 0; page < 20; ++page) {
        const QJsonArray rows = communitySquare(topic, gender, area, "0", sort);
        for (const QJsonValue &row : rows)
            all.append(row);
        if (rows.size() < 20)
            break;
        sort = rows.last().toObject().value("sort").toString();
    }
    return all;
}

// The token of a sample account, from a real sign-in.
QString communitySignIn(const QString &name)
{
    const QByteArray digest = QCryptographicHash::hash("kx123456", QCryptographicHash::Md5).toHex();
    return QJsonDocument::fromJson(DevServer::shared().post("/api/user.login", "name=" + name.toUtf8() + "&pwd=" + digest))
        .object().value("data").toObject().value("token").toString();
}

// An upload as the editor sends it: the attachment id the server answers.
QString communityUpload(const QByteArray &jpeg)
{
    const QByteArray boundary = "kx-community-boundary";
    const QJsonObject reply =
        DevServer::shared()
            .send("POST", "/upload",
                  multipartBody(boundary, {{"api", "file.uploadwithattachment"},
                                           {"params[attachment_type]", "9"},
                                           {"params[total]", "2"},
                                           {"file", jpeg, "file.jpg", "image/jpg"}}),
                  {{"Content-Type", "multipart/form-data; boundary=" + boundary}})
            .json();
    return reply.value("data").toObject().value("attachment_id").toVariant().toString();
}

class CommunityReadsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(DevServer::shared().isRunning());
        DevServer::shared().reset();
    }
    void TearDown() override { DevServer::shared().reset(); }
};

TEST_F(CommunityReadsTest, TheSquarePagesNewestFirstUnderItsFilters)
{
    const QJsonArray first = communitySquare("0", "0", "0", "0", "0");
    ASSERT_EQ(first.size(), 20);
    const QStringList sorts = communityValues(first, "sort");
    EXPECT_EQ(sorts.first(), "90");
    EXPECT_EQ(sorts.last(), "71");
    const QJsonArray second = communitySquare("0", "0", "0", "0", "70");
    EXPECT_EQ(communityValues(second, "sort").first(), "69");
    EXPECT_EQ(communitySquare("0", "0", "0", "0", "1").size(), 0) << "nothing below the oldest";

    const struct {
        const char *desc;
        QString topic, gender, area;
        QString key, value; // every row has it
        int expected;
    } cases[] = {
        {"everything", "0", "0", "0", "", "", 90},
        {"an empty filter is everything", "", "", "", "", "", 90},
        {"men", "0", "1", "0", "gender", "1", 30},
        {"women of area 2", "0", "2", "2", "service_area_id", "2", 10},
        {"area 3", "0", "0", "3", "service_area_id", "3", 30},
    };
    for (const auto &c : cases) {
        const QJsonArray rows = communityWholeSquare(c.topic, c.gender, c.area);
        EXPECT_EQ(rows.size(), c.expected) << c.desc;
        if (!c.key.isEmpty())
            EXPECT_EQ(communityValues(rows, c.key).count(c.value), c.expected) << c.desc;
        const QStringList rowSorts = communityValues(rows, "sort");
        for (qsizetype i = 1; i < rowSorts.size(); ++i)
            ASSERT_GT(rowSorts.at(i - 1).toInt(), rowSorts.at(i).toInt()) << c.desc << ": newest first";
    }

    // A topic's rows all name it among their topics.
    const QJsonArray topic = communityWholeSquare("301", "0", "0");
    ASSERT_GT(topic.size(), 0);
    for (const QJsonValue &row : topic)
        EXPECT_TRUE(communityValues(row.toObject().value("dynamic_topic_relations").toArray(), "id").contains("301"));
    // A day's ranking holds fewer posts than all of them.
    EXPECT_LT(communitySquare("0", "0", "0", "1", "0").size() + communitySquare("0", "0", "0", "1", "43").size(),
              communityWholeSquare("0", "0", "0").size());
}

TEST_F(CommunityReadsTest, PostsCarryPicturesTopicsAndRoles)
{
    const QJsonArray all = communityWholeSquare("0", "0", "0");
    QSet<int> pictureCounts;
    int marked = 0;
    for (const QJsonValue &value : all) {
        const QJsonObject row = value.toObject();
        pictureCounts.insert(int(row.value("images").toArray().size()));
        const QString content = row.value("content").toString();
        for (const QString &title : communityValues(row.value("dynamic_topic_relations").toArray(), "title")) {
            EXPECT_TRUE(content.contains('#' + title + '#')) << content.toStdString();
            ++marked;
        }
    }
    EXPECT_EQ(pictureCounts, QSet<int>({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));
    EXPECT_GT(marked, 0);
}

TEST_F(CommunityReadsTest, AUsersPostsAndTheTopics)
{
    QStringList users;
    QString sort = "0";
    int pages = 0;
    for (;; ++pages) {
        const QJsonArray rows = communityData("dynamic.userdynamiclist", {{"userId", "10001"}, {"sort", sort}});
        users += communityValues(rows, "user_id");
        if (rows.size() < 20)
            break;
        sort = rows.last().toObject().value("sort").toString();
    }
    EXPECT_EQ(users.size(), 45);
    EXPECT_EQ(users.count("10001"), 45);
    EXPECT_EQ(pages, 2);

    EXPECT_EQ(communityData("dynamic.getfrontdynamictopic", {{"dynamicTopicId", ""}, {"sort", ""}}).size(), 7);

    const QJsonObject hot1 = communityCall("dynamic.gethotdynamictopic", {{"page", "1"}});
    EXPECT_EQ(hot1.value("total_size").toString(), "45");
    EXPECT_EQ(hot1.value("data").toArray().size(), 20);
    EXPECT_EQ(communityData("dynamic.gethotdynamictopic", {{"page", "3"}}).size(), 5);
    EXPECT_EQ(communityData("dynamic.gethotdynamictopic", {{"page", "4"}}).size(), 0);

    const struct {
        const char *desc;
        QString id;
        bool cover;
        int hot; // -1: some
        bool posts;
    } topics[] = {
        {"a topic with a cover", "301", true, -1, true},
        {"one without", "302", false, -1, true},
        {"a single hot post", "311", true, 1, true},
        {"no posts", "312", false, 0, false},
    };
    for (const auto &t : topics) {
        const QJsonObject data = communityCall("dynamic.getdynamictopicbyid", {{"id", t.id}}).value("data").toObject();
        EXPECT_EQ(data.value("id").toString(), t.id) << t.desc;
        EXPECT_EQ(data.value("image").toObject().value("url").toString().isEmpty(), !t.cover) << t.desc;
        const qsizetype hot = data.value("hotList").toArray().size();
        if (t.hot < 0)
            EXPECT_GT(hot, 0) << t.desc;
        else
            EXPECT_EQ(hot, t.hot) << t.desc;
        EXPECT_EQ(data.value("list").toArray().isEmpty(), !t.posts) << t.desc;
    }
    EXPECT_NE(communityCall("dynamic.getdynamictopicbyid", {{"id", "999"}}).value("code").toInt(), 200);
}

TEST_F(CommunityReadsTest, TheOlderRowsTagsAndSearch)
{
    const QJsonArray square = communityData("square.list", {{"tagId", "0"}, {"lastId", ""}});
    EXPECT_EQ(square.size(), 20);
    EXPECT_TRUE(communityValues(square, "type").contains("3"));
    EXPECT_EQ(communityValues(communityData("square.list", {{"tagId", "0"}, {"lastId", "31"}}), "id").first(), "30");
    EXPECT_EQ(communityData("topic.list", {{"tag_id", "5"}, {"last_id", "11"}}).size(), 10);
    const QJsonArray recommendedRows = communityData("recommend.list", {{"tagId", "0"}, {"lastId", ""}});
    const QStringList recommended = communityValues(recommendedRows, "type");
    EXPECT_FALSE(recommended.contains("3"));
    EXPECT_TRUE(recommended.contains("2"));
    // A news row is dated by its recommendation, else its last reply: either
    // missing would show the start of the epoch.
    QSet<QString> newsTimeKeys;
    for (const QJsonValue &value : recommendedRows) {
        const QJsonObject row = value.toObject();
        if (row.value("type").toString() != "2")
            continue;
        const bool recommendedAt = !row.value("recommend_time").toString().isEmpty();
        newsTimeKeys << (recommendedAt ? "recommend_time" : "reply_time");
        EXPECT_GT(row.value(recommendedAt ? "recommend_time" : "reply_time").toString().toLongLong(), 0)
            << row.value("id").toString().toStdString();
    }
    EXPECT_EQ(newsTimeKeys, QSet<QString>({"recommend_time", "reply_time"}));
    EXPECT_EQ(communityValues(communityData("tag.list", {{"alias", "topic_category"}}), "id"),
              QStringList({"0", "5", "7"}));

    const QJsonArray found = communityData("topic.search", {{"keyword", "公告"}, {"last_id", ""}});
    EXPECT_EQ(found.size(), 10);
    for (const QString &title : communityValues(found, "title"))
        EXPECT_TRUE(title.contains("公告"));
    EXPECT_EQ(communityData("topic.search", {{"keyword", "公告"}, {"last_id", "26"}}).size(), 5);
    EXPECT_NE(communityCall("topic.search", {{"keyword", ""}}).value("code").toInt(), 200);
}

TEST_F(CommunityReadsTest, KeptWritesShowInTheLists)
{
    const QString liked = communitySquare("0", "0", "0", "0", "0").at(1).toObject().value("id").toString();
    const QJsonObject before = communityCall("topic.getdynamic", {{"topicId", liked}}).value("data").toObject();
    EXPECT_EQ(before.value("had_good").toString(), "0");
    communityCall("useraction.add", {{"target_type", "0"}, {"target_id", liked}, {"action", "0"}});
    const QJsonObject after = communityCall("topic.getdynamic", {{"topicId", liked}}).value("data").toObject();
    EXPECT_EQ(after.value("had_good").toString(), "1");
    EXPECT_EQ(after.value("good_count").toString().toInt(), before.value("good_count").toString().toInt() + 1);
    const QJsonObject likedRow = communitySquare("0", "0", "0", "0", "0").at(1).toObject();
    EXPECT_EQ(likedRow.value("is_up").toString(), "1");

    // The newest post and one of the user's older ones go; a new post comes.
    const QString newest = communitySquare("0", "0", "0", "0", "0").at(0).toObject().value("id").toString();
    // Only a privileged user may remove another's post.
    const QByteArray digest = QCryptographicHash::hash("kx123456", QCryptographicHash::Md5).toHex();
    const QString token = QJsonDocument::fromJson(DevServer::shared().post("/api/user.login", "name=u10007&pwd=" + digest))
                              .object().value("data").toObject().value("token").toString();
    ASSERT_FALSE(token.isEmpty());
    EXPECT_EQ(communityCall("dynamic.delete", {{"dynamicId", newest}}, "10007", token).value("code").toInt(), 200);
    EXPECT_EQ(communityCall("dynamic.delete", {{"dynamicId", "5001"}}, "10007", token).value("code").toInt(), 200);
    // Only a signed-in caller posts.
    const QString added = communityCall("dynamic.add", {{"content", "#晨星的秘密1#新的一条"}}, "10007", token)
                              .value("data").toObject().value("id").toString();
    ASSERT_FALSE(added.isEmpty());

    const QJsonArray square = communityWholeSquare("0", "0", "0");
    const QStringList ids = communityValues(square, "id");
    EXPECT_EQ(ids.first(), added);
    EXPECT_FALSE(ids.contains(newest));
    EXPECT_FALSE(ids.contains("5001"));
    EXPECT_EQ(square.size(), 89);
    QStringList userIds;
    for (const QString &sort : {"0", "50"})
        userIds += communityValues(communityData("dynamic.userdynamiclist", {{"userId", "10001"}, {"sort", sort}}), "id");
    EXPECT_FALSE(userIds.contains("5001"));
    for (const QString &id : {"301", "302"}) {
        const QJsonObject data = communityCall("dynamic.getdynamictopicbyid", {{"id", id}}).value("data").toObject();
        EXPECT_FALSE(communityValues(data.value("list").toArray(), "id").contains(newest)) << id.toStdString();
    }
}

TEST_F(CommunityReadsTest, ANewPostNeedsASignedInCallerAndUploadedPictures)
{
    const QString token = communitySignIn("u10007");
    ASSERT_FALSE(token.isEmpty());
    const QString first = communityUpload(QByteArray(300, 'a'));
    const QString second = communityUpload(QByteArray(200, 'b'));
    ASSERT_FALSE(first.isEmpty());
    ASSERT_NE(first, second);
    struct Case {
        const char *desc;
        QString userId, token;
        CommunityParams params;
        int code;
    };
    const Case cases[] = {
        {"a guest", "", "", {{"content", "游客的帖子"}}, 401},
        {"a user id without its token", "10007", "", {{"content", "没有令牌"}}, 401},
        {"a token of another account", "10001", token, {{"content", "别人的令牌"}}, 401},
        {"a picture nobody uploaded", "10007", token, {{"content", "假图"}, {"imageIds[]", "999"}}, 400},
        {"one good picture beside a made-up one", "10007", token,
         {{"content", "半真半假"}, {"imageIds[]", first}, {"imageIds[]", "999"}}, 400},
        {"nothing to post", "10007", token, {{"content", "  "}}, 400},
    };
    for (const Case &c : cases) {
        const QJsonObject reply = communityCall("dynamic.add", c.params, c.userId, c.token);
        EXPECT_EQ(reply.value("code").toInt(), c.code) << c.desc;
        EXPECT_FALSE(reply.value("message").toString().isEmpty()) << c.desc;
    }
    const QJsonObject kept = communityCall("devserver.dynamics", {}).value("data").toObject();
    EXPECT_TRUE(kept.value("added").toArray().isEmpty()) << "no refused post is kept";

    // A post with its pictures, and one filed under the topic its text opens with.
    const QJsonObject pictured = communityCall(
        "dynamic.add", {{"content", "两张图"}, {"imageIds[]", second}, {"imageIds[]", first}}, "10007", token);
    ASSERT_EQ(pictured.value("code").toInt(), 200) << pictured.value("message").toString().toStdString();
    const QString title = communityCall("dynamic.getdynamictopicbyid", {{"id", "304"}})
                              .value("data").toObject().value("title").toString();
    ASSERT_FALSE(title.isEmpty());
    const QJsonObject tagged =
        communityCall("dynamic.add", {{"content", '#' + title + "#开黑"}}, "10007", token);
    ASSERT_EQ(tagged.value("code").toInt(), 200);
    const QString picturedId = pictured.value("data").toObject().value("id").toString();
    const QString taggedId = tagged.value("data").toObject().value("id").toString();

    const QJsonArray square = communitySquare("0", "0", "0", "0", "0");
    EXPECT_EQ(communityValues(square, "id").mid(0, 2), QStringList({taggedId, picturedId})) << "newest first, on top";
    const QJsonObject row = square.at(1).toObject();
    EXPECT_EQ(communityValues(row.value("images").toArray(), "id"), QStringList({second, first}));
    EXPECT_EQ(row.value("image_count").toString(), "2");
    for (const QJsonValue &image : row.value("images").toArray())
        EXPECT_TRUE(image.toObject().value("url").toString().startsWith(DevServer::shared().baseUrl()));
    EXPECT_EQ(communityValues(square.at(0).toObject().value("dynamic_topic_relations").toArray(), "id"),
              QStringList{"304"});

    const QJsonArray topicRows = communityCall("dynamic.getdynamictopicbyid", {{"id", "304"}})
                                     .value("data").toObject().value("list").toArray();
    EXPECT_EQ(communityValues(topicRows, "id").value(0), taggedId);
    EXPECT_FALSE(communityValues(topicRows, "id").contains(picturedId));
    EXPECT_FALSE(communityValues(communityWholeSquare("301", "0", "0"), "id").contains(taggedId));
    // A topic's title in the middle of the text files nothing.
    const QJsonObject middle = communityCall("dynamic.add", {{"content", "看#" + title + "#"}}, "10007", token);
    const QString middleId = middle.value("data").toObject().value("id").toString();
    EXPECT_FALSE(communityValues(communityWholeSquare("304", "0", "0"), "id").contains(middleId));

    DevServer::shared().reset();
    EXPECT_FALSE(communityValues(communitySquare("0", "0", "0", "0", "0"), "id").contains(taggedId)) << "kept until reset";
}

} // namespace
