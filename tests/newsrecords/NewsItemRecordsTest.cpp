// The news item, its videos, related items, counters and the hot comments of
// "post.listonly", read from replies as the request object reads them.

#include "NewsRecordFixture.h"

#include "news/model/NewsDetail.h"
#include "news/model/NewsDetailData.h"
#include "news/model/NewsDetailDataVideos.h"
#include "news/model/NewsDynamic.h"
#include "news/model/NewsDynamicData.h"
#include "news/model/NewsHotCommend.h"
#include "news/model/NewsHotCommendData.h"
#include "news/model/NewsHotCommendDataComments.h"
#include "news/model/NewsHotCommendDataImage_urls.h"
#include "news/model/NewsHotCommendDataImage_urlsDefault.h"
#include "news/model/NewsHotCommentModel.h"
#include "news/model/NewsHotCommentModelData.h"
#include "news/model/NewsHotCommentModelDataParent.h"
#include "news/model/NewsRecommend.h"
#include "news/model/NewsRecommendData.h"
#include "news/model/NewsRecommendDataImage_urls.h"
#include "news/model/NewsRecommendDataImage_urlsDefault.h"

#include "network/KXJSONReply.h"
#include "network/KXObjectClass.h"

#include "video/KXVideoDatas.h"

#include "foundation/Error.h"
#include "ui/Geometry.h"

#include <QStringList>
#include <QVariantMap>

#include <string>

namespace {

// A "news.getbyid" reply with every kind of value the item holds.
const QByteArray kNewsItemReply = R"j({
  "code": 200, "message": "成功",
  "data": {
    "content": "<html><body><p>正文</p><img src=\"http://127.0.0.1/1.png\"></body></html>",
    "post_id": "0", "status": "1", "is_down": 0, "title": "版本前瞻", "image_count": 3,
    "image_urls": ["http://127.0.0.1/1.png", "", {"src": "x"}, null, 7],
    "user_id": "88", "create_time": "1699990000", "essence_type": "0", "sticky_type": "0",
    "is_fav": true, "good_count": 12, "publish_time": 1700000000, "reply_time": "",
    "avatar_url": "http://127.0.0.1/a.png", "share_url": "http://127.0.0.1/share/9",
    "id": 9, "has_video": "1", "down_count": 0, "is_lock": false, "update_time": "1700000100",
    "is_editor": "1", "comment_count": "40", "user_name": "编辑部", "author": "编辑 甲",
    "userLogoFrameId": 4,
    "videos": [
      {"iframe_src": "http://127.0.0.1/embed/1", "iframe_width": 640, "iframe_height": 360, "id": "v1",
       "is_live": "0", "video_type": "2", "source_url": "http://127.0.0.1/page/1",
       "image_url": "http://127.0.0.1/cover.png", "video_width": 1280, "video_height": 720,
       "video_length": 95, "source_site": "站点",
       "video_urls": {"hd": "http://127.0.0.1/hd.mp4", "sd": "http://127.0.0.1/sd.mp4", "shd": ""},
       "video_sizes": {"hd": 2048, "sd": "1024"}},
      {"id": "v2", "video_urls": null}
    ],
    "not_ours": "x"
  }
})j";

// A "news.getabout" reply.
const QByteArray kRelatedReply = R"j({
  "code": 200, "message": "",
  "data": [
    {"id": "31", "type": "2", "title": "相关新闻", "comment_count": 5,
     "image_urls": [{"defaults": {"url": "http://127.0.0.1/r.png", "width": 320, "height": 180}}, {}]},
    {"id": "32", "type": "3", "title": "别的"}
  ]
})j";

// A "news.getdynamic" reply.
const QByteArray kCountersReply = R"j({
  "message": "ok", "code": 200,
  "data": {"fav_count": 2, "had_good": 1, "had_bad": "0", "floor_count": 17, "share_count": "3",
           "bad_count": 4, "comment_count": 40, "good_count": 12}
})j";

// A "post.listonly" reply.
const QByteArray kListOnlyReply = R"j({
  "code": 200, "message": "", "is_lock": true,
  "data": [
    {"id": "501", "content": "图[微笑]", "floor": 2, "good_count": 12, "is_lz": "1",
     "image_urls": [{"defaults": {"url": "http://127.0.0.1/c.png", "width": 100, "height": 50}}],
     "videos": ["http://127.0.0.1/v.mp4", ""],
     "comments": [{"id": "601", "to_user_id": "0", "user_name": "丙", "to_user_name": "甲",
                   "to_user_is_lz": 1, "content": "回复"}]}
  ]
})j";

// Makes a record from an empty dictionary, so the keys come from the class's own field table and
// not from any reply. They are returned in the table's order, which the caller compares position
// by position.
QStringList newsItemRecordKeys(const KXObjectClass &recordClass)
{
    QStringList keys;
    for (const kxrecord::Field *field : recordClass.createWithDictionary({})->recordFields().all())
        keys << field->key;
    return keys;
}

} // namespace

using NewsItemRecordsTest = NewsRecordFixture;

// Pins the key table of each record class listed here. The lists are compared in order, so a key
// that is renamed, added, dropped or merely moved fails the test; a deliberate change to a record
// has to be repeated in its list.
TEST_F(NewsItemRecordsTest, EveryRecordReadsItsKeysInOrder)
{
    // The full item. It lists is_up although the sample reply leaves that key out, which is how a
    // later test gets its missing value.
    const QStringList item{"content", "post_id", "status", "is_down", "title", "image_count", "image_urls",
                           "user_id", "create_time", "essence_type", "sticky_type", "is_fav", "good_count",
                           "publish_time", "reply_time", "avatar_url", "share_url", "id", "has_video", "down_count",
                           "is_lock", "update_time", "is_editor", "comment_count", "is_up", "user_name", "author",
                           "userLogoFrameId", "videos"};
    // Close to the item's list but not interchangeable with it: image_urls comes after
    // essence_type instead of after image_count, type is added at the end, and share_url, author,
    // userLogoFrameId and videos are absent.
    const QStringList related{"content", "post_id", "status", "is_down", "title", "image_count", "user_id",
                              "create_time", "essence_type", "image_urls", "sticky_type", "is_fav", "good_count",
                              "publish_time", "reply_time", "avatar_url", "id", "has_video", "down_count", "is_lock",
                              "update_time", "is_editor", "comment_count", "is_up", "user_name", "type"};
    // baseContent follows content: it is the copy taken of it.
    const QStringList comment{"content", "baseContent", "floor", "status", "is_down", "title", "user_id",
                              "create_time", "is_fav", "good_count", "is_lz", "publish_time", "avatar_url", "parent",
                              "id", "has_video", "topic_id", "is_lock", "update_time", "content_raw", "is_editor",
                              "videos", "comment_count", "is_up", "user_name", "userLogoFrameId"};
    // The quoted comment has an order of its own, starting with id, and counters such as bad_count
    // and hot_point that the comment quoting it does not read. The content and baseContent pair
    // stands together here too.
    const QStringList parent{"id", "user_id", "topic_id", "parent_id", "is_editor", "has_video", "to_post_id",
                             "to_user_id", "title", "content", "baseContent", "editor_content", "floor", "self_good",
                             "good_count", "bad_count", "comment_count", "fav_count", "share_count", "image_count",
                             "hot_point", "operator_id", "last_auditor", "publish_time", "create_time",
                             "update_time", "status", "user_name", "avatar_url"};
    // This comment has no baseContent and no parent. It reads nested comments and image_urls
    // instead, and its three lists come last.
    const QStringList hotCommend{"content", "floor", "status", "is_down", "title", "user_id", "create_time",
                                 "is_fav", "good_count", "is_lz", "publish_time", "avatar_url", "id", "has_video",
                                 "topic_id", "update_time", "content_raw", "is_editor", "comment_count", "is_up",
                                 "user_name", "image_urls", "videos", "comments"};
    // Shared by the two picture size classes, which are separate types with the same keys.
    const QStringList picture{"url", "width", "height"};
    // KXObjectClass carries a record type as a value, which lets one loop build records of
    // unrelated types. The envelopes differ: the detail reads only data, so its code and message
    // stay empty whatever the reply says, while the others read code and message as well.
    const struct {
        KXObjectClass recordClass;
        QStringList keys;
    } cases[] = {
        {KXObjectClass::of<NewsDetail>(), {"data"}},
        {KXObjectClass::of<NewsDynamic>(), {"message", "code", "data"}},
        {KXObjectClass::of<NewsRecommend>(), {"code", "data", "message"}},
        {KXObjectClass::of<NewsHotCommentModel>(), {"code", "data", "share_url", "message"}},
        {KXObjectClass::of<NewsHotCommend>(), {"code", "message", "is_lock", "data"}},
        {KXObjectClass::of<NewsDetailData>(), item},
        {KXObjectClass::of<NewsDetailDataVideos>(),
         {"iframe_src", "iframe_width", "iframe_height", "id", "is_live", "video_type", "source_url", "image_url",
          "video_width", "video_height", "video_length", "source_site", "video_urls", "video_sizes"}},
        {KXObjectClass::of<NewsDynamicData>(),
         {"fav_count", "had_good", "had_bad", "floor_count", "share_count", "bad_count", "comment_count", "good_count"}},
        {KXObjectClass::of<NewsRecommendData>(), related},
        {KXObjectClass::of<NewsRecommendDataImage_urls>(), {"defaults"}},
        {KXObjectClass::of<NewsRecommendDataImage_urlsDefault>(), picture},
        {KXObjectClass::of<NewsHotCommentModelData>(), comment},
        {KXObjectClass::of<NewsHotCommentModelDataParent>(), parent},
        {KXObjectClass::of<NewsHotCommendData>(), hotCommend},
        {KXObjectClass::of<NewsHotCommendDataImage_urls>(), {"defaults"}},
        {KXObjectClass::of<NewsHotCommendDataImage_urlsDefault>(), picture},
        {KXObjectClass::of<NewsHotCommendDataComments>(),
         {"id", "to_user_id", "topic_id", "user_id", "is_lz", "is_down", "user_name", "to_user_name", "to_user_is_lz",
          "is_up", "create_time", "is_fav", "content"}},
    };
    for (const auto &c : cases) {
        // One EXPECT line serves every class, so the trace is what tells which class a failure
        // belongs to.
        SCOPED_TRACE(c.recordClass.name().toStdString());
        EXPECT_EQ(newsItemRecordKeys(c.recordClass), c.keys);
    }
}

// An item whose data is absent, null or of the wrong kind must still come out as a record with
// empty texts and existing, empty lists. Code that reads detail->data after parsing depends on it
// not being null.
TEST_F(NewsItemRecordsTest, ItemWithoutDataIsEmptyWithItsArrays)
{
    // The list case puts a filled item inside the array. A reader that took the first element in
    // place of an object would set id to "9" and title to "t", and the emptiness check would
    // report it.
    const struct {
        const char *name;
        QByteArray reply;
    } cases[] = {
        {"no data", R"j({"code": 200, "message": "成功"})j"},
        {"null data", R"j({"code": 200, "data": null})j"},
        {"text data", R"j({"code": 200, "data": "9"})j"},
        {"list data", R"j({"code": 200, "data": [{"id": "9", "title": "t"}]})j"},
    };
    for (const auto &c : cases) {
        // Each reply is read by both routes, straight from the parsed reply and through the
        // dictionary tree, because the two must agree on malformed data as well as on good data.
        for (const bool straight : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (straight ? " from the reply" : " from the dictionary"));
            const auto detail = straight ? fromReply<NewsDetail>(c.reply) : fromDictionary<NewsDetail>(c.reply);
            // Fatal, since everything below dereferences data.
            ASSERT_TRUE(detail->data);
            // Receives the first key that is not empty, so a failure names the field that was
            // filled by mistake.
            QString set;
            EXPECT_TRUE(allEmpty(*detail->data, &set)) << set.toStdString();
            // Null and empty are checked apart: the list itself has to exist even though it holds
            // nothing. The same goes for videos.
            EXPECT_FALSE(detail->data->image_urls.isNull());
            EXPECT_TRUE(detail->data->image_urls.isEmpty());
            EXPECT_FALSE(detail->data->videos.isNull());
            EXPECT_TRUE(detail->data->videos.isEmpty());
            // Nothing reads the envelope again once the request object took the reply.
            EXPECT_TRUE(detail->code.isEmpty());
            EXPECT_TRUE(detail->message.isEmpty());
        }
    }
}

// Follows one full reply into the item. Numbers, booleans and texts all end as text, lists of
// plain values lose their empty entries, and nested objects become records.
TEST_F(NewsItemRecordsTest, ItemKeepsScalarsAsTextAndFillsItsLists)
{
    const auto detail = fromReply<NewsDetail>(kNewsItemReply);
    ASSERT_TRUE(detail->data);
    // Only a reference; the item lives as long as detail holds it.
    const NewsDetailData &item = *detail->data;
    EXPECT_TRUE(detail->code.isEmpty()) << "left unfilled even when the reply has it";

    // The first entries are labelled by the kind of JSON value sent, the last ones by field. The
    // number 12 becomes "12", true becomes "1" and false becomes "0". A missing key and a blank
    // text both read as "", so a reader of the item cannot tell them apart.
    const struct {
        const char *field;
        QString actual;
        QString expected;
    } texts[] = {
        {"number", item.good_count, "12"},
        {"number id", item.id, "9"},
        {"zero", item.down_count, "0"},
        {"true", item.is_fav, "1"},
        {"false", item.is_lock, "0"},
        {"seconds", item.publish_time, "1700000000"},
        {"missing", item.is_up, ""},
        {"blank", item.reply_time, ""},
        {"frame", item.userLogoFrameId, "4"},
        {"author", item.author, "编辑 甲"},
        {"share", item.share_url, "http://127.0.0.1/share/9"},
    };
    for (const auto &t : texts)
        EXPECT_EQ(t.actual, t.expected) << t.field;
    EXPECT_TRUE(item.content.startsWith("<html><body><p>正文</p>")) << "the article as one page";

    // Empty items go; an object item is kept as its text.
    EXPECT_EQ(item.image_urls.texts(),
              QStringList({"http://127.0.0.1/1.png", KBaseContent::getDicValueForKey(QVariantMap{{"src", "x"}}), "7"}));
    // The reply carries the unread key "not_ours". QVariant() is the invalid value, so nothing at
    // all may have been stored for it.
    EXPECT_EQ(item.extrInfo(), QVariant()) << "keys nobody reads are not kept";

    const auto videos = item.videos.records();
    // Fatal, because both entries are indexed below.
    ASSERT_EQ(videos.size(), 2u);
    const NewsDetailDataVideos &first = *videos[0];
    EXPECT_EQ(first.iframe_width, "640");
    EXPECT_EQ(first.video_length, "95");
    EXPECT_EQ(first.source_site, "站点");
    ASSERT_TRUE(first.video_urls);
    EXPECT_EQ(first.video_urls->hd, "http://127.0.0.1/hd.mp4");
    // An address sent as blank stays blank and does not disturb its neighbours hd and sd.
    EXPECT_EQ(first.video_urls->shd, "");
    ASSERT_TRUE(first.video_sizes);
    // Sent as the number 2048, while sd in the same object is sent as text; sizes in nested
    // records become text just as the item's own values do.
    EXPECT_EQ(first.video_sizes->hd, "2048");
    // A video without addresses still has its nested records, all empty.
    ASSERT_TRUE(videos[1]->video_urls);
    // In this second video video_urls is null and video_sizes is not sent at all, so the two
    // checks cover both ways a nested object can be lacking.
    ASSERT_TRUE(videos[1]->video_sizes);
    EXPECT_TRUE(allEmpty(*videos[1]->video_urls));
    EXPECT_TRUE(videos[1]->video_urls->multi_mp4_hd.isEmpty());
}

// A news video is turned into the player-side record by writing it out as a dictionary and reading
// that with the other class. The two classes are joined by nothing but their key names, so a key
// renamed in one of them would leave the value empty without any compile error.
TEST_F(NewsItemRecordsTest, VideoBecomesTheVideoRecordThroughItsDictionary)
{
    const auto detail = fromReply<NewsDetail>(kNewsItemReply);
    const auto video = detail->data->videos.recordAt(0);
    ASSERT_TRUE(video);
    // The dictionary is the whole hand-over; no field is copied by hand.
    const auto played = KXVideoDatas::createWithDictionary(video->jsonDictionary());
    EXPECT_EQ(played->id, "v1");
    EXPECT_EQ(played->is_live, "0");
    EXPECT_EQ(played->video_type, "2");
    EXPECT_EQ(played->source_url, "http://127.0.0.1/page/1");
    EXPECT_EQ(played->image_url, "http://127.0.0.1/cover.png");
    // The nested objects must be written as dictionaries of their own for the second class to
    // rebuild them, so addresses and sizes are checked one level down.
    ASSERT_TRUE(played->video_urls);
    EXPECT_EQ(played->video_urls->hd, "http://127.0.0.1/hd.mp4");
    EXPECT_EQ(played->video_urls->sd, "http://127.0.0.1/sd.mp4");
    ASSERT_TRUE(played->video_sizes);
    EXPECT_EQ(played->video_sizes->sd, "1024");
}

// Covers the two shapes of data: an array that becomes a list of records for the related items,
// and a single object that becomes one record for the counters.
TEST_F(NewsItemRecordsTest, RelatedItemsAndCountersArrive)
{
    const auto related = fromReply<NewsRecommend>(kRelatedReply);
    // Unlike the detail, this envelope does read its code.
    EXPECT_EQ(related->code, "200");
    const auto items = related->data.records();
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0]->type, "2");
    EXPECT_EQ(items[0]->comment_count, "5");
    const auto pictures = items[0]->image_urls.records();
    // The second picture is sent as {} and still counts. Lists of records keep empty objects,
    // whereas lists of texts drop empty entries.
    ASSERT_EQ(pictures.size(), 2u);
    ASSERT_TRUE(pictures[0]->defaults);
    EXPECT_EQ(pictures[0]->defaults->url, "http://127.0.0.1/r.png");
    EXPECT_EQ(pictures[0]->defaults->width, "320");
    EXPECT_EQ(pictures[0]->defaults->height, "180");
    ASSERT_TRUE(pictures[1]->defaults) << "an empty picture still has its size record";
    EXPECT_TRUE(allEmpty(*pictures[1]->defaults));
    EXPECT_EQ(items[1]->type, "3") << "listed as sent, whatever it opens";
    // The second item sends no image_urls, which gives an empty list.
    EXPECT_TRUE(items[1]->image_urls.isEmpty());

    const auto counters = fromReply<NewsDynamic>(kCountersReply);
    EXPECT_EQ(counters->message, "ok");
    EXPECT_EQ(counters->code, "200");
    ASSERT_TRUE(counters->data);
    const NewsDynamicData &d = *counters->data;
    // The eight counters have eight different values, so two fields read from each other's keys
    // would show up. The reply mixes numbers with the texts "0" and "3", and all of them arrive as
    // text.
    EXPECT_EQ(QStringList({d.fav_count, d.had_good, d.had_bad, d.floor_count, d.share_count, d.bad_count,
                           d.comment_count, d.good_count}),
              QStringList({"2", "1", "0", "17", "3", "4", "40", "12"}));
}

// These comments keep their content as sent and carry no rendered text or measured size after
// parsing, so whoever displays them cannot rely on those fields being filled by the reader.
TEST_F(NewsItemRecordsTest, ListOnlyCommentsArriveUnrendered)
{
    const auto list = fromReply<NewsHotCommend>(kListOnlyReply);
    // The lock flag sits beside data in this reply, not inside it, and true becomes "1".
    EXPECT_EQ(list->is_lock, "1");
    const auto comments = list->data.records();
    ASSERT_EQ(comments.size(), 1u);
    const NewsHotCommendData &c = *comments[0];
    EXPECT_EQ(c.floor, "2");
    EXPECT_EQ(c.good_count, "12");
    // The emoticon code in brackets is still plain text here.
    EXPECT_EQ(c.content, "图[微笑]");
    EXPECT_TRUE(c.attString.isEmpty()) << "only the news comment renders while parsing";
    // Size and height keep their starting values because nothing was laid out.
    EXPECT_EQ(c.contentSize, ui::Size());
    EXPECT_EQ(c.cellHeight, 0);
    // Two entries were sent and the blank one is dropped. Here videos is a list of plain
    // addresses, not of video records as in the news item.
    EXPECT_EQ(c.videos.texts(), QStringList({"http://127.0.0.1/v.mp4"}));
    const auto picture = c.image_urls.recordAt(0);
    ASSERT_TRUE(picture);
    ASSERT_TRUE(picture->defaults);
    EXPECT_EQ(picture->defaults->width, "100");
    // The nested reply is a record type of its own, with the names of both the writer and the
    // person addressed.
    const auto reply = c.comments.recordAt(0);
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->to_user_id, "0");
    EXPECT_EQ(reply->to_user_name, "甲");
    // Sent as the number 1, while the outer comment's is_lz is sent as text.
    EXPECT_EQ(reply->to_user_is_lz, "1");
    EXPECT_EQ(reply->content, "回复");

    // The comment list's holder of the next page's start is an otherwise empty record.
    const auto holder = NewsHotCommendData::createWithDictionary(QVariantMap{{"id", "501"}});
    EXPECT_EQ(holder->id, "501");
    EXPECT_TRUE(holder->comments.isEmpty());
}

// A record must survive being written out and read again, both in memory and through a file. Each
// reply is parsed once, and its dictionary is then the measure for the two copies.
TEST_F(NewsItemRecordsTest, RepliesComeBackFromTheirDictionariesAndFiles)
{
    // The emoticon makes the comment render while it is parsed, and the parent adds a nested
    // record, so this case shows whether a second reading of already processed content changes
    // anything.
    const QByteArray commentReply = R"j({"code": 200, "message": "", "share_url": "http://127.0.0.1/s",
      "data": [{"id": "1", "content": "好[微笑]", "good_count": 3, "videos": ["v"],
                "parent": {"id": "5", "status": "1", "user_name": "乙", "content": "原"}}]})j";
    const struct {
        KXObjectClass recordClass;
        QByteArray reply;
    } cases[] = {
        {KXObjectClass::of<NewsDetail>(), kNewsItemReply},
        {KXObjectClass::of<NewsRecommend>(), kRelatedReply},
        {KXObjectClass::of<NewsDynamic>(), kCountersReply},
        {KXObjectClass::of<NewsHotCommend>(), kListOnlyReply},
        {KXObjectClass::of<NewsHotCommentModel>(), commentReply},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.recordClass.name().toStdString());
        const KXJSONReply reply(c.reply);
        const auto record = c.recordClass.createWithJSON(reply);
        ASSERT_TRUE(record);
        // The comparison starts from the record and not from the reply text, because parsing
        // itself changes the data: 12 has become "12", and "not_ours" is gone.
        const QVariantMap fields = record->jsonDictionary();
        // Reading the dictionary and writing it again must give the same map, so repeated round
        // trips do not drift.
        EXPECT_EQ(c.recordClass.createWithDictionary(fields)->jsonDictionary(), fields);

        // The class name in the file name keeps the cases from overwriting each other inside the
        // sandbox.
        const QString path = sandbox.root() + "/" + c.recordClass.name() + ".plist";
        fnd::Error error;
        // Stops here if the write fails, since reading the path back would then only add a
        // misleading second failure.
        ASSERT_TRUE(record->writeToPath(path, &error)) << error.localizedDescription().toStdString();
        EXPECT_EQ(c.recordClass.createWithPath(path)->jsonDictionary(), fields);
    }
}
