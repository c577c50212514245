#include "guess/GuessDetailUser.h"

#include "guess/BetModelMapper.h"

std::shared_ptr<GuessDetailUser> GuessDetailUser::modelWithDictionary(const QVariant &value)
{
    using Mapper = BetModelMapper<GuessDetailUser>;
    static const std::vector<Mapper::Property> table{
        Mapper::text("nickname", &GuessDetailUser::nickname),
        Mapper::integer("usable_score", &GuessDetailUser::usable_score),
    };
    return Mapper::fill(value, table);
}

std::vector<std::shared_ptr<GuessDetailUser>> GuessDetailUser::modelsWithArray(const QVariant &array)
{
    return BetModelMapper<GuessDetailUser>::rows(array);
}
