#pragma once

#include "guess/BetInfoV2Data.h"
#include "guess/BetMapModel.h"
#include "guess/CompetitionDetail.h"
#include "guess/GuessCurrentRank.h"
#include "guess/GuessDetail.h"
#include "guess/GuessInfo.h"
#include "guess/GuessRank.h"

#include "network/KXRequestBlocks.h"

#include <QString>
#include <QVariant>

#include <functional>
#include <memory>
#include <vector>

// The guess actions of the newer screens. Every call answers the request
// handle. The data-form calls (all but the direct ones) hand on what the
// table of each says and fail with the server's code and message, or -1
// and "出错了,请稍候重试！" when no readable reply came; a null text
// parameter travels as "", integers as numbers. Either block may be empty.
namespace KXRequestManagerGuess {

template <class T>
using Success = std::function<void(const T &value)>;

// bet.mybetinfo, game server, no params: the statistics from `data`, with
// usable_score_array exactly as sent.
int mybetinfo(Success<std::shared_ptr<GuessInfo>> success, KXDataFailure failure);
// bet.mybetrecords {sort}, game server: `data` unchanged.
int mybetrecordsBySort(const QString &sort, KXDataSuccess success, KXDataFailure failure);
// bet.mybetrecords {sort}, guess server, "v3": the whole reply.
int mybetrecordsNewBySort(const QString &sort, KXDataSuccess success, KXDataFailure failure);
// bet.betrecord {betRecordId}, game server: `data` unchanged.
int betrecordByRecordId(const QString &betRecordId, KXDataSuccess success, KXDataFailure failure);
// bet.betrecordnew {betRecordId, apiVersion "v2"}, game server "v2": the
// guess of the nested envelope.
int betrecordNewBybetRecordId(const QString &betRecordId, Success<std::shared_ptr<GuessDetail>> success,
                              KXDataFailure failure);
// bet.infov2 {betInfoId, relatedId, type, apiVersion "v2"}, game server
// "v1": the guess of the nested envelope.
int infoByBetInfoId(const QString &betInfoId, const QString &relatedId, const QString &relatedType,
                    Success<std::shared_ptr<BetInfoV2Data>> success, KXDataFailure failure);
// bet.bet {betInfoId, betOptionId, betScore (a number), currency_type},
// game server: the guess after the bet, from the nested envelope.
int betByBetInfoId(const QString &betInfoId, const QString &betOptionId, qint64 betScore,
                   const QString &currencyType, Success<std::shared_ptr<GuessDetail>> success,
                   KXDataFailure failure);
// The boards, game server; `data` is a JSON array of rows.
int rank4betscore(qint64 pageSize, qint64 pageIndex, const QString &guessId,
                  Success<std::vector<std::shared_ptr<GuessCurrentRank>>> success, KXDataFailure failure);
int rank4win(qint64 pageSize, qint64 pageIndex, Success<std::vector<std::shared_ptr<GuessRank>>> success,
             KXDataFailure failure);
int rank4winscore(qint64 pageSize, qint64 pageIndex, const QString &guessId,
                  Success<std::vector<std::shared_ptr<GuessCurrentRank>>> success, KXDataFailure failure);
int rank4score(qint64 pageSize, qint64 pageIndex, Success<std::vector<std::shared_ptr<GuessRank>>> success,
               KXDataFailure failure);
// competition.match {match_id}, game server.
int competitionMatchByMatchId(const QString &matchId, Success<std::shared_ptr<CompetitionDetail>> success,
                              KXDataFailure failure);
// bet.betmap, guess server "v1" with an empty params object.
int betmap(Success<std::shared_ptr<BetMapModel>> success, KXDataFailure failure);

// Direct posts to the guess server, the reply as the record class (the raw
// reply for bet.checkcorrency); failures are the request stack's errors.
int bet_myBetMoneyUse(KXSuccess success, KXFailure failure);
// bet.betissuerank {type}: "0" for a null id.
int rantListDataWithSeriousId(const QString &seriousId, KXSuccess success, KXFailure failure);
// bet.myrewardrecords {sort}, as a LastReward.
int beyRewardRecordWithSort(const QString &sort, KXSuccess success, KXFailure failure);

} // namespace KXRequestManagerGuess
