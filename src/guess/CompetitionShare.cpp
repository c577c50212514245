/*
 * Reads the share texts of a match through one key table used for both QVariant and QJsonValue
 * input. CompetitionDetail holds such a record under its "share" key.
 */
#include "guess/CompetitionShare.h"

#include "guess/BetModelMapper.h"

#include <QJsonArray>
#include <QJsonObject>

namespace {

using CompetitionShareMapper = BetModelMapper<CompetitionShare>;

const std::vector<CompetitionShareMapper::Property> &competitionShareTable()
{
    // Built on the first call and kept, so later reads reuse it and the returned reference stays
    // valid between calls.
    static const std::vector<CompetitionShareMapper::Property> table{
        CompetitionShareMapper::text("title", &CompetitionShare::title),
        CompetitionShareMapper::text("desc", &CompetitionShare::desc),
        CompetitionShareMapper::text("pic", &CompetitionShare::pic),
        CompetitionShareMapper::text("url", &CompetitionShare::url),
    };
    return table;
}

} // namespace

std::shared_ptr<CompetitionShare> CompetitionShare::modelWithDictionary(const QVariant &value)
{
    return CompetitionShareMapper::fill(value, competitionShareTable());
}

// Takes the same table as modelWithDictionary, so a key added there is read on both paths.
std::shared_ptr<CompetitionShare> CompetitionShare::modelWithJSON(const QJsonValue &value)
{
    return CompetitionShareMapper::fillJson(value, competitionShareTable());
}

std::vector<std::shared_ptr<CompetitionShare>> CompetitionShare::modelsWithArray(const QVariant &array)
{
    return CompetitionShareMapper::rows(array);
}

std::vector<std::shared_ptr<CompetitionShare>> CompetitionShare::modelsWithJSONArray(const QJsonValue &array)
{
    return CompetitionShareMapper::rowsJson(array);
}
