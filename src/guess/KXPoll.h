#pragma once

#include "guess/KXPollData.h"

#include "network/KBaseContent.h"

#include <memory>

// The reply of the older bet action: the guess after the bet.
class KXPoll : public KBaseContent {
public:
    QString code;
    std::shared_ptr<KXPollData> data;
    QString list_size;
    QString message;

    KX_RECORD_KEEPING_EXTRINFO(KXPoll, KBaseContent, code, data, list_size, message)
};
