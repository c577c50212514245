/*
 * Reads ranking rows with each user's totals, streaks and rank into GuessRank records. Both
 * single-row readers share one key table, so the two input forms can't drift apart in the fields
 * they fill.
 */
#include "guess/GuessRank.h"

#include "guess/BetModelMapper.h"

#include <QJsonArray>
#include <QJsonObject>

namespace {

using GuessRankMapper = BetModelMapper<GuessRank>;

// rank is taken as sent and not computed from the row's position; a row without it reads 0. The
// user and guess ids stay text, while the totals are qint64.
const std::vector<GuessRankMapper::Property> &guessRankTable()
{
    static const std::vector<GuessRankMapper::Property> table{
        GuessRankMapper::text("id", &GuessRank::id),
        GuessRankMapper::text("user_id", &GuessRank::user_id),
        GuessRankMapper::integer("bet_count", &GuessRank::bet_count),
        GuessRankMapper::integer("win_count", &GuessRank::win_count),
        GuessRankMapper::integer("lose_count", &GuessRank::lose_count),
        GuessRankMapper::integer("continue_win_count", &GuessRank::continue_win_count),
        GuessRankMapper::integer("max_continue_win_count", &GuessRank::max_continue_win_count),
        GuessRankMapper::integer("continue_lose_count", &GuessRank::continue_lose_count),
        GuessRankMapper::integer("bet_score_total", &GuessRank::bet_score_total),
        GuessRankMapper::integer("win_score_total", &GuessRank::win_score_total),
        GuessRankMapper::text("last_bet_info_id", &GuessRank::last_bet_info_id),
        GuessRankMapper::integer("rank", &GuessRank::rank),
        GuessRankMapper::text("user_nickname", &GuessRank::user_nickname),
        GuessRankMapper::text("user_avatar", &GuessRank::user_avatar),
    };
    return table;
}

} // namespace

std::shared_ptr<GuessRank> GuessRank::modelWithDictionary(const QVariant &value)
{
    return GuessRankMapper::fill(value, guessRankTable());
}

std::shared_ptr<GuessRank> GuessRank::modelWithJSON(const QJsonValue &value)
{
    return GuessRankMapper::fillJson(value, guessRankTable());
}

// The result can be shorter than the array, as elements that are no objects are dropped: three
// elements with one number among them give two rows.
std::vector<std::shared_ptr<GuessRank>> GuessRank::modelsWithArray(const QVariant &array)
{
    return GuessRankMapper::rows(array);
}

std::vector<std::shared_ptr<GuessRank>> GuessRank::modelsWithJSONArray(const QJsonValue &array)
{
    return GuessRankMapper::rowsJson(array);
}
