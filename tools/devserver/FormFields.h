#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVariantMap>
#include <optional>
#include <utility>

// Form fields in the order they were sent; a name may repeat ("tags[]").
using FieldList = QList<std::pair<QString, QString>>;

namespace FormFields {

// application/x-www-form-urlencoded (also a query string): '+' is a space.
FieldList parseUrlEncoded(const QByteArray &text);

// Rebuilds the nested map the app flattened into bracketed names: the
// fields "params[id]", "params[user][name]" and "params[tags][]" under the
// prefix "params" give {id, user: {name}, tags: [...]}. Nothing, with *error
// set, when a name nests deeper than MaxDepth brackets.
std::optional<QVariantMap> nest(const FieldList &fields, const QString &prefix, QString *error);

// Far beyond any form the app sends; a deeper name is refused rather than
// followed down the stack.
constexpr int MaxDepth = 32;

} // namespace FormFields
