// The level map filled from a decoded "bet.betmap" data object by its
// property table: integers from numbers or numeric text, texts, and the
// three level objects.
#include "guess/BetMapModel.h"

#include "core/QStringPrinter.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Keeps two states apart that are easily confused: a missing level becomes JSON null, while a
// level without a reward becomes an object whose reward is null. For example, a level read from
// {"level_num": 0} prints as {"reward": null, "level_num": 0}.
template <class L>
QJsonValue betMapLevel(const std::shared_ptr<L> &level)
{
    if (!level)
        return QJsonValue::Null;
    return QJsonObject{{"reward", level->reward.isNull() ? QJsonValue(QJsonValue::Null) : QJsonValue(level->reward)},
                       {"level_num", level->level_num}};
}

// Tests isNull(), not isEmpty(), so an empty text that was given stays "" while an absent one
// becomes null. The case with "start_time": "" depends on that difference.
QJsonValue betMapText(const QString &text) { return text.isNull() ? QJsonValue(QJsonValue::Null) : QJsonValue(text); }

// Every property, an absent text or level as null.
QJsonObject betMapProperties(const BetMapModel &map)
{
    // The comparison covers only what is listed here, so a property added to the model goes
    // unchecked until it gets an entry. The keys must match those used in the expectations, since
    // a key found on one side only makes the objects unequal.
    return QJsonObject{
        {"current", betMapLevel(map.current)},          {"level_total", map.level_total},
        {"start_time", betMapText(map.start_time)},     {"next_target", betMapText(map.next_target)},
        {"destination", betMapLevel(map.destination)},  {"profit", map.profit},
        {"rank", map.rank},                             {"reward", betMapText(map.reward)},
        {"level_num", map.level_num},                   {"rand_read", betMapText(map.rand_read)},
        {"end_time", betMapText(map.end_time)},         {"start_time_stamp", betMapText(map.start_time_stamp)},
        {"end_time_stamp", betMapText(map.end_time_stamp)}, {"next", betMapLevel(map.next)},
        {"issue_id", betMapText(map.issue_id)},
    };
}

std::shared_ptr<BetMapModel> betMapFrom(const QByteArray &text)
{
    // A JSON document has an object or an array at its top level, so the text is wrapped in
    // brackets and element 0 taken out again. That way 7, null or "map" can be passed as well as
    // an object. Text that doesn't parse gives an empty array, and so an invalid variant.
    return BetMapModel::modelWithDictionary(QJsonDocument::fromJson("[" + text + "]").array().at(0).toVariant());
}

} // namespace

TEST(BetMapModelTest, EachKeyFillsItsPropertyAndWhatIsMissingStaysZeroOrAbsent)
{
    // Fractions are cut toward zero, not rounded: "3.9" gives 3 and -42.7 gives -42. Numbers too
    // large for the integer, such as 1e300, give 0 and so don't appear in the expectation.
    const struct {
        const char *desc;
        QByteArray data;
        QByteArray expected; // the properties other than 0 or absent
    } cases[] = {
        {"nothing: every integer 0, every text and level absent", "{}", "{}"},
        {"numbers and texts",
         R"j({"level_total": 7, "level_num": 3, "profit": 1250, "rank": 18, "reward": "50金币",
              "start_time": "05.09", "end_time": "05.15", "rand_read": "第18名", "next_target": "再盈利800",
              "start_time_stamp": "1462723200", "end_time_stamp": "1463327999", "issue_id": "201619"})j",
         R"j({"level_total": 7, "level_num": 3, "profit": 1250, "rank": 18, "reward": "50金币",
              "start_time": "05.09", "end_time": "05.15", "rand_read": "第18名", "next_target": "再盈利800",
              "start_time_stamp": "1462723200", "end_time_stamp": "1463327999", "issue_id": "201619"})j"},
        {"integers as numeric text, with blanks, negative, a fraction cut",
         R"j({"level_total": "7", "rank": " 18 ", "profit": "-120", "level_num": "3.9"})j",
         R"j({"level_total": 7, "rank": 18, "profit": -120, "level_num": 3})j"},
        {"integers from a fraction, a flag; text that is no number is 0",
         R"j({"profit": -42.7, "level_num": true, "rank": "第18名", "level_total": null})j",
         R"j({"profit": -42, "level_num": 1})j"},
        {"integers no whole number holds are 0", R"j({"profit": 1e300, "rank": "-1e30"})j", "{}"},
        {"a number given for a text becomes its text; other values leave it absent",
         R"j({"issue_id": 201619, "reward": null, "rand_read": ["18"], "end_time": {}, "start_time": ""})j",
         R"j({"issue_id": "201619", "start_time": ""})j"},
        {"levels holding only their numbers: no rewards",
         R"j({"current": {"level_num": 0}, "next": {"level_num": 1}, "destination": {"level_num": 5},
              "level_total": 5})j",
         R"j({"current": {"reward": null, "level_num": 0}, "next": {"reward": null, "level_num": 1},
              "destination": {"reward": null, "level_num": 5}, "level_total": 5})j"},
        {"levels with rewards, numbers as text; unknown keys ignored",
         R"j({"current": {"reward": "50金币", "level_num": "3", "icon": "x"}, "next": {"reward": 120},
              "destination": {"reward": "2000金币", "level_num": 7}, "season": "S3"})j",
         R"j({"current": {"reward": "50金币", "level_num": 3}, "next": {"reward": "120", "level_num": 0},
              "destination": {"reward": "2000金币", "level_num": 7}})j"},
        {"a level that is no object is absent", R"j({"current": "3", "next": [], "destination": null})j", "{}"},
    };
    // A default-built model supplies the zeros and nulls, so a case needs to name only what
    // differs from them.
    const QJsonObject nothing = betMapProperties(BetMapModel());
    for (const auto &c : cases) {
        const auto map = betMapFrom(c.data);
        ASSERT_TRUE(map) << c.desc;
        QJsonObject expected = nothing;
        const QJsonObject named = QJsonDocument::fromJson(c.expected).object();
        // Malformed JSON parses to an empty object, which would silently turn the expectation into
        // "nothing is set". Only a literal "{}" may mean that.
        ASSERT_TRUE(!named.isEmpty() || c.expected == "{}") << c.desc << ": the expectation is an object";
        // Each named key replaces its default in the full set. With {"profit": -42, "level_num":
        // 1}, those two change and the other properties must still be 0 or null. A level is
        // replaced as a whole, which is why its expectation spells out a null reward.
        for (auto it = named.constBegin(); it != named.constEnd(); ++it)
            expected.insert(it.key(), it.value());
        EXPECT_EQ(betMapProperties(*map), expected) << c.desc;
    }
}

TEST(BetMapModelTest, DataThatIsNoObjectGivesNoModel)
{
    // The last entry holds a valid level map inside a list: a list isn't unwrapped to reach its
    // first object. An empty object, by contrast, does give a model, as the first case of the test
    // above requires.
    for (const QByteArray text : {"[]", "null", "\"map\"", "7", "[{\"level_num\": 1}]"})
        EXPECT_FALSE(betMapFrom(text)) << text.toStdString();
}
