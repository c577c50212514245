// The free, discount and skin records as the request layer reads a reply:
// every known key into its field, exactly the unknown ones left in the row's
// extrInfo, and the free-hero reply reading its rows alone.
#include "../core/QStringPrinter.h"

#include "inscription/model/HeroDiscountList.h"
#include "inscription/model/HeroFreeInfo.h"
#include "inscription/model/HeroSkinInfo.h"
#include "inscription/model/SkinDiscountList.h"

#include "network/KXObjectClass.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>
#include <QVariantMap>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Builds a record of class T from JSON text through the request layer's own factory. The cast
// gives null when the factory's object is not a T, and JSON that does not parse becomes an empty
// object rather than an error, so callers check the pointer and the fields.
template <class T>
std::shared_ptr<T> replyAs(const char *json)
{
    const QJsonObject object = QJsonDocument::fromJson(json).object();
    return std::dynamic_pointer_cast<T>(KXObjectClass::of<T>().createWithJSON(object));
}

// QVariantMap keeps its keys sorted, so expected lists are written in alphabetical order and not
// in the order of the JSON. Leftovers that are no map give an empty list.
QStringList leftoverKeys(const KBaseContent &record)
{
    return record.extrInfo().toMap().keys();
}

TEST(DiscountRecordsTest, RowsMapTheirKeysAndKeepExactlyTheUnknownOnes)
{
    // The number 200 and the number 101 must come out as text, as the quoted values do, while
    // hero_name has no field and lands in the leftovers.
    const auto heroes = replyAs<HeroDiscountList>(
        R"({"code":200,"message":"好","list_size":"2","data":[
            {"id":"7","hero_id":101,"moneytype":"2","pre_price":"588","after_price":"388","discount":"6.6折",
             "start_time":"1","end_time":"2","status":"1","create_time":"3","hero_name":"新字段"},
            {"id":"8"}]})");
    ASSERT_TRUE(heroes);
    EXPECT_EQ(heroes->code, "200");
    EXPECT_EQ(heroes->message, "好");
    EXPECT_EQ(heroes->list_size, "2");
    ASSERT_EQ(heroes->data.size(), 2);
    const auto hero = heroes->data.recordAt(0);
    ASSERT_TRUE(hero);
    EXPECT_EQ(hero->hero_id, "101") << "a number reads as its decimal text";
    EXPECT_EQ(QStringList({hero->id, hero->moneytype, hero->pre_price, hero->after_price, hero->discount,
                           hero->start_time, hero->end_time, hero->status, hero->create_time}),
              QStringList({"7", "2", "588", "388", "6.6折", "1", "2", "1", "3"}));
    EXPECT_EQ(leftoverKeys(*hero), QStringList({"hero_name"}));
    // The second row carries just an id: absent keys are neither an error nor a leftover.
    const auto bare = heroes->data.recordAt(1);
    ASSERT_TRUE(bare);
    EXPECT_EQ(bare->moneytype, "") << "missing reads as the empty text";
    EXPECT_TRUE(leftoverKeys(*bare).isEmpty());

    const auto skins = replyAs<SkinDiscountList>(
        R"({"code":"200","data":[{"skin_id":"10102","hero_id":"101","moneytype":"4","after_price":"活动赠送",
            "skin_icon":"x"}]})");
    const auto skin = skins->data.recordAt(0);
    ASSERT_TRUE(skin);
    EXPECT_EQ(QStringList({skin->skin_id, skin->hero_id, skin->moneytype, skin->after_price}),
              QStringList({"10102", "101", "4", "活动赠送"}));
    EXPECT_EQ(leftoverKeys(*skin), QStringList({"skin_icon"}));

    const auto pack = replyAs<HeroSkinInfo>(
        R"({"data":[{"id":"10101","hero_id":"101","skin_name":"经典","small_image_url_ossdata":"s",
            "big_image_url_ossdata":"b","videoimg_ossdata":"vi","video_ossdata":"v","price":"0"}]})");
    const auto skinRow = pack->data.recordAt(0);
    ASSERT_TRUE(skinRow);
    EXPECT_EQ(QStringList({skinRow->id, skinRow->hero_id, skinRow->skin_name, skinRow->small_image_url_ossdata,
                           skinRow->big_image_url_ossdata, skinRow->videoimg_ossdata, skinRow->video_ossdata}),
              QStringList({"10101", "101", "经典", "s", "b", "vi", "v"}));
    EXPECT_EQ(leftoverKeys(*skinRow), QStringList({"price"}));
}

TEST(DiscountRecordsTest, ARowHandedSomethingThatIsNoDictionaryKeepsItWhole)
{
    // A bare text and a list are both valid JSON values without keys to map, so the fields stay
    // empty and the source itself becomes the leftover.
    for (const QVariant &source : {QVariant(QStringLiteral("101")), QVariant(QVariantList{1, 2})}) {
        HeroFreeInfoData free;
        free.parse(source);
        EXPECT_EQ(free.extrInfo(), source);
        SkinDiscountData skin;
        skin.parse(source);
        EXPECT_EQ(skin.extrInfo(), source);
        EXPECT_TRUE(skin.skin_id.isEmpty());
    }
}

TEST(DiscountRecordsTest, TheFreeReplyReadsOnlyItsRowsAndKeepsAnEmptyDataInItsLeftovers)
{
    // An array with rows is taken out of the leftovers, but an empty one stays there as data, just
    // like a text under the same key.
    const struct {
        const char *desc;
        const char *json;
        int rows;
        QStringList leftovers;
    } cases[] = {
        {"rows", R"({"code":200,"message":"","list_size":1,"data":[{"id":"3","hero_ids":"101,,104","x":"1"}]})", 1,
         {"code", "list_size", "message"}},
        {"no rows", R"({"code":200,"message":"","data":[]})", 0, {"code", "data", "message"}},
        {"data no array", R"({"code":200,"data":"none"})", 0, {"code", "data"}},
        {"no data", R"({"code":200})", 0, {"code"}},
    };
    for (const auto &c : cases) {
        const auto reply = replyAs<HeroFreeInfo>(c.json);
        ASSERT_TRUE(reply) << c.desc;
        EXPECT_EQ(reply->data.size(), c.rows) << c.desc;
        EXPECT_EQ(leftoverKeys(*reply), c.leftovers) << c.desc;
        // This reply type does not map the envelope: code arrives as 200 yet the field stays
        // empty, and the key is found among the leftovers instead. HeroDiscountList, by contrast,
        // fills code from the same number.
        EXPECT_TRUE(reply->code.isEmpty() && reply->message.isEmpty() && reply->list_size.isEmpty()) << c.desc;
    }
    const auto reply = replyAs<HeroFreeInfo>(cases[0].json);
    const auto row = reply->data.recordAt(0);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->hero_ids, "101,,104") << "the empty part is kept";
    // Splitting on the comma yields 101, an empty text and 104, so a reader of hero_ids has to
    // skip the empty part.
    EXPECT_EQ(row->hero_ids.split(',').size(), 3);
    EXPECT_EQ(leftoverKeys(*row), QStringList({"x"}));

    // An object where the rows should be is not walked for its values.
    const auto skins = replyAs<SkinDiscountList>(R"({"code":200,"data":{"a":1}})");
    EXPECT_TRUE(skins->data.isEmpty()) << "data that is no array gives no rows";
}

} // namespace
