#pragma once

#include "photos/Asset.h"

#include <QImage>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

namespace photos {

class AssetsGroup;
using AssetsGroupPtr = std::shared_ptr<AssetsGroup>;

// Which assets an album shows and counts.
enum class AssetsFilter { AllAssets, AllPhotos };

// One album: a folder of the library. Its assets are read when asked, so
// files added since show at the next question.
class AssetsGroup {
public:
    AssetsGroup(QString folderPath, bool savedPhotos);

    QString name() const;
    QString folderPath() const { return m_folderPath; }
    bool isSavedPhotos() const { return m_savedPhotos; }
    // The album's description, which names its type: "Saved Photos" for the
    // saved-photos album, "Album" for the others.
    QString description() const;

    void setAssetsFilter(AssetsFilter filter) { m_filter = filter; }
    AssetsFilter assetsFilter() const { return m_filter; }
    qint64 numberOfAssets() const;
    // The newest asset's thumbnail, or a null picture for an empty album.
    QImage posterImage() const;

    // index, and a flag the block may set to stop the walk.
    using AssetsBlock = std::function<void(const AssetPtr &asset, qint64 index, bool *stop)>;
    // Synchronous: every asset oldest first (modification time, then name),
    // then once a null asset with index -1 (unless stopped).
    void enumerateAssets(const AssetsBlock &block) const;
    std::vector<AssetPtr> assets() const;

private:
    QString m_folderPath;
    bool m_savedPhotos = false;
    AssetsFilter m_filter = AssetsFilter::AllAssets;
};

} // namespace photos
