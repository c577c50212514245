#pragma once

#include "guess/BetRecordsDataBet_option.h"

#include "network/KBaseContent.h"
#include "network/KXUnread.h"

#include <memory>
#include <vector>

// One guess the user has bet on, with all of that user's bets on it. The
// guess-record lists show one row per bet (rowsPerBet).
class BetRecordsData : public KBaseContent {
public:
    QString bet_option_id;
    QString currency_type; // "a" or "b"; the my-guesses row takes empty as "b"
    QString result_score;
    KXArrayOf<QString> bet_record_id; // one per bet, in the order of bet_option
    // Set by the row split, never read: the record id of `option`.
    KXUnread<QString> bet_record_id_team;
    KXUnread<QString> result_number;
    // Set by the row split, never read: the one bet the row shows.
    KXUnread<std::shared_ptr<BetRecordsDataBet_option>> option;
    QString relate_id;
    QString title;
    QString can_bet; // "1" while the user can still bet
    KXArrayOf<BetRecordsDataBet_option> bet_option;
    QString bet_info_id;
    QString relate_type;
    QString result_status; // BetResultStatus
    QString sort;          // the cursor of the next page, from the last row
    QString result_text;
    QString content;

    // One row per element of bet_option: a new record with this one's
    // values (those a read of its jsonDictionary gives; the rows share its
    // bets), `option` the i-th bet and bet_record_id_team the i-th record id.
    // Every bet keeps its row: a record id the list lacks reads "", so a
    // short bet_record_id costs a tap its target, not a bet.
    std::vector<std::shared_ptr<BetRecordsData>> rowsPerBet() const;

    KX_RECORD_KEEPING_EXTRINFO(BetRecordsData, KBaseContent, bet_option_id, currency_type, result_score,
                               bet_record_id, bet_record_id_team, result_number, option, relate_id, title, can_bet,
                               bet_option, bet_info_id, relate_type, result_status, sort, result_text, content)
};
