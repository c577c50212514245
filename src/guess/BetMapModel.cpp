#include "guess/BetMapModel.h"

#include "guess/BetModelMapper.h"

std::shared_ptr<BetMapModel> BetMapModel::modelWithDictionary(const QVariant &value)
{
    using Mapper = BetModelMapper<BetMapModel>;
    static const std::vector<Mapper::Property> table{
        Mapper::object("current", &BetMapModel::current),
        Mapper::integer("level_total", &BetMapModel::level_total),
        Mapper::text("start_time", &BetMapModel::start_time),
        Mapper::text("next_target", &BetMapModel::next_target),
        Mapper::object("destination", &BetMapModel::destination),
        Mapper::integer("profit", &BetMapModel::profit),
        Mapper::integer("rank", &BetMapModel::rank),
        Mapper::text("reward", &BetMapModel::reward),
        Mapper::integer("level_num", &BetMapModel::level_num),
        Mapper::text("rand_read", &BetMapModel::rand_read),
        Mapper::text("end_time", &BetMapModel::end_time),
        Mapper::text("start_time_stamp", &BetMapModel::start_time_stamp),
        Mapper::text("end_time_stamp", &BetMapModel::end_time_stamp),
        Mapper::object("next", &BetMapModel::next),
        Mapper::text("issue_id", &BetMapModel::issue_id),
    };
    return Mapper::fill(value, table);
}
