#pragma once

#include "ui/ApplicationEvents.h"

// Refreshes, at every activation, the display names of the two currencies
// that the user centre shows (user default "coins").
class KXUserRootManager : public ui::AppDidBecomeActive {
public:
    void applicationDidBecomeActive(ui::Application *application) override;

    // Asks for the two names; a dictionary reply replaces "coins", anything
    // else and a failure leave it.
    static void getCoins();

    static inline const QString CoinsDefault = QStringLiteral("coins");
};
