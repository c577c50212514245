#pragma once

#include "network/KBaseContent.h"

#include <QString>
#include <QVariant>
#include <QVariantList>

#include <memory>

// The keyed-archive form of the own-advert records: one [key, value] pair per
// archived key, in the order the record writes them, so a reader of the file
// sees the keys as they were written (a map would sort them). Nested records
// are archived in the same form; raw values as they are, with JSON nulls as
// the archive's null.
class KXKeyedCoder {
public:
    void encode(const QString &key, const QVariant &value);
    template <class R>
    void encodeRecord(const QString &key, const std::shared_ptr<R> &record)
    {
        encode(key, record ? record->encodeWithCoder() : QVariant());
    }
    // The records of a list, each archived; texts in it stay texts.
    template <class R>
    void encodeRecords(const QString &key, const KXArray &list)
    {
        QVariantList out;
        for (const KXArray::Item &item : list) {
            if (auto record = std::dynamic_pointer_cast<R>(item.record()))
                out << record->encodeWithCoder();
            else if (item.isText())
                out << item.text();
        }
        encode(key, out);
    }

    const QVariantList &archived() const { return m_pairs; }

    // A copy of a JSON-born value the archive can hold (nulls as the invalid value).
    static QVariant archivable(const QVariant &value);

private:
    QVariantList m_pairs;
};

// Reads what KXKeyedCoder wrote; a key that is absent reads as nothing.
class KXKeyedDecoder {
public:
    explicit KXKeyedDecoder(const QVariant &archived);

    // Whether the value was an archive of this form at all.
    bool isArchive() const { return m_isArchive; }
    QVariant decode(const QString &key) const;
    QString decodeText(const QString &key) const { return decode(key).toString(); }
    template <class R>
    std::shared_ptr<R> decodeRecord(const QString &key) const
    {
        return R::initWithCoder(decode(key));
    }
    template <class R>
    void decodeRecords(const QString &key, KXArray &list) const
    {
        list.setEmpty();
        for (const QVariant &element : decode(key).toList()) {
            if (element.typeId() == QMetaType::QString)
                list.append(element.toString());
            else if (auto record = R::initWithCoder(element))
                list.append(std::shared_ptr<KBaseContent>(std::move(record)));
        }
    }

private:
    // The pair's parts read in place: a record decodes each of its keys, and
    // copying every pair and its key per look-up was most of the cost of
    // taking stored adverts.
    static const QVariantList &entryOf(const QVariant &pair);

    QVariantList m_pairs;
    bool m_isArchive = false;
};
