/*
 * Reads and writes a record's text fields by key, both ways going through textField, which finds
 * the entry in the record's field table.
 */
#include "usercenter/RecordValueForKey.h"

#include "network/KBaseContent.h"
#include "network/KXRecordFields.h"

namespace {

const kxrecord::Field *textField(const KBaseContent &record, const QString &key)
{
    for (const kxrecord::Field *field : record.recordFields().all())
        if (field->key == key && field->kind == kxrecord::Kind::Text)
            return field;
    return nullptr;
}

} // namespace

bool setRecordValueForKey(KBaseContent &record, const QString &key, const QString &value)
{
    const kxrecord::Field *field = textField(record, key);
    // read and write are named from the field's side: read takes the value into the record, write
    // gives it out.
    return field && field->read && field->read(record, QVariant(value));
}

QString recordValueForKey(const KBaseContent &record, const QString &key)
{
    const kxrecord::Field *field = textField(record, key);
    return field && field->write ? field->write(record).toString() : QString();
}
