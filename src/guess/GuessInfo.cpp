#include "guess/GuessInfo.h"

#include "guess/BetModelMapper.h"

std::shared_ptr<GuessInfo> GuessInfo::modelWithDictionary(const QVariant &value)
{
    using Mapper = BetModelMapper<GuessInfo>;
    static const std::vector<Mapper::Property> table{
        Mapper::text("honor", &GuessInfo::honor),
        Mapper::dictionary("usable_score_array", &GuessInfo::usable_score_array),
        Mapper::integer("usable_score", &GuessInfo::usable_score),
        Mapper::integer("bet_count", &GuessInfo::bet_count),
        Mapper::integer("win_count", &GuessInfo::win_count),
        Mapper::integer("continue_win_count", &GuessInfo::continue_win_count),
        Mapper::integer("max_continue_win_count", &GuessInfo::max_continue_win_count),
        Mapper::integer("bet_score_total", &GuessInfo::bet_score_total),
        Mapper::integer("win_score_total", &GuessInfo::win_score_total),
        Mapper::integer("win_score_rank", &GuessInfo::win_score_rank),
        Mapper::integer("lose_count", &GuessInfo::lose_count),
    };
    return Mapper::fill(value, table);
}

std::vector<std::shared_ptr<GuessInfo>> GuessInfo::modelsWithArray(const QVariant &array)
{
    return BetModelMapper<GuessInfo>::rows(array);
}
