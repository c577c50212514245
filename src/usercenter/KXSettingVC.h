#pragma once

#include "core/BaseViewController.h"

// The settings screen. So far it carries the logout; its list and the
// screens it opens join with the rest of the user centre.
class KXSettingVC : public BaseViewController {
    Q_OBJECT

public:
    // Leaves chat, drops the social platforms' authorisations, unbinds the
    // push alias of the user who is leaving (while the id is still there),
    // clears the current user and refreshes the system messages.
    void logOutFunction();
};
