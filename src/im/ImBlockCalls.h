#pragma once

#include "im/Callbacks.h"

// Runs a caller's block of the chat code; an empty block is skipped.
namespace imcall {

inline void succeed(const im::Succ &succ)
{
    if (succ)
        succ();
}

inline void fail(const im::Fail &fail, int code, const QString &text)
{
    if (fail)
        fail(code, text);
}

} // namespace imcall
