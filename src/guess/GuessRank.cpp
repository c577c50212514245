#include "guess/GuessRank.h"

#include "guess/BetModelMapper.h"

std::shared_ptr<GuessRank> GuessRank::modelWithDictionary(const QVariant &value)
{
    using Mapper = BetModelMapper<GuessRank>;
    static const std::vector<Mapper::Property> table{
        Mapper::text("id", &GuessRank::id),
        Mapper::text("user_id", &GuessRank::user_id),
        Mapper::integer("bet_count", &GuessRank::bet_count),
        Mapper::integer("win_count", &GuessRank::win_count),
        Mapper::integer("lose_count", &GuessRank::lose_count),
        Mapper::integer("continue_win_count", &GuessRank::continue_win_count),
        Mapper::integer("max_continue_win_count", &GuessRank::max_continue_win_count),
        Mapper::integer("continue_lose_count", &GuessRank::continue_lose_count),
        Mapper::integer("bet_score_total", &GuessRank::bet_score_total),
        Mapper::integer("win_score_total", &GuessRank::win_score_total),
        Mapper::text("last_bet_info_id", &GuessRank::last_bet_info_id),
        Mapper::integer("rank", &GuessRank::rank),
        Mapper::text("user_nickname", &GuessRank::user_nickname),
        Mapper::text("user_avatar", &GuessRank::user_avatar),
    };
    return Mapper::fill(value, table);
}

std::vector<std::shared_ptr<GuessRank>> GuessRank::modelsWithArray(const QVariant &array)
{
    return BetModelMapper<GuessRank>::rows(array);
}
