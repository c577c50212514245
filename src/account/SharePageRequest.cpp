/*
 * Builds the script that asks a web page for its share data and reads the JSON answer back.
 * requestObject() gathers the values, script() turns them into one call, and shareData() unpacks
 * what the page returns. No state is kept between the steps.
 */
#include "account/SharePageRequest.h"

#include "account/KXUser.h"

#include "core/KXAppEngine.h"
#include "core/kxobject.h"

#include <QJsonDocument>
#include <QJsonParseError>
#include <QStringList>
#include <QUrl>

namespace {

const QString kSharePageGameKey = QStringLiteral("game");
const QString kSharePageAppKey = QStringLiteral("yjGame");
const QString kSharePageChannelKey = QStringLiteral("channel");
const QString kSharePageUserKey = QStringLiteral("userId");
const QString kSharePageGameSystemKey = QStringLiteral("GAME");
const QString kSharePageAppSystemKey = QStringLiteral("APP_FULL_NAME");

} // namespace

QVariantMap SharePageRequest::requestObject(const QString &pageLabel)
{
    QVariantMap request;
    request.insert(kSharePageGameKey, KXAppEngine::stringForSystemKey(kSharePageGameSystemKey));
    request.insert(kSharePageAppKey, KXAppEngine::stringForSystemKey(kSharePageAppSystemKey));
    if (!pageLabel.isEmpty())
        request.insert(kSharePageChannelKey, pageLabel);
    if (KXUser::isLogin())
        request.insert(kSharePageUserKey, KXUser::me()->user_id);
    return request;
}

QString SharePageRequest::script(const QVariantMap &request)
{
    QStringList members;
    // QVariantMap iterates in ascending key order, so the text runs channel, game, userId, yjGame,
    // whatever the order of insertion.
    for (auto it = request.constBegin(); it != request.constEnd(); ++it)
        members << QStringLiteral("\"%1\":\"%2\"").arg(it.key(), kxobject::description(it.value()));
    return FunctionName + QStringLiteral("('{") + members.join(QLatin1Char(',')) + QStringLiteral("}');");
}

std::optional<QVariantMap> SharePageRequest::shareData(const QString &answer)
{
    if (answer.isEmpty())
        return std::nullopt;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(answer.toUtf8(), &error);
    // Valid JSON is not enough: the answer "[1]" parses but is an array, so it yields nothing.
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    const QVariantMap data = document.object().toVariantMap();
    const QVariant list = data.value(ParamListKey);
    // A ParamList of another kind, such as a string, is left in place and the whole object is
    // returned.
    if (kxobject::isDictionary(list))
        return list.toMap();
    return data;
}

bool SharePageRequest::isPictureAddress(const QString &link)
{
    const QUrl url(link, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
        && !url.host().isEmpty();
}
