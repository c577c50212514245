#pragma once

#include "script/KXPatchConfiger.h"

#include <QString>
#include <QStringList>

#include <memory>

// The rules of an unpacked patch package folder: it holds configer.json and,
// at its top level, exactly the ".lua" scripts that configer.json lists.
class KXHotPatchPackage {
public:
    static inline const QString ConfigerFileName = QStringLiteral("configer.json");

    // configer.json of the folder as a record (an empty one when the text is
    // no JSON object); nothing when the file cannot be read as UTF-8 text.
    static std::shared_ptr<KXPatchConfiger> readConfiger(const QString &folder);

    // Valid when the number of top-level ".lua" entries, the number of listed
    // files and the number of (entry, listed file) pairs with equal names are
    // all the same.
    static bool checkPacketValidity(const QString &folder);

    // Whether a script is meant for a system of this version text ("12.4"):
    // no osType at all, or the entry "ios<major>" for majors 6 to 10 alone.
    static bool isSelected(const KXPatchConfigerItems &item, const QString &systemVersion);

    // The paths of the folder's scripts to run on that system, in configer
    // order; none when configer.json cannot be read. A listed name that is
    // not one plain file name is left out: it would point outside the folder.
    static QStringList scriptsToRun(const QString &folder, const QString &systemVersion);
};
