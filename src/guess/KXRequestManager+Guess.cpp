/*
 * Builds the guess requests of the newer screens and turns their replies into model objects. The
 * data-form calls fill a parameter map, go through KXRequestManager and have converted() run the
 * model's reader on `data` before the caller's block sees it. The direct calls build an envelope
 * themselves and let KXRequestObject produce the record class. Placing a bet takes a longer path:
 * KXBetReplay picks the envelope before the post and is told the outcome after it, so a bet with a
 * lost reply is repeated unchanged.
 */
#include "guess/KXRequestManager+Guess.h"

#include "guess/BetRankList.h"
#include "guess/KXBetReplay.h"
#include "guess/LastReward.h"

#include "network/KXObjectClass.h"
#include "network/KXParamProtocol.h"
#include "network/KXRequestManager.h"
#include "network/KXRequestObject.h"

#include "core/KXAppEngine.h"
#include "core/KXCommons.h"

#include <QVariantMap>

#include <utility>

namespace {

// Sent as a parameter by the two calls that read their guess with innerData.
const QString kInnerVersion = QStringLiteral("v2");
// First part of the replay key. It must differ from the route of the older bet action, which posts
// to another server, or one could pick up the other's kept envelope. Changing the text also means
// that envelopes kept by an earlier run are no longer found.
const QString kBetRoute = QStringLiteral("game");

// The caller's block, given the action's conversion of `data`.
template <class T, class Convert>
KXDataSuccess converted(KXRequestManagerGuess::Success<T> success, Convert convert)
{
    // The returned function is non-empty even when the caller gave no block, so the test has to
    // sit inside it. Without a block the conversion is skipped as well.
    return [success = std::move(success), convert](const QVariant &data) {
        if (success)
            success(convert(data));
    };
}

// The `data` of the envelope that the reply's `data` holds; its own code
// and message are not looked at.
QVariant innerData(const QVariant &data)
{
    // For a `data` of {"code": 0, "data": {"id": "7"}} this gives {"id": "7"}. When `data` is no
    // map or lacks the key, the result is an invalid QVariant, which the model's reader then
    // receives.
    return data.toMap().value(QStringLiteral("data"));
}

int direct(const QString &action, const std::optional<QVariantMap> &params, const QString &version,
           KXSuccess success, KXFailure failure, const KXObjectClass &replyClass)
{
    // When makePostData yields nothing, an empty map is posted instead; betByBetInfoId stops in
    // that case. An empty version leaves the envelope as makePostData built it, which is how the
    // callers here use it.
    QVariantMap envelope = KXRequestManager::makePostData(params, action).value_or(QVariantMap());
    if (!version.isEmpty())
        envelope.insert(QStringLiteral("apiVersion"), version);
    return KXRequestObject::postWithURL(KXAppEngine::urlForBet(), envelope, std::move(success), std::move(failure),
                                        replyClass);
}

QString guessDefault(const QString &text, const QString &fallback)
{
    // What counts as missing is decided by judgeNil, and any other text passes unchanged.
    return KXCommons::judgeNil(text) ? fallback : text;
}

// Shared by the four boards. Row can be any type with a static modelsWithArray whose result fits
// the success block. With pageSize 20 and pageIndex 1 the parameters are pageSize 20 and page 1;
// `id` is added only when guessId holds a value, and an empty text still counts as one.
template <class Row>
int board(const QString &action, qint64 pageSize, qint64 pageIndex, const std::optional<QString> &guessId,
          KXRequestManagerGuess::Success<std::vector<std::shared_ptr<Row>>> success, KXDataFailure failure)
{
    return KXRequestManager::POST_V1(
        action,
        [pageSize, pageIndex, guessId](QVariantMap &p) {
            KXParamProtocol::setInteger(p, pageSize, "pageSize");
            KXParamProtocol::setInteger(p, pageIndex, "page");
            if (guessId)
                KXParamProtocol::setString(p, *guessId, "id");
        },
        converted(std::move(success), [](const QVariant &data) { return Row::modelsWithArray(data); }),
        std::move(failure));
}

} // namespace

namespace KXRequestManagerGuess {

int mybetinfo(Success<std::shared_ptr<GuessInfo>> success, KXDataFailure failure)
{
    return KXRequestManager::POST_V1(QStringLiteral("bet.mybetinfo"), {},
                                     converted(std::move(success),
                                               [](const QVariant &data) {
                                                   // The mapper runs first, then usable_score_array is
                                                   // replaced with the raw map from the reply, which
                                                   // keeps its keys and values as sent. The null test
                                                   // is needed because the reader gives no object for
                                                   // unusable input. A missing or non-map value leaves
                                                   // the array empty.
                                                   auto info = GuessInfo::modelWithDictionary(data);
                                                   if (info)
                                                       info->usable_score_array =
                                                           data.toMap().value("usable_score_array").toMap();
                                                   return info;
                                               }),
                                     std::move(failure));
}

int mybetrecordsBySort(const QString &sort, KXDataSuccess success, KXDataFailure failure)
{
    return KXRequestManager::POST_V1(
        QStringLiteral("bet.mybetrecords"), [sort](QVariantMap &p) { KXParamProtocol::setString(p, sort, "sort"); },
        std::move(success), std::move(failure));
}

int mybetrecordsNewBySort(const QString &sort, KXDataSuccess success, KXDataFailure failure)
{
    return KXRequestManager::POST_V3_allData(
        QStringLiteral("bet.mybetrecords"), KXAppEngine::urlForBet(),
        [sort](QVariantMap &p) { KXParamProtocol::setString(p, sort, "sort"); }, std::move(success),
        std::move(failure));
}

int betrecordByRecordId(const QString &betRecordId, KXDataSuccess success, KXDataFailure failure)
{
    // The id is captured by value, so filling the parameters does not depend on how long the
    // caller's string lives.
    return KXRequestManager::POST_V1(
        QStringLiteral("bet.betrecord"),
        [betRecordId](QVariantMap &p) { KXParamProtocol::setString(p, betRecordId, "betRecordId"); },
        std::move(success), std::move(failure));
}

int betrecordNewBybetRecordId(const QString &betRecordId, Success<std::shared_ptr<GuessDetail>> success,
                              KXDataFailure failure)
{
    return KXRequestManager::POST_V2(
        QStringLiteral("bet.betrecordnew"),
        [betRecordId](QVariantMap &p) {
            KXParamProtocol::setString(p, betRecordId, "betRecordId");
            // This version travels among the parameters beside the record id, unlike the one
            // direct() can put on the envelope itself.
            KXParamProtocol::setString(p, kInnerVersion, "apiVersion");
        },
        converted(std::move(success),
                  [](const QVariant &data) { return GuessDetail::modelWithDictionary(innerData(data)); }),
        std::move(failure));
}

int infoByBetInfoId(const QString &betInfoId, const QString &relatedId, const QString &relatedType,
                    Success<std::shared_ptr<BetInfoV2Data>> success, KXDataFailure failure)
{
    return KXRequestManager::POST_V1(
        QStringLiteral("bet.infov2"),
        [betInfoId, relatedId, relatedType](QVariantMap &p) {
            KXParamProtocol::setString(p, betInfoId, "betInfoId");
            KXParamProtocol::setString(p, relatedId, "relatedId");
            // The related type is sent under the key "type", not under its argument's name.
            KXParamProtocol::setString(p, relatedType, "type");
            KXParamProtocol::setString(p, kInnerVersion, "apiVersion");
        },
        converted(std::move(success),
                  [](const QVariant &data) { return BetInfoV2Data::createWithDictionary(innerData(data)); }),
        std::move(failure));
}

int betByBetInfoId(const QString &betInfoId, const QString &betOptionId, qint64 betScore,
                   const QString &currencyType, Success<std::shared_ptr<GuessDetail>> success,
                   KXDataFailure failure)
{
    // The replay key includes these parameters, so the same guess, option, stake and currency find
    // a kept envelope again. A stake of 200 after a lost 100 has another key and goes out as a new
    // bet.
    QVariantMap params;
    KXParamProtocol::setString(params, betInfoId, "betInfoId");
    KXParamProtocol::setString(params, betOptionId, "betOptionId");
    KXParamProtocol::setInteger(params, betScore, "betScore");
    KXParamProtocol::setString(params, currencyType, "currency_type");
    const auto fresh = KXRequestManager::makePostData(params, QStringLiteral("bet.bet"));
    // Returns before envelopeFor, so a bet that could not be built leaves nothing kept.
    if (!fresh)
        return -1;
    // From here on the possibly older envelope must be used both for the post and for settling;
    // `fresh` may differ from what the server has already seen.
    const QVariantMap envelope = KXBetReplay::envelopeFor(kBetRoute, *fresh);
    // Made up front because the success block is moved into it; the reply handler then captures
    // the finished function.
    KXDataSuccess done = converted(std::move(success), [](const QVariant &data) {
        return GuessDetail::modelWithDictionary(innerData(data));
    });
    return KXRequestManager::POST_DataEnvelope(
        KXAppEngine::urlForGame(), envelope,
        [envelope, done](const QVariant &data) {
            // Settled before the caller's block runs, so that a block which places the same bet
            // again gets a new envelope instead of the one just answered.
            KXBetReplay::settle(kBetRoute, envelope);
            done(data);
        },
        [envelope, failure](int code, const QString &message) {
            // -1: no readable reply, so the bet may have been taken; the
            // same envelope goes out next time.
            if (code != -1)
                KXBetReplay::settle(kBetRoute, envelope);
            // Called for a stated refusal and for a lost reply alike; only the first has settled
            // the envelope by now.
            if (failure)
                failure(code, message);
        });
}

int rank4betscore(qint64 pageSize, qint64 pageIndex, const QString &guessId,
                  Success<std::vector<std::shared_ptr<GuessCurrentRank>>> success, KXDataFailure failure)
{
    // A plain QString fills the optional even when it is null or empty, so this board sends `id`
    // in every case.
    return board<GuessCurrentRank>(QStringLiteral("bet.rank4betscore"), pageSize, pageIndex, guessId,
                                   std::move(success), std::move(failure));
}

int rank4win(qint64 pageSize, qint64 pageIndex, Success<std::vector<std::shared_ptr<GuessRank>>> success,
             KXDataFailure failure)
{
    // No guess id: the all-time board leaves the `id` key out altogether.
    return board<GuessRank>(QStringLiteral("bet.rank4win"), pageSize, pageIndex, std::nullopt, std::move(success),
                            std::move(failure));
}

int rank4winscore(qint64 pageSize, qint64 pageIndex, const QString &guessId,
                  Success<std::vector<std::shared_ptr<GuessCurrentRank>>> success, KXDataFailure failure)
{
    return board<GuessCurrentRank>(QStringLiteral("bet.rank4winscore"), pageSize, pageIndex, guessId,
                                   std::move(success), std::move(failure));
}

int rank4score(qint64 pageSize, qint64 pageIndex, Success<std::vector<std::shared_ptr<GuessRank>>> success,
               KXDataFailure failure)
{
    return board<GuessRank>(QStringLiteral("bet.rank4score"), pageSize, pageIndex, std::nullopt, std::move(success),
                            std::move(failure));
}

int competitionMatchByMatchId(const QString &matchId, Success<std::shared_ptr<CompetitionDetail>> success,
                              KXDataFailure failure)
{
    return KXRequestManager::POST_V1(
        QStringLiteral("competition.match"),
        [matchId](QVariantMap &p) { KXParamProtocol::setString(p, matchId, "match_id"); },
        converted(std::move(success), [](const QVariant &data) { return CompetitionDetail::modelWithDictionary(data); }),
        std::move(failure));
}

int betmap(Success<std::shared_ptr<BetMapModel>> success, KXDataFailure failure)
{
    // The builder adds nothing but is still passed, in contrast to the {} of mybetinfo, because
    // this action is sent with an empty params object.
    return KXRequestManager::POST_Action(
        QStringLiteral("bet.betmap"), KXAppEngine::urlForBet(), QStringLiteral("v1"), [](QVariantMap &) {},
        converted(std::move(success), [](const QVariant &data) { return BetMapModel::modelWithDictionary(data); }),
        std::move(failure));
}

int bet_myBetMoneyUse(KXSuccess success, KXFailure failure)
{
    // The default KXObjectClass names no record class, so the reply comes back raw.
    return direct(QStringLiteral("bet.checkcorrency"), std::nullopt, {}, std::move(success), std::move(failure),
                  KXObjectClass());
}

int rantListDataWithSeriousId(const QString &seriousId, KXSuccess success, KXFailure failure)
{
    // The id travels under the key "type", and "0" takes its place when judgeNil finds it missing.
    const QVariantMap params{{QStringLiteral("type"), guessDefault(seriousId, QStringLiteral("0"))}};
    return direct(QStringLiteral("bet.betissuerank"), params, {}, std::move(success), std::move(failure),
                  KXObjectClass::of<BetRankList>());
}

int beyRewardRecordWithSort(const QString &sort, KXSuccess success, KXFailure failure)
{
    // Only null is tested here; judgeNil plays no part, and no "0" is substituted.
    const QVariantMap params{{QStringLiteral("sort"), sort.isNull() ? QStringLiteral("") : sort}};
    return direct(QStringLiteral("bet.myrewardrecords"), params, {}, std::move(success), std::move(failure),
                  KXObjectClass::of<LastReward>());
}

} // namespace KXRequestManagerGuess
