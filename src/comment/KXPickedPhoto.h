#pragma once

#include "photos/Asset.h"

#include <QString>

#include <optional>

// Where the picture picker leaves each picked picture and where every
// screen that takes pictures from it reads them: one JPEG file per picture
// in the user cache's "SandBoxphoto" folder, named after the file name the
// photo library reports for the asset.
class KXPickedPhoto {
public:
    // Caches/userCache/SandBoxphoto (not created here).
    static QString folderPath();
    // The file of a picture named so; none for a name that would leave the
    // folder or name the folder itself (empty, ".", "..", or holding a path
    // separator or a NUL), since the name comes from outside.
    static std::optional<QString> pathForFileName(const QString &fileName);
    static std::optional<QString> pathForAsset(const photos::Asset &asset);

    static inline const QString FolderName = QStringLiteral("SandBoxphoto");
};
