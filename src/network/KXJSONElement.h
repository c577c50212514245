#pragma once

#include <simdjson.h>

namespace kxrecord {

// A value of a reply as KXJSONReply parsed it, valid while that reply lives;
// `present` is false for a key the reply does not have (a record reads it as
// missing, as it reads a missing dictionary key).
struct JSONElement {
    simdjson::dom::element value;
    bool present = false;
};

// The object or array of a value known to be one, by value: the result
// simdjson returns is a temporary, and a range-for over a reference into it
// would outlive it.
inline simdjson::dom::object objectOf(const simdjson::dom::element &value)
{
    return value.get_object().value_unsafe();
}

inline simdjson::dom::array arrayOf(const simdjson::dom::element &value)
{
    return value.get_array().value_unsafe();
}

} // namespace kxrecord
