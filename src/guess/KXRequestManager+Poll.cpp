/*
 * Sends the guess actions of the older screens to the guess server and has KXRequestObject turn
 * each reply into the record class named in the call. Missing arguments are replaced by defaults
 * before the envelope is built. The queries share pollPost, while placing a bet posts on its own
 * because KXBetReplay must choose the envelope first and learn the outcome afterwards.
 */
#include "guess/KXRequestManager+Poll.h"

#include "guess/BetGuess.h"
#include "guess/BetInfoV2.h"
#include "guess/BetRecordNew.h"
#include "guess/BetRecords.h"
#include "guess/KXBetReplay.h"
#include "guess/KXPoll.h"

#include "network/KXHTTPError.h"
#include "network/KXObjectClass.h"
#include "network/KXRequestManager.h"
#include "network/KXRequestObject.h"

#include "core/KXAppEngine.h"
#include "core/KXCommons.h"

#include <QVariantMap>

#include <optional>
#include <utility>

namespace {

// Keeps these bets apart from the "game" route of the newer bet call in the shared replay store.
const QString kPollBetRoute = QStringLiteral("bet");

QString pollDefault(const QString &text, const QString &fallback)
{
    return KXCommons::judgeNil(text) ? fallback : text;
}

int pollPost(const QString &action, const std::optional<QVariantMap> &params, const QString &version, KXSuccess success,
         KXFailure failure, const KXObjectClass &replyClass)
{
    QVariantMap envelope = KXRequestManager::makePostData(params, action).value_or(QVariantMap());
    // Replaces any apiVersion already in the envelope, so the caller's version wins.
    envelope.insert(QStringLiteral("apiVersion"), version);
    return KXRequestObject::postWithURL(KXAppEngine::urlForBet(), envelope, std::move(success), std::move(failure),
                                        replyClass);
}

} // namespace

namespace KXRequestManagerPoll {

int bet_infoWithID(const QString &betInfoId, const QString &relatedId, const QString &relatedType,
                   KXSuccess success, KXFailure failure)
{
    const QVariantMap params{{"betInfoId", pollDefault(betInfoId, "0")},
                             {"relatedId", pollDefault(relatedId, "")},
                             {"type", pollDefault(relatedType, "0")}};
    return pollPost("bet.infov2", params, "v2", std::move(success), std::move(failure), KXObjectClass::of<BetInfoV2>());
}

int bet_betWithBetInfoID(const QString &betInfoId, const QString &betOptionId, const QString &betScore,
                         const QString &currencyType, KXSuccess success, KXFailure failure)
{
    // The defaults go in before the replay key is made, so a missing currency and an explicit "a"
    // count as the same bet. The stake is a text here, whereas the newer call sends a number.
    const QVariantMap params{{"betInfoId", pollDefault(betInfoId, "0")},
                             {"betOptionId", pollDefault(betOptionId, "0")},
                             {"betScore", pollDefault(betScore, "")},
                             {"currency_type", pollDefault(currencyType, "a")}};
    auto fresh = KXRequestManager::makePostData(params, "bet.bet");
    if (!fresh)
        return -1;
    // Has to happen before envelopeFor, which stores the envelope as it is given; a version added
    // later would be missing from the kept copy.
    fresh->insert(QStringLiteral("apiVersion"), QStringLiteral("v1"));
    const QVariantMap envelope = KXBetReplay::envelopeFor(kPollBetRoute, *fresh);
    return KXRequestObject::postWithURL(
        KXAppEngine::urlForBet(), envelope,
        [envelope, success](const KXResponse &response, int handle) {
            // Forgetting the envelope comes first, so a bet placed from within the success block
            // starts afresh.
            KXBetReplay::settle(kPollBetRoute, envelope);
            if (success)
                success(response, handle);
        },
        [envelope, failure](const fnd::Error &error, int handle) {
            // Only a refusal the server stated settles the bet; a lost or
            // unreadable reply may hide a bet it took.
            if (error.domain() == KXHTTPError::BussinessErrorDomain && error.code() == -2)
                KXBetReplay::settle(kPollBetRoute, envelope);
            if (failure)
                failure(error, handle);
        },
        KXObjectClass::of<KXPoll>());
}

int bet_betrecordWithID(const QString &betRecordId, KXSuccess success, KXFailure failure)
{
    const QVariantMap params{{"betRecordId", pollDefault(betRecordId, "0")}};
    return pollPost("bet.betrecordnew", params, "v2", std::move(success), std::move(failure),
                KXObjectClass::of<BetRecordNew>());
}

int bet_myBetInfo(KXSuccess success, KXFailure failure)
{
    return pollPost("bet.mybetinfo", std::nullopt, "v1", std::move(success), std::move(failure),
                KXObjectClass::of<BetGuess>());
}

int bet_mybetrecordsSort(const QString &sort, KXSuccess success, KXFailure failure)
{
    // A missing sort becomes "0" here, while the newer calls for this action do not substitute it.
    const QVariantMap params{{"sort", pollDefault(sort, "0")}};
    return pollPost("bet.mybetrecords", params, "v3", std::move(success), std::move(failure),
                KXObjectClass::of<BetRecords>());
}

} // namespace KXRequestManagerPoll
