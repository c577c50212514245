#pragma once

#include <any>

// A screen that takes what its opener hands over right after making it by
// class name and before showing it (a record, an address, a template); the
// guide's page moves deliver it this way whatever library the screen is in.
class KXCustomDataReceiver {
public:
    virtual ~KXCustomDataReceiver() = default;
    virtual void setCustomData(std::any customData) = 0;
};
