#pragma once

#include <QString>

class KBaseContent;

// Key-value writing into a record: the text goes into the text field of
// that key in the record's field table. False (nothing written) when the
// record has no text field of that name.
bool setRecordValueForKey(KBaseContent &record, const QString &key, const QString &value);
QString recordValueForKey(const KBaseContent &record, const QString &key);
