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

QVariant insert(QVariant node, const QStringList &keys, qsizetype i, const QString &value)
{
    if (i == keys.size())
        return value;
    const QString &key = keys.at(i);
    if (key.isEmpty()) {
        QVariantList list = node.toList();
        const bool last = i + 1 == keys.size();
        // "list[][id]=1&list[][name]=a&list[][id]=2": a new element starts
        // when the key it is about to set is already in the current one.
        const bool startNew = last || list.isEmpty()
            || list.last().typeId() != QMetaType::QVariantMap
            || list.last().toMap().contains(keys.at(i + 1));
        if (startNew)
            list.append(insert(QVariant(), keys, i + 1, value));
        else
            list.last() = insert(list.last(), keys, i + 1, value);
        return list;
    }
    QVariantMap map = node.toMap();
    map.insert(key, insert(map.value(key), keys, i + 1, value));
    return map;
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

QVariantMap nest(const FieldList &fields, const QString &prefix)
{
    QVariant root = QVariantMap();
    for (const auto &[name, value] : fields) {
        if (!name.startsWith(prefix + '['))
            continue;
        QStringList keys;
        if (!splitKeys(name.mid(prefix.size()), &keys) || keys.first().isEmpty())
            continue;
        root = insert(root, keys, 0, value);
    }
    return root.toMap();
}

} // namespace FormFields
