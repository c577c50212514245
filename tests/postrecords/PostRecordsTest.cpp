// The post's floors, sub-comments, their pages and the user's replies, read
// every way a record is read, with their local state and the rich text they
// render as the last step of parsing.
#include "../herodbrecords/DataPackRecordReaders.h"
#include "../core/ThemeFixture.h"

#include "post/model/VZFeedDetail.h"
#include "post/model/VZFeedDetailData.h"
#include "post/model/VZFeedDetailPostsCommentsList.h"
#include "post/model/VZPostList.h"
#include "post/model/VZPostListData.h"

#include "core/QStringPrinter.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace {

// Every field the record has no value for.
QStringList postRecordsUnset(const KBaseContent &record)
{
    // Asks each field of the record's own table, so the keys come out in table order and a field
    // added later is covered without a change here.
    QStringList keys;
    for (const kxrecord::Field *field : record.recordFields().all()) {
        if (field->isUnset(record))
            keys << field->key;
    }
    return keys;
}

QStringList postRecordsTexts(const KXArray &array)
{
    // Anything that isn't a text gives "(record)" and keeps its position, so a comparison checks
    // the order of a mixed list as well as its length.
    QStringList texts;
    for (const KXArray::Item &item : array)
        texts << (item.isText() ? item.text() : QStringLiteral("(record)"));
    return texts;
}

// Some values are there to be overruled: content_raw differs from content, and isexPand is "1".
// Numbers, texts, a null and an empty text are mixed so that their conversion is tested too.
const QByteArray kFloor = R"j({
  "content": "楼上说得对", "floor": 12, "status": "1", "is_down": 0, "title": "", "user_id": "77",
  "create_time": 1700000000, "is_fav": "0", "good_count": null, "is_lz": "1", "publish_time": "1700000001",
  "avatar_url": "http://127.0.0.1/a.png", "id": "301", "has_video": "1", "topic_id": "6001", "is_lock": "0",
  "update_time": "", "is_editor": "0", "comment_count": "7", "is_up": "1", "user_name": "甲", "sort": "9",
  "userLogoFrameId": 4, "isexPand": "1", "content_raw": "别的",
  "comments": [{"id": "401", "to_user_id": "0", "user_id": "78", "user_name": "乙", "content": "好[微笑]",
                "is_lz": "0", "sort": "1", "publish_time": "1700000100"},
               {"id": "402", "to_user_id": "78", "to_user_name": "乙", "to_user_is_lz": "0", "user_id": "77",
                "user_name": "甲", "is_lz": "1", "content": "谢谢"}],
  "videos": [{"src": "http://127.0.0.1/v.mp4"}, "", "http://127.0.0.1/w.mp4"],
  "image_count": "1",
  "images": [{"id": 9, "width": 640, "height": 480, "url": "http://127.0.0.1/p.jpg",
              "small_url": "http://127.0.0.1/p_s.jpg"}]
})j";

// Records render their text while they are parsed, and rendering needs a theme, so reading them
// takes the theme fixture.
class PostRecordsTest : public ThemeFixture {};

// Parsing does more than copy keys: it sets the local state of the floor and of its sub-comments,
// then renders the text. The checks follow that order, ending with the rendered string and its
// size.
TEST_F(PostRecordsTest, FloorReadsItsKeysAndStartsCollapsedAndRendered)
{
    for (const auto &reader : dataPackRecordReaders<VZFeedDetailData>()) {
        const auto floor = reader.read(kFloor);
        // All three texts come from content. The content_raw that was sent, "别的", must not get
        // through.
        EXPECT_EQ(QStringList({floor->content, floor->baseContent, floor->content_raw}),
                  QStringList({"楼上说得对", "楼上说得对", "楼上说得对"}))
            << reader.name;
        // The number 12 becomes "12", and the null good_count reads as an empty text.
        EXPECT_EQ(QStringList({floor->floor, floor->good_count, floor->userLogoFrameId, floor->is_down, floor->sort}),
                  QStringList({"12", "", "4", "0", "9"}))
            << reader.name;
        EXPECT_EQ(floor->isexPand, "0") << reader.name << ": a fresh floor is collapsed, whatever it was sent";
        // Nothing in the reply sets this. It is part of the state a floor gets while it is parsed.
        EXPECT_EQ(floor->expandHandl, -1) << reader.name;
        EXPECT_EQ(floor->longPressIndex, VZFeedDetailData::NoLongPress) << reader.name;
        // Null on a floor, unlike the "0" a sub-comment gets below, so the two must not be tested
        // for in the same way.
        EXPECT_TRUE(floor->hasTime.isNull()) << reader.name;
        EXPECT_TRUE(floor->to_user_id.isNull()) << reader.name << ": a floor answers no one";
        // Stops the test before recordAt(0) if no sub-comments were read.
        ASSERT_EQ(floor->comments.records().size(), 2u) << reader.name;
        const auto first = floor->comments.recordAt(0);
        EXPECT_EQ(first->hasTime, "0") << reader.name << ": a fresh sub-comment shows no time";
        EXPECT_EQ(first->baseContent, "好[微笑]") << reader.name;
        EXPECT_EQ(first->content, "好[微笑]") << reader.name << ": the floor's rendering converts it in its markup only";
        // Videos have no record class: an object is kept as its text.
        const QStringList videos = postRecordsTexts(floor->videos);
        // Three elements were sent, and the empty text between the other two is dropped. The last
        // address therefore stands at index 1.
        ASSERT_EQ(videos.size(), 2) << reader.name;
        // Only the opening brace and the address are checked, which leaves the spacing of the
        // object's text open.
        EXPECT_TRUE(videos[0].startsWith("{") && videos[0].contains("http://127.0.0.1/v.mp4")) << reader.name;
        EXPECT_EQ(videos[1], "http://127.0.0.1/w.mp4") << reader.name;
        const auto picture = floor->images.recordAt(0);
        ASSERT_TRUE(picture) << reader.name;
        EXPECT_EQ(QStringList({picture->id, picture->width, picture->height, picture->url, picture->small_url}),
                  QStringList({"9", "640", "480", "http://127.0.0.1/p.jpg", "http://127.0.0.1/p_s.jpg"}))
            << reader.name;
        // Rendering has run by the time the reader returns, so the string and its height are there
        // without a further call.
        EXPECT_FALSE(floor->attString.string().isEmpty()) << reader.name;
        EXPECT_GT(floor->contentSize.height, 0) << reader.name;
    }
}

// comments may be missing, or be a text or a number instead of a list. Each gives an empty list,
// and none may keep the floor from getting its local state and its rendered text.
TEST_F(PostRecordsTest, FloorWithoutSubCommentsIsRenderedAtOnce)
{
    for (const QByteArray &text : {QByteArray(R"({"id": "1", "content": "只有正文"})"),
                                   QByteArray(R"({"id": "1", "content": "只有正文", "comments": "0"})"),
                                   QByteArray(R"({"id": "1", "content": "只有正文", "comments": -2})")}) {
        for (const auto &reader : dataPackRecordReaders<VZFeedDetailData>()) {
            const auto floor = reader.read(text);
            EXPECT_TRUE(floor->comments.isEmpty()) << reader.name << text.toStdString();
            EXPECT_EQ(floor->isexPand, "0") << reader.name;
            // The value behind NoLongPress, written out: together with the check by name in the
            // test above it fixes the constant at -2.
            EXPECT_EQ(floor->longPressIndex, -2) << reader.name;
            EXPECT_TRUE(floor->attString.string().contains("只有正文")) << reader.name << text.toStdString();
        }
    }
}

// A sub-comment read by itself, outside a floor. It takes the same steps as one inside: keys
// first, then baseContent and hasTime, then the rendered string. The face code stays in content
// and baseContent, so both can still be used as the source text.
TEST_F(PostRecordsTest, SubCommentReadsItsKeysInOrder)
{
    const QByteArray text = R"({"id": 5, "to_user_id": "78", "topic_id": "6001", "user_id": "77", "is_lz": "1",
        "is_down": "0", "user_name": "甲", "to_user_name": "乙", "to_user_is_lz": "0", "is_up": 1,
        "create_time": "1700000000", "is_fav": "0", "content": "回你[微笑]", "sort": 3, "publish_time": 1700000001})";
    for (const auto &reader : dataPackRecordReaders<VZFeedDetailDataComments>()) {
        const auto comment = reader.read(text);
        // id, is_up, sort and publish_time are sent as numbers and must compare as texts, like the
        // rest.
        EXPECT_EQ(QStringList({comment->id, comment->to_user_id, comment->topic_id, comment->user_id, comment->is_lz,
                               comment->is_down, comment->user_name, comment->to_user_name, comment->to_user_is_lz,
                               comment->is_up, comment->create_time, comment->is_fav, comment->sort,
                               comment->publish_time}),
                  QStringList({"5", "78", "6001", "77", "1", "0", "甲", "乙", "0", "1", "1700000000", "0", "3",
                               "1700000001"}))
            << reader.name;
        EXPECT_EQ(comment->content, "回你[微笑]") << reader.name << ": rendering alone leaves the text as it came";
        EXPECT_EQ(comment->baseContent, "回你[微笑]") << reader.name;
        EXPECT_EQ(comment->hasTime, "0") << reader.name;
        EXPECT_TRUE(comment->attString.string().contains("回你")) << reader.name;
    }
}

// The two pages differ in shape: data is a list of floors in the first, and in the second one
// object that holds the sub-comments, their floor and before_size.
TEST_F(PostRecordsTest, PagesOfFloorsAndSubComments)
{
    const QByteArray floors = R"({"code": 200, "message": "成功", "list_size": 20,
        "data": [{"id": "301", "content": "一楼"}, "旁注", {"id": "302", "content": "二楼"}]})";
    for (const auto &reader : dataPackRecordReaders<VZFeedDetail>()) {
        const auto page = reader.read(floors);
        EXPECT_EQ(QStringList({page->code, page->message, page->list_size}), QStringList({"200", "成功", "20"}))
            << reader.name;
        // The text between the floors is kept in place, so the second floor is at index 2, not 1.
        EXPECT_EQ(postRecordsTexts(page->data), QStringList({"(record)", "旁注", "(record)"})) << reader.name;
        EXPECT_EQ(page->data.recordAt(2)->id, "302") << reader.name;
    }

    const QByteArray subComments = R"({"code": 200, "list_size": 10, "data": {"comments": [{"id": "401",
        "content": "a"}], "post": {"id": "301", "comment_count": "6"}, "before_size": 4}})";
    for (const auto &reader : dataPackRecordReaders<VZFeedDetailPostsCommentsList>()) {
        const auto page = reader.read(subComments);
        // data is an object of its own here and is reached through a pointer, so it is checked
        // before use.
        ASSERT_TRUE(page->data) << reader.name;
        EXPECT_EQ(QStringList({page->list_size, page->code, page->data->before_size}),
                  QStringList({"10", "200", "4"}))
            << reader.name;
        EXPECT_EQ(page->data->comments.recordAt(0)->id, "401") << reader.name;
        EXPECT_EQ(page->data->post->comment_count, "6") << reader.name;
        EXPECT_EQ(page->data->post->isexPand, "0") << reader.name << ": the page's floor was parsed";
    }
}

// A page has a floor object even if post is a text or missing, but that floor was never parsed:
// its fields are all unset, nothing was rendered, and isexPand is null instead of the "0" of a
// parsed floor. Code that tests for "0" must allow for this.
TEST_F(PostRecordsTest, PageWhosePostIsNoObjectHoldsAnUntouchedFloor)
{
    for (const QByteArray &text : {QByteArray(R"({"comments": [], "post": "301", "before_size": 0})"),
                                   QByteArray(R"({"comments": [], "before_size": 0})")}) {
        // Through the dictionary tree only: a written record keeps no trace
        // of a floor that was never parsed.
        const auto page = VZFeedDetailPostsCommentsListData::createWithDictionary(KXJSONReply(text).toVariant());
        ASSERT_TRUE(page->post) << text.toStdString();
        // Every field must be unset, so the two counts are equal. On failure the message lists the
        // keys that are still unset, and the key missing from it is the one that was filled.
        EXPECT_EQ(postRecordsUnset(*page->post).size(), page->post->recordFields().all().size())
            << text.toStdString() << ": " << postRecordsUnset(*page->post).join(",").toStdString();
        EXPECT_TRUE(page->post->attString.string().isEmpty()) << "never rendered";
        EXPECT_TRUE(page->post->isexPand.isNull());
        // Reading straight from the JSON object must leave the same fields unset as the way
        // through the dictionary.
        const auto fromJSON = VZFeedDetailPostsCommentsListData::createWithJSON(QJsonDocument::fromJson(text).object());
        EXPECT_EQ(postRecordsUnset(*fromJSON->post), postRecordsUnset(*page->post)) << text.toStdString();
    }
}

// The answer for images is "NSString", although a parsed floor holds picture records there. This
// name therefore can't be used to find out the type of the elements in images.
TEST_F(PostRecordsTest, ArrayElementClassByPropertyName)
{
    EXPECT_EQ(VZFeedDetailData::getArrayItemClassWithPropretyName("comments"), "VZFeedDetailDataComments");
    EXPECT_EQ(VZFeedDetailData::getArrayItemClassWithPropretyName("images"), "NSString");
    EXPECT_EQ(VZFeedDetailData::getArrayItemClassWithPropretyName("videos"), "NSString");
}

} // namespace
