// The video source record read from what servers send: both ways a reply
// becomes a record (the map the request stack hands over and the JSON value
// the reply parser reads) must give the same fields.
#include "video/KXVideoDatas.h"
#include "video/KXVideoReparse.h"

#include "network/KXObjectClass.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

// The two records read from one text, kept side by side so that a test can hold them to the same
// expectations.
struct VideoDatasParse {
    std::shared_ptr<KXVideoDatas> fromMap;
    std::shared_ptr<KXVideoDatas> fromJson;
};

// Parses the text once and feeds it to both readers: as a variant map to createWithDictionary, and
// as a JSON value to the class object, as the reply parser does. A text that is not an object is
// reported with EXPECT, because gtest's ASSERT macros cannot be used in a function that returns a
// value.
VideoDatasParse parseVideoDatas(const char *json)
{
    const QJsonDocument document = QJsonDocument::fromJson(json);
    EXPECT_TRUE(document.isObject()) << json;
    VideoDatasParse parsed;
    parsed.fromMap = KXVideoDatas::createWithDictionary(document.toVariant());
    // The class object hands back a general pointer. The cast is unchecked and relies on having
    // asked for KXVideoDatas in the same expression.
    parsed.fromJson = std::static_pointer_cast<KXVideoDatas>(
        KXObjectClass::of<KXVideoDatas>().createWithJSON(QJsonValue(document.object())));
    return parsed;
}

} // namespace

// Runs a row's check on both records, then compares their dictionaries. The last step also catches
// differences in fields that the check does not mention.
TEST(KXVideoDatasTest, ServerShapesParseTheSameThroughBothReaders)
{
    const struct {
        const char *desc;
        const char *json;
        // An ASSERT inside a check leaves that lambda alone, so the loop goes on to the other
        // record and to the later rows.
        std::function<void(const KXVideoDatas &)> check;
    } cases[] = {
        {"no video_urls: empty addresses and three empty lists", R"({"id": "1"})",
         [](const KXVideoDatas &v) {
             // The nested record must exist even when the server sent none, so callers can read an
             // address without testing the pointer first.
             ASSERT_TRUE(v.video_urls);
             EXPECT_EQ(v.video_urls->sd, "");
             EXPECT_EQ(v.video_urls->hd, "");
             EXPECT_EQ(v.video_urls->shd, "");
             for (const auto *list : {&v.video_urls->multi_mp4_sd, &v.video_urls->multi_mp4_hd,
                                      &v.video_urls->multi_mp4_shd}) {
                 EXPECT_TRUE(list->isEmpty());
             }
         }},
        {"segments given as texts stay texts", R"({"video_urls": {"multi_mp4_sd": ["http://a/1.mp4", {"url": "http://a/2.mp4", "seconds": 12}]}})",
         [](const KXVideoDatas &v) {
             // One list may hold both kinds: the first entry stays a text and the second becomes a
             // segment record, in the order sent. The number 12 in it is read as the text "12".
             const KXArray &list = v.video_urls->multi_mp4_sd;
             ASSERT_EQ(list.size(), 2);
             EXPECT_TRUE(list.at(0).isText());
             EXPECT_EQ(list.at(0).text(), "http://a/1.mp4");
             ASSERT_TRUE(list.at(1).isRecord());
             const auto segment = std::dynamic_pointer_cast<KXVideoDataURLsMulti>(list.at(1).record());
             ASSERT_TRUE(segment);
             EXPECT_EQ(segment->url, "http://a/2.mp4");
             EXPECT_EQ(segment->seconds, "12");
         }},
        {"a numeric id is its decimal text", R"({"id": 3001, "is_live": 0, "playbackTime": 125})",
         [](const KXVideoDatas &v) {
             EXPECT_EQ(v.id, "3001");
             EXPECT_EQ(v.is_live, "0");
             EXPECT_EQ(v.playbackTime, "125");
         }},
        {"null and blank are empty; a non-object video_sizes gives empty texts",
         R"({"title": null, "source_url": "  ", "video_sizes": "12", "parse_type": "2"})",
         [](const KXVideoDatas &v) {
             EXPECT_EQ(v.title, "");
             EXPECT_EQ(v.source_url, "");
             EXPECT_EQ(v.parse_type, "2");
             // The text "12" stands where an object belongs. The sizes record is still made, with
             // empty fields, and "12" does not end up in one of them.
             ASSERT_TRUE(v.video_sizes);
             EXPECT_EQ(v.video_sizes->sd, "");
         }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.desc);
        const VideoDatasParse parsed = parseVideoDatas(c.json);
        // Both pointers are checked before the checks dereference them.
        ASSERT_TRUE(parsed.fromMap);
        ASSERT_TRUE(parsed.fromJson);
        c.check(*parsed.fromMap);
        c.check(*parsed.fromJson);
        EXPECT_EQ(parsed.fromMap->jsonDictionary(), parsed.fromJson->jsonDictionary());
    }
}

// Reads three levels in one go: reply, data and the video record inside. Numbers become texts on
// the outer and the inner level (200 to "200", 3002 to "3002"), and the absent delayTime becomes
// "".
TEST(KXVideoDatasTest, ReparseReplyCarriesTheFreshRecord)
{
    const auto reply = KXVideoReparse::createWithDictionary(QJsonDocument::fromJson(R"({
        "code": 200, "message": "",
        "data": {"type": "videoInfo", "videoInfo": {"id": 3002, "video_urls": {"hd": "http://a/hd.mp4"}}}
    })").toVariant());
    // Tested from the outside in, stopping at the first null, so the lines below may follow the
    // pointers.
    ASSERT_TRUE(reply && reply->data && reply->data->videoInfo);
    EXPECT_EQ(reply->code, "200");
    EXPECT_EQ(reply->data->type, "videoInfo");
    EXPECT_EQ(reply->data->delayTime, "");
    EXPECT_EQ(reply->data->videoInfo->id, "3002");
    EXPECT_EQ(reply->data->videoInfo->video_urls->hd, "http://a/hd.mp4");
}
