#pragma once

#include "guess/BetRecordNewDataBet_record.h"
#include "guess/BetRecordNewDataOptions.h"
#include "guess/BetRecordNewDataUser.h"

#include "network/KBaseContent.h"

#include <memory>

// A guess seen through one of the user's bets: the keys of BetInfoV2Data
// (less bet_score_total_enlarge) and the bet. The key sets stay compatible,
// since the older guess screen reads this record written back as a BetInfoV2.
class BetRecordNewData : public KBaseContent {
public:
    QString content;
    QString id;
    KXArrayOf<BetRecordNewDataOptions> options;
    QString currency_type;
    QString related_id; // empty: the older guess screen shows no data
    QString related_type;
    QString status;
    QString title;
    QString bet_countdown_time;
    std::shared_ptr<BetRecordNewDataBet_record> bet_record;
    KXArrayOf<QString> bet_score_options;
    QString bet_start_time;
    QString bet_count;
    QString bet_score_total;
    std::shared_ptr<BetRecordNewDataUser> user;
    QString bet_end_time;
    QString bet_status;

    void parse(const QVariant &source) override;

    KX_RECORD_KEEPING_EXTRINFO(BetRecordNewData, KBaseContent, content, id, options, currency_type, related_id,
                               related_type, status, title, bet_countdown_time, bet_record, bet_score_options,
                               bet_start_time, bet_count, bet_score_total, user, bet_end_time, bet_status)
};
