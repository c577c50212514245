#pragma once

#include "foundation/PropertyListNode.h"

#include <QJsonValue>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class KBaseContent;

namespace kxrecord {

// One value of a reply as KXJSONReply parsed it (or its absence); defined in
// KXJSONElement.h, which only the reply's readers include.
struct JSONElement;

// What a declared field holds, decided by the type of its member.
enum class Kind {
    Text,    // QString: read from its key as text, written back as text
    Record,  // std::shared_ptr<R>: a nested record, always made when parsing
    Array,   // KXArrayOf<T>: filled from a JSON array
    Raw,     // QVariant: the source value kept as it came
    Local,   // a number or flag of the client's own: written back, never read
};

// One field of one record class: its key and how its value moves between a
// record and a dictionary. Made by kxrecord::field() from a member pointer.
struct Field {
    QString key;
    Kind kind = Kind::Text;
    // Stores the key's value (an invalid QVariant when the key is missing);
    // answers whether the value was taken, which decides whether a record
    // that keeps its leftovers still lists the key in extrInfo (an array that
    // stayed empty was not taken). Empty for local fields.
    std::function<bool(KBaseContent &, const QVariant &)> read;
    // The same from the reply as QJsonDocument decoded it (Undefined when the
    // key is missing), storing exactly what `read` stores for the value's
    // QVariant: replies skip the QVariant tree. Empty for local fields.
    std::function<bool(KBaseContent &, const QJsonValue &)> readJson;
    // The same from a reply KXJSONReply parsed, the path replies take.
    std::function<bool(KBaseContent &, const JSONElement &)> readElement;
    // The same from a stored record's property-list node (invalid when the
    // key is missing), the path cached copies take.
    std::function<bool(KBaseContent &, const fnd::PropertyListNode &)> readNode;
    // The field's value for jsonDictionary, before the emptiness rule turns
    // unset and empty values into "".
    std::function<QVariant(const KBaseContent &)> write;
    // True while the field has no value at all (not even the empty text).
    std::function<bool(const KBaseContent &)> isUnset;
};

// The field table of one record class, linked to the table of its base, so a
// record's whole chain is walked from the most derived class's table.
class Fields {
public:
    Fields(const char *className, const Fields *base, std::initializer_list<Field> own,
           bool keepsLeftovers, bool parsesItself = false);
    Fields(const Fields &) = delete;
    Fields &operator=(const Fields &) = delete;

    const QString &className() const { return m_className; }
    const Fields *base() const { return m_base; }
    // This class's own fields, in declaration order.
    const std::vector<Field> &own() const { return m_own; }
    // Every field of the chain, the root class's first: the order of parsing.
    const std::vector<const Field *> &all() const { return m_all; }
    // Whether the record keeps what it did not map in extrInfo; inherited.
    bool keepsLeftovers() const { return m_keepsLeftovers; }
    // Whether a class of the chain overrides parse: only parse knows what its
    // override does, so such records read JSON through the QVariant tree.
    bool parsesItself() const { return m_parsesItself; }
    // The keys jsonDictionary writes, in the order of the chain from this
    // class up to the root ("extrInfo" last): the column order of stored rows.
    const QStringList &jsonKeys() const { return m_jsonKeys; }

    // The chain's distinct keys, numbered once per class so a reply's keys
    // are matched by their bytes, without a text made per key and record:
    // the number of the key spelt `utf8` in UTF-8, or -1 for no field's key.
    int keySlot(std::string_view utf8) const;
    int keySlotCount() const { return int(m_keySlots.size()); }
    // The key number of each field of all(), in the same order.
    const std::vector<int> &fieldKeySlots() const { return m_fieldKeySlots; }
    // The key numbered `slot`, shared rather than made again per reply.
    const QString &slotKey(int slot) const { return m_slotKeys[size_t(slot)]; }
    // The chain's distinct keys with their numbers, in the order of a
    // QVariantMap's keys, so a dictionary is matched in one walk over both.
    const std::vector<std::pair<QString, int>> &keysInMapOrder() const { return m_keysInMapOrder; }

private:
    void numberKeys();
    static bool keyOrder(std::string_view a, std::string_view b);

    QString m_className;
    const Fields *m_base;
    std::vector<Field> m_own;
    std::vector<const Field *> m_all;
    QStringList m_jsonKeys;
    std::vector<std::pair<std::string, int>> m_keySlots; // in keyOrder
    std::vector<int> m_fieldKeySlots;
    std::vector<QString> m_slotKeys;                         // by number
    std::vector<std::pair<QString, int>> m_keysInMapOrder;   // by QString order
    bool m_keepsLeftovers;
    bool m_parsesItself;
};

// The key of a member: its name, less one trailing underscore, so a key that
// is a C++ keyword can still be declared (`new_` reads "new").
QString keyForMember(const char *memberName);

} // namespace kxrecord
