#include "network/KXPlistReader.h"

#include "SampleRecords.h"

#include "network/KXObjectClass.h"

#include "foundation/PropertyList.h"
#include "support/TempSandbox.h"

#include <QDateTime>
#include <QTimeZone>
#include <gtest/gtest.h>

namespace {

// What a record holds, as far as reading can decide it.
QVariantMap plistReaderTestContent(const std::shared_ptr<KBaseContent> &record)
{
    QVariantMap content = record->jsonDictionary();
    content.insert("extrInfo (as read)", record->extrInfo());
    return content;
}

} // namespace

// A stored record read from the list's nodes is the record the QVariant tree
// of the same file gives, whatever the file holds.
TEST(KXPlistReaderTest, RecordsReadFromNodesEqualRecordsReadFromTheTree)
{
    const QDateTime date(QDate(2019, 5, 6), QTime(7, 8, 9, 250), QTimeZone::utc());
    const QVariantMap author{{"name", "A"}, {"avatar", qint64(-3)}};
    struct Case {
        const char *desc;
        KXObjectClass recordClass;
        QVariant tree;
    } cases[] = {
        {"every kind of scalar in a text field", KXObjectClass::of<SampleFeed>(),
         QVariantMap{{"id", qint64(77)}, {"is_fav", true}, {"title", 1.5}, {"desc", date},
                     {"name", QByteArray("\x01\xff", 2)}}},
        {"null markers, blanks and big numbers", KXObjectClass::of<SampleFeed>(),
         QVariantMap{{"id", "(null)"}, {"is_fav", "  "}, {"title", "<null>"}, {"desc", qint64(1) << 62},
                     {"name", -0.0}}},
        {"nested records, arrays of records and of texts, a raw value", KXObjectClass::of<SampleFeed>(),
         QVariantMap{{"author", author},
                     {"options", QVariantList{QVariantMap{{"id", 1}}, "plain", QVariantList{QVariantMap{}, "x", ""}}},
                     {"tags", QVariantList{"t", "null", 2, false, QVariantMap{{"k", "v"}}, QVariantList{}}},
                     {"gameBindInfo", QVariantMap{{"when", date}, {"list", QVariantList{1, "a"}}}}}},
        {"fields of the wrong shape", KXObjectClass::of<SampleFeed>(),
         QVariantMap{{"author", "not a dict"}, {"options", QVariantMap{{"id", 1}}}, {"tags", "t"},
                     {"id", QVariantList{1, 2}}, {"title", QVariantMap{{"a", 1}}}}},
        {"a subclass's chain", KXObjectClass::of<SampleFeedDetail>(),
         QVariantMap{{"content", "c"}, {"id", 5}, {"author", author}}},
        {"leftovers beside a stored extrInfo", KXObjectClass::of<SampleReply>(),
         QVariantMap{{"code", 200}, {"data", QVariantList{QVariantMap{{"id", "1"}}}}, {"more", date},
                     {"extrInfo", QVariantMap{{"more", "older"}, {"kept", 1}, {"code", "x"}, {"extrInfo", "deeper"}}}}},
        {"an extrInfo that is no dictionary", KXObjectClass::of<SampleReply>(),
         QVariantMap{{"extrInfo", QVariantList{1}}, {"other", "o"}}},
        {"a class with its own parse step", KXObjectClass::of<SampleBadge>(),
         QVariantMap{{"new", 1}, {"label", "L"}, {"short", "abcdef"}, {"left", true}}},
        {"a root that is no dictionary", KXObjectClass::of<SampleFeed>(), QVariantList{QVariantMap{{"id", 1}}}},
    };
    testsupport::TempSandbox sandbox;
    for (const Case &c : cases) {
        for (const auto format : {fnd::PropertyList::Format::Binary, fnd::PropertyList::Format::Xml}) {
            const QString path = sandbox.root() + "/record.plist";
            fnd::Error error;
            ASSERT_TRUE(fnd::PropertyList::writeFile(path, c.tree, format, &error))
                << c.desc << ": " << error.localizedDescription().toStdString();
            const std::optional<QVariant> tree = fnd::PropertyList::readFile(path);
            ASSERT_TRUE(tree) << c.desc;
            const auto expected = c.recordClass.createWithDictionary(*tree);
            const auto read = c.recordClass.createWithPath(path);
            EXPECT_EQ(plistReaderTestContent(read), plistReaderTestContent(expected)) << c.desc << ", " << int(format);
        }
    }
}

TEST(KXPlistReaderTest, AnUnreadableFileLeavesEveryFieldUnset)
{
    testsupport::TempSandbox sandbox;
    const QString path = sandbox.writeFile("damaged.plist", QByteArray("bplist00\x08\x09", 10));
    const auto record = SampleFeed::createWithPath(path);
    EXPECT_TRUE(record->id.isNull());
    EXPECT_FALSE(record->author);
    EXPECT_TRUE(record->options.isNull());
}
