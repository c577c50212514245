#pragma once

#include <QString>

// The player's folders, made on first use: a folder of its own ("VEvuvad")
// in the library, tmp, caches and preferences folders of the sandbox.
class VAppInfo {
public:
    static VAppInfo &sharedInstance();

    QString homePath;
    QString docmentsPath;
    QString libraryPath;
    QString tmpPath;
    QString cachesPath;
    QString preferencesPath;
    QString bundlePath;

    // Creates the folder (with its parents) when missing; answers the path.
    static QString createDirPathIfNeed(const QString &path);

private:
    VAppInfo();
    void initialize();
};
