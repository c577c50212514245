#pragma once

#include "network/KXRequestBlocks.h"

#include <QString>

// The guess actions of the older betting and record screens: direct posts
// to the guess server, each reply as its record class, failures as the
// request stack's errors. Empty parameters are sent with the defaults each
// line names. Every call answers the request handle.
namespace KXRequestManagerPoll {

// bet.infov2 "v2" {betInfoId ("0"), relatedId (""), type ("0")}: a BetInfoV2.
int bet_infoWithID(const QString &betInfoId, const QString &relatedId, const QString &relatedType,
                   KXSuccess success, KXFailure failure);
// bet.bet "v1" {betInfoId ("0"), betOptionId ("0"), betScore as text (""),
// currency_type ("a")}: a KXPoll.
int bet_betWithBetInfoID(const QString &betInfoId, const QString &betOptionId, const QString &betScore,
                         const QString &currencyType, KXSuccess success, KXFailure failure);
// bet.betrecordnew "v2" {betRecordId ("0")}: a BetRecordNew.
int bet_betrecordWithID(const QString &betRecordId, KXSuccess success, KXFailure failure);
// bet.mybetinfo "v1", no params: a BetGuess.
int bet_myBetInfo(KXSuccess success, KXFailure failure);
// bet.mybetrecords "v3" {sort ("0")}: a BetRecords.
int bet_mybetrecordsSort(const QString &sort, KXSuccess success, KXFailure failure);

} // namespace KXRequestManagerPoll
