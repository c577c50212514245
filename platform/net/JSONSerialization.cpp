#include "net/JSONSerialization.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>

namespace net::json {
namespace {

bool failWith(fnd::Error *error, const QJsonParseError &parseError, qsizetype shift)
{
    if (error)
        *error = fnd::Error(ErrorDomain, int(parseError.error) + 3839,
                            QStringLiteral("%1 at offset %2").arg(parseError.errorString()).arg(parseError.offset - shift));
    return false;
}

} // namespace

std::optional<QVariant> parse(const QByteArray &text, bool allowFragments, fnd::Error *error)
{
    const std::optional<QJsonValue> value = parseValue(text, allowFragments, error);
    if (!value)
        return std::nullopt;
    return value->toVariant();
}

std::optional<QJsonValue> parseValue(const QByteArray &text, bool allowFragments, fnd::Error *error)
{
    QJsonParseError parseError;
    if (!allowFragments) {
        const QJsonDocument document = QJsonDocument::fromJson(text, &parseError);
        if (parseError.error != QJsonParseError::NoError) {
            failWith(error, parseError, 0);
            return std::nullopt;
        }
        return document.isObject() ? QJsonValue(document.object()) : QJsonValue(document.array());
    }
    // A fragment is parsed as the only element of an array around it.
    const QJsonDocument document = QJsonDocument::fromJson("[" + text + "\n]", &parseError);
    if (parseError.error != QJsonParseError::NoError) {
        failWith(error, parseError, 1);
        return std::nullopt;
    }
    const QJsonArray wrapper = document.array();
    if (wrapper.size() != 1) {
        if (error)
            *error = fnd::Error(ErrorDomain, 3840, QStringLiteral("expected one JSON value"));
        return std::nullopt;
    }
    return wrapper.first();
}

QVariant removingNullValues(const QVariant &value)
{
    switch (value.metaType().id()) {
    case QMetaType::QVariantMap: {
        QVariantMap map = value.toMap();
        for (auto it = map.begin(); it != map.end();) {
            if (!it.value().isValid() || it.value().metaType().id() == QMetaType::Nullptr) {
                it = map.erase(it);
            } else {
                it.value() = removingNullValues(it.value());
                ++it;
            }
        }
        return map;
    }
    case QMetaType::QVariantList: {
        QVariantList list = value.toList();
        for (QVariant &element : list)
            element = removingNullValues(element);
        return list;
    }
    default:
        return value;
    }
}

} // namespace net::json
