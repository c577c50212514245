// The reaction counts record: every field a number once parsed, whatever the
// reply left empty, and the values the reply did give kept as they came.
#include "guide/model/KXItemDetailUserDegreeData.h"

#include "core/QStringPrinter.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

QStringList degreeFields(const KXItemDetailUserDegreeData &r)
{
    return {r.bad, r.close_comment, r.comment, r.good, r.id, r.user_bad, r.user_fav, r.user_good};
}

} // namespace

TEST(KXItemDetailUserDegreeDataTest, EmptyValuesReadAsZero)
{
    const struct {
        const char *desc;
        QVariantMap reply;
        QStringList wanted; // bad, close_comment, comment, good, id, user_bad, user_fav, user_good
    } cases[] = {
        {"an empty reply", {}, {"0", "0", "0", "0", "0", "0", "0", "0"}},
        {"numbers, flags and blanks",
         {{"bad", 2}, {"close_comment", "1"}, {"comment", "  "}, {"good", 15}, {"id", "a9"}, {"user_bad", "null"},
          {"user_fav", QVariant()}, {"user_good", true}},
         {"2", "1", "0", "15", "a9", "0", "0", "1"}},
        {"zeros stay", {{"good", "0"}, {"comment", 0}}, {"0", "0", "0", "0", "0", "0", "0", "0"}},
        {"null markers",
         {{"bad", "(null)"}, {"good", "<null>"}, {"id", "12"}},
         {"0", "0", "0", "0", "12", "0", "0", "0"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.desc);
        const auto record = KXItemDetailUserDegreeData::createWithDictionary(c.reply);
        EXPECT_EQ(degreeFields(*record), c.wanted);
        // A reply read straight from JSON gives the same record.
        const auto fromJson = KXItemDetailUserDegreeData::createWithJSON(QJsonObject::fromVariantMap(c.reply));
        EXPECT_EQ(degreeFields(*fromJson), c.wanted);
    }
}

TEST(KXItemDetailUserDegreeDataTest, SettingValuesToZeroLeavesGivenValues)
{
    KXItemDetailUserDegreeData record;
    record.good = "7";
    record.user_fav = " ";
    record.setValuesToZero();
    EXPECT_EQ(degreeFields(record), (QStringList{"0", "0", "0", "7", "0", "0", "0", "0"}));
    EXPECT_EQ(record.jsonDictionary().value("user_fav"), "0");
}
