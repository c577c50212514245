#pragma once

#include "account/KXUser.h"

// The reply of the requests for one user's profile: the user under "data"
// (a record with no field set when "data" is no dictionary).
class KXUserTemp : public KBaseContent {
public:
    std::shared_ptr<KXUser> data;

    KX_RECORD(KXUserTemp, KBaseContent, data)
};
