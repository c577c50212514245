#pragma once

#include "network/KXArray.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>

class KBaseContent;

namespace kxrecord {
struct JSONElement;
}

// Reads record fields straight from a reply KXJSONReply parsed, storing
// exactly what the QVariant readers store for the value QJsonDocument and
// toVariant would have made of the same text: texts are made once, from the
// reply's bytes, and each key is matched by its bytes in the class's key table.
class KXJSONReader {
public:
    using ElementFactory = std::shared_ptr<KBaseContent> (*)(const kxrecord::JSONElement &);

    // Fills the record when the value is an object (a chain with a parse
    // override goes through parse, as on the other paths).
    static void parseRecord(KBaseContent &record, const kxrecord::JSONElement &source);
    // KBaseContent::getDicValueForKey of the value.
    static QString text(const kxrecord::JSONElement &value);
    // The value as QJsonValue::toVariant gives it (invalid when missing).
    static QVariant variant(const kxrecord::JSONElement &value);
    // KBaseContent::addJSONValues of the value.
    static void addValues(const kxrecord::JSONElement &source, KXArray &target, ElementFactory makeElement);

private:
    static QVariantMap leftovers(const kxrecord::JSONElement &source, const QStringList &taken);
};
