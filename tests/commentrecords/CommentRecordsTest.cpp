// The comment records: a comment, the comment it answers, and a page of them.
#include "CommentRecordReaders.h"

#include "comment/model/KXCommentsData.h"
#include "comment/model/KXCommentsDataList.h"
#include "comment/model/KXToCommentsData.h"

#include "network/KXJSONReply.h"

#include "core/QStringPrinter.h"

#include <QByteArray>
#include <QStringList>

#include <gtest/gtest.h>

namespace {

// The ids in page order, so that a single comparison checks the number of comments and their
// sequence together.
QStringList commentRecordsIds(const KXCommentsDataList &list)
{
    QStringList ids;
    for (const auto &comment : list.data.records())
        ids << comment->id;
    return ids;
}

} // namespace

TEST(CommentRecordsTest, ACommentReadsEveryKeyAsTextWithTheCommentItAnswers)
{
    // Numbers, texts and booleans are mixed on purpose, because each field of the record is a
    // text: 77 becomes "77", true becomes "1", and the false inside "to" becomes "0".
    const QByteArray text = R"j({"id": 77, "user_id": "5", "content": "同意[微笑]", "created": 1700000000,
        "good": 3, "user_avatar": "http://127.0.0.1/a.png", "nickname": "玩家", "liked": true,
        "team_name": "红队", "time": "刚刚",
        "to": {"to_comment_id": 70, "to_user_id": "4", "content": "原话", "to_comment_liked": false,
               "nickname": "楼主"}})j";
    // The same bytes go through all four readings, and the reader's name in the message tells
    // which one disagrees.
    for (const auto &reader : commentRecordReaders<KXCommentsData>()) {
        const auto comment = reader.read(text);
        EXPECT_EQ(QStringList({comment->id, comment->user_id, comment->content, comment->created, comment->good,
                               comment->user_avatar, comment->nickname, comment->liked, comment->team_name,
                               comment->time}),
                  QStringList({"77", "5", "同意[微笑]", "1700000000", "3", "http://127.0.0.1/a.png", "玩家", "1",
                               "红队", "刚刚"}))
            << reader.name;
        // The checks below dereference `to`, so a missing one has to end the test here.
        ASSERT_TRUE(comment->to) << reader.name;
        EXPECT_EQ(QStringList({comment->to->to_comment_id, comment->to->to_user_id, comment->to->content,
                               comment->to->to_comment_liked, comment->to->nickname}),
                  QStringList({"70", "4", "原话", "0", "楼主"}))
            << reader.name;
    }
}

TEST(CommentRecordsTest, ACommentWithoutAnAnsweredObjectStillHasAnEmptyOne)
{
    // The key is absent, null, a text or an array. The array even holds a proper object, which
    // must not be unpacked. Four shapes through four readers make sixteen readings.
    const struct {
        const char *desc;
        QByteArray text;
    } cases[] = {
        {"no \"to\"", R"({"id": "1"})"},
        {"null", R"({"id": "1", "to": null})"},
        {"a text", R"({"id": "1", "to": "70"})"},
        {"an array", R"({"id": "1", "to": [{"to_comment_id": "70"}]})"},
    };
    for (const auto &c : cases) {
        for (const auto &reader : commentRecordReaders<KXCommentsData>()) {
            const auto comment = reader.read(c.text);
            ASSERT_TRUE(comment->to) << c.desc << ", " << reader.name;
            // Unset, not empty: nothing was read into it. Only a stored copy,
            // which writes unset fields as "", reads them back as empty texts.
            const bool stored = QByteArray(reader.name) == "stored file";
            // isNull() is the stricter question: a text set to "" is empty but not null, so a
            // direct reading that wrote "" into a field would fail here.
            for (const QString &field : {comment->to->to_comment_id, comment->to->to_user_id, comment->to->content,
                                         comment->to->to_comment_liked, comment->to->nickname})
                EXPECT_TRUE(stored ? field.isEmpty() : field.isNull()) << c.desc << ", " << reader.name;
            // An unusable "to" must not cost the comment its other fields.
            EXPECT_EQ(comment->id, "1") << c.desc << ", " << reader.name;
        }
    }
}

TEST(CommentRecordsTest, APageHoldsItsCommentsInOrderAndNothingWithoutAnArray)
{
    // The ids run 3, 1, 2 so that a sorted page would be noticed. Anything but an array gives no
    // comments: an object under "data" is not taken for a page of one.
    const struct {
        const char *desc;
        QByteArray text;
        QStringList ids;
    } cases[] = {
        {"a page", R"({"data": [{"id": "3"}, {"id": "1", "to": {"to_comment_id": "3"}}, {"id": "2"}]})",
         {"3", "1", "2"}},
        {"no \"data\"", R"({"time": "1"})", {}},
        {"\"data\" an object", R"({"data": {"id": "3"}})", {}},
        {"\"data\" a text", R"({"data": "3"})", {}},
        {"\"data\" empty", R"({"data": []})", {}},
    };
    for (const auto &c : cases) {
        for (const auto &reader : commentRecordReaders<KXCommentsDataList>()) {
            const auto page = reader.read(c.text);
            EXPECT_FALSE(page->data.isNull()) << c.desc << ", " << reader.name << ": set, even when empty";
            EXPECT_EQ(page->data.size(), c.ids.size()) << c.desc << ", " << reader.name;
            EXPECT_EQ(commentRecordsIds(*page), c.ids) << c.desc << ", " << reader.name;
            // Holds for each comment of a page too: just the second one in the first case brings a
            // "to", and the other two must still have the empty object.
            for (const auto &comment : page->data.records())
                EXPECT_TRUE(comment->to) << c.desc << ", " << reader.name;
        }
    }
}

// Both ways of filling an existing page are run on one object each: parse() with a dictionary, and
// fill() from a reply. The second page is shorter than the first, so leftovers show: appending
// would give 1, 2, 3, 4, and overwriting place by place 4, 2, 3.
TEST(CommentRecordsTest, AReparsedPageHoldsOnlyTheNewPage)
{
    const QByteArray first = R"({"data": [{"id": "1"}, {"id": "2"}, {"id": "3"}]})";
    const QByteArray second = R"({"data": [{"id": "4"}]})";
    // This reply has no "data" key at all, which must clear the page just as an empty array would,
    // and not leave the old comments standing.
    const QByteArray none = R"({"message": ""})";

    KXCommentsDataList byDictionary;
    byDictionary.parse(KXJSONReply(first).toVariant());
    byDictionary.parse(KXJSONReply(second).toVariant());
    EXPECT_EQ(commentRecordsIds(byDictionary), QStringList{"4"});
    byDictionary.parse(KXJSONReply(none).toVariant());
    EXPECT_TRUE(byDictionary.data.isEmpty()) << "a page without comments empties it";

    KXCommentsDataList byReply;
    KXJSONReply(first).fill(byReply);
    KXJSONReply(second).fill(byReply);
    EXPECT_EQ(commentRecordsIds(byReply), QStringList{"4"});
    KXJSONReply(none).fill(byReply);
    EXPECT_TRUE(byReply.data.isEmpty());
}
