#pragma once

#include "../herodbrecords/DataPackRecordReaders.h"

#include "network/KBaseContent.h"
#include "network/KXRecordFields.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QStringList>
#include <QVariantMap>

#include <memory>

// What a guessing record holds, for comparing with a case's expectation: each
// field's text, "(unset)" for a field nothing was read into, "(record)" for a
// nested record, an array as its elements (records as "(record)").
namespace guessrecords {

inline QJsonArray listDescription(const QVariantList &list)
{
    QJsonArray out;
    for (const QVariant &element : list) {
        if (element.typeId() == QMetaType::QVariantMap)
            out.append(QStringLiteral("(record)"));
        else if (element.typeId() == QMetaType::QVariantList)
            out.append(listDescription(element.toList()));
        else
            out.append(element.toString());
    }
    return out;
}

inline QJsonObject fieldsOf(const KBaseContent &record)
{
    QJsonObject fields;
    for (const kxrecord::Field *field : record.recordFields().all()) {
        const QVariant written = field->write(record);
        QJsonValue value;
        if (field->isUnset(record))
            value = QStringLiteral("(unset)");
        else if (field->kind == kxrecord::Kind::Record)
            value = QStringLiteral("(record)");
        else if (written.typeId() == QMetaType::QVariantList || field->kind == kxrecord::Kind::Array)
            value = listDescription(written.toList());
        else
            value = written.toString();
        fields.insert(field->key, value);
    }
    return fields;
}

// The keys extrInfo holds, sorted; "(none kept)" when it holds no dictionary.
inline QString leftoverKeys(const KBaseContent &record)
{
    if (record.extrInfo().typeId() != QMetaType::QVariantMap)
        return QStringLiteral("(none kept)");
    return record.extrInfo().toMap().keys().join(' ');
}

} // namespace guessrecords
