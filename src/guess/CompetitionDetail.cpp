#include "guess/CompetitionDetail.h"

#include "guess/BetModelMapper.h"

std::shared_ptr<CompetitionDetail> CompetitionDetail::modelWithDictionary(const QVariant &value)
{
    using Mapper = BetModelMapper<CompetitionDetail>;
    static const std::vector<Mapper::Property> table{
        Mapper::text("cover_pic", &CompetitionDetail::cover_pic),
        Mapper::text("match_id", &CompetitionDetail::match_id),
        Mapper::text("short_name", &CompetitionDetail::short_name),
        Mapper::text("title", &CompetitionDetail::title),
        Mapper::text("phase", &CompetitionDetail::phase),
        Mapper::text("date", &CompetitionDetail::date),
        Mapper::text("time", &CompetitionDetail::time),
        Mapper::real("timestamp", &CompetitionDetail::timestamp),
        Mapper::integer("status", &CompetitionDetail::status),
        Mapper::records<CompetitionTeam>("teams", &CompetitionDetail::teams),
        Mapper::list("video_url", &CompetitionDetail::video_url),
        Mapper::text("item_id", &CompetitionDetail::item_id),
        Mapper::nested<CompetitionShare>("share", &CompetitionDetail::share),
        Mapper::text("webview", &CompetitionDetail::webview),
        Mapper::boolean("has_ding", &CompetitionDetail::has_ding),
        Mapper::integer("ding_team", &CompetitionDetail::ding_team),
    };
    return Mapper::fill(value, table);
}

std::vector<std::shared_ptr<CompetitionDetail>> CompetitionDetail::modelsWithArray(const QVariant &array)
{
    return BetModelMapper<CompetitionDetail>::rows(array);
}
