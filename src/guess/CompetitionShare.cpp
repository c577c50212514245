#include "guess/CompetitionShare.h"

#include "guess/BetModelMapper.h"

std::shared_ptr<CompetitionShare> CompetitionShare::modelWithDictionary(const QVariant &value)
{
    using Mapper = BetModelMapper<CompetitionShare>;
    static const std::vector<Mapper::Property> table{
        Mapper::text("title", &CompetitionShare::title),
        Mapper::text("desc", &CompetitionShare::desc),
        Mapper::text("pic", &CompetitionShare::pic),
        Mapper::text("url", &CompetitionShare::url),
    };
    return Mapper::fill(value, table);
}

std::vector<std::shared_ptr<CompetitionShare>> CompetitionShare::modelsWithArray(const QVariant &array)
{
    return BetModelMapper<CompetitionShare>::rows(array);
}
