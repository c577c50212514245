#pragma once

#include "guess/BetGuessData.h"

#include "network/KBaseContent.h"

#include <memory>

// The reply of "bet.mybetinfo". Like its payload it keeps no leftovers.
class BetGuess : public KBaseContent {
public:
    QString code;
    std::shared_ptr<BetGuessData> data;
    QString message;
    QString list_size;

    KX_RECORD(BetGuess, KBaseContent, code, data, message, list_size)
};
