#pragma once

#include "network/KBaseContent.h"

// The current user's figures inside a poll guess.
class KXPollDataUser : public KBaseContent {
public:
    QString nickname;
    QString usable_score; // in the guess's currency

    KX_RECORD_KEEPING_EXTRINFO(KXPollDataUser, KBaseContent, nickname, usable_score)
};
