/*
 * Reads a guess with its options, the user's bet and the user's balance into one GuessDetail. Both
 * single-guess readers use the same key table and also collect the set of keys that came with a
 * value, which cameWith answers from later.
 */
#include "guess/GuessDetail.h"

#include "guess/BetModelMapper.h"

#include <QJsonArray>
#include <QJsonObject>

namespace {

using GuessDetailMapper = BetModelMapper<GuessDetail>;

// The nested members start as empty records and options as an empty list, so a reply without
// "bet_record" or "user" still leaves objects that callers can read.
const std::vector<GuessDetailMapper::Property> &guessDetailTable()
{
    static const std::vector<GuessDetailMapper::Property> table{
        GuessDetailMapper::text("id", &GuessDetail::id),
        GuessDetailMapper::text("title", &GuessDetail::title),
        GuessDetailMapper::text("content", &GuessDetail::content),
        GuessDetailMapper::text("related_type", &GuessDetail::related_type),
        GuessDetailMapper::text("related_id", &GuessDetail::related_id),
        GuessDetailMapper::real("bet_start_time", &GuessDetail::bet_start_time),
        GuessDetailMapper::real("bet_end_time", &GuessDetail::bet_end_time),
        GuessDetailMapper::real("bet_countdown_time", &GuessDetail::bet_countdown_time),
        GuessDetailMapper::integer("bet_status", &GuessDetail::bet_status),
        GuessDetailMapper::integer("bet_score_total", &GuessDetail::bet_score_total),
        GuessDetailMapper::integer("bet_count", &GuessDetail::bet_count),
        GuessDetailMapper::list("bet_score_options", &GuessDetail::bet_score_options),
        GuessDetailMapper::records<GuessDetailOption>("options", &GuessDetail::options),
        GuessDetailMapper::integer("status", &GuessDetail::status),
        GuessDetailMapper::nested<GuessDetailRecord>("bet_record", &GuessDetail::bet_record),
        GuessDetailMapper::nested<GuessDetailUser>("user", &GuessDetail::user),
        GuessDetailMapper::text("currency_type", &GuessDetail::currency_type),
    };
    return table;
}

} // namespace

std::shared_ptr<GuessDetail> GuessDetail::modelWithDictionary(const QVariant &value)
{
    // Defaults hide what was sent: a bet_countdown_time of 0 and a missing one both read 0. The
    // mapper notes the keys here, so that cameWith("bet_countdown_time") can tell the two apart.
    QSet<QString> present;
    auto model = GuessDetailMapper::fill(value, guessDetailTable(), &present);
    // The mapper gives null when the value is no object, and storing the keys would then
    // dereference it.
    if (model)
        model->m_present = std::move(present);
    return model;
}

std::shared_ptr<GuessDetail> GuessDetail::modelWithJSON(const QJsonValue &value)
{
    QSet<QString> present;
    auto model = GuessDetailMapper::fillJson(value, guessDetailTable(), &present);
    // Kept in step with modelWithDictionary, or cameWith would answer differently for the same
    // reply depending on how it was read.
    if (model)
        model->m_present = std::move(present);
    return model;
}

std::vector<std::shared_ptr<GuessDetail>> GuessDetail::modelsWithArray(const QVariant &array)
{
    return GuessDetailMapper::rows(array);
}

std::vector<std::shared_ptr<GuessDetail>> GuessDetail::modelsWithJSONArray(const QJsonValue &array)
{
    return GuessDetailMapper::rowsJson(array);
}
