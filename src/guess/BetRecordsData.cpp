#include "guess/BetRecordsData.h"

std::vector<std::shared_ptr<BetRecordsData>> BetRecordsData::rowsPerBet() const
{
    std::vector<std::shared_ptr<BetRecordsData>> rows;
    rows.reserve(size_t(bet_option.size()));
    for (qsizetype i = 0; i < bet_option.size(); ++i) {
        // A copy holds what reading this record's jsonDictionary again gives
        // (reading is idempotent), without the trip through the dictionary
        // tree, which cost a long page several times its decoding.
        auto row = std::make_shared<BetRecordsData>(*this);
        row->option = bet_option.recordAt(i);
        row->bet_record_id_team = i < bet_record_id.size() ? bet_record_id.at(i).text() : QStringLiteral("");
        rows.push_back(std::move(row));
    }
    return rows;
}
