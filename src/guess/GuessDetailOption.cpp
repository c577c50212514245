/*
 * Reads one option of a guess, pairing each JSON key with a member in a table that serves both the
 * QVariant and the QJsonValue reader. GuessDetail fills its options list with these records.
 */
#include "guess/GuessDetailOption.h"

#include "guess/BetModelMapper.h"

#include <QJsonArray>
#include <QJsonObject>

namespace {

using GuessDetailOptionMapper = BetModelMapper<GuessDetailOption>;

// rate goes through real because a whole number would lose the fraction of a rate such as 1.85.
// sort_order and is_win stay text, so they are compared with strings: a missing sort_order reads
// "", which differs from the "0" of the left side.
const std::vector<GuessDetailOptionMapper::Property> &guessDetailOptionTable()
{
    static const std::vector<GuessDetailOptionMapper::Property> table{
        GuessDetailOptionMapper::text("id", &GuessDetailOption::id),
        GuessDetailOptionMapper::text("name", &GuessDetailOption::name),
        GuessDetailOptionMapper::integer("bet_score_total", &GuessDetailOption::bet_score_total),
        GuessDetailOptionMapper::real("rate", &GuessDetailOption::rate),
        GuessDetailOptionMapper::text("sort_order", &GuessDetailOption::sort_order),
        GuessDetailOptionMapper::integer("bet_score", &GuessDetailOption::bet_score),
        GuessDetailOptionMapper::text("is_win", &GuessDetailOption::is_win),
    };
    return table;
}

} // namespace

std::shared_ptr<GuessDetailOption> GuessDetailOption::modelWithDictionary(const QVariant &value)
{
    return GuessDetailOptionMapper::fill(value, guessDetailOptionTable());
}

std::shared_ptr<GuessDetailOption> GuessDetailOption::modelWithJSON(const QJsonValue &value)
{
    return GuessDetailOptionMapper::fillJson(value, guessDetailOptionTable());
}

std::vector<std::shared_ptr<GuessDetailOption>> GuessDetailOption::modelsWithArray(const QVariant &array)
{
    return GuessDetailOptionMapper::rows(array);
}

// Keeps the array's order; sort_order is not applied here.
std::vector<std::shared_ptr<GuessDetailOption>> GuessDetailOption::modelsWithJSONArray(const QJsonValue &array)
{
    return GuessDetailOptionMapper::rowsJson(array);
}
