#pragma once

#include "im/Listeners.h"

// Hands the chat client's lines to the application's log at the verbose
// level, as "|<text>", while that level is written anywhere.
class MySDKLogListener : public im::LogListener {
public:
    void log(int level, const QString &tag, const QString &text) override;
};
