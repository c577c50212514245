#include "guess/GuessDetailOption.h"

#include "guess/BetModelMapper.h"

std::shared_ptr<GuessDetailOption> GuessDetailOption::modelWithDictionary(const QVariant &value)
{
    using Mapper = BetModelMapper<GuessDetailOption>;
    static const std::vector<Mapper::Property> table{
        Mapper::text("id", &GuessDetailOption::id),
        Mapper::text("name", &GuessDetailOption::name),
        Mapper::integer("bet_score_total", &GuessDetailOption::bet_score_total),
        Mapper::real("rate", &GuessDetailOption::rate),
        Mapper::text("sort_order", &GuessDetailOption::sort_order),
        Mapper::integer("bet_score", &GuessDetailOption::bet_score),
        Mapper::text("is_win", &GuessDetailOption::is_win),
    };
    return Mapper::fill(value, table);
}

std::vector<std::shared_ptr<GuessDetailOption>> GuessDetailOption::modelsWithArray(const QVariant &array)
{
    return BetModelMapper<GuessDetailOption>::rows(array);
}
