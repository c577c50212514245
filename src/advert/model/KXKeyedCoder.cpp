#include "advert/model/KXKeyedCoder.h"

#include <QVariantMap>

void KXKeyedCoder::encode(const QString &key, const QVariant &value)
{
    m_pairs << QVariant(QVariantList{key, archivable(value)});
}

QVariant KXKeyedCoder::archivable(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Nullptr:
        return {};
    case QMetaType::QVariantMap: {
        QVariantMap map = value.toMap();
        for (auto it = map.begin(); it != map.end(); ++it)
            it.value() = archivable(it.value());
        return map;
    }
    case QMetaType::QVariantHash: {
        QVariantMap map;
        const QVariantHash hash = value.toHash();
        for (auto it = hash.cbegin(); it != hash.cend(); ++it)
            map.insert(it.key(), archivable(it.value()));
        return map;
    }
    case QMetaType::QVariantList:
    case QMetaType::QStringList: {
        QVariantList list = value.toList();
        for (QVariant &element : list)
            element = archivable(element);
        return list;
    }
    default:
        return value;
    }
}

KXKeyedDecoder::KXKeyedDecoder(const QVariant &archived)
{
    if (archived.typeId() != QMetaType::QVariantList)
        return;
    for (const QVariant &pair : archived.toList()) {
        const QVariantList entry = pair.toList();
        if (pair.typeId() != QMetaType::QVariantList || entry.size() != 2 ||
            entry.front().typeId() != QMetaType::QString)
            return;
    }
    m_pairs = archived.toList();
    m_isArchive = true;
}

QVariant KXKeyedDecoder::decode(const QString &key) const
{
    for (const QVariant &pair : m_pairs) {
        const QVariantList entry = pair.toList();
        if (entry.front().toString() == key)
            return entry.back();
    }
    return {};
}
