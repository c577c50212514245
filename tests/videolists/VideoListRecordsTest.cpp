/*
 * Feeds one JSON reply through two list models and checks that both turn it into the same text
 * fields and records. Each case copies what its model read into a common struct, so a single block
 * of checks serves both types. A second test covers replies whose top level is not a dictionary.
 */
#include "video/KXVideoListModel.h"
#include "video/SearchKeyWord.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

namespace {

// Text that does not parse gives an invalid QVariant and no error, so a typo in a literal shows up
// only as unset fields.
QVariant json(const char *text) { return QJsonDocument::fromJson(QByteArray(text)).toVariant(); }

// The list and the search replies read the same way: the envelope's texts,
// each post's scalars as text whatever the server sent (numbers, null,
// nothing), unknown keys dropped and the videos as records.
TEST(VideoListRecordsTest, RepliesReadScalarsAsTextDropUnmappedKeysAndKeepVideosAsRecords)
{
    // Has_video and publish_time are left out on purpose: the checks below need fields that the
    // server never sent.
    const char *reply = R"({"code": 200, "message": null, "list_size": 10, "surprise": "x",
        "data": [{"id": 1003, "title": "绝杀", "type": "2", "good_count": null, "comment_count": 12345,
                  "sticky_type": true, "update_time": 1717200000, "image_urls": ["a.jpg", "", {"k": 1}],
                  "videos": [{"image_url": "v.jpg", "video_length": 63, "extra": 1}, "loose"], "unknown": 7}]})";

    // Filled by position from a braced list, so a new member must take the same place in both
    // readers.
    struct Post {
        QString id, title, type, good_count, comment_count, sticky_type, update_time, has_video, thumbnail;
        qsizetype videoRecords, imageUrls;
        QStringList keys;
    };
    struct Case {
        const char *desc;
        std::function<QVariantMap(Post &)> read;
    };
    const std::vector<Case> cases = {
        {"supersubject.list", [&](Post &p) {
             auto model = KXVideoListModel::createWithDictionary(json(reply));
             auto post = model->data.recordAt(0);
             p = {post->id, post->title, post->type, post->good_count, post->comment_count, post->sticky_type,
                  post->update_time, post->has_video, post->videos.recordAt(0)->image_url,
                  qsizetype(post->videos.records().size()), post->image_urls.size(), post->jsonDictionary().keys()};
             return model->jsonDictionary();
         }},
        {"supersubject.search", [&](Post &p) {
             auto model = SearchKeyWord::createWithDictionary(json(reply));
             auto post = model->data.recordAt(0);
             p = {post->id, post->title, post->type, post->good_count, post->comment_count, post->sticky_type,
                  post->update_time, post->has_video, post->videos.recordAt(0)->image_url,
                  qsizetype(post->videos.records().size()), post->image_urls.size(), post->jsonDictionary().keys()};
             return model->jsonDictionary();
         }},
    };
    for (const Case &c : cases) {
        Post post;
        const QVariantMap envelope = c.read(post);
        EXPECT_EQ(envelope.value("code").toString(), "200") << c.desc;
        // This comparison cannot tell a null QString from an empty one; the test below uses isNull
        // for that.
        EXPECT_EQ(envelope.value("message").toString(), "") << c.desc;
        EXPECT_EQ(envelope.value("list_size").toString(), "10") << c.desc;
        EXPECT_FALSE(envelope.contains("surprise")) << c.desc;
        EXPECT_EQ(post.id, "1003") << c.desc;
        EXPECT_EQ(post.title, "绝杀") << c.desc;
        EXPECT_EQ(post.type, "2") << c.desc;
        EXPECT_EQ(post.good_count, "") << c.desc;
        EXPECT_EQ(post.comment_count, "12345") << c.desc;
        // A JSON true becomes 1, not the word true.
        EXPECT_EQ(post.sticky_type, "1") << c.desc;
        EXPECT_EQ(post.update_time, "1717200000") << c.desc;
        EXPECT_EQ(post.has_video, "") << c.desc;
        EXPECT_EQ(post.thumbnail, "v.jpg") << c.desc;
        EXPECT_EQ(post.videoRecords, 1) << c.desc << ": the loose text is no video record";
        EXPECT_EQ(post.imageUrls, 2) << c.desc << ": the empty address is dropped";
        EXPECT_FALSE(post.keys.contains("unknown")) << c.desc;
        // The reply has no publish_time, so the written dictionary lists mapped fields even when
        // they were not set.
        EXPECT_TRUE(post.keys.contains("publish_time")) << c.desc;
    }
}

TEST(VideoListRecordsTest, AReplyThatIsNoDictionaryLeavesEveryFieldUnset)
{
    auto model = KXVideoListModel::createWithDictionary(json(R"([1, 2])"));
    // Stricter than comparing with an empty text, since isNull fails for a text that is empty but
    // set. The data list itself still exists and can be asked for its records.
    EXPECT_TRUE(model->code.isNull());
    EXPECT_TRUE(model->data.records().empty());
    auto search = SearchKeyWord::createWithDictionary(QVariant(QStringLiteral("text")));
    EXPECT_TRUE(search->list_size.isNull());
}

} // namespace
