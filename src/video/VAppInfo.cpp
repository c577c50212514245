/*
 * Builds the player's folder paths once and makes sure the folders exist: the first
 * sharedInstance() call runs the constructor, whose initialize() fills the path fields and then
 * creates what is missing.
 */
#include "video/VAppInfo.h"

#include "foundation/Bundle.h"
#include "foundation/Sandbox.h"

#include <QDir>

VAppInfo &VAppInfo::sharedInstance()
{
    // A function-local static: made once, under the compiler's lock.
    static VAppInfo info;
    return info;
}

VAppInfo::VAppInfo() { initialize(); }

void VAppInfo::initialize()
{
    // The paths below are built by appending to homePath, so it has to be set first.
    homePath = fnd::Sandbox::root();
    docmentsPath = homePath + "/Documents";
    libraryPath = homePath + "/Library/VEvuvad";
    tmpPath = homePath + "/tmp/VEvuvad";
    cachesPath = homePath + "/Library/Caches/VEvuvad";
    preferencesPath = homePath + "/Library/Preferences/VEvuvad";
    bundlePath = fnd::Bundle::path();
    for (const QString *path : {&homePath, &docmentsPath, &libraryPath, &tmpPath, &cachesPath, &preferencesPath,
                                &bundlePath})
        createDirPathIfNeed(*path);
}

QString VAppInfo::createDirPathIfNeed(const QString &path)
{
    if (!QDir(path).exists())
        QDir().mkpath(path);
    return path;
}
