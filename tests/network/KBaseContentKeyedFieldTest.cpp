// A field declared with its own key: read from that key by every reader,
// never from its member's name, and written back under it, so a stored
// record comes back whole.
#include "network/KBaseContent.h"

#include "../herodbrecords/DataPackRecordReaders.h"

#include "support/TempSandbox.h"

#include "core/QStringPrinter.h"

#include <gtest/gtest.h>

namespace {

class KeyedOption : public KBaseContent {
public:
    QString ID;
    QString name;
    QString ownerID;

    KX_RECORD(KeyedOption, KBaseContent, (ID, "id"), name, (ownerID, "ownerId"))
};

class KeyedOptionList : public KBaseContent {
public:
    KXArrayOf<KeyedOption> data;

    KX_RECORD(KeyedOptionList, KBaseContent, data)
};

} // namespace

TEST(KBaseContentKeyedFieldTest, EveryReaderTakesTheDeclaredKeyNotTheMemberName)
{
    const struct {
        const char *desc;
        QByteArray text;
        QString id, name, owner;
    } cases[] = {
        {"both keys as given", R"({"id": 7, "name": "甲", "ownerId": "31"})", "7", "甲", "31"},
        {"member names are not keys", R"({"ID": "7", "name": "甲", "ownerID": "31"})", "", "甲", ""},
        {"the keys in another case", R"({"Id": "7", "ownerid": "31"})", "", "", ""},
        {"a null under the key", R"({"id": null, "ownerId": "null"})", "", "", ""},
    };
    for (const auto &c : cases) {
        for (const auto &reader : dataPackRecordReaders<KeyedOption>()) {
            const auto record = reader.read(c.text);
            EXPECT_EQ(record->ID, c.id) << c.desc << ", " << reader.name;
            EXPECT_EQ(record->name, c.name) << c.desc << ", " << reader.name;
            EXPECT_EQ(record->ownerID, c.owner) << c.desc << ", " << reader.name;
        }
    }
}

TEST(KBaseContentKeyedFieldTest, WrittenBackUnderItsKeyAndReadAgainFromAStoredFile)
{
    const auto record = KeyedOption::createWithDictionary(QVariantMap{{"id", "7"}, {"ownerId", "31"}});
    const QVariantMap written = record->jsonDictionary();
    EXPECT_EQ(written.value("id").toString(), "7");
    EXPECT_EQ(written.value("ownerId").toString(), "31");
    EXPECT_FALSE(written.contains("ID"));
    EXPECT_FALSE(written.contains("ownerID"));

    testsupport::TempSandbox sandbox;
    const QString path = sandbox.root() + "/option.plist";
    ASSERT_TRUE(record->writeToPath(path));
    const auto stored = KeyedOption::createWithPath(path);
    EXPECT_EQ(stored->ID, "7");
    EXPECT_EQ(stored->ownerID, "31");
    EXPECT_EQ(stored->name, "");
}

TEST(KBaseContentKeyedFieldTest, ArrayElementsAreReadByTheirKeysToo)
{
    for (const auto &reader : dataPackRecordReaders<KeyedOptionList>()) {
        const auto list = reader.read(R"({"data": [{"id": "1"}, {"ID": "2", "id": "3"}]})");
        ASSERT_EQ(list->data.size(), 2) << reader.name;
        ASSERT_NE(list->data.recordAt(1), nullptr) << reader.name;
        EXPECT_EQ(list->data.recordAt(0)->ID, "1") << reader.name;
        EXPECT_EQ(list->data.recordAt(1)->ID, "3") << reader.name;
    }
}
