/*
 * Reads the user's guessing statistics into a GuessInfo. The table of keys and members is written
 * once and passed to BetModelMapper by both single-object readers, so a reply gives the same
 * fields from a QVariant or a QJsonValue.
 */
#include "guess/GuessInfo.h"

#include "guess/BetModelMapper.h"

#include <QJsonArray>
#include <QJsonObject>

namespace {

using GuessInfoMapper = BetModelMapper<GuessInfo>;

// Despite its name, usable_score_array is read as a dictionary into a QVariantMap, so its values
// are looked up by key and not by position. usable_score is a separate number with its own key;
// neither is worked out from the other here.
const std::vector<GuessInfoMapper::Property> &guessInfoTable()
{
    static const std::vector<GuessInfoMapper::Property> table{
        GuessInfoMapper::text("honor", &GuessInfo::honor),
        GuessInfoMapper::dictionary("usable_score_array", &GuessInfo::usable_score_array),
        GuessInfoMapper::integer("usable_score", &GuessInfo::usable_score),
        GuessInfoMapper::integer("bet_count", &GuessInfo::bet_count),
        GuessInfoMapper::integer("win_count", &GuessInfo::win_count),
        GuessInfoMapper::integer("continue_win_count", &GuessInfo::continue_win_count),
        GuessInfoMapper::integer("max_continue_win_count", &GuessInfo::max_continue_win_count),
        GuessInfoMapper::integer("bet_score_total", &GuessInfo::bet_score_total),
        GuessInfoMapper::integer("win_score_total", &GuessInfo::win_score_total),
        GuessInfoMapper::integer("win_score_rank", &GuessInfo::win_score_rank),
        GuessInfoMapper::integer("lose_count", &GuessInfo::lose_count),
    };
    return table;
}

} // namespace

std::shared_ptr<GuessInfo> GuessInfo::modelWithDictionary(const QVariant &value)
{
    return GuessInfoMapper::fill(value, guessInfoTable());
}

std::shared_ptr<GuessInfo> GuessInfo::modelWithJSON(const QJsonValue &value)
{
    return GuessInfoMapper::fillJson(value, guessInfoTable());
}

std::vector<std::shared_ptr<GuessInfo>> GuessInfo::modelsWithArray(const QVariant &array)
{
    return GuessInfoMapper::rows(array);
}

std::vector<std::shared_ptr<GuessInfo>> GuessInfo::modelsWithJSONArray(const QJsonValue &array)
{
    return GuessInfoMapper::rowsJson(array);
}
