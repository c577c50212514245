// The server's floors of a post: the three orders around a cursor, pages of
// ten, floors added and deleted through the kept comment state, and who may
// delete a comment.
#include "PostDetailFixture.h"

namespace {

// Posts as the helper's default user 10001 and hands back the whole reply, so a caller can check
// the code as well as the floors. The sort argument is the cursor, a floor number sent as text; an
// empty one starts at the top of the chosen order.
QJsonObject floorsPage(const QString &post, const QString &type, const QString &sort, const QString &include)
{
    return postDetailServerPost(
        "dynamic.getcommentslist", {{"dynamicId", post}, {"type", type}, {"sort", sort}, {"includeLast", include}});
}

// Keeps the order the server sent, which is what the page tests compare. A reply without a data
// array gives an empty list, and a floor number that is not a JSON string comes out as an empty
// entry.
QStringList floorsIn(const QJsonObject &reply)
{
    QStringList floors;
    for (const QJsonValue &floor : reply.value("data").toArray())
        floors << floor.toObject().value("floor").toString();
    return floors;
}

} // namespace

class FeedCommentsListActionsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(testsupport::DevServer::shared().isRunning());
        // The tests below add and delete floors on one shared server, so a test starts from the
        // seeded floors only because of this reset.
        testsupport::DevServer::shared().reset();
    }
    static QStringList range(int first, int last) { return postDetailRange(first, last); }
};

TEST_F(FeedCommentsListActionsTest, TheOrdersPageAroundTheCursorTenAtATime)
{
    struct Case {
        const char *desc;
        QString type;
        QString sort;
        QString include;
        QStringList floors;
    };
    // The cursor's own floor counts only with include "1". Newest first from 16 without it gives
    // 15 down to 6; from 12 with it gives 12 down to 3. Both are ten floors, while a cursor of 6
    // leaves just 5 to 1.
    const Case cases[] = {
        {"newest first from the top", "desc", "", "0", range(25, 16)},
        {"newest first below a floor", "desc", "16", "0", range(15, 6)},
        {"the short last page", "desc", "6", "0", range(5, 1)},
        {"below the first floor: nothing", "desc", "1", "0", {}},
        {"the cursor's own floor included", "desc", "12", "1", range(12, 3)},
        {"oldest first from the top", "asc", "", "0", range(1, 10)},
        {"oldest first above a floor", "asc", "20", "0", range(21, 25)},
        {"oldest first, the cursor included", "asc", "20", "1", range(20, 25)},
        {"the poster's floors only", "owner", "", "0", {"17", "9"}},
        {"the poster's floors below one of them", "owner", "17", "0", {"9"}},
    };
    for (const Case &c : cases) {
        const QJsonObject reply = floorsPage("6001", c.type, c.sort, c.include);
        ASSERT_EQ(reply.value("code").toInt(), 200) << c.desc;
        EXPECT_EQ(floorsIn(reply), c.floors) << c.desc;
        // The reply names the page size, not the number of floors returned: it stays 10 for the
        // short and empty pages too. Going through a variant accepts the value as a number or as
        // text.
        EXPECT_EQ(reply.value("list_size").toVariant().toString(), "10") << c.desc;
    }
    // The floor's sort equals its floor number, which is why a floor number can serve as the next
    // page's cursor. Its comment_count gives the full 45 although only four sub-comments come with
    // it.
    const QJsonObject first = floorsPage("6001", "desc", "", "0").value("data").toArray().at(0).toObject();
    EXPECT_EQ(first.value("id").toString(), "7001");
    EXPECT_EQ(first.value("sort").toString(), "25");
    EXPECT_EQ(first.value("comment_count").toString(), "45");
    EXPECT_EQ(first.value("comments").toArray().size(), 4) << "a floor carries its first four sub-comments";

    for (const QString &post : {QStringLiteral("6002"), QStringLiteral("6003")})
        EXPECT_TRUE(floorsIn(floorsPage(post, "desc", "", "0")).isEmpty()) << post.toStdString();
    EXPECT_NE(floorsPage("6001", "sideways", "", "0").value("code").toInt(), 200);
}

TEST_F(FeedCommentsListActionsTest, NewCommentsBecomeFloorsAndDeletedFloorsLeaveTheList)
{
    // No user is named, so the comment is written by 10001, the user_id expected further down. The
    // post has 25 floors, so the new one becomes floor 26.
    const QJsonObject added = postDetailServerPost(
        "dynamic.commentadd", {{"content", "新的一楼"}, {"dynamicId", "6001"}});
    ASSERT_EQ(added.value("code").toInt(), 200);
    const QJsonArray top = floorsPage("6001", "desc", "", "0").value("data").toArray();
    ASSERT_FALSE(top.isEmpty());
    const QJsonObject floor = top.at(0).toObject();
    EXPECT_EQ(floor.value("floor").toString(), "26");
    EXPECT_EQ(floor.value("content").toString(), "新的一楼");
    EXPECT_EQ(floor.value("user_id").toString(), "10001");
    EXPECT_EQ(floorsIn(floorsPage("6001", "asc", "25", "0")), QStringList{"26"});

    // 7001 is floor 25 and the ids rise as the floors fall, so 7002 is floor 24. User 10002 may
    // delete it as the post's poster.
    ASSERT_EQ(postDetailServerPost("dynamic.deletecomment", {{"commentId", "7002"}}, "10002")
                  .value("code").toInt(), 200);
    // The remaining floors keep their numbers: 24 is left as a gap, and the page reaches down to
    // 16 to make up its ten.
    EXPECT_EQ(floorsIn(floorsPage("6001", "desc", "", "0")),
              (QStringList{"26", "25", "23", "22", "21", "20", "19", "18", "17", "16"}));

    // A reset takes back both changes: floor 26 is gone and floor 24 is there again.
    testsupport::DevServer::shared().reset();
    EXPECT_EQ(floorsIn(floorsPage("6001", "desc", "", "0")), range(25, 16));
}

TEST_F(FeedCommentsListActionsTest, OnlyTheWriterThePosterOrAModeratorDeletesAComment)
{
    struct Case {
        const char *desc;
        QString comment;
        QString user;
        bool deleted;
    };
    // 7003 is by 20003; 7001003 (a sub-comment of 7001) by its floor's writer 20001.
    const Case cases[] = {
        {"another user", "7003", "10001", false},
        {"a guest", "7003", "", false},
        {"another user, a sub-comment", "7001003", "10003", false},
        {"the writer", "7003", "20003", true},
        {"the post's poster", "7001003", "10002", true},
        {"a user with privilege 1", "7005", "10007", true},
    };
    // The cases share one server state, so their order matters: the refused attempts on 7003 must
    // come before its writer really deletes it.
    for (const Case &c : cases) {
        const QJsonObject reply = postDetailServerPost("dynamic.deletecomment", {{"commentId", c.comment}}, c.user);
        EXPECT_EQ(reply.value("code").toInt() == 200, c.deleted) << c.desc;
        if (!c.deleted)
            EXPECT_EQ(reply.value("message").toString(), "只能删除自己的评论") << c.desc;
    }
    // By the same numbering 7003 is floor 23 and 7005 is floor 21. The deleted sub-comment 7001003
    // has no place in a list of floors, so its case rests on the reply code alone.
    const QStringList left = floorsIn(floorsPage("6001", "desc", "", "0"));
    EXPECT_FALSE(left.contains("23")) << "7003 went";
    EXPECT_FALSE(left.contains("21")) << "7005 went";
}
