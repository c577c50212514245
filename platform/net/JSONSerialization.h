#pragma once

#include "foundation/Error.h"

#include <QByteArray>
#include <QJsonValue>
#include <QVariant>

#include <optional>

// JSON text to the application's value trees: objects as QVariantMap, arrays
// as QVariantList, integers as qint64, other numbers as double, null as a
// null QVariant (std::nullptr_t).
namespace net::json {

// Nothing, with the parser's message in `error`, when the text is not JSON.
// With fragments allowed the top level may be any value ("12", "\"ok\"").
std::optional<QVariant> parse(const QByteArray &text, bool allowFragments, fnd::Error *error = nullptr);
// The same as QJsonDocument decodes it, for readers that take the values
// straight from there (parse gives this value's toVariant()).
std::optional<QJsonValue> parseValue(const QByteArray &text, bool allowFragments, fnd::Error *error = nullptr);

// The tree without the map entries whose value is null, at every depth.
QVariant removingNullValues(const QVariant &value);

inline const QString ErrorDomain = QStringLiteral("net.JSON");

} // namespace net::json
