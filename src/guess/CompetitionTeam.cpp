/*
 * Reads one team of a match, with a table of keys and members shared by the QVariant and the
 * QJsonValue reader. CompetitionDetail fills its teams list with these records.
 */
#include "guess/CompetitionTeam.h"

#include "guess/BetModelMapper.h"

#include <QJsonArray>
#include <QJsonObject>

namespace {

using CompetitionTeamMapper = BetModelMapper<CompetitionTeam>;

// The id is text while score and ding are whole numbers, matching the member types. A team sent
// without "score" reads 0, so it can't be told from one that has scored nothing.
const std::vector<CompetitionTeamMapper::Property> &competitionTeamTable()
{
    static const std::vector<CompetitionTeamMapper::Property> table{
        CompetitionTeamMapper::text("id", &CompetitionTeam::id),
        CompetitionTeamMapper::text("name", &CompetitionTeam::name),
        CompetitionTeamMapper::text("logo", &CompetitionTeam::logo),
        CompetitionTeamMapper::integer("score", &CompetitionTeam::score),
        CompetitionTeamMapper::integer("ding", &CompetitionTeam::ding),
    };
    return table;
}

} // namespace

std::shared_ptr<CompetitionTeam> CompetitionTeam::modelWithDictionary(const QVariant &value)
{
    return CompetitionTeamMapper::fill(value, competitionTeamTable());
}

std::shared_ptr<CompetitionTeam> CompetitionTeam::modelWithJSON(const QJsonValue &value)
{
    return CompetitionTeamMapper::fillJson(value, competitionTeamTable());
}

// Null is never a row for a non-object element; such an element is left out.
std::vector<std::shared_ptr<CompetitionTeam>> CompetitionTeam::modelsWithArray(const QVariant &array)
{
    return CompetitionTeamMapper::rows(array);
}

std::vector<std::shared_ptr<CompetitionTeam>> CompetitionTeam::modelsWithJSONArray(const QJsonValue &array)
{
    return CompetitionTeamMapper::rowsJson(array);
}
