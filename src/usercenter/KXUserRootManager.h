#pragma once

#include "ui/ApplicationEvents.h"

// Refreshes, at every activation, the display names of the two currencies
// that the user centre shows (user default "coins").
class KXUserRootManager : public ui::AppDidBecomeActive {
public:
    void applicationDidBecomeActive(ui::Application *application) override;
};
