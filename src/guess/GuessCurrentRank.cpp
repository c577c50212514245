/*
 * Reads the rows of one guess's boards into GuessCurrentRank records. A single table pairs the
 * reply's keys with members, and both single-row readers pass it to BetModelMapper, whichever form
 * the JSON comes in. The array readers give the mapper the array alone and return the rows in the
 * order sent.
 */
#include "guess/GuessCurrentRank.h"

#include "guess/BetModelMapper.h"

#include <QJsonArray>
#include <QJsonObject>

namespace {

using GuessCurrentRankMapper = BetModelMapper<GuessCurrentRank>;

// A new field needs a member in the class and a line here; without the line it keeps its default
// whatever the reply holds. Ids are kept as text, counts, scores and ranks as qint64.
const std::vector<GuessCurrentRankMapper::Property> &guessCurrentRankTable()
{
    static const std::vector<GuessCurrentRankMapper::Property> table{
        GuessCurrentRankMapper::text("id", &GuessCurrentRank::id),
        GuessCurrentRankMapper::text("app", &GuessCurrentRank::app),
        GuessCurrentRankMapper::text("user_id", &GuessCurrentRank::user_id),
        GuessCurrentRankMapper::text("bet_info_id", &GuessCurrentRank::bet_info_id),
        GuessCurrentRankMapper::text("bet_option_id", &GuessCurrentRank::bet_option_id),
        GuessCurrentRankMapper::integer("bet_count", &GuessCurrentRank::bet_count),
        GuessCurrentRankMapper::integer("bet_score", &GuessCurrentRank::bet_score),
        GuessCurrentRankMapper::integer("win_score", &GuessCurrentRank::win_score),
        GuessCurrentRankMapper::integer("bet_sum_rank", &GuessCurrentRank::bet_sum_rank),
        GuessCurrentRankMapper::integer("real_win", &GuessCurrentRank::real_win),
        GuessCurrentRankMapper::integer("win_rank", &GuessCurrentRank::win_rank),
        GuessCurrentRankMapper::text("user_nickname", &GuessCurrentRank::user_nickname),
        GuessCurrentRankMapper::text("user_avatar", &GuessCurrentRank::user_avatar),
    };
    return table;
}

} // namespace

std::shared_ptr<GuessCurrentRank> GuessCurrentRank::modelWithDictionary(const QVariant &value)
{
    return GuessCurrentRankMapper::fill(value, guessCurrentRankTable());
}

std::shared_ptr<GuessCurrentRank> GuessCurrentRank::modelWithJSON(const QJsonValue &value)
{
    return GuessCurrentRankMapper::fillJson(value, guessCurrentRankTable());
}

std::vector<std::shared_ptr<GuessCurrentRank>> GuessCurrentRank::modelsWithArray(const QVariant &array)
{
    return GuessCurrentRankMapper::rows(array);
}

// No sorting by bet_sum_rank or win_rank takes place here, so the order of the board is the order
// of the array.
std::vector<std::shared_ptr<GuessCurrentRank>> GuessCurrentRank::modelsWithJSONArray(const QJsonValue &array)
{
    return GuessCurrentRankMapper::rowsJson(array);
}
