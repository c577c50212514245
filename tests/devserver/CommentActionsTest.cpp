// Comments with pictures on the server: uploads answered with attachment ids
// in turn, comments that name them, both kept until reset.
#include "SampleServer.h"

#include "support/DevServer.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QUrl>
#include <gtest/gtest.h>

namespace {

using testsupport::DevServer;

const QByteArray kCommentActionsBoundary = "kx-comment-boundary";

QJsonObject commentUpload(const QByteArray &jpeg, bool withFile = true)
{
    QList<FormPart> parts = {{"api", "file.uploadwithattachment"},
                             {"params[attachment_type]", "10"},
                             {"params[total]", "2"}};
    if (withFile)
        parts.append({"file", jpeg, "file.jpg", "image/jpg"});
    return DevServer::shared()
        .send("POST", "/upload", multipartBody(kCommentActionsBoundary, parts),
              {{"Content-Type", "multipart/form-data; boundary=" + kCommentActionsBoundary}})
        .json();
}

QJsonObject commentAdd(const QList<std::pair<QString, QString>> &fields)
{
    QList<std::pair<QString, QString>> form = {{"api", "dynamic.commentadd"}, {"userId", "10001"}};
    form += fields;
    return DevServer::shared()
        .send("POST", "/game", formBody(form), {{"Content-Type", "application/x-www-form-urlencoded"}})
        .json();
}

QJsonArray keptComments()
{
    return DevServer::shared().send("GET", "/api/devserver.comments").json().value("data").toArray();
}

class CommentActionsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(DevServer::shared().isRunning());
        DevServer::shared().reset();
    }
};

TEST_F(CommentActionsTest, UploadsAreAnsweredWithIdsInTurnAndAnEmptyFileIsRefused)
{
    const QJsonObject first = commentUpload("jpeg-one");
    const QJsonObject second = commentUpload("jpeg-two");
    EXPECT_EQ(first.value("code").toInt(), 200);
    EXPECT_EQ(first.value("data").toObject().value("attachment_id").toInt(), 1);
    EXPECT_EQ(second.value("data").toObject().value("attachment_id").toInt(), 2);
    const QString url = second.value("data").toObject().value("url").toString();
    EXPECT_EQ(DevServer::shared().get(QUrl(url).path()), "jpeg-two") << "the bytes are kept";

    for (const bool withFile : {true, false}) {
        const QJsonObject refused = commentUpload(QByteArray(), withFile);
        EXPECT_NE(refused.value("code").toInt(), 200) << "with file part " << withFile;
        EXPECT_FALSE(refused.value("message").toString().isEmpty());
    }
    EXPECT_EQ(commentUpload("jpeg-three").value("data").toObject().value("attachment_id").toInt(), 3)
        << "a refused upload takes no id";
}

TEST_F(CommentActionsTest, CommentsKeepTheirFieldsWithTheImageIdsAsAList)
{
    commentUpload("a");
    commentUpload("b");
    EXPECT_EQ(commentAdd({{"params[content]", "两张图"},
                          {"params[imageIds][]", "1"},
                          {"params[imageIds][]", "2"},
                          {"params[dynamicId]", "t9001"},
                          {"params[parentId]", ""},
                          {"params[toUserId]", "20002"},
                          {"params[toPostId]", ""}})
                  .value("code")
                  .toInt(),
              200);
    EXPECT_EQ(commentAdd({{"params[content]", "只有字"}, {"params[dynamicId]", "t9001"}, {"params[toPostId]", "88"}})
                  .value("code")
                  .toInt(),
              200);

    const QJsonArray comments = keptComments();
    ASSERT_EQ(comments.size(), 2);
    const QJsonObject pictures = comments.at(0).toObject();
    EXPECT_EQ(pictures.value("content").toString(), "两张图");
    EXPECT_EQ(pictures.value("imageIds").toArray(), (QJsonArray{"1", "2"}));
    EXPECT_EQ(pictures.value("dynamicId").toString(), "t9001");
    EXPECT_EQ(pictures.value("toUserId").toString(), "20002");
    EXPECT_EQ(pictures.value("userId").toString(), "10001");
    const QJsonObject text = comments.at(1).toObject();
    EXPECT_EQ(text.value("imageIds").toArray(), QJsonArray()) << "no ids is an empty list";
    EXPECT_EQ(text.value("toPostId").toString(), "88");
    EXPECT_NE(text.value("id").toString(), pictures.value("id").toString());

    DevServer::shared().reset();
    EXPECT_TRUE(keptComments().isEmpty());
}

TEST_F(CommentActionsTest, ACommentNamingAPictureNeverUploadedIsRefused)
{
    commentUpload("a");
    const QJsonObject refused = commentAdd({{"params[content]", "x"}, {"params[imageIds][]", "2"}});
    EXPECT_NE(refused.value("code").toInt(), 200);
    EXPECT_TRUE(keptComments().isEmpty());
}

} // namespace
