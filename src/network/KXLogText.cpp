#include "network/KXLogText.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QStringList>

namespace KXLogText {
namespace {

const QString kMask = QStringLiteral("***");

// "params[user][pwd]" -> "pwd"
QString innermostKey(const QString &key)
{
    if (!key.endsWith(QLatin1Char(']')))
        return key;
    const qsizetype open = key.lastIndexOf(QLatin1Char('['));
    if (open <= 0)
        return key;
    const QString inner = key.mid(open + 1, key.size() - open - 2);
    return inner.isEmpty() ? innermostKey(key.left(open)) : inner;
}

} // namespace

bool isSecretKey(const QString &key)
{
    const QString k = innermostKey(key).toLower();
    return k.contains(QLatin1String("token")) || k.contains(QLatin1String("password"))
        || k.contains(QLatin1String("passwd")) || k == QLatin1String("pwd") || k == QLatin1String("sign")
        || k.contains(QLatin1String("signature")) || k.contains(QLatin1String("secret"))
        || k == QLatin1String("sig") || k == QLatin1String("usersig")
        || k == QLatin1String("cookie") || k == QLatin1String("set-cookie") || k == QLatin1String("authorization");
}

QVariant masked(const QVariant &value)
{
    switch (value.metaType().id()) {
    case QMetaType::QVariantMap: {
        QVariantMap map = value.toMap();
        for (auto it = map.begin(); it != map.end(); ++it)
            it.value() = isSecretKey(it.key()) ? QVariant(kMask) : masked(it.value());
        return map;
    }
    case QMetaType::QVariantHash: {
        QVariantHash hash = value.toHash();
        for (auto it = hash.begin(); it != hash.end(); ++it)
            it.value() = isSecretKey(it.key()) ? QVariant(kMask) : masked(it.value());
        return hash;
    }
    case QMetaType::QVariantList: {
        QVariantList list = value.toList();
        for (QVariant &element : list)
            element = masked(element);
        return list;
    }
    default:
        return value;
    }
}

QString describe(const QVariant &value)
{
    const QVariant safe = masked(value);
    switch (safe.metaType().id()) {
    case QMetaType::QVariantMap:
    case QMetaType::QVariantHash:
        return QString::fromUtf8(QJsonDocument(QJsonObject::fromVariantMap(safe.toMap())).toJson(QJsonDocument::Compact));
    case QMetaType::QVariantList:
        return QString::fromUtf8(QJsonDocument(QJsonArray::fromVariantList(safe.toList())).toJson(QJsonDocument::Compact));
    case QMetaType::QByteArray:
        return QStringLiteral("<%1 bytes>").arg(safe.toByteArray().size());
    default:
        return safe.isValid() ? safe.toString() : QStringLiteral("(null)");
    }
}

QString describeHeaders(const net::HeaderList &headers)
{
    QVariantMap map;
    for (const auto &[name, value] : headers)
        map.insert(QString::fromLatin1(name), QString::fromUtf8(value));
    return describe(map);
}

QString describeURL(const QUrl &url)
{
    if (!url.hasQuery())
        return url.toString();
    QStringList pieces = url.query(QUrl::FullyEncoded).split(QLatin1Char('&'));
    for (QString &piece : pieces) {
        const qsizetype equals = piece.indexOf(QLatin1Char('='));
        const QString name = equals < 0 ? piece : piece.left(equals);
        if (equals >= 0 && isSecretKey(QUrl::fromPercentEncoding(name.toUtf8())))
            piece = name + QLatin1Char('=') + kMask;
    }
    QUrl safe(url);
    safe.setQuery(pieces.join(QLatin1Char('&')), QUrl::TolerantMode);
    return safe.toString();
}

} // namespace KXLogText
