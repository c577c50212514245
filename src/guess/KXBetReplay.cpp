/*
 * Remembers posted bet envelopes in one map in the user defaults, from replay key to envelope. A
 * bet first asks envelopeFor what to post, and settle drops the entry once the outcome is known.
 * Until then an equal bet gets the old envelope back.
 */
#include "guess/KXBetReplay.h"

#include "foundation/UserDefaults.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace {

const QString kKeptKey = QStringLiteral("betReplayEnvelopes");
// The login token stays out of the user defaults: a kept envelope goes out
// again with the token of the post that asks for it.
const QString kTokenKey = QStringLiteral("userToken");

QString replayKey(const QString &route, const QVariantMap &envelope)
{
    // Both map types order their keys, so equal parameters give equal text whatever order they
    // were set in. Envelope fields outside the key, such as the token, do not affect the match.
    const QByteArray params = QJsonDocument(QJsonObject::fromVariantMap(envelope.value("params").toMap()))
                                  .toJson(QJsonDocument::Compact);
    return route + QLatin1Char('|') + envelope.value("userId").toString() + QLatin1Char('|')
        + envelope.value("api").toString() + QLatin1Char('|') + QString::fromUtf8(params);
}

QVariantMap kept()
{
    return fnd::UserDefaults::standard().objectForKey(kKeptKey).toMap();
}

void store(const QVariantMap &envelopes)
{
    fnd::UserDefaults::standard().setObject(envelopes, kKeptKey);
}

} // namespace

namespace KXBetReplay {

QVariantMap envelopeFor(const QString &route, const QVariantMap &fresh)
{
    QVariantMap envelopes = kept();
    const QString key = replayKey(route, fresh);
    const auto found = envelopes.constFind(key);
    if (found != envelopes.constEnd()) {
        QVariantMap again = found.value().toMap();
        again.insert(kTokenKey, fresh.value(kTokenKey));
        return again;
    }
    QVariantMap withoutToken = fresh;
    withoutToken.remove(kTokenKey);
    envelopes.insert(key, withoutToken);
    store(envelopes);
    return fresh;
}

void settle(const QString &route, const QVariantMap &envelope)
{
    QVariantMap envelopes = kept();
    // The key ignores the token, so a replayed envelope finds its entry too. Nothing is written
    // when none was kept.
    if (envelopes.remove(replayKey(route, envelope)) > 0)
        store(envelopes);
}

int keptCount()
{
    return int(kept().size());
}

void clear()
{
    fnd::UserDefaults::standard().removeObjectForKey(kKeptKey);
}

} // namespace KXBetReplay
