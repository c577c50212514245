#include "core/KXFileRules.h"

#include "foundation/Log.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

namespace kxfiles {

QString joined(const QString &folder, const QString &name)
{
    return name.isEmpty() ? folder : folder + "/" + name;
}

bool isUnsafeName(const QString &name)
{
    if (name.contains(u'/') || name.contains(QLatin1String(".."))) {
        fnd::log::warn(QStringLiteral("refused the file name \"%1\"").arg(name));
        return true;
    }
    return false;
}

void clearUserCacheEntries(const QString &userCache)
{
    // "inscription" holds the user's saved inscription plans, which exist
    // nowhere else: clearing a cache must not take them.
    static const QStringList kept = {QStringLiteral("guide"), QStringLiteral("attentionMoxs"),
                                     QStringLiteral("user.me"), QStringLiteral("inscription")};
    const QDir dir(userCache);
    const QFileInfoList entries =
        dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo &entry : entries) {
        if (kept.contains(entry.fileName()))
            continue;
        if (entry.isDir() && !entry.isSymLink())
            QDir(entry.absoluteFilePath()).removeRecursively();
        else
            QFile::remove(entry.absoluteFilePath());
    }
}

// The picture servers answer a still for an animated address under the
// ".jpg" name. Only the ending changes, so a name holding "gif" elsewhere
// stays whole.
QString stillPictureName(const QString &fileName)
{
    if (!fileName.endsWith(QLatin1String("gif")))
        return fileName;
    return fileName.left(fileName.size() - 3) + QLatin1String("jpg");
}


bool moveItem(const QString &from, const QString &to, QString *error)
{
    QString reason;
    if (!QFileInfo::exists(from) && !QFileInfo(from).isSymLink())
        reason = QStringLiteral("“%1” couldn’t be moved because it doesn’t exist.").arg(QFileInfo(from).fileName());
    else if (QFileInfo::exists(to) || QFileInfo(to).isSymLink())
        reason = QStringLiteral("“%1” couldn’t be moved to “%2” because an item with the same name already exists.")
                     .arg(QFileInfo(from).fileName(), QFileInfo(QFileInfo(to).absolutePath()).fileName());
    else if (!QDir().rename(from, to))
        reason = QStringLiteral("“%1” couldn’t be moved to “%2”.")
                     .arg(QFileInfo(from).fileName(), QFileInfo(QFileInfo(to).absolutePath()).fileName());
    if (reason.isEmpty())
        return true;
    if (error)
        *error = reason;
    return false;
}

QString cannotCreate(const QString &path)
{
    return QStringLiteral("The folder “%1” couldn’t be created.").arg(QFileInfo(path).fileName());
}

} // namespace kxfiles
