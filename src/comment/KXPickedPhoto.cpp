/*
 * Turns the file name of a picture into a path in the picked-photo folder; pathForAsset() goes
 * through pathForFileName(), so both apply the same check.
 */
#include "comment/KXPickedPhoto.h"

#include "core/KXCommons.h"

#include <QChar>
#include <QDir>

QString KXPickedPhoto::folderPath()
{
    return QDir(KXCommons::getLibraryCachesPath()).filePath(FolderName);
}

std::optional<QString> KXPickedPhoto::pathForFileName(const QString &fileName)
{
    if (fileName.isEmpty() || fileName == QLatin1String(".") || fileName == QLatin1String("..")
        || fileName.contains(QLatin1Char('/')) || fileName.contains(QChar(0)))
        return std::nullopt;
    // The path says that the name is acceptable, not that the file exists.
    return folderPath() + QLatin1Char('/') + fileName;
}

std::optional<QString> KXPickedPhoto::pathForAsset(const photos::Asset &asset)
{
    return pathForFileName(asset.defaultRepresentation().filename());
}
