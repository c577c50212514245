#include "guess/GuessCurrentRank.h"

#include "guess/BetModelMapper.h"

std::shared_ptr<GuessCurrentRank> GuessCurrentRank::modelWithDictionary(const QVariant &value)
{
    using Mapper = BetModelMapper<GuessCurrentRank>;
    static const std::vector<Mapper::Property> table{
        Mapper::text("id", &GuessCurrentRank::id),
        Mapper::text("app", &GuessCurrentRank::app),
        Mapper::text("user_id", &GuessCurrentRank::user_id),
        Mapper::text("bet_info_id", &GuessCurrentRank::bet_info_id),
        Mapper::text("bet_option_id", &GuessCurrentRank::bet_option_id),
        Mapper::integer("bet_count", &GuessCurrentRank::bet_count),
        Mapper::integer("bet_score", &GuessCurrentRank::bet_score),
        Mapper::integer("win_score", &GuessCurrentRank::win_score),
        Mapper::integer("bet_sum_rank", &GuessCurrentRank::bet_sum_rank),
        Mapper::integer("real_win", &GuessCurrentRank::real_win),
        Mapper::integer("win_rank", &GuessCurrentRank::win_rank),
        Mapper::text("user_nickname", &GuessCurrentRank::user_nickname),
        Mapper::text("user_avatar", &GuessCurrentRank::user_avatar),
    };
    return Mapper::fill(value, table);
}

std::vector<std::shared_ptr<GuessCurrentRank>> GuessCurrentRank::modelsWithArray(const QVariant &array)
{
    return BetModelMapper<GuessCurrentRank>::rows(array);
}
