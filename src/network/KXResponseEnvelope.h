#pragma once

#include <QString>
#include <QVariant>

// How both request stacks read the reply envelope {code, message, data,
// list_size}: `code` 200 is success, whether it came as a number or as text.
class KXResponseEnvelope {
public:
    // `code` as an integer: a number, or the leading integer of a text
    // ("200", " 801"); 0 when missing, of another type, or when the reply is
    // no map at all.
    static int code(const QVariant &reply);
    static bool isSuccess(const QVariant &reply) { return code(reply) == 200; }
    // `message` when it is a non-empty text, else a null text.
    static QString message(const QVariant &reply);
};
