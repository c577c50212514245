#pragma once

#include "guess/BetInfoV2DataOptions.h"
#include "guess/BetInfoV2DataUser.h"

#include "network/KBaseContent.h"

#include <memory>

// One guess: its question, options, offered stakes, totals and the current
// user's balance. For a match guess option 0 is the left side.
class BetInfoV2Data : public KBaseContent {
public:
    QString content;
    QString id; // sent back as betInfoId
    KXArrayOf<BetInfoV2DataOptions> options;
    QString currency_type; // "a" or "b"
    QString bet_score_total_enlarge;
    QString related_id;
    QString related_type; // "0" a match, else a community topic
    QString status;
    QString title;
    QString bet_countdown_time; // seconds; 0 or less is closed
    KXArrayOf<QString> bet_score_options;
    QString bet_start_time;
    QString bet_count;
    QString bet_score_total;
    std::shared_ptr<BetInfoV2DataUser> user;
    QString bet_end_time;
    QString bet_status; // "0" closed for betting

    void parse(const QVariant &source) override;

    KX_RECORD_KEEPING_EXTRINFO(BetInfoV2Data, KBaseContent, content, id, options, currency_type,
                               bet_score_total_enlarge, related_id, related_type, status, title, bet_countdown_time,
                               bet_score_options, bet_start_time, bet_count, bet_score_total, user, bet_end_time,
                               bet_status)
};
