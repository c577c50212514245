#include "guess/BetRecordsData.h"

std::vector<std::shared_ptr<BetRecordsData>> BetRecordsData::rowsPerBet() const
{
    // Every row reads the same dictionary; it is written once.
    const QVariantMap written = jsonDictionary();
    std::vector<std::shared_ptr<BetRecordsData>> rows;
    rows.reserve(size_t(bet_option.size()));
    for (qsizetype i = 0; i < bet_option.size(); ++i) {
        auto row = createWithDictionary(written);
        row->option = bet_option.recordAt(i);
        row->bet_record_id_team = i < bet_record_id.size() ? bet_record_id.at(i).text() : QStringLiteral("");
        rows.push_back(std::move(row));
    }
    return rows;
}
