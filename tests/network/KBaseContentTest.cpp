#include "network/KBaseContent.h"

#include "SampleRecords.h"

#include "foundation/PropertyList.h"
#include "support/TempSandbox.h"

#include "core/QStringPrinter.h"

#include <QFile>
#include <gtest/gtest.h>

#include <limits>

namespace {

QString titleFrom(const QVariant &value)
{
    QVariantMap source;
    source.insert("title", value);
    return SampleFeed::createWithDictionary(source)->title;
}

QVariant nestedLists(int depth)
{
    QVariant value = QVariantList{QStringLiteral("bottom")};
    for (int i = 0; i < depth; ++i)
        value = QVariantList{value};
    return value;
}

// Every field of the record's chain that has no value at all.
QStringList unsetKeys(const KBaseContent &record)
{
    QStringList keys;
    for (const kxrecord::Field *field : record.recordFields().all()) {
        if (field->isUnset(record))
            keys << field->key;
    }
    return keys;
}

} // namespace

TEST(KBaseContentTest, EveryScalarIsKeptAsText)
{
    const struct {
        std::string desc;
        QVariant value;
        QString expected;
    } cases[] = {
        {"a JSON integer", json(R"([12])").toList().at(0), "12"},
        {"a negative integer", json(R"([-3])").toList().at(0), "-3"},
        {"a fraction", json(R"([0.5])").toList().at(0), "0.5"},
        {"JSON true", json(R"([true])").toList().at(0), "1"},
        {"JSON false", json(R"([false])").toList().at(0), "0"},
        {"the largest 64-bit integer", QVariant(std::numeric_limits<qint64>::max()), "9223372036854775807"},
        {"the largest unsigned 64-bit integer", QVariant(std::numeric_limits<quint64>::max()), "18446744073709551615"},
        {"a huge JSON number", json(R"([1e300])").toList().at(0), "1e+300"},
        {"JSON null", json(R"([null])").toList().at(0), ""},
        {"a missing value", QVariant(), ""},
        {"blank text", QString("   "), ""},
        {"the empty text", QString(""), ""},
        {"null marker", QString("null"), ""},
        {"bracketed null marker", QString("<null>"), ""},
        {"parenthesised null marker", QString("(null)"), ""},
        {"null marker padded with blanks", QString(" null "), ""},
        {"a short name that holds null is a name", QString("Knull"), "Knull"},
        {"a longer text holding null", QString("nullable"), "nullable"},
        {"blanks around a text are kept", QString("  hi "), "  hi "},
        {"quotes and SQL stay as they are", QString("O'Neil\"; DROP TABLE x;--"), "O'Neil\"; DROP TABLE x;--"},
        {"Chinese and emoji", QString::fromUtf8("王者 🎮"), QString::fromUtf8("王者 🎮")},
        {"an empty array", QVariantList(), ""},
        {"an empty object", QVariantMap(), ""},
        {"a non-empty array in a text field is its description", json(R"([[1, "a"]])").toList().at(0),
         kxobject::description(json(R"([1, "a"])"))},
        {"an object in a text field is its description", json(R"([{"k": 1}])").toList().at(0),
         kxobject::description(json(R"({"k": 1})"))},
    };
    for (const auto &c : cases) {
        const QString text = titleFrom(c.value);
        EXPECT_EQ(text, c.expected) << c.desc;
        EXPECT_FALSE(text.isNull()) << c.desc << ": a read field is set";
    }
}

TEST(KBaseContentTest, ServerRecordWithOddValues)
{
    const auto feed = SampleFeed::createWithDictionary(json(R"({
        "id": 12, "is_fav": true, "title": null, "desc": "   ", "name": "<null>"
    })"));
    EXPECT_EQ(feed->id, "12");
    EXPECT_EQ(feed->is_fav, "1");
    EXPECT_EQ(feed->title, "");
    EXPECT_EQ(feed->desc, "");
    EXPECT_EQ(feed->name, "");
}

TEST(KBaseContentTest, SomethingOtherThanADictionaryLeavesEveryFieldUnset)
{
    const struct {
        std::string desc;
        QVariant source;
    } cases[] = {
        {"nothing", QVariant()},
        {"JSON null", json("[null]").toList().at(0)},
        {"an array", json(R"([{"id": 1}])")},
        {"a text", QString("{\"id\": 1}")},
        {"a number", QVariant(7)},
    };
    const QStringList everyReadField = {"id", "is_fav", "title", "desc", "name", "author",
                                        "options", "tags", "gameBindInfo"};
    for (const auto &c : cases) {
        const auto feed = SampleFeed::createWithDictionary(c.source);
        EXPECT_EQ(unsetKeys(*feed), everyReadField) << c.desc;
        EXPECT_FALSE(feed->extrInfo().isValid()) << c.desc;
    }
}

TEST(KBaseContentTest, EmptyDictionaryGivesEmptyTextsArraysAndNestedRecords)
{
    const auto feed = SampleFeed::createWithDictionary(QVariantMap());
    EXPECT_EQ(unsetKeys(*feed), QStringList{"gameBindInfo"}) << "only the raw value stays missing";
    EXPECT_EQ(feed->title, "");
    EXPECT_TRUE(feed->options.isEmpty());
    EXPECT_TRUE(feed->tags.isEmpty());
    ASSERT_TRUE(feed->author) << "a missing nested object still gives a record";
    EXPECT_TRUE(feed->author->name.isNull()) << "whose fields are unset";
    EXPECT_TRUE(feed->author->avatar.isNull());
    EXPECT_FALSE(feed->extrInfo().isValid()) << "plain records keep no leftovers";
}

TEST(KBaseContentTest, ArraysKeepOrderDropEmptyElementsAndNest)
{
    const auto feed = SampleFeed::createWithDictionary(json(R"({
        "tags": ["one", null, "", "two", 3, {"k": "v"}, "   "],
        "options": [[{"id": "a"}, {"id": "b"}], {"id": "c", "title": 5}, 7, null, []]
    })"));
    EXPECT_EQ(feed->tags.texts(), (QStringList{"one", "two", "3", kxobject::description(json(R"({"k": "v"})"))}))
        << "plain values keep a dictionary as its text";

    ASSERT_EQ(feed->options.size(), 4);
    const KXArray &inner = feed->options.at(0).array();
    ASSERT_TRUE(feed->options.at(0).isArray());
    ASSERT_EQ(inner.size(), 2);
    EXPECT_EQ(std::dynamic_pointer_cast<SampleOption>(inner.at(1).record())->id, "b");
    ASSERT_TRUE(feed->options.recordAt(1));
    EXPECT_EQ(feed->options.recordAt(1)->title, "5");
    EXPECT_EQ(feed->options.at(2).text(), "7") << "a plain value among records is its text";
    EXPECT_TRUE(feed->options.at(3).isArray() && feed->options.at(3).array().isEmpty())
        << "an empty nested array stays, as an empty array";
    EXPECT_EQ(feed->options.records().size(), 1u);
}

TEST(KBaseContentTest, OddShapesNeverStopParsing)
{
    const struct {
        std::string desc;
        QVariant source;
    } cases[] = {
        {"an object where an array belongs", json(R"({"options": {"id": 1}, "tags": "text"})")},
        {"an array where an object belongs", json(R"({"author": [1, 2], "title": [null]})")},
        {"a number where an object belongs", json(R"({"author": 3, "options": 4})")},
        {"arrays nested hundreds deep", QVariantMap{{"tags", nestedLists(400)}, {"options", nestedLists(400)}}},
        {"a hash instead of a map", QVariantHash{{"id", 5}, {"author", QVariantHash{{"name", "x"}}}}},
    };
    for (const auto &c : cases) {
        const auto feed = SampleFeed::createWithDictionary(c.source);
        ASSERT_TRUE(feed->author) << c.desc;
        EXPECT_FALSE(feed->options.isNull()) << c.desc;
        EXPECT_FALSE(feed->jsonDictionary().isEmpty()) << c.desc;
    }
    const auto hashed = SampleFeed::createWithDictionary(QVariantHash{{"id", 5}, {"author", QVariantHash{{"name", "x"}}}});
    EXPECT_EQ(hashed->id, "5");
    EXPECT_EQ(hashed->author->name, "x");
}

TEST(KBaseContentTest, LeftoverKeepingRecordsListWhatTheyDidNotMap)
{
    const auto reply = SampleReply::createWithDictionary(json(R"({"code": 200, "message": "ok", "data": []})"));
    EXPECT_EQ(reply->code, "200");
    EXPECT_EQ(reply->extrInfo().toMap(), json(R"({"message": "ok", "data": []})").toMap())
        << "an unmapped key and an empty mapped array stay";

    const auto filled = SampleReply::createWithDictionary(json(R"({"code": 1, "data": [{"id": 9}]})"));
    EXPECT_EQ(filled->extrInfo().toMap(), QVariantMap()) << "a filled array is taken";

    SampleReply direct;
    direct.parse(QString("not a dictionary"));
    EXPECT_EQ(direct.extrInfo(), QVariant(QString("not a dictionary")));
    EXPECT_TRUE(direct.code.isNull());

    const auto badge = SampleBadge::createWithDictionary(json(R"({"new": 1, "short": "abcdef", "label": "L", "x": 0})"));
    EXPECT_EQ(badge->new_, "1") << "a keyword member reads the key without its underscore";
    EXPECT_EQ(badge->shortLabel, "ab") << "an overriding parse runs after the table";
    EXPECT_EQ(badge->extrInfo().toMap(), json(R"({"x": 0})").toMap());
}

TEST(KBaseContentTest, JsonDictionaryWritesEveryFieldBack)
{
    SampleFeed feed;
    feed.parse(json(R"({
        "id": 12, "title": "T", "author": {"name": "N"}, "options": [{"id": "o1"}],
        "tags": [], "gameBindInfo": {"career": "mage"}, "cellHeight": 99
    })"));
    feed.cellHeight = 44.5;
    feed.isRead = true;
    const QVariantMap expected = {
        {"id", "12"}, {"is_fav", ""}, {"title", "T"}, {"desc", ""}, {"name", ""},
        {"author", QVariantMap{{"name", "N"}, {"avatar", ""}, {"extrInfo", ""}}},
        {"options", QVariantList{QVariantMap{{"id", "o1"}, {"title", ""}, {"extrInfo", ""}}}},
        {"tags", ""},
        {"gameBindInfo", QVariantMap{{"career", "mage"}}},
        {"cellHeight", 44.5},
        {"isRead", true},
        {"extrInfo", ""},
    };
    EXPECT_EQ(feed.jsonDictionary(), expected);
    EXPECT_EQ(SampleFeed::createWithDictionary(QVariantMap{{"cellHeight", 99}})->cellHeight, 0)
        << "local fields are never read from a source";

    const auto unset = SampleFeed::create();
    EXPECT_EQ(unset->jsonDictionary().value("author"), QVariant(QString(""))) << "a nil record is written as \"\"";
    EXPECT_EQ(unset->jsonDictionary().value("title"), QVariant(QString("")));
}

TEST(KBaseContentTest, RecordsSurviveJsonDictionaryRoundTrips)
{
    const QVariant source = json(R"({
        "id": 1, "is_fav": false, "title": "王者 🎮", "author": {"name": "O'Neil"},
        "options": [{"id": "x", "title": "y"}, [{"id": "z"}], "w"], "tags": ["a", "b"]
    })");
    const auto first = SampleFeed::createWithDictionary(source);
    const QVariantMap written = first->jsonDictionary();
    const auto second = SampleFeed::createWithDictionary(written);
    EXPECT_EQ(second->jsonDictionary(), written);
    EXPECT_EQ(second->options.at(1).array().size(), 1) << "records inside nested arrays come back";

    const auto reply = SampleReply::createWithDictionary(json(R"({"code": 1, "extra": {"deep": [1]}})"));
    const auto again = SampleReply::createWithDictionary(reply->jsonDictionary());
    EXPECT_EQ(again->extrInfo().toMap(), json(R"({"extra": {"deep": [1]}, "data": ""})").toMap())
        << "leftovers come back as they were, not nested under extrInfo; the empty array was written as \"\"";
    EXPECT_EQ(SampleReply::createWithDictionary(again->jsonDictionary())->jsonDictionary(), again->jsonDictionary())
        << "and further trips change nothing";
}

// Keys no field declares may sort before, between and after the declared
// ones (capitals, non-ASCII, prefixes of a key): each field still reads its own.
TEST(KBaseContentTest, FieldsFindTheirKeysAmongForeignOnes)
{
    const QVariantMap source{{"", "x"},        {"Title", "x"},  {"id", "i"},    {"id0", "x"},    {"i", "x"},
                             {"is_fa", "x"},   {"is_fav", "f"}, {"is_fav_", "x"}, {"name", "n"}, {"title", "t"},
                             {"titlé", "x"},   {"zz", "x"},     {"题", "x"},    {"content", "c"}};
    const auto detail = SampleFeedDetail::createWithDictionary(source);
    EXPECT_EQ(QStringList({detail->id, detail->is_fav, detail->title, detail->desc, detail->name, detail->content}),
              QStringList({"i", "f", "t", "", "n", "c"}));

    QVariantMap onlyForeign;
    for (auto it = source.cbegin(); it != source.cend(); ++it) {
        if (it.value() == "x")
            onlyForeign.insert(it.key(), it.value());
    }
    const auto none = SampleFeedDetail::createWithDictionary(onlyForeign);
    EXPECT_EQ(QStringList({none->id, none->is_fav, none->title, none->desc, none->name, none->content}),
              QStringList({"", "", "", "", "", ""}));
    EXPECT_FALSE(none->id.isNull()) << "a missing key is read as the empty text";
}

TEST(KBaseContentTest, SubclassesMapTheWholeChain)
{
    const auto detail = SampleFeedDetail::createWithDictionary(json(R"({"id": 3, "content": "<p>", "author": {}})"));
    EXPECT_EQ(detail->id, "3");
    EXPECT_EQ(detail->content, "<p>");
    ASSERT_TRUE(detail->author);
    EXPECT_EQ(detail->jsonDictionary().value("content"), QVariant(QString("<p>")));
    EXPECT_EQ(SampleFeedDetail::fields().jsonKeys(),
              (QStringList{"content", "id", "is_fav", "title", "desc", "name", "author", "options", "tags",
                           "gameBindInfo", "cellHeight", "isRead", "extrInfo"}))
        << "own keys first, then the base's, extrInfo last";
}

TEST(KBaseContentTest, RecordsAreMadeByClassName)
{
    const auto made = KBaseContent::createWithClassName("SampleFeedDetail", json(R"({"content": "c", "id": 4})"));
    const auto detail = std::dynamic_pointer_cast<SampleFeedDetail>(made);
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->content, "c");
    EXPECT_EQ(detail->id, "4");
    EXPECT_TRUE(fnd::ClassRegistry::isKindOf("SampleFeedDetail", "SampleFeed"));
    EXPECT_TRUE(fnd::ClassRegistry::isKindOf("SampleFeedDetail", "KBaseContent"));
    EXPECT_FALSE(KBaseContent::createWithClassName("NoSuchRecord", QVariantMap()));

    KXArray records, texts;
    const QVariant source = json(R"([{"id": "r"}, "plain"])");
    KBaseContent::addDicValues(source, records, QStringLiteral("SampleOption"));
    KBaseContent::addDicValues(source, texts, QStringLiteral("NSString"));
    ASSERT_EQ(records.size(), 2);
    EXPECT_EQ(std::dynamic_pointer_cast<SampleOption>(records.at(0).record())->id, "r");
    ASSERT_EQ(texts.size(), 2);
    EXPECT_TRUE(texts.at(0).isText()) << "no record class: a dictionary is kept as text";
}

class KBaseContentFileTest : public ::testing::Test {
protected:
    QString path(const QString &name) const { return m_sandbox.root() + "/" + name; }
    QString write(const QString &name, const QByteArray &bytes) const { return m_sandbox.writeFile(name, bytes); }

    testsupport::TempSandbox m_sandbox;
};

TEST_F(KBaseContentFileTest, WrittenRecordsReadBackWithTheSameFields)
{
    const auto feed = SampleFeed::createWithDictionary(json(R"({
        "id": 77, "title": "标题 \"quoted\"", "author": {"name": "A"}, "options": [{"id": "1"}], "tags": ["t"]
    })"));
    fnd::Error error;
    ASSERT_TRUE(feed->writeToPath(path("feed.plist"), &error)) << error.localizedDescription().toStdString();
    const auto back = SampleFeed::createWithPath(path("feed.plist"));
    EXPECT_EQ(back->jsonDictionary(), feed->jsonDictionary());
    EXPECT_EQ(back->title, feed->title);

    const auto reply = SampleReply::createWithDictionary(json(R"({"code": 1, "nothing": null, "list": [null, 2]})"));
    ASSERT_TRUE(reply->writeToPath(path("reply.plist"), &error))
        << "leftover nulls do not stop the write: " << error.localizedDescription().toStdString();
    const auto replyBack = SampleReply::createWithPath(path("reply.plist"));
    EXPECT_EQ(replyBack->extrInfo().toMap(), json(R"({"nothing": "", "list": ["", 2], "data": ""})").toMap());
}

TEST_F(KBaseContentFileTest, DamagedOrForeignFilesGiveARecordWithNoFieldSet)
{
    const auto feed = SampleFeed::createWithDictionary(json(R"({"id": 1, "title": "whole"})"));
    ASSERT_TRUE(feed->writeToPath(path("whole.plist")));
    QFile whole(path("whole.plist"));
    ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
    const QByteArray bytes = whole.readAll();

    const auto arrayRoot = fnd::PropertyList::toData(QVariantList{1, 2}, fnd::PropertyList::Format::Binary);
    ASSERT_TRUE(arrayRoot);
    const struct {
        std::string desc;
        QString path;
    } cases[] = {
        {"a file cut in half", write("cut.plist", bytes.left(bytes.size() / 2))},
        {"an empty file", write("empty.plist", QByteArray())},
        {"a JSON file", write("reply.json", R"({"id": 1})")},
        {"a picture", write("logo.png", QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16))},
        {"a property list whose root is an array", write("array.plist", *arrayRoot)},
        {"no file", path("missing.plist")},
        {"a folder", m_sandbox.root()},
    };
    for (const auto &c : cases) {
        const auto record = SampleFeed::createWithPath(c.path);
        EXPECT_EQ(unsetKeys(*record).size(), 9) << c.desc;
        EXPECT_TRUE(record->title.isNull()) << c.desc;
    }
}
