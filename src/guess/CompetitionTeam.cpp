#include "guess/CompetitionTeam.h"

#include "guess/BetModelMapper.h"

std::shared_ptr<CompetitionTeam> CompetitionTeam::modelWithDictionary(const QVariant &value)
{
    using Mapper = BetModelMapper<CompetitionTeam>;
    static const std::vector<Mapper::Property> table{
        Mapper::text("id", &CompetitionTeam::id),
        Mapper::text("name", &CompetitionTeam::name),
        Mapper::text("logo", &CompetitionTeam::logo),
        Mapper::integer("score", &CompetitionTeam::score),
        Mapper::integer("ding", &CompetitionTeam::ding),
    };
    return Mapper::fill(value, table);
}

std::vector<std::shared_ptr<CompetitionTeam>> CompetitionTeam::modelsWithArray(const QVariant &array)
{
    return BetModelMapper<CompetitionTeam>::rows(array);
}
