#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVariantMap>
#include <utility>

// Form fields in the order they were sent; a name may repeat ("tags[]").
using FieldList = QList<std::pair<QString, QString>>;

namespace FormFields {

// application/x-www-form-urlencoded (also a query string): '+' is a space.
FieldList parseUrlEncoded(const QByteArray &text);

// Rebuilds the nested map the app flattened into bracketed names: the
// fields "params[id]", "params[user][name]" and "params[tags][]" under the
// prefix "params" give {id, user: {name}, tags: [...]}.
QVariantMap nest(const FieldList &fields, const QString &prefix);

} // namespace FormFields
