/*
 * Turns a match in a server reply into a CompetitionDetail by way of a table that ties each JSON
 * key to a member. The readers of a single match, one for a QVariant tree and one for a parsed
 * QJsonValue, hand the same table to BetModelMapper, so both know the same keys. Teams and share
 * are records of their own classes, read as part of the match.
 */
#include "guess/CompetitionDetail.h"

#include "guess/BetModelMapper.h"

#include <QJsonArray>
#include <QJsonObject>

namespace {

using CompetitionDetailMapper = BetModelMapper<CompetitionDetail>;

// The quoted key is matched at run time, so a misspelt one still compiles and leaves its member at
// the default: a lost "status" reads 0, the same as a match not started.
const std::vector<CompetitionDetailMapper::Property> &competitionDetailTable()
{
    static const std::vector<CompetitionDetailMapper::Property> table{
        CompetitionDetailMapper::text("cover_pic", &CompetitionDetail::cover_pic),
        CompetitionDetailMapper::text("match_id", &CompetitionDetail::match_id),
        CompetitionDetailMapper::text("short_name", &CompetitionDetail::short_name),
        CompetitionDetailMapper::text("title", &CompetitionDetail::title),
        CompetitionDetailMapper::text("phase", &CompetitionDetail::phase),
        CompetitionDetailMapper::text("date", &CompetitionDetail::date),
        CompetitionDetailMapper::text("time", &CompetitionDetail::time),
        CompetitionDetailMapper::real("timestamp", &CompetitionDetail::timestamp),
        CompetitionDetailMapper::integer("status", &CompetitionDetail::status),
        CompetitionDetailMapper::records<CompetitionTeam>("teams", &CompetitionDetail::teams),
        CompetitionDetailMapper::list("video_url", &CompetitionDetail::video_url),
        CompetitionDetailMapper::text("item_id", &CompetitionDetail::item_id),
        CompetitionDetailMapper::nested<CompetitionShare>("share", &CompetitionDetail::share),
        CompetitionDetailMapper::text("webview", &CompetitionDetail::webview),
        CompetitionDetailMapper::boolean("has_ding", &CompetitionDetail::has_ding),
        CompetitionDetailMapper::integer("ding_team", &CompetitionDetail::ding_team),
    };
    return table;
}

} // namespace

std::shared_ptr<CompetitionDetail> CompetitionDetail::modelWithDictionary(const QVariant &value)
{
    return CompetitionDetailMapper::fill(value, competitionDetailTable());
}

std::shared_ptr<CompetitionDetail> CompetitionDetail::modelWithJSON(const QJsonValue &value)
{
    return CompetitionDetailMapper::fillJson(value, competitionDetailTable());
}

// Elements that are no objects give no record, so an array of match, 5, match yields two, and
// indexes may differ from the array's.
std::vector<std::shared_ptr<CompetitionDetail>> CompetitionDetail::modelsWithArray(const QVariant &array)
{
    return CompetitionDetailMapper::rows(array);
}

std::vector<std::shared_ptr<CompetitionDetail>> CompetitionDetail::modelsWithJSONArray(const QJsonValue &array)
{
    return CompetitionDetailMapper::rowsJson(array);
}
