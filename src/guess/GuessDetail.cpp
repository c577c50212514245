#include "guess/GuessDetail.h"

#include "guess/BetModelMapper.h"

std::shared_ptr<GuessDetail> GuessDetail::modelWithDictionary(const QVariant &value)
{
    using Mapper = BetModelMapper<GuessDetail>;
    static const std::vector<Mapper::Property> table{
        Mapper::text("id", &GuessDetail::id),
        Mapper::text("title", &GuessDetail::title),
        Mapper::text("content", &GuessDetail::content),
        Mapper::text("related_type", &GuessDetail::related_type),
        Mapper::text("related_id", &GuessDetail::related_id),
        Mapper::real("bet_start_time", &GuessDetail::bet_start_time),
        Mapper::real("bet_end_time", &GuessDetail::bet_end_time),
        Mapper::real("bet_countdown_time", &GuessDetail::bet_countdown_time),
        Mapper::integer("bet_status", &GuessDetail::bet_status),
        Mapper::integer("bet_score_total", &GuessDetail::bet_score_total),
        Mapper::integer("bet_count", &GuessDetail::bet_count),
        Mapper::list("bet_score_options", &GuessDetail::bet_score_options),
        Mapper::records<GuessDetailOption>("options", &GuessDetail::options),
        Mapper::integer("status", &GuessDetail::status),
        Mapper::nested<GuessDetailRecord>("bet_record", &GuessDetail::bet_record),
        Mapper::nested<GuessDetailUser>("user", &GuessDetail::user),
        Mapper::text("currency_type", &GuessDetail::currency_type),
    };
    QSet<QString> present;
    auto model = Mapper::fill(value, table, &present);
    if (model)
        model->m_present = std::move(present);
    return model;
}

std::vector<std::shared_ptr<GuessDetail>> GuessDetail::modelsWithArray(const QVariant &array)
{
    return BetModelMapper<GuessDetail>::rows(array);
}
