/*
 * Reads a feed reply into a list record with its items, once from decoded JSON and once from a
 * dictionary, and compares the fields as text. The item is generated from one list of keys, with
 * text and numbers taking turns, so that both kinds are turned into text. A second test covers
 * replies in which "data" holds no items.
 */
#include "herodb/model/VeskoFeedList.h"
#include "herodb/model/VeskoFeedListData.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>
#include <QVariantMap>

#include <gtest/gtest.h>

#include <memory>

namespace {

// The position of a key decides its test value: an even index gives text such as "v20", an odd one
// a number such as 2100. Moving a key therefore changes the values expected by name further down.
const QStringList kVeskoFeedListTestKeys = {
    "is_up",   "cover_image_url", "media_type", "is_down",   "title",       "image_count",   "user_id",   "create_time",
    "essence_type", "sticky_type", "is_fav",    "good_count", "publish_time", "reply_time",   "type",     "id",
    "my_sort", "has_video",       "down_count", "update_time", "comment_count", "author",      "user_name"};

} // namespace

TEST(VeskoFeedListTest, EveryItemKeyIsReadAsTextAndNothingElseIsKept)
{
    ASSERT_EQ(kVeskoFeedListTestKeys.size(), 23);
    QVariantMap item;
    for (qsizetype i = 0; i < kVeskoFeedListTestKeys.size(); ++i)
        item.insert(kVeskoFeedListTestKeys[i], i % 2 ? QVariant(qlonglong(i * 100)) : QVariant(QStringLiteral("v%1").arg(i)));
    item.insert("unlisted", "dropped");
    // Has to follow the loop, since it replaces the "v4" that the loop gave the title.
    item.insert("title", QVariant()); // null becomes empty text
    // Code and list size go in as numbers and must come out as text.
    const QByteArray reply = QJsonDocument(QJsonObject::fromVariantMap(
                                               {{"code", 0}, {"list_size", 10}, {"message", "ok"},
                                                {"data", QVariantList{item, item}}}))
                                 .toJson();
    // Both ways a reply reaches a record: as decoded JSON and as a dictionary.
    for (const auto &list : {VeskoFeedList::createWithJSON(QJsonDocument::fromJson(reply).object()),
                             VeskoFeedList::createWithDictionary(QJsonDocument::fromJson(reply).toVariant())}) {
        EXPECT_EQ(list->code, "0");
        EXPECT_EQ(list->list_size, "10");
        EXPECT_EQ(list->message, "ok");
        // Stops here on a wrong count, before the first record is fetched.
        ASSERT_EQ(list->data.records().size(), 2u);
        const auto first = list->data.recordAt(0);
        ASSERT_TRUE(first);
        // Writing the record back to a dictionary lets the loop reach its fields by key.
        const QVariantMap written = first->jsonDictionary();
        for (qsizetype i = 0; i < kVeskoFeedListTestKeys.size(); ++i) {
            const QString &key = kVeskoFeedListTestKeys[i];
            const QString expected = key == "title" ? QString() : i % 2 ? QString::number(i * 100) : QStringLiteral("v%1").arg(i);
            EXPECT_EQ(written.value(key).toString(), expected) << key.toStdString();
        }
        // Two fields read directly, so that a member bound to the wrong key shows: comment_count
        // has index 20, author 21.
        EXPECT_EQ(first->comment_count, "v20");
        EXPECT_EQ(first->author, "2100");
        EXPECT_FALSE(first->extrInfo().isValid()) << "unmapped keys are not kept";
        EXPECT_FALSE(written.contains("unlisted"));
    }
}

TEST(VeskoFeedListTest, AReplyWithoutItemsGivesAnEmptyList)
{
    // An invalid variant leaves the key out of the reply altogether; the others are an empty list
    // and a text where a list belongs.
    for (const QVariant &data : {QVariant(), QVariant(QVariantList()), QVariant("none")}) {
        QVariantMap reply{{"code", "0"}, {"message", ""}};
        if (data.isValid())
            reply.insert("data", data);
        const auto list = VeskoFeedList::createWithDictionary(reply);
        // The list is set though empty, so callers can walk it without asking first. The absent
        // list_size likewise reads as the empty text.
        EXPECT_FALSE(list->data.isNull()) << data.toString().toStdString();
        EXPECT_TRUE(list->data.isEmpty());
        EXPECT_EQ(list->list_size, "");
    }
}
