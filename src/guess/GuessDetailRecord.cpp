/*
 * Reads the user's own bet on a guess, with its result, ranks and share link, into a
 * GuessDetailRecord. The key table is common to the two single-record readers, so the QVariant and
 * QJsonValue forms of a reply fill the same members. GuessDetail nests this record under
 * "bet_record".
 */
#include "guess/GuessDetailRecord.h"

#include "guess/BetModelMapper.h"

#include <QJsonArray>
#include <QJsonObject>

namespace {

using GuessDetailRecordMapper = BetModelMapper<GuessDetailRecord>;

// Each number missing from the reply reads 0, so a rank of 0 may mean that none was sent.
// result_status is stored as a plain qint64 and not checked here against the values of
// GuessResultStatus.
const std::vector<GuessDetailRecordMapper::Property> &guessDetailRecordTable()
{
    static const std::vector<GuessDetailRecordMapper::Property> table{
        GuessDetailRecordMapper::text("id", &GuessDetailRecord::id),
        GuessDetailRecordMapper::text("user_id", &GuessDetailRecord::user_id),
        GuessDetailRecordMapper::integer("bet_score", &GuessDetailRecord::bet_score),
        GuessDetailRecordMapper::integer("result_status", &GuessDetailRecord::result_status),
        GuessDetailRecordMapper::text("result_text", &GuessDetailRecord::result_text),
        GuessDetailRecordMapper::integer("result_score", &GuessDetailRecord::result_score),
        GuessDetailRecordMapper::integer("percent_rank", &GuessDetailRecord::percent_rank),
        GuessDetailRecordMapper::integer("win_count", &GuessDetailRecord::win_count),
        GuessDetailRecordMapper::integer("continue_win_count", &GuessDetailRecord::continue_win_count),
        GuessDetailRecordMapper::integer("continue_lose_count", &GuessDetailRecord::continue_lose_count),
        GuessDetailRecordMapper::text("sort_order", &GuessDetailRecord::sort_order),
        GuessDetailRecordMapper::text("share_url", &GuessDetailRecord::share_url),
        GuessDetailRecordMapper::integer("bet_score_rank", &GuessDetailRecord::bet_score_rank),
        GuessDetailRecordMapper::integer("win_score_rank", &GuessDetailRecord::win_score_rank),
    };
    return table;
}

} // namespace

// Returns null for a value that is no object, unlike GuessDetail's bet_record member, which starts
// out as an empty record.
std::shared_ptr<GuessDetailRecord> GuessDetailRecord::modelWithDictionary(const QVariant &value)
{
    return GuessDetailRecordMapper::fill(value, guessDetailRecordTable());
}

std::shared_ptr<GuessDetailRecord> GuessDetailRecord::modelWithJSON(const QJsonValue &value)
{
    return GuessDetailRecordMapper::fillJson(value, guessDetailRecordTable());
}

std::vector<std::shared_ptr<GuessDetailRecord>> GuessDetailRecord::modelsWithArray(const QVariant &array)
{
    return GuessDetailRecordMapper::rows(array);
}

// An array of record, null, record gives two records, since only objects count.
std::vector<std::shared_ptr<GuessDetailRecord>> GuessDetailRecord::modelsWithJSONArray(const QJsonValue &array)
{
    return GuessDetailRecordMapper::rowsJson(array);
}
