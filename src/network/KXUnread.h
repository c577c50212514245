#pragma once

#include "network/KBaseContent.h"

#include <memory>
#include <type_traits>

// A declared field that parsing never fills: the client sets it, jsonDictionary
// writes it back, and a reply's value under its key stays among the leftovers.
// It is the member's own type (a text, a nested record or an array) in every
// other respect:
//
//   KXUnread<QString> bet_record_id_team;  // set by the screen that splits the row
//   KX_RECORD_KEEPING_EXTRINFO(Row, KBaseContent, id, bet_record_id_team)
template <class T>
class KXUnread : public T {
public:
    using Value = T;
    using T::T;
    KXUnread() = default;
    KXUnread(const T &value) : T(value) {}
    KXUnread(T &&value) : T(std::move(value)) {}
    KXUnread &operator=(const T &value)
    {
        T::operator=(value);
        return *this;
    }
    KXUnread &operator=(T &&value)
    {
        T::operator=(std::move(value));
        return *this;
    }
};

namespace kxrecord {

// The table entry of an unread field: written and counted like its type's,
// with no reader, so every way of parsing passes its key by.
template <class C, class T>
Field field(const char *memberName, KXUnread<T> C::*member)
{
    static_assert(std::is_base_of_v<KBaseContent, C>, "fields are members of record classes");
    Field f;
    f.key = keyForMember(memberName);
    f.kind = Kind::Local;
    f.write = [member](const KBaseContent &r) -> QVariant {
        const T &value = static_cast<const C &>(r).*member;
        if constexpr (std::is_same_v<T, QString>)
            return value.isNull() ? QVariant() : QVariant(value);
        else if constexpr (IsRecordPointer<T>::value)
            return value ? QVariant(value->jsonDictionary()) : QVariant();
        else if constexpr (IsArrayField<T>::value)
            return KBaseContent::arrayValue(value);
        else
            static_assert(kUnsupportedFieldType<T>, "an unread field is a text, a nested record or an array");
    };
    f.isUnset = [member](const KBaseContent &r) {
        const T &value = static_cast<const C &>(r).*member;
        if constexpr (IsRecordPointer<T>::value)
            return !value;
        else
            return value.isNull();
    };
    return f;
}

} // namespace kxrecord
