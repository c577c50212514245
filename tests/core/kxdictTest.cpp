#include "core/kxdict.h"

#include <QJsonDocument>
#include "QStringPrinter.h"

#include <gtest/gtest.h>

namespace {

// A record as the server sends it, JSON null included.
QVariantMap serverRecord()
{
    return QJsonDocument::fromJson(R"({
        "count": 12, "ratio": 2.75, "text_ratio": "2.75", "mixed": "12abc", "nothing": null,
        "flag_text": "YES", "zero_text": "0", "yes_number": 1, "big": 9007199254740993,
        "name": "Knull", "padded": "  42", "list": [1, 2]
    })").toVariant().toMap();
}

} // namespace

TEST(kxdictTest, TypedReadsTreatNullAsDefaultAndMissingAsZero)
{
    const QVariantMap record = serverRecord();
    const struct {
        std::string desc;
        QString key;
        int intValue;
        float floatValue;
        qint64 longValue;
    } cases[] = {
        {"missing key gives 0", "absent", 0, 0.0f, 0},
        {"null gives the default", "nothing", 5, 5.0f, 5},
        {"a number", "count", 12, 12.0f, 12},
        {"a fraction keeps its fraction as float, truncates as int", "ratio", 2, 2.75f, 2},
        {"a numeric text keeps its fraction too", "text_ratio", 2, 2.75f, 2},
        {"leading digits of a text", "mixed", 12, 12.0f, 12},
        {"leading blanks are skipped", "padded", 42, 42.0f, 42},
        {"a non-numeric text", "name", 0, 0.0f, 0},
        {"a collection reads as 0", "list", 0, 0.0f, 0},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(kxdict::getIntValueForKey(record, c.key, 5), c.intValue) << c.desc;
        EXPECT_FLOAT_EQ(kxdict::getFloatValueForKey(record, c.key, 5.0f), c.floatValue) << c.desc;
        EXPECT_EQ(kxdict::getLongLongValueValueForKey(record, c.key, 5), c.longValue) << c.desc;
    }
}

TEST(kxdictTest, BoolReadsFollowTheTextRules)
{
    const QVariantMap record = serverRecord();
    const struct {
        std::string desc;
        QString key;
        bool defaultValue;
        bool want;
    } cases[] = {
        {"missing is NO whatever the default", "absent", true, false},
        {"null gives the default", "nothing", true, true},
        {"YES text", "flag_text", false, true},
        {"0 text", "zero_text", true, false},
        {"number 1", "yes_number", false, true},
        {"digits 12abc", "mixed", false, true},
        {"a name is NO", "name", true, false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(kxdict::getBoolValueForKey(record, c.key, c.defaultValue), c.want) << c.desc;
}

TEST(kxdictTest, LongReadsKeepSixtyFourBits)
{
    const QVariantMap record{{"id", QStringLiteral("9007199254740993")}, {"huge", QStringLiteral("99999999999999999999")}};
    EXPECT_EQ(kxdict::getLongLongValueValueForKey(record, "id", 0), 9007199254740993LL);
    EXPECT_EQ(kxdict::getLongLongValueValueForKey(record, "huge", 0), std::numeric_limits<qint64>::max());
    EXPECT_EQ(kxdict::getIntValueForKey(record, "id", 0), std::numeric_limits<int>::max());
}

TEST(kxdictTest, SafeTextAndRawValueReads)
{
    const QVariantMap record = serverRecord();
    EXPECT_EQ(kxdict::safeObjectForKey(record, "count"), "12");
    EXPECT_EQ(kxdict::safeObjectForKey(record, "ratio"), "2.75");
    EXPECT_EQ(kxdict::safeObjectForKey(record, "absent"), "");
    EXPECT_EQ(kxdict::safeObjectForKey(record, "nothing"), "");
    EXPECT_EQ(kxdict::safeObjectForKey(record, "name"), "Knull");

    const QVariant number = kxdict::getStringValueForKey(record, "count", QStringLiteral("d"));
    EXPECT_NE(number.metaType().id(), QMetaType::QString) << "the number object comes back, not text";
    EXPECT_EQ(number.toInt(), 12);
    EXPECT_EQ(kxdict::getStringValueForKey(record, "nothing", QStringLiteral("d")).toString(), "d");
    EXPECT_EQ(kxdict::getStringValueForKey(record, "absent", QStringLiteral("d")).toString(), "d");
}
