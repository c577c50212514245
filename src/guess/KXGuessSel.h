#pragma once

#include "guess/KXGuessSelData.h"

#include "network/KBaseContent.h"

// A list of bet options for the option selector; no guess action answers
// with it yet.
class KXGuessSel : public KBaseContent {
public:
    // Options as records; a nested list stays a list, other values their text.
    KXArrayOf<KXGuessSelData> data;

    KX_RECORD(KXGuessSel, KBaseContent, data)
};
