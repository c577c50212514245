#include "guess/GuessRecordOption.h"

#include "guess/BetModelMapper.h"

std::shared_ptr<GuessRecordOption> GuessRecordOption::modelWithDictionary(const QVariant &value)
{
    using Mapper = BetModelMapper<GuessRecordOption>;
    static const std::vector<Mapper::Property> table{
        Mapper::text("id", &GuessRecordOption::id),
        Mapper::text("name", &GuessRecordOption::name),
        Mapper::real("rate", &GuessRecordOption::rate),
        Mapper::integer("bet_score", &GuessRecordOption::bet_score),
        Mapper::integer("win_score", &GuessRecordOption::win_score),
        Mapper::real("create_time", &GuessRecordOption::create_time),
        Mapper::text("settle_status", &GuessRecordOption::settle_status),
    };
    return Mapper::fill(value, table);
}

std::vector<std::shared_ptr<GuessRecordOption>> GuessRecordOption::modelsWithArray(const QVariant &array)
{
    return BetModelMapper<GuessRecordOption>::rows(array);
}
