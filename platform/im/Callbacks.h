#pragma once

#include <QString>
#include <functional>

namespace im {

// Every operation answers on the main thread: success, or failure with an
// ErrorCode and its text. Either may be empty.
using Succ = std::function<void()>;
using Fail = std::function<void(int code, const QString &text)>;

} // namespace im
