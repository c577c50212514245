#pragma once

#include "network/KBaseContent.h"

#include <QVariant>
#include <QVariantMap>

#include <memory>

// What a success callback of the second request stack receives: the reply
// as a record of the caller's reply class, or the decoded reply itself (a
// map) when no class was named; null for a download that went to its file.
class KXResponse {
public:
    KXResponse() = default;
    explicit KXResponse(std::shared_ptr<KBaseContent> record) : m_record(std::move(record)) {}
    explicit KXResponse(QVariant object) : m_object(std::move(object)) {}

    bool isNull() const { return !m_record && !m_object.isValid(); }
    bool isRecord() const { return m_record != nullptr; }

    const std::shared_ptr<KBaseContent> &record() const { return m_record; }
    template <class T>
    std::shared_ptr<T> as() const
    {
        return std::dynamic_pointer_cast<T>(m_record);
    }
    // The decoded reply when it is no record; invalid otherwise.
    const QVariant &object() const { return m_object; }
    // The reply as a map: the decoded map, or the record's jsonDictionary.
    QVariantMap map() const { return m_record ? m_record->jsonDictionary() : m_object.toMap(); }

private:
    std::shared_ptr<KBaseContent> m_record;
    QVariant m_object;
};
