#pragma once

#include "network/KBaseContent.h"

#include <QString>

#include <memory>

// The guide hands records of any class around and reads only their "id" and
// "name": a text field of the record by key, null for no record or a record
// without that text field.
namespace KXRecordText {

QString of(const std::shared_ptr<KBaseContent> &record, const QString &key);

} // namespace KXRecordText
