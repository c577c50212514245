#include "guess/GuessRecord.h"

#include "guess/BetModelMapper.h"

std::shared_ptr<GuessRecord> GuessRecord::modelWithDictionary(const QVariant &value)
{
    using Mapper = BetModelMapper<GuessRecord>;
    static const std::vector<Mapper::Property> table{
        Mapper::integer("sort", &GuessRecord::sort),
        Mapper::texts("bet_record_id", &GuessRecord::bet_record_id),
        Mapper::text("bet_info_id", &GuessRecord::bet_info_id),
        Mapper::text("title", &GuessRecord::title),
        Mapper::text("content", &GuessRecord::content),
        Mapper::text("relate_type", &GuessRecord::relate_type),
        Mapper::text("relate_id", &GuessRecord::relate_id),
        Mapper::text("bet_option_id", &GuessRecord::bet_option_id),
        Mapper::boolean("can_bet", &GuessRecord::can_bet),
        Mapper::records<GuessRecordOption>("bet_option", &GuessRecord::bet_option),
        Mapper::integer("result_status", &GuessRecord::result_status),
        Mapper::text("result_text", &GuessRecord::result_text),
        Mapper::integer("result_score", &GuessRecord::result_score),
    };
    return Mapper::fill(value, table);
}

std::vector<std::shared_ptr<GuessRecord>> GuessRecord::modelsWithArray(const QVariant &array)
{
    return BetModelMapper<GuessRecord>::rows(array);
}
