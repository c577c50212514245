// The post list row: its pictures in either form the server sends, its
// covers, videos and counts, its archive form, and the list page around it;
// and the user's replies with the post and floor they belong to.
#include "../herodbrecords/DataPackRecordReaders.h"
#include "../core/ThemeFixture.h"

#include "community/model/VZFeedList.h"
#include "community/model/VZFeedListData.h"
#include "post/model/VZPostList.h"
#include "post/model/VZPostListData.h"

#include "core/KXThemeManager.h"
#include "core/QStringPrinter.h"
#include "foundation/KeyedArchive.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace {

// Texts as they are, records by their url.
QStringList feedListItems(const KXArray &array)
{
    QStringList items;
    for (const KXArray::Item &item : array) {
        if (const auto picture = std::dynamic_pointer_cast<VZFeedDetailDataImages>(item.record()))
            items << "#" + picture->url;
        else
            items << (item.isText() ? item.text() : QStringLiteral("(other)"));
    }
    return items;
}

// Replies render their text in the theme's colour while they are parsed, so the records here are
// read with a theme in place. The fixture also provides the manager with which the last test
// switches themes.
class FeedListRecordsTest : public ThemeFixture {};

// The row keeps its pictures twice. image_urls holds records or addresses, whichever the server
// sent, while newimage_urls holds addresses in both cases. Each case is read by every reader, and
// all of them must agree.
TEST_F(FeedListRecordsTest, PicturesComeAsRecordsOrAddresses)
{
    // Id, width and height are numbers here on purpose: the end of the test expects them as texts.
    const QString picture = R"({"id": 1, "width": 10, "height": 20, "url": "http://127.0.0.1/p.jpg",
                                "small_url": "http://127.0.0.1/p_s.jpg"})";
    // pictures is not a whole document but one or two members of one, spliced in behind the id in
    // the loop below. The null case shows that the presence of the image_urls key decides: with a
    // null there, images is not used as the fallback it is in the "only images" case.
    struct Case {
        const char *name;
        QString pictures;
        // An entry with "#" in image_urls means a record was made. The expected newimage_urls have
        // none, since a picture object leaves just its url there.
        QStringList image_urls, newimage_urls;
    } cases[] = {
        {"two addresses", R"("image_urls": ["http://127.0.0.1/a.jpg", "", "http://127.0.0.1/b.jpg"])",
         {"http://127.0.0.1/a.jpg", "http://127.0.0.1/b.jpg"}, {"http://127.0.0.1/a.jpg", "http://127.0.0.1/b.jpg"}},
        {"one picture object", R"("image_urls": [)" + picture + "]", {"#http://127.0.0.1/p.jpg"},
         {"http://127.0.0.1/p.jpg"}},
        {"only images", R"("images": [)" + picture + "]", {"#http://127.0.0.1/p.jpg"}, {"http://127.0.0.1/p.jpg"}},
        {"null image_urls leaves images unread", R"("image_urls": null, "images": [)" + picture + "]", {}, {}},
        {"a text for image_urls", R"("image_urls": "http://127.0.0.1/a.jpg")", {}, {}},
        {"neither", R"("title": "无图")", {}, {}},
    };
    for (const Case &c : cases) {
        // For "neither" this gives {"id": "7", "title": "无图"}, so a row without either picture key
        // is read as well.
        const QByteArray text = ("{\"id\": \"7\", " + c.pictures + "}").toUtf8();
        for (const auto &reader : dataPackRecordReaders<VZFeedListData>()) {
            const auto row = reader.read(text);
            EXPECT_EQ(feedListItems(row->image_urls), c.image_urls) << c.name << " / " << reader.name;
            EXPECT_EQ(feedListItems(row->newimage_urls), c.newimage_urls) << c.name << " / " << reader.name;
            // The lists are empty but not null even when the key is missing, null or of the wrong
            // type. The text comparisons above can't show that, because a null array and an empty
            // one both give no items.
            EXPECT_FALSE(row->image_urls.isNull()) << c.name << " / " << reader.name;
        }
    }
    // The loop compared the urls alone. One reader is enough to check the picture's other fields.
    const auto row = dataPackRecordReaders<VZFeedListData>().front().read(R"({"image_urls": [)" + picture.toUtf8() + "]}");
    const auto record = row->image_urls.recordAt(0);
    ASSERT_TRUE(record);
    EXPECT_EQ(QStringList({record->id, record->width, record->height, record->small_url}),
              QStringList({"1", "10", "20", "http://127.0.0.1/p_s.jpg"}));
}

// Only a list that starts with a picture object holds pictures: one that
// starts otherwise keeps every element, objects too, as a plain list does.
TEST_F(FeedListRecordsTest, PicturesAfterAnAddressAreKeptAsText)
{
    // The object has only a url, which is enough to tell whether it became a record or stayed
    // text.
    const QString picture = R"({"url": "http://127.0.0.1/p.jpg"})";
    // What comes first decides: an address, an empty text, a nested list, or nothing. In the
    // second list the leading "" is left out of the result, yet it still counts as the start, so
    // the picture behind it doesn't become a record.
    const QString lists[] = {
        R"(["http://127.0.0.1/a.jpg", )" + picture + "]",
        R"(["", )" + picture + R"(, "http://127.0.0.1/b.jpg"])",
        R"([["http://127.0.0.1/a.jpg", )" + picture + "], " + picture + "]",
        "[]",
    };
    for (const QString &list : lists) {
        // The same list goes in under video_image_url, which is read as a plain list. Its result
        // serves as the expected value, so the test needn't fix how an object is written as text.
        const QByteArray text = ("{\"image_urls\": " + list + ", \"video_image_url\": " + list + "}").toUtf8();
        for (const auto &reader : dataPackRecordReaders<VZFeedListData>()) {
            const auto row = reader.read(text);
            const QStringList plain = feedListItems(row->video_image_url);
            EXPECT_EQ(feedListItems(row->image_urls), plain) << list.toStdString() << " / " << reader.name;
            EXPECT_EQ(feedListItems(row->newimage_urls), plain) << list.toStdString() << " / " << reader.name;
            // The comparison with the plain list would also pass if both lists had turned the
            // objects into records, so their absence is checked separately.
            EXPECT_TRUE(row->image_urls.records().empty()) << list.toStdString() << " / " << reader.name;
            EXPECT_FALSE(row->newimage_urls.isNull()) << list.toStdString() << " / " << reader.name;
            // Only the third list has a nested array. Its element 1 is the picture object, which
            // has to be text at that depth too.
            for (const KXArray::Item &item : row->image_urls) {
                if (item.isArray())
                    EXPECT_TRUE(item.array().at(1).isText()) << list.toStdString() << " / " << reader.name;
            }
        }
    }
}

// Covers the fields besides the pictures, including two that are sent but not taken over:
// media_type and cover_image_url stay empty although the reply gives both a value.
TEST_F(FeedListRecordsTest, ScalarsVideosAndTheBoundRole)
{
    const QByteArray text = R"({"id": 88, "good_count": 12, "down_count": null, "essence_type": "1",
        "gameBindInfo": {"role": "甲", "level": 30}, "videos": [{"id": "v1", "source_url": "http://127.0.0.1/v"},
        "http://127.0.0.1/x.mp4"], "video_image_url": ["http://127.0.0.1/c.jpg", ""],
        "recommend_covers": ["http://127.0.0.1/r.jpg"], "title": "标题", "media_type": "2",
        "cover_image_url": "http://127.0.0.1/cover.jpg"})";
    for (const auto &reader : dataPackRecordReaders<VZFeedListData>()) {
        const auto row = reader.read(text);
        // Numbers arrive as texts, 88 as "88" and 12 as "12", and the null down_count compares
        // equal to "". This comparison can't tell a null string from an empty one.
        EXPECT_EQ(QStringList({row->id, row->good_count, row->down_count, row->essence_type, row->title}),
                  QStringList({"88", "12", "", "1", "标题"}))
            << reader.name;
        // gameBindInfo has no record class here: it is kept as a map, and its level can still be
        // read as a number.
        EXPECT_EQ(row->gameBindInfo.toMap().value("level").toInt(), 30) << reader.name;
        // The second element of videos is a bare address and is dropped. That differs from
        // image_urls, where addresses are kept.
        ASSERT_EQ(row->videos.size(), 1) << reader.name << ": only objects are videos";
        EXPECT_EQ(row->videos.recordAt(0)->source_url, "http://127.0.0.1/v") << reader.name;
        EXPECT_EQ(feedListItems(row->video_image_url), QStringList({"http://127.0.0.1/c.jpg"})) << reader.name;
        EXPECT_EQ(feedListItems(row->recommend_covers), QStringList({"http://127.0.0.1/r.jpg"})) << reader.name;
        EXPECT_TRUE(row->media_type.isEmpty()) << reader.name << ": never read from a reply";
        EXPECT_TRUE(row->cover_image_url.isEmpty()) << reader.name << ": as media_type";
        // The reply says nothing of these three flags, so they must start out false.
        EXPECT_FALSE(row->isRead || row->recommend || row->isAd) << reader.name;
    }
}

// Parsing a second time into the same row replaces most lists but appends to recommend_covers.
// Code that parses a row again must reckon with that: covers "a", "b" become "a", "b", "a", "b",
// while image_urls stays at its single "p".
TEST_F(FeedListRecordsTest, ParsingTwiceDoublesTheCoversAlone)
{
    const QVariantMap source = KXJSONReply(R"({"id": "1", "recommend_covers": ["a", "b"], "image_urls": ["p"],
        "video_image_url": ["c"], "videos": [{"id": "v"}]})").toVariant().toMap();
    VZFeedListData row;
    // Both calls must go to one object. The readers used elsewhere return a row for each read and
    // wouldn't show the difference.
    row.parse(source);
    row.parse(source);
    EXPECT_EQ(feedListItems(row.recommend_covers), QStringList({"a", "b", "a", "b"}));
    EXPECT_EQ(feedListItems(row.image_urls), QStringList({"p"}));
    EXPECT_EQ(feedListItems(row.newimage_urls), QStringList({"p"}));
    EXPECT_EQ(feedListItems(row.video_image_url), QStringList({"c"}));
    EXPECT_EQ(row.videos.size(), 1);
}

// The archive holds the title, the content, the recommended covers and the advert, and drops the
// rest of the row. The round trip goes through the encoded archive, so the nested advert has to
// survive encoding as well.
TEST_F(FeedListRecordsTest, ArchiveKeepsFourKeysWithTheAdvertInside)
{
    // id, good_count and image_urls are filled so that their absence after decoding means they
    // weren't archived, not that they were empty from the start.
    const auto row = VZFeedListData::createWithDictionary(KXJSONReply(R"({"id": "1", "title": "广告", "content": "说明",
        "recommend_covers": ["http://127.0.0.1/ad.jpg"], "good_count": 3, "image_urls": ["x"]})").toVariant());
    row->advert = AdvertModel::create();
    row->advert->landingPage = "http://127.0.0.1/land";
    // Set to true so that the false after decoding proves the flag isn't carried over.
    row->isAd = true;
    const auto archive = fnd::KeyedArchive::encode(row->encodeWithCoder());
    ASSERT_TRUE(archive);
    const auto decodedValue = fnd::KeyedArchive::decode(*archive);
    ASSERT_TRUE(decodedValue);
    // The map returns its keys sorted, so this order is alphabetical and says nothing about the
    // order of encoding.
    EXPECT_EQ(QStringList(decodedValue->toMap().keys()), QStringList({"advert", "content", "recommend_covers", "title"}));
    const auto decoded = VZFeedListData::initWithCoder(*decodedValue);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(QStringList({decoded->title, decoded->content}), QStringList({"广告", "说明"}));
    EXPECT_EQ(feedListItems(decoded->recommend_covers), QStringList({"http://127.0.0.1/ad.jpg"}));
    ASSERT_TRUE(decoded->advert);
    EXPECT_EQ(decoded->advert->landingPage, "http://127.0.0.1/land");
    // isNull is stricter than a comparison with "": these fields were not set at all.
    EXPECT_TRUE(decoded->id.isNull() && decoded->good_count.isNull()) << "nothing else is kept";
    EXPECT_TRUE(decoded->image_urls.isEmpty());
    EXPECT_FALSE(decoded->isAd) << "the reader sets it";
    // An archive value that is a text instead of a map yields no row, so callers have to check the
    // result.
    EXPECT_FALSE(VZFeedListData::initWithCoder(QVariant(QStringLiteral("broken"))));
}

// Of the four elements in data, the empty text is dropped and the number 5 is kept as "5". Three
// remain, and the second row moves from index 3 to index 2.
TEST_F(FeedListRecordsTest, ListPageKeepsNonObjectsAsText)
{
    const QByteArray text = R"({"code": 200, "data": [{"id": "1"}, 5, "", {"id": "2"}], "list_size": 20,
                               "message": "ok"})";
    for (const auto &reader : dataPackRecordReaders<VZFeedList>()) {
        const auto page = reader.read(text);
        EXPECT_EQ(QStringList({page->code, page->list_size, page->message}), QStringList({"200", "20", "ok"}))
            << reader.name;
        EXPECT_EQ(page->data.size(), 3) << reader.name;
        EXPECT_EQ(page->data.at(1).text(), "5") << reader.name;
        EXPECT_EQ(page->data.recordAt(2)->id, "2") << reader.name;
    }
    // A single object in place of the list isn't wrapped into a list of one: the page is left
    // without rows.
    for (const auto &reader : dataPackRecordReaders<VZFeedList>())
        EXPECT_TRUE(reader.read(R"({"code": 200, "data": {"id": "1"}})")->data.isEmpty()) << reader.name;
}

// A reply has its to_post and parent_post objects whatever was sent, so callers can reach through
// them without a check. Whether to_post was parsed shows in its id: null if no object came, empty
// but not null if an object came without an id.
TEST_F(FeedListRecordsTest, ReplyWithItsPostAndFloor)
{
    struct Case {
        const char *name;
        QByteArray text;
        // Needed next to toPostId because comparing strings treats null and empty as equal.
        // Without it the first two cases would look the same.
        bool toPostIdUnset;
        QString toPostId, floor;
    } cases[] = {
        {"no to_post", R"({"id": "1", "floor": 12})", true, {}, "12"},
        {"empty to_post", R"({"id": "1", "to_post": {}, "floor": null})", false, "", ""},
        {"to_post given", R"({"id": "1", "to_post": {"id": 44, "floor": 3}, "floor": "2"})", false, "44", "2"},
        {"to_post a text", R"({"id": "1", "to_post": "44"})", true, {}, ""},
    };
    for (const Case &c : cases) {
        for (const auto &reader : dataPackRecordReaders<VZPostListData>()) {
            const auto reply = reader.read(c.text);
            ASSERT_TRUE(reply->to_post && reply->parent_post) << c.name << " / " << reader.name;
            EXPECT_EQ(reply->to_post->id.isNull(), c.toPostIdUnset) << c.name << " / " << reader.name;
            // No case sends a parent_post, so its id must stay null even when to_post is given.
            EXPECT_TRUE(reply->parent_post->id.isNull()) << c.name << " / " << reader.name;
            EXPECT_EQ(reply->to_post->id, c.toPostId) << c.name << " / " << reader.name;
            EXPECT_EQ(reply->floor, c.floor) << c.name << " / " << reader.name;
        }
    }
    // The sizes and the key order of the field tables are fixed here. Adding, removing or moving a
    // field needs these numbers changed with it.
    EXPECT_EQ(VZPostListDataTo_post::fields().all().size(), 27u);
    EXPECT_EQ(VZPostListDataParent_post::fields().all().size(), 29u);
    // mid(11, 4) takes the keys at indexes 11 to 14.
    const QStringList parentKeys = VZPostListDataParent_post::fields().jsonKeys();
    EXPECT_EQ(parentKeys.mid(11, 4), QStringList({"publish_time", "raw_content", "avatar_url", "self_good"}));
}

// A reply's image_urls turns a single text into an empty list that isn't null, and its
// video_image_url drops empty texts: ["v", ""] leaves "v".
TEST_F(FeedListRecordsTest, ReplyArraysAndPage)
{
    for (const auto &reader : dataPackRecordReaders<VZPostListData>()) {
        const auto reply = reader.read(R"({"image_urls": "http://127.0.0.1/a.jpg", "video_image_url": ["v", ""]})");
        EXPECT_TRUE(reply->image_urls.isEmpty() && !reply->image_urls.isNull()) << reader.name;
        EXPECT_EQ(feedListItems(reply->video_image_url), QStringList({"v"})) << reader.name;
    }
    for (const auto &reader : dataPackRecordReaders<VZPostList>()) {
        // The text element keeps its place, so the record is found at index 1. Code that walks the
        // page must be ready for items that aren't records.
        const auto page = reader.read(R"({"code": 200, "message": "", "list_size": 1,
                                          "data": ["第一条", {"id": "9", "topic_id": "6001"}]})");
        EXPECT_EQ(page->data.size(), 2) << reader.name;
        EXPECT_EQ(page->data.at(0).text(), "第一条") << reader.name << ": a text element stays text";
        EXPECT_EQ(page->data.recordAt(1)->topic_id, "6001") << reader.name;
    }
}

// The colour is fixed when the reply is parsed. The test therefore reads the same text once under
// each theme and compares the finished strings, which must differ in colour but not in wording.
TEST_F(FeedListRecordsTest, ReplyRendersItsTextInTheThemesColour)
{
    const QByteArray text = R"({"id": "1", "content": "回复[微笑]"})";
    const auto dayReply = dataPackRecordReaders<VZPostListData>().front().read(text);
    manager->switchToTheme(KXThemeTypeNight);
    const auto nightReply = dataPackRecordReaders<VZPostListData>().front().read(text);
    // Switching back before the checks shows that a finished string isn't recoloured: nightReply
    // must still have the night colour now that the day theme is on.
    manager->switchToTheme(KXThemeTypeDay);
    EXPECT_EQ(dayReply->attString.string(), nightReply->attString.string());
    EXPECT_TRUE(dayReply->attString.string().startsWith("回复"));
    const auto colourAt = [](const VZPostListData &reply) { return reply.attString.attributedString().attributesAt(0).foregroundColor; };
    // The colour may be missing, so both are checked before they are dereferenced below.
    ASSERT_TRUE(colourAt(*dayReply) && colourAt(*nightReply));
    EXPECT_EQ(*colourAt(*dayReply), tableColor(false, "T6"));
    EXPECT_EQ(*colourAt(*nightReply), tableColor(true, "T6"));

    // Empty content must still go through rendering and give a usable size: a height of at least 0
    // and a width of at most 375 - 60 = 315.
    const auto empty = dataPackRecordReaders<VZPostListData>().front().read(R"({"id": "2", "content": ""})");
    EXPECT_TRUE(empty->attString.string().trimmed().isEmpty());
    EXPECT_GE(empty->contentSize.height, 0);
    EXPECT_LE(empty->contentSize.width, 375 - 60);
}

} // namespace
