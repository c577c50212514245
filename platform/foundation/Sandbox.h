#pragma once

#include <QString>

namespace fnd {

// The application's private folder tree, laid out as on the phone:
//   <root>/Documents, <root>/Library/Caches, <root>/Library/Preferences, <root>/tmp
// The root is chosen once at start-up: `--home DIR`, else $KX_HOME, else the
// user's data folder. Tests point it at a fresh temporary folder.
class Sandbox {
public:
    static QString root();
    // Replaces the root and creates the four folders. Callers that cache
    // paths derived from the root must be reset by their own test hooks.
    static void setRoot(const QString &path);

    static QString documents();
    static QString caches();
    static QString preferences();
    static QString tmp();

    // Picks the root from the command line (`--home DIR`) or the environment.
    static void initFromArguments(const QStringList &arguments);
};

} // namespace fnd
