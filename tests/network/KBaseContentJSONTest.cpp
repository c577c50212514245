// Records read straight from a decoded reply, or from the reply as
// KXJSONReply parses it, must be the records the QVariant tree gives: same
// texts, same unset fields, same leftovers.
#include "network/KBaseContent.h"
#include "network/KXJSONReply.h"
#include "network/KXObjectClass.h"

#include "SampleRecords.h"

#include "net/JSONSerialization.h"

#include "core/QStringPrinter.h"

#include <QJsonArray>
#include <gtest/gtest.h>

namespace {

QStringList unsetFieldKeys(const KBaseContent &record)
{
    QStringList keys;
    for (const kxrecord::Field *field : record.recordFields().all()) {
        if (field->isUnset(record))
            keys << field->key;
    }
    return keys;
}

// Reads the text both ways as `recordClass` and compares what they hold.
void expectSameReading(const KXObjectClass &recordClass, const QByteArray &text, const std::string &desc)
{
    const std::optional<QJsonValue> document = net::json::parseValue(text, true);
    ASSERT_TRUE(document) << desc;
    const auto reference = recordClass.createWithDictionary(document->toVariant());
    const auto direct = recordClass.createWithJSON(*document);
    ASSERT_TRUE(direct) << desc;
    EXPECT_EQ(direct->jsonDictionary(), reference->jsonDictionary()) << desc << " as " << recordClass.name().toStdString();
    EXPECT_EQ(unsetFieldKeys(*direct), unsetFieldKeys(*reference)) << desc << " as " << recordClass.name().toStdString();
    EXPECT_EQ(direct->extrInfo(), reference->extrInfo()) << desc << " as " << recordClass.name().toStdString();

    const KXJSONReply reply(text);
    const auto parsed = recordClass.createWithJSON(reply);
    ASSERT_TRUE(parsed) << desc;
    EXPECT_EQ(parsed->jsonDictionary(), reference->jsonDictionary()) << desc << " parsed as " << recordClass.name().toStdString();
    EXPECT_EQ(unsetFieldKeys(*parsed), unsetFieldKeys(*reference)) << desc << " parsed as " << recordClass.name().toStdString();
    EXPECT_EQ(parsed->extrInfo(), reference->extrInfo()) << desc << " parsed as " << recordClass.name().toStdString();
}

} // namespace

TEST(KBaseContentJSONTest, ReadsAsTheQVariantTreeReads)
{
    const struct {
        std::string desc;
        QByteArray text;
    } cases[] = {
        {"scalars of every JSON kind",
         R"j({"id": 12, "is_fav": true, "title": 0.5, "desc": 1e300, "name": -9223372036854775808, "code": 2.0})j"},
        {"null, blanks and null markers", R"j({"id": null, "is_fav": "   ", "title": " null ", "desc": "(null)", "name": "<null>"})j"},
        {"texts that only look like markers", R"j({"id": "nullable", "title": "Knull", "desc": "  hi ", "name": "(x)"})j"},
        {"a nested record, and one that is no object", R"j({"author": {"name": 7, "avatar": null}, "options": {"id": 1}})j"},
        {"arrays: empty elements dropped, nested, records and texts",
         R"j({"options": [{"id": 1}, {}, null, "", "x", [], [[{"id": 2}]], 3, false, {"title": "t"}],
             "tags": ["a", null, " ", {"k": 1}, {}, [1, [2]], 2.5, true], "data": [[], {"id": "9"}]})j"},
        {"objects and arrays in text fields", R"j({"id": {"k": [1, "a"]}, "title": [], "desc": {}, "name": [1, "two"]})j"},
        {"raw values kept as they came", R"j({"gameBindInfo": {"a": [1, null, {"b": false}]}})j"},
        {"a key named like a C++ keyword, and one a parse override reads", R"j({"title": "both", "new": "n", "short": "abc", "label": 4})j"},
        {"leftovers, with an earlier extrInfo joining them",
         R"j({"code": 200, "extra": [1], "data": [], "extrInfo": {"extra": "older", "kept": 1, "code": "x", "extrInfo": 2}})j"},
        {"an extrInfo that is no object", R"j({"code": "200", "extrInfo": [1, 2], "other": null})j"},
        {"every key taken by a field, none left over", R"j({"code": 200, "data": [{"id": 1}]})j"},
        {"every key known, but an empty list taken by none", R"j({"code": 200, "data": []})j"},
        {"every key known, one given twice", R"j({"code": 200, "data": [{"id": 1}], "code": "x"})j"},
        {"not an object at all", R"j([{"id": 1}])j"},
        {"a fragment", R"j("just text")j"},
        {"the empty object", "{}"},
        {"whole numbers spelt as decimals, and numbers past 64 bits",
         R"j({"id": 1.0, "is_fav": 1e2, "title": -0.0, "desc": 9223372036854775808, "name": 123456789012345678901234567890,
             "code": 2.5e-324, "tags": [1E+2, 0.1, 18446744073709551615]})j"},
        {"a key given twice keeps its last value",
         R"j({"id": 1, "id": "two", "author": {"name": "a"}, "author": {"avatar": "b"}, "extra": 1, "extra": [2]})j"},
        {"texts with escapes, a NUL and characters past the BMP",
         R"j({"id": "a\u0000b", "title": "\u00e9\ud83d\ude00\/\"", "desc": "\u000d\n", "tags": ["\ud83c\udfae"]})j"},
    };
    const KXObjectClass classes[] = {
        KXObjectClass::of<SampleFeed>(),   KXObjectClass::of<SampleFeedDetail>(), KXObjectClass::of<SampleReply>(),
        KXObjectClass::of<SampleBadge>(),  KXObjectClass::of<SampleOption>(),     KXObjectClass::of<KBaseContent>(),
        KXObjectClass::named("SampleFeed"),
    };
    for (const auto &c : cases) {
        for (const KXObjectClass &recordClass : classes)
            expectSameReading(recordClass, c.text, c.desc);
    }
}

TEST(KBaseContentJSONTest, ParseOverridesStillRun)
{
    // SampleBadge's parse reads "short" into a second field and drops it from
    // the leftovers: reading from JSON must go through it.
    const auto document = net::json::parseValue(R"j({"new": "1", "label": "x", "short": "abcdef", "other": 3})j", true);
    ASSERT_TRUE(document);
    const auto badge = SampleBadge::createWithJSON(*document);
    EXPECT_EQ(badge->shortLabel, "ab");
    EXPECT_EQ(badge->new_, "1");
    EXPECT_EQ(badge->extrInfo(), QVariant(QVariantMap{{"other", qint64(3)}}));
}

TEST(KBaseContentJSONTest, RowsOfAListReplyAreTypedRecords)
{
    const auto document = net::json::parseValue(
        R"j({"code": 200, "data": [{"id": 1, "author": {"name": "a"}, "options": [{"id": "o"}]}, {"id": 2}]})j", true);
    ASSERT_TRUE(document);
    const auto feed = SampleFeed::createWithJSON(document->toObject().value("data").toArray().at(0));
    EXPECT_EQ(feed->id, "1");
    ASSERT_TRUE(feed->author);
    EXPECT_EQ(feed->author->name, "a");
    ASSERT_TRUE(feed->options.recordAt(0));
    EXPECT_EQ(feed->options.recordAt(0)->id, "o");
    EXPECT_TRUE(feed->tags.isEmpty() && !feed->tags.isNull());

    const auto reply = SampleReply::createWithJSON(*document);
    EXPECT_EQ(reply->code, "200");
    EXPECT_EQ(reply->data.records().size(), 2u);
}
