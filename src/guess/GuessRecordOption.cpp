/*
 * Ties the JSON keys of one bet inside a guess record to the members of GuessRecordOption, with
 * BetModelMapper doing the reading. Both single-object readers share one key table, and the list
 * readers pass just the array. The table of GuessRecord names this type as the element of its
 * bet_option list.
 */
#include "guess/GuessRecordOption.h"

#include "guess/BetModelMapper.h"

#include <QJsonArray>
#include <QJsonObject>

namespace {

using GuessRecordOptionMapper = BetModelMapper<GuessRecordOption>;

const std::vector<GuessRecordOptionMapper::Property> &guessRecordOptionTable()
{
    // The table lives as long as the program, so the returned reference stays valid. Keys equal
    // the member names; rate and create_time are doubles and need real rows, while settle_status
    // stays a text.
    static const std::vector<GuessRecordOptionMapper::Property> table{
        GuessRecordOptionMapper::text("id", &GuessRecordOption::id),
        GuessRecordOptionMapper::text("name", &GuessRecordOption::name),
        GuessRecordOptionMapper::real("rate", &GuessRecordOption::rate),
        GuessRecordOptionMapper::integer("bet_score", &GuessRecordOption::bet_score),
        GuessRecordOptionMapper::integer("win_score", &GuessRecordOption::win_score),
        GuessRecordOptionMapper::real("create_time", &GuessRecordOption::create_time),
        GuessRecordOptionMapper::text("settle_status", &GuessRecordOption::settle_status),
    };
    return table;
}

} // namespace

std::shared_ptr<GuessRecordOption> GuessRecordOption::modelWithDictionary(const QVariant &value)
{
    return GuessRecordOptionMapper::fill(value, guessRecordOptionTable());
}

std::shared_ptr<GuessRecordOption> GuessRecordOption::modelWithJSON(const QJsonValue &value)
{
    return GuessRecordOptionMapper::fillJson(value, guessRecordOptionTable());
}

std::vector<std::shared_ptr<GuessRecordOption>> GuessRecordOption::modelsWithArray(const QVariant &array)
{
    return GuessRecordOptionMapper::rows(array);
}

std::vector<std::shared_ptr<GuessRecordOption>> GuessRecordOption::modelsWithJSONArray(const QJsonValue &array)
{
    return GuessRecordOptionMapper::rowsJson(array);
}
