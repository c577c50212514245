#include "FormFields.h"

#include <QStringList>
#include <QVariantList>

namespace {

QString decodeComponent(QByteArray text)
{
    text.replace('+', ' ');
    return QString::fromUtf8(QByteArray::fromPercentEncoding(text));
}

// "[a][b][]" -> {"a", "b", ""}; nothing when the suffix is not all brackets.
bool splitKeys(const QString &suffix, QStringList *keys)
{
    qsizetype at = 0;
    while (at < suffix.size()) {
        if (suffix.at(at) != '[')
            return false;
        const qsizetype close = suffix.indexOf(']', at);
        if (close < 0)
            return false;
        keys->append(suffix.mid(at + 1, close - at - 1));
        at = close + 1;
    }
    return !keys->isEmpty();
}

// Works in place, so a long list of "tags[]" fields grows one element at a
// time instead of being copied for every field.
void insert(QVariant &node, const QStringList &keys, qsizetype i, const QString &value)
{
    if (i == keys.size()) {
        node = value;
        return;
    }
    const QString &key = keys.at(i);
    if (key.isEmpty()) {
        if (node.typeId() != QMetaType::QVariantList)
            node = QVariantList();
        auto &list = *static_cast<QVariantList *>(node.data());
        const bool last = i + 1 == keys.size();
        // "list[][id]=1&list[][name]=a&list[][id]=2": a new element starts
        // when the key it is about to set is already in the current one.
        const bool startNew = last || list.isEmpty()
            || list.last().typeId() != QMetaType::QVariantMap
            || static_cast<const QVariantMap *>(list.last().constData())->contains(keys.at(i + 1));
        if (startNew)
            list.append(QVariant());
        insert(list.last(), keys, i + 1, value);
        return;
    }
    if (node.typeId() != QMetaType::QVariantMap)
        node = QVariantMap();
    auto &map = *static_cast<QVariantMap *>(node.data());
    insert(map[key], keys, i + 1, value);
}

} // namespace

namespace FormFields {

FieldList parseUrlEncoded(const QByteArray &text)
{
    FieldList fields;
    for (const QByteArray &pair : text.split('&')) {
        if (pair.isEmpty())
            continue;
        const qsizetype eq = pair.indexOf('=');
        if (eq < 0)
            fields.append({decodeComponent(pair), QString()});
        else
            fields.append({decodeComponent(pair.left(eq)), decodeComponent(pair.mid(eq + 1))});
    }
    return fields;
}

std::optional<QVariantMap> nest(const FieldList &fields, const QString &prefix, QString *error)
{
    QVariant root = QVariantMap();
    for (const auto &[name, value] : fields) {
        if (!name.startsWith(prefix + '['))
            continue;
        QStringList keys;
        if (!splitKeys(name.mid(prefix.size()), &keys) || keys.first().isEmpty())
            continue;
        if (keys.size() > MaxDepth) {
            *error = QStringLiteral("the field %1[...] nests deeper than %2 levels").arg(prefix).arg(MaxDepth);
            return std::nullopt;
        }
        insert(root, keys, 0, value);
    }
    return root.toMap();
}

} // namespace FormFields
