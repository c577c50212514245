// The news comment: the copy of its text, the comment it answers, and the
// rich text it renders as the last step of parsing.

#include "NewsRecordFixture.h"

#include "news/model/NewsHotCommentModel.h"
#include "news/model/NewsHotCommentModelData.h"
#include "news/model/NewsHotCommentModelDataParent.h"

#include "post/model/VZFeedHtmlParse.h"

#include "ui/richtext/RichText.h"

#include <QStringList>
#include <QVariantMap>

#include <string>

namespace {

// A "news.gethotcomment" reply: one comment answering another, one alone.
const QByteArray kHotCommentReply = R"j({
  "code": 200, "message": "成功", "share_url": "http://127.0.0.1/share/c",
  "data": [
    {"content": "好看[微笑]", "floor": 3, "status": "1", "is_down": 0, "title": "", "user_id": "77",
     "create_time": "1699990000", "is_fav": false, "good_count": 12, "is_lz": "1", "publish_time": 1700000000,
     "avatar_url": "http://127.0.0.1/a.png",
     "parent": {"id": "5", "user_id": "8", "status": "1", "user_name": "乙", "content": "原话在此",
                "good_count": 2, "floor": 1},
     "id": "101", "has_video": "0", "topic_id": "9", "is_lock": "0", "update_time": "", "content_raw": "好看",
     "is_editor": "0", "videos": ["http://127.0.0.1/v.mp4", "", {"src": "x"}, null], "comment_count": "2",
     "user_name": "甲", "userLogoFrameId": 4},
    {"id": "102", "content": "第二条", "user_name": "丙"}
  ]
})j";

// Emoji codes become attachments when the text is rendered, so a picture is found by its src
// attribute and not in the string.
bool hotCommentHasPicture(const ui::RichText &text, const QString &src)
{
    for (const auto &a : text.attachments())
        if (a.attachment->attribute("src") == src)
            return true;
    return false;
}

} // namespace

using NewsHotCommentModelDataTest = NewsRecordFixture;

TEST_F(NewsHotCommentModelDataTest, ReplyGivesRenderedCommentsWithTheirParents)
{
    const auto model = fromReply<NewsHotCommentModel>(kHotCommentReply);
    // The reply holds the number 200, and the record keeps it as text.
    EXPECT_EQ(model->code, "200");
    EXPECT_EQ(model->share_url, "http://127.0.0.1/share/c");
    EXPECT_EQ(model->message, "成功");
    const auto comments = model->data.records();
    // Stops the test before the list is indexed below.
    ASSERT_EQ(comments.size(), 2u);

    const NewsHotCommentModelData &c = *comments[0];
    // Shows how values of different kinds end up as text: the number 12 becomes "12", false
    // becomes "0", and a field absent from the reply becomes an empty string.
    const struct {
        const char *field;
        QString actual;
        QString expected;
    } texts[] = {
        {"number", c.good_count, "12"},     {"floor", c.floor, "3"},
        {"false", c.is_fav, "0"},           {"seconds", c.publish_time, "1700000000"},
        {"missing", c.is_up, ""},           {"frame", c.userLogoFrameId, "4"},
        {"lock", c.is_lock, "0"},           {"raw", c.content_raw, "好看"},
        {"parent id", c.parent->id, "5"},   {"parent count", c.parent->good_count, "2"},
        {"parent name", c.parent->user_name, "乙"},
    };
    for (const auto &t : texts)
        EXPECT_EQ(t.actual, t.expected) << t.field;
    // Four entries go in and two come out. The empty string and the null are dropped, while the
    // object is kept in the text form that getDicValueForKey gives, which is why the expected
    // value is built with the same call.
    EXPECT_EQ(c.videos.texts(),
              QStringList({"http://127.0.0.1/v.mp4", KBaseContent::getDicValueForKey(QVariantMap{{"src", "x"}})}));

    // The text as received, twice, with its emoji codes in place.
    EXPECT_EQ(c.content, "好看[微笑]");
    EXPECT_EQ(c.baseContent, c.content);
    EXPECT_EQ(c.parent->baseContent, "原话在此");

    // Fresh records have no highlight and no row height yet.
    EXPECT_FALSE(c.isLongPress);
    EXPECT_FALSE(c.parent->isLongPress);
    EXPECT_EQ(c.cellHeight, 0);

    // Rendered while parsing, with the parent quoted: parsing rendered last.
    EXPECT_TRUE(hotCommentHasPicture(c.attString, "emoji26.png")) << c.attString.string().toStdString();
    // The quote can appear here only if the parent was already filled in when the comment was
    // rendered, so this also checks the order of the steps in parsing.
    EXPECT_TRUE(c.attString.string().contains("原话在此")) << c.attString.string().toStdString();
    EXPECT_TRUE(c.attString.string().contains("乙：")) << "status 1 shows the parent's author";
    // Rendering also measures the text. The exact size depends on the fonts, so the checks ask
    // just for something above zero.
    EXPECT_GT(c.contentSize.height, 0);
    EXPECT_GT(c.contentSize.width, 0);

    const NewsHotCommentModelData &alone = *comments[1];
    // Without a parent in the reply there is still a parent record, with an empty id. Code that
    // wants to know whether a comment answers another has to look further than the pointer.
    ASSERT_TRUE(alone.parent);
    EXPECT_TRUE(alone.parent->id.isEmpty());
    EXPECT_TRUE(alone.attString.string().contains("第二条"));
    EXPECT_TRUE(alone.videos.isEmpty());
    // A missing list comes out as empty but not null, and the two states are told apart.
    EXPECT_FALSE(alone.videos.isNull());
}

TEST_F(NewsHotCommentModelDataTest, ParentThatIsNoObjectQuotesNothing)
{
    const auto plain = fromReply<NewsHotCommentModelData>(R"j({"id": "1", "content": "好"})j");
    // The counterpart to the plain comment. It proves that a quote changes the rendered string,
    // which gives the equality checks in the loop their meaning.
    const auto quoting = fromReply<NewsHotCommentModelData>(
        R"j({"id": "1", "content": "好", "parent": {"id": "5", "status": "2", "content": "引用"}})j");
    ASSERT_TRUE(quoting->hotCommentParent());
    EXPECT_NE(quoting->attString.string(), plain->attString.string()) << "an answering comment shows a quote";

    // None of these forms counts as a parent, not even an object with content, as long as it has
    // no id.
    const struct {
        const char *name;
        QByteArray comment;
    } cases[] = {
        {"missing", R"j({"id": "1", "content": "好"})j"},
        {"null", R"j({"id": "1", "content": "好", "parent": null})j"},
        {"text", R"j({"id": "1", "content": "好", "parent": "引用"})j"},
        {"number", R"j({"id": "1", "content": "好", "parent": 5})j"},
        {"list", R"j({"id": "1", "content": "好", "parent": [{"id": "5", "content": "引用"}]})j"},
        {"object without id", R"j({"id": "1", "content": "好", "parent": {"status": "1", "content": "引用"}})j"},
    };
    for (const auto &c : cases) {
        // Each form goes through both ways of building a record, from the reply's bytes and from a
        // dictionary, which must agree.
        for (const bool straight : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (straight ? " from the reply" : " from the dictionary"));
            const auto comment = straight ? fromReply<NewsHotCommentModelData>(c.comment)
                                          : fromDictionary<NewsHotCommentModelData>(c.comment);
            ASSERT_TRUE(comment->parent);
            EXPECT_TRUE(comment->parent->id.isEmpty());
            // The parent record exists, yet hotCommentParent() gives nothing, because the record
            // came out without an id.
            EXPECT_FALSE(comment->hotCommentParent());
            EXPECT_EQ(comment->attString.string(), plain->attString.string());
            // An empty quote could leave a box behind without adding any text, so the boxes are
            // counted as well as the strings compared.
            EXPECT_EQ(comment->attString.boxes().size(), plain->attString.boxes().size());
        }
    }
}

TEST_F(NewsHotCommentModelDataTest, RenderingAgainFollowsLongPressAndKeepsTheText)
{
    const auto model = fromReply<NewsHotCommentModel>(kHotCommentReply);
    const auto comment = model->data.recordAt(0);
    ASSERT_TRUE(comment);
    // Taken before any flag changes, as the reference for the last check of this test.
    const QString freshHtml = VZFeedHtmlParse::hotCommentHtml(*comment);

    comment->isLongPress = true;
    comment->htmlParse();
    const QString pressedHtml = VZFeedHtmlParse::hotCommentHtml(*comment);
    EXPECT_NE(pressedHtml, freshHtml);
    comment->parent->isLongPress = true;
    // The parent's flag is compared with the HTML in which the comment alone was pressed, so the
    // difference comes from the quote. The HTML follows the flags at once, while attString waits
    // for htmlParse().
    EXPECT_NE(VZFeedHtmlParse::hotCommentHtml(*comment), pressedHtml) << "the quote highlights on its own";
    comment->htmlParse();

    // Two renderings have run by now. Each must start from the received text and leave it alone,
    // or the emoji code would be lost after the first one.
    EXPECT_EQ(comment->content, "好看[微笑]");
    EXPECT_EQ(comment->baseContent, "好看[微笑]");
    EXPECT_EQ(comment->parent->content, "原话在此");
    EXPECT_TRUE(comment->attString.string().contains("原话在此"));

    comment->isLongPress = false;
    comment->parent->isLongPress = false;
    comment->htmlParse();
    // With both flags cleared the HTML is the same as at the start, so repeated rendering leaves
    // no trace.
    EXPECT_EQ(VZFeedHtmlParse::hotCommentHtml(*comment), freshHtml);
}

TEST_F(NewsHotCommentModelDataTest, DictionaryGivesBackTheServerFieldsNotTheLocalOnes)
{
    // The model is a temporary that is gone after this statement, so the record has to stay alive
    // through the pointer held here.
    const auto comment = fromReply<NewsHotCommentModel>(kHotCommentReply)->data.recordAt(0);
    ASSERT_TRUE(comment);
    // The local fields get values other than their defaults, so that a leak into the dictionary or
    // the rebuilt record would be noticed.
    comment->isLongPress = true;
    comment->cellHeight = 88;
    comment->good_count = "13"; // a like changes the counter in place
    comment->htmlParse();

    const QVariantMap fields = comment->jsonDictionary();
    // These describe the state of a row on screen or are worked out by rendering, so they must not
    // travel with the server's fields.
    for (const char *local : {"isLongPress", "cellHeight", "attString", "contentSize"})
        EXPECT_FALSE(fields.contains(local)) << local;

    const auto back = NewsHotCommentModelData::createWithDictionary(fields);
    // A full round trip: record to dictionary, to a new record and to a dictionary again. Equal
    // maps mean that no exported field is lost or changes its form on the way.
    EXPECT_EQ(back->jsonDictionary(), fields);
    EXPECT_EQ(back->content, "好看[微笑]");
    EXPECT_EQ(back->baseContent, back->content);
    // The changed counter survives, so the dictionary is made from the record's present values and
    // not from the reply.
    EXPECT_EQ(back->good_count, "13");
    EXPECT_EQ(back->parent->user_name, "乙");
    EXPECT_FALSE(back->isLongPress);
    EXPECT_EQ(back->cellHeight, 0);
    // Building from a dictionary renders too, with no call to htmlParse() from outside.
    EXPECT_TRUE(hotCommentHasPicture(back->attString, "emoji26.png"));
    EXPECT_TRUE(back->attString.string().contains("原话在此"));
}
