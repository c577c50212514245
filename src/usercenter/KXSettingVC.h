#pragma once

#include "core/BaseViewController.h"

#include <memory>

// The settings screen. So far it carries the logout; its list and the
// screens it opens join with the rest of the user centre.
class KXSettingVC : public BaseViewController {
    Q_OBJECT

public:
    // The settings screen as the application shows it: made here, so that
    // screens that open it by name get the finished screen.
    static std::unique_ptr<KXSettingVC> controller();
    // Registers the class under its name; harmless to repeat.
    static bool registerByName();

    static inline const QString ClassName = QStringLiteral("KXSettingVC");

    // Leaves chat, drops the social platforms' authorisations, unbinds the
    // push alias of the user who is leaving (while the id is still there),
    // clears the current user and refreshes the system messages.
    void logOutFunction();
};
