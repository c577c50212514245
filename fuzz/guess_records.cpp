// Guess, currency and task replies as the guessing screens read them: the
// text records built from the decoded reply tree and straight from the
// QJsonDocument must agree, and so must the typed records read either way;
// the typed records of the model mapper must hold
// one row or option for each object element the document has, and the
// numbers it reads must be those the document's own values give.
#include "support/FuzzSupport.h"

#include "guess/CompetitionDetail.h"
#include "guess/GuessDetail.h"
#include "guess/GuessRank.h"
#include "guess/GuessRecord.h"
#include "guess/KXPoll.h"
#include "guess/LastReward.h"
#include "wallet/KXTaskCenterList.h"
#include "wallet/MoneyInfo.h"
#include "wallet/WelfareInfo.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>

namespace {

template <class R>
void bothReadings(const QJsonValue &json, const char *name)
{
    const auto fromTree = R::createWithDictionary(json.toVariant());
    const auto fromJson = R::createWithJSON(json);
    FUZZ_CHECK(fromTree && fromJson, QString::fromLatin1(name));
    FUZZ_CHECK(fromTree->jsonDictionary() == fromJson->jsonDictionary(),
               QString::fromLatin1(name) + ": " + fuzz::describe(fromTree->jsonDictionary()) + " vs "
                   + fuzz::describe(fromJson->jsonDictionary()));
}

int objectElements(const QJsonValue &value)
{
    int count = 0;
    for (const QJsonValue &element : value.toArray())
        count += element.isObject() ? 1 : 0;
    return count;
}

// The integer the mapper should read: a whole JSON number as it is.
void checkWholeNumber(const QJsonObject &object, const char *key, qint64 mapped)
{
    const QJsonValue value = object.value(QLatin1String(key));
    if (!value.isDouble())
        return;
    const double number = value.toDouble();
    if (std::isfinite(number) && std::abs(number) < 1e15 && std::trunc(number) == number)
        FUZZ_CHECK(mapped == qint64(number), QString::fromLatin1(key) + ": " + QString::number(mapped));
}

void checkMapped(const QJsonValue &json)
{
    const QVariant tree = json.toVariant();
    if (json.isArray()) {
        FUZZ_CHECK(int(GuessRank::modelsWithArray(tree).size()) == objectElements(json), "board rows");
        FUZZ_CHECK(GuessRank::modelsWithJSONArray(json).size() == GuessRank::modelsWithArray(tree).size(),
                   "board rows from the document");
        return;
    }
    if (!json.isObject()) {
        FUZZ_CHECK(!GuessDetail::modelWithDictionary(tree), "no record from a non-object");
        return;
    }
    const QJsonObject object = json.toObject();
    const auto guess = GuessDetail::modelWithDictionary(tree);
    FUZZ_CHECK(guess && guess->bet_record && guess->user, "guess");
    const auto direct = GuessDetail::modelWithJSON(json);
    FUZZ_CHECK(direct && direct->id == guess->id && direct->bet_score_total == guess->bet_score_total
                   && direct->options.size() == guess->options.size()
                   && direct->cameWith("bet_countdown_time") == guess->cameWith("bet_countdown_time"),
               "the document reading agrees with the tree's");
    FUZZ_CHECK(int(guess->options.size()) == objectElements(object.value("options")), "options");
    checkWholeNumber(object, "bet_score_total", guess->bet_score_total);
    checkWholeNumber(object, "bet_status", guess->bet_status);
    FUZZ_CHECK(guess->cameWith("id") == (object.contains("id") && !object.value("id").isNull()), "present keys");
    const auto record = GuessRecord::modelWithDictionary(tree);
    FUZZ_CHECK(int(record->bet_option.size()) == objectElements(object.value("bet_option")), "bets");
    const auto match = CompetitionDetail::modelWithDictionary(tree);
    FUZZ_CHECK(int(match->teams.size()) == objectElements(object.value("teams")) && match->share, "teams");
    checkWholeNumber(object, "status", match->status);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    fuzz::start(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QJsonDocument document = QJsonDocument::fromJson(fuzz::bytes(data, size));
    if (document.isNull())
        return 0;
    const QJsonValue reply = document.isObject() ? QJsonValue(document.object()) : QJsonValue(document.array());
    checkMapped(reply);
    checkMapped(reply.toObject().value("data"));
    if (!reply.isObject())
        return 0;
    bothReadings<KXPoll>(reply, "KXPoll");
    bothReadings<LastReward>(reply, "LastReward");
    bothReadings<MoneyInfo>(reply, "MoneyInfo");
    bothReadings<WelfareInfo>(reply, "WelfareInfo");
    const auto tasks = KXTaskCenterList::createWithDictionary(reply.toVariant());
    FUZZ_CHECK(int(tasks->data.records().size()) == objectElements(reply.toObject().value("data")), "tasks");
    return 0;
}
