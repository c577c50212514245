#pragma once

#include "guess/KXPollDataBet_record.h"
#include "guess/KXPollDataOptions.h"
#include "guess/KXPollDataUser.h"

#include "network/KBaseContent.h"

#include <memory>

// One guess as the older betting screens hold it. Shares its member names
// with BetRecordNewData, so either converts into the other through
// jsonDictionary.
class KXPollData : public KBaseContent {
public:
    QString content;
    QString id; // sent as betInfoId
    KXArrayOf<KXPollDataOptions> options;
    QString currency_type; // "a" or "b"
    QString related_id;    // empty: the record names no guess
    QString related_type;
    QString status; // a truth value: the guess has opened
    QString title;
    QString bet_countdown_time; // seconds; 0 or less is closed
    std::shared_ptr<KXPollDataBet_record> bet_record;
    KXArrayOf<QString> bet_score_options;
    QString bet_start_time;
    QString bet_count;
    QString bet_score_total;
    std::shared_ptr<KXPollDataUser> user;
    QString bet_end_time;
    QString bet_status; // "1" open, "0" closed

    // `status` read as a number: anything but a non-zero number is false.
    bool isOpened() const;

    void parse(const QVariant &source) override;

    KX_RECORD_KEEPING_EXTRINFO(KXPollData, KBaseContent, content, id, options, currency_type, related_id,
                               related_type, status, title, bet_countdown_time, bet_record, bet_score_options,
                               bet_start_time, bet_count, bet_score_total, user, bet_end_time, bet_status)
};
