#include "guess/GuessDetailRecord.h"

#include "guess/BetModelMapper.h"

std::shared_ptr<GuessDetailRecord> GuessDetailRecord::modelWithDictionary(const QVariant &value)
{
    using Mapper = BetModelMapper<GuessDetailRecord>;
    static const std::vector<Mapper::Property> table{
        Mapper::text("id", &GuessDetailRecord::id),
        Mapper::text("user_id", &GuessDetailRecord::user_id),
        Mapper::integer("bet_score", &GuessDetailRecord::bet_score),
        Mapper::integer("result_status", &GuessDetailRecord::result_status),
        Mapper::text("result_text", &GuessDetailRecord::result_text),
        Mapper::integer("result_score", &GuessDetailRecord::result_score),
        Mapper::integer("percent_rank", &GuessDetailRecord::percent_rank),
        Mapper::integer("win_count", &GuessDetailRecord::win_count),
        Mapper::integer("continue_win_count", &GuessDetailRecord::continue_win_count),
        Mapper::integer("continue_lose_count", &GuessDetailRecord::continue_lose_count),
        Mapper::text("sort_order", &GuessDetailRecord::sort_order),
        Mapper::text("share_url", &GuessDetailRecord::share_url),
        Mapper::integer("bet_score_rank", &GuessDetailRecord::bet_score_rank),
        Mapper::integer("win_score_rank", &GuessDetailRecord::win_score_rank),
    };
    return Mapper::fill(value, table);
}

std::vector<std::shared_ptr<GuessDetailRecord>> GuessDetailRecord::modelsWithArray(const QVariant &array)
{
    return BetModelMapper<GuessDetailRecord>::rows(array);
}
