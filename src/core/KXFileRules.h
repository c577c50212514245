#pragma once

#include <QString>

// The file rules KXCommons and KXSandbox both apply to the sandbox layout.
namespace kxfiles {

// folder + "/" + name, or the folder itself for an empty name.
QString joined(const QString &folder, const QString &name);
// Names from server data end up in paths: one holding "/" or ".." could
// climb out of its folder or reach into another, and is refused (logged).
bool isUnsafeName(const QString &name);
// Moves a file or folder to a path where nothing exists yet; the reason in
// `error` on failure.
bool moveItem(const QString &from, const QString &to, QString *error);
QString cannotCreate(const QString &path);
// Empties the user cache except what must survive: the data pack's guide
// folder, the followed list, the logged-in user and the saved inscription plans.
void clearUserCacheEntries(const QString &userCache);
// A trailing "gif" becomes "jpg" ("gifts.gif" -> "gifts.jpg").
QString stillPictureName(const QString &fileName);

} // namespace kxfiles
