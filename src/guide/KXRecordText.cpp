/*
 * Searches the record's field table for an entry matching both key and text kind, skipping a
 * same-named field of another kind.
 */
#include "guide/KXRecordText.h"

QString KXRecordText::of(const std::shared_ptr<KBaseContent> &record, const QString &key)
{
    if (!record)
        return QString();
    for (const kxrecord::Field *field : record->recordFields().all()) {
        if (field->key == key && field->kind == kxrecord::Kind::Text)
            return field->write(*record).toString();
    }
    return QString();
}
