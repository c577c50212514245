// The floors' sub-comments on the server: pages by sort in both directions,
// how many lie before a page, deletions of floors and sub-comments, and new
// comments joining the floor they answer; all kept until reset.
#include "SampleServer.h"

#include "support/DevServer.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QStringList>
#include <gtest/gtest.h>

namespace {

using testsupport::DevServer;

QJsonObject floorActionsPost(const QString &api, const QList<std::pair<QString, QString>> &params,
                             const QString &user = QStringLiteral("10001"))
{
    QList<std::pair<QString, QString>> form = {{"api", api}, {"userId", user}};
    for (const auto &[name, value] : params)
        form.append({QStringLiteral("params[%1]").arg(name), value});
    return DevServer::shared()
        .send("POST", "/game", formBody(form), {{"Content-Type", "application/x-www-form-urlencoded"}})
        .json();
}

QJsonObject floorActionsPage(const QString &floor, const QString &sort, const QString &getBefore,
                             const QString &pageSize = QStringLiteral("20"))
{
    return floorActionsPost("dynamic.getchildrencommentslist",
                            {{"commentId", floor}, {"sort", sort}, {"getBefore", getBefore}, {"pageSize", pageSize}});
}

QStringList floorActionsSorts(const QJsonObject &reply)
{
    QStringList sorts;
    for (const QJsonValue &comment : reply.value("data").toObject().value("comments").toArray())
        sorts.append(comment.toObject().value("sort").toString());
    return sorts;
}

QStringList floorActionsSortRange(int first, int last)
{
    QStringList sorts;
    for (int sort = first; sort <= last; ++sort)
        sorts.append(QString::number(sort));
    return sorts;
}

class FloorCommentActionsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(DevServer::shared().isRunning());
        DevServer::shared().reset();
    }
};

TEST_F(FloorCommentActionsTest, PagesFollowTheSortInBothDirectionsAndCountWhatLiesBefore)
{
    struct Case {
        const char *desc;
        QString sort;
        QString getBefore;
        QStringList sorts;
        QString beforeSize;
    };
    const Case cases[] = {
        {"no sort: the first page", "", "0", floorActionsSortRange(1, 20), "0"},
        {"the page after a sort", "20", "0", floorActionsSortRange(21, 40), "20"},
        {"the last, short page", "40", "0", floorActionsSortRange(41, 45), "40"},
        {"after the last: empty", "45", "0", {}, "45"},
        {"getBefore 1 starts at the sort", "30", "1", floorActionsSortRange(30, 45), "29"},
        {"getBefore 1 at the first", "1", "1", floorActionsSortRange(1, 20), "0"},
    };
    for (const Case &c : cases) {
        const QJsonObject reply = floorActionsPage("7001", c.sort, c.getBefore);
        EXPECT_EQ(reply.value("code").toInt(), 200) << c.desc;
        EXPECT_EQ(floorActionsSorts(reply), c.sorts) << c.desc;
        EXPECT_EQ(reply.value("data").toObject().value("before_size").toString(), c.beforeSize) << c.desc;
        EXPECT_EQ(reply.value("list_size").toInt(), 20) << c.desc << ": the page size, not the page's length";
    }
    EXPECT_EQ(floorActionsSorts(floorActionsPage("7001", "", "0", "")), floorActionsSortRange(1, 20))
        << "no page size is 20";

    const QJsonObject floor = floorActionsPage("7001", "", "0").value("data").toObject().value("post").toObject();
    EXPECT_EQ(floor.value("id").toString(), "7001");
    EXPECT_EQ(floor.value("topic_id").toString(), "6001");
    EXPECT_EQ(floor.value("comment_count").toString(), "45");
    EXPECT_EQ(floor.value("comments").toArray().size(), 4) << "the floor carries its first four";

    EXPECT_NE(floorActionsPage("7999", "", "0").value("code").toInt(), 200) << "an unknown floor";
}

TEST_F(FloorCommentActionsTest, DeletionsTakeASubCommentOrTheWholeFloorUntilReset)
{
    const QJsonArray first = floorActionsPage("7002", "", "0").value("data").toObject().value("comments").toArray();
    ASSERT_EQ(first.size(), 3);
    const QString middle = first.at(1).toObject().value("id").toString();
    // Another's comments: deleted by the user with privilege "1".
    const QString moderator = QStringLiteral("10007");

    EXPECT_EQ(floorActionsPost("dynamic.deletecomment", {{"commentId", middle}}, moderator).value("code").toInt(), 200);
    EXPECT_EQ(floorActionsSorts(floorActionsPage("7002", "", "0")), (QStringList{"1", "3"}));
    EXPECT_EQ(floorActionsPage("7002", "", "0").value("data").toObject().value("post").toObject()
                  .value("comment_count").toString(), "2");
    EXPECT_NE(floorActionsPost("dynamic.deletecomment", {{"commentId", middle}}, moderator).value("code").toInt(), 200)
        << "deleted twice";
    EXPECT_NE(floorActionsPost("dynamic.deletecomment", {{"commentId", "nothing"}}, moderator).value("code").toInt(), 200);

    EXPECT_EQ(floorActionsPost("dynamic.deletecomment", {{"commentId", "7002"}}, moderator).value("code").toInt(), 200);
    const QJsonObject gone = floorActionsPage("7002", "", "0");
    EXPECT_NE(gone.value("code").toInt(), 200) << "a deleted floor lists nothing";
    EXPECT_FALSE(gone.value("message").toString().isEmpty());

    DevServer::shared().reset();
    EXPECT_EQ(floorActionsSorts(floorActionsPage("7002", "", "0")), (QStringList{"1", "2", "3"}));
}

TEST_F(FloorCommentActionsTest, ACommentOnAFloorJoinsItsSubCommentsAtTheEnd)
{
    const QJsonObject added = floorActionsPost("dynamic.commentadd", {{"content", "我也来"},
                                                                       {"dynamicId", "6001"},
                                                                       {"parentId", "7002"},
                                                                       {"toUserId", "20011"},
                                                                       {"toPostId", "7002001"}});
    ASSERT_EQ(added.value("code").toInt(), 200);
    floorActionsPost("dynamic.commentadd", {{"content", "别的帖子"}, {"dynamicId", "6002"}, {"parentId", "8888"}});

    const QJsonObject after = floorActionsPage("7002", "3", "0");
    const QJsonArray page = after.value("data").toObject().value("comments").toArray();
    ASSERT_EQ(page.size(), 1) << "only the comment on this floor joins it";
    const QJsonObject joined = page.at(0).toObject();
    EXPECT_EQ(joined.value("sort").toString(), "4");
    EXPECT_EQ(joined.value("content").toString(), "我也来");
    EXPECT_EQ(joined.value("user_id").toString(), "10001");
    EXPECT_EQ(joined.value("user_name").toString(), "峡谷旅人") << "the writer by the account's nickname";
    EXPECT_EQ(joined.value("to_user_id").toString(), "20011");
    EXPECT_EQ(joined.value("to_user_name").toString(), "阿狸");
    EXPECT_EQ(after.value("data").toObject().value("post").toObject().value("comment_count").toString(), "4");

    EXPECT_EQ(floorActionsPost("dynamic.deletecomment", {{"commentId", joined.value("id").toString()}})
                  .value("code").toInt(), 200) << "a joined comment can be deleted like the others";
    EXPECT_TRUE(floorActionsSorts(floorActionsPage("7002", "3", "0")).isEmpty());
}

} // namespace
