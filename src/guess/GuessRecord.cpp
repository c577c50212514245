/*
 * Ties the JSON keys of one bet record to the members of GuessRecord and turns replies into such
 * objects through BetModelMapper. The two single-object readers hand over the same key table, so a
 * QVariant and a QJsonValue input share one mapping. The two list readers hand over only the
 * array.
 */
#include "guess/GuessRecord.h"

#include "guess/BetModelMapper.h"

#include <QJsonArray>
#include <QJsonObject>

namespace {

using GuessRecordMapper = BetModelMapper<GuessRecord>;

const std::vector<GuessRecordMapper::Property> &guessRecordTable()
{
    // Built on the first call and shared by later ones. A new member needs a row here to be
    // filled, and the row's kind must fit the member's type: texts for a QStringList, records for
    // a vector of nested objects such as bet_option.
    static const std::vector<GuessRecordMapper::Property> table{
        GuessRecordMapper::integer("sort", &GuessRecord::sort),
        GuessRecordMapper::texts("bet_record_id", &GuessRecord::bet_record_id),
        GuessRecordMapper::text("bet_info_id", &GuessRecord::bet_info_id),
        GuessRecordMapper::text("title", &GuessRecord::title),
        GuessRecordMapper::text("content", &GuessRecord::content),
        GuessRecordMapper::text("relate_type", &GuessRecord::relate_type),
        GuessRecordMapper::text("relate_id", &GuessRecord::relate_id),
        GuessRecordMapper::text("bet_option_id", &GuessRecord::bet_option_id),
        GuessRecordMapper::boolean("can_bet", &GuessRecord::can_bet),
        GuessRecordMapper::records<GuessRecordOption>("bet_option", &GuessRecord::bet_option),
        GuessRecordMapper::integer("result_status", &GuessRecord::result_status),
        GuessRecordMapper::text("result_text", &GuessRecord::result_text),
        GuessRecordMapper::integer("result_score", &GuessRecord::result_score),
    };
    return table;
}

} // namespace

std::shared_ptr<GuessRecord> GuessRecord::modelWithDictionary(const QVariant &value)
{
    return GuessRecordMapper::fill(value, guessRecordTable());
}

std::shared_ptr<GuessRecord> GuessRecord::modelWithJSON(const QJsonValue &value)
{
    return GuessRecordMapper::fillJson(value, guessRecordTable());
}

std::vector<std::shared_ptr<GuessRecord>> GuessRecord::modelsWithArray(const QVariant &array)
{
    return GuessRecordMapper::rows(array);
}

std::vector<std::shared_ptr<GuessRecord>> GuessRecord::modelsWithJSONArray(const QJsonValue &array)
{
    return GuessRecordMapper::rowsJson(array);
}
