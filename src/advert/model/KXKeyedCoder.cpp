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
    const QVariantList pairs = archived.toList();
    for (const QVariant &pair : pairs) {
        if (pair.typeId() != QMetaType::QVariantList)
            return;
        const QVariantList &entry = entryOf(pair);
        if (entry.size() != 2 || entry.front().typeId() != QMetaType::QString)
            return;
    }
    m_pairs = pairs;
    m_isArchive = true;
}

const QVariantList &KXKeyedDecoder::entryOf(const QVariant &pair)
{
    return *static_cast<const QVariantList *>(pair.constData());
}

QVariant KXKeyedDecoder::decode(const QString &key) const
{
    // The first pair of a key counts, as when the archive was written.
    for (const QVariant &pair : m_pairs) {
        const QVariantList &entry = entryOf(pair);
        if (*static_cast<const QString *>(entry.front().constData()) == key)
            return entry.back();
    }
    return {};
}
