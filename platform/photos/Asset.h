#pragma once

#include "photos/AssetRepresentation.h"

#include <QImage>
#include <QString>

#include <memory>

namespace photos {

class Asset;
using AssetPtr = std::shared_ptr<Asset>;

// One file of an album. Everything it answers is read from the file, and
// may be asked from any thread.
class Asset {
public:
    explicit Asset(QString filePath);

    QString filePath() const { return m_representation.filePath(); }
    bool isPhoto() const;
    // A square of the picture's middle, ThumbnailSide pixels a side; null
    // when the file is no readable picture.
    QImage thumbnail() const;
    const AssetRepresentation &defaultRepresentation() const { return m_representation; }

    static constexpr int ThumbnailSide = 150;
    // Whether a file of this name counts as a photo (by its extension).
    static bool isPhotoFileName(const QString &fileName);

private:
    AssetRepresentation m_representation;
};

} // namespace photos
