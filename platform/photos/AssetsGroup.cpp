/*
 * Presents one folder as an album, with no listing kept between calls. Counting, poster, walk and
 * list all go through assetsGroupFiles, which reads the folder afresh, applies the filter and
 * sorts oldest first. They therefore agree on content and order as long as the folder and the
 * filter stay the same.
 */
#include "photos/AssetsGroup.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QFileInfoList>
#include <QStringList>

#include <algorithm>

namespace {

// Movie files are assets of an album, but not photos.
const QStringList kAssetsGroupMovieSuffixes = {"mp4", "mov", "m4v"};
const QString kAssetsGroupSavedPhotosType = QStringLiteral("Saved Photos");
const QString kAssetsGroupAlbumType = QStringLiteral("Album");

bool assetsGroupKeeps(const QFileInfo &file, photos::AssetsFilter filter)
{
    if (photos::Asset::isPhotoFileName(file.fileName()))
        return true;
    return filter == photos::AssetsFilter::AllAssets
           && kAssetsGroupMovieSuffixes.contains(file.suffix(), Qt::CaseInsensitive);
}

// The album's files as they are now, oldest first. Subfolders and hidden
// files (an interrupted save's temporary file among them) are no assets.
QFileInfoList assetsGroupFiles(const QString &folderPath, photos::AssetsFilter filter)
{
    QFileInfoList files;
    const QFileInfoList entries = QDir(folderPath).entryInfoList(QDir::Files | QDir::NoDotAndDotDot, QDir::NoSort);
    for (const QFileInfo &entry : entries) {
        if (assetsGroupKeeps(entry, filter))
            files.append(entry);
    }
    // Files with equal times fall back to their names, so the order does not depend on how the
    // folder happens to list them.
    std::stable_sort(files.begin(), files.end(), [](const QFileInfo &a, const QFileInfo &b) {
        const QDateTime ta = a.lastModified();
        const QDateTime tb = b.lastModified();
        if (ta != tb)
            return ta < tb;
        return a.fileName() < b.fileName();
    });
    return files;
}

} // namespace

namespace photos {

AssetsGroup::AssetsGroup(QString folderPath, bool savedPhotos)
    : m_folderPath(std::move(folderPath)), m_savedPhotos(savedPhotos)
{
}

QString AssetsGroup::name() const { return QFileInfo(m_folderPath).fileName(); }

QString AssetsGroup::description() const
{
    // The two-argument arg() fills %1 and %2 in one pass, so the type cannot land in a marker that
    // the name brings along.
    return QStringLiteral("ALAssetsGroup - Name:%1, Type:%2, Assets count:%3")
        .arg(name(), m_savedPhotos ? kAssetsGroupSavedPhotosType : kAssetsGroupAlbumType)
        .arg(numberOfAssets());
}

qint64 AssetsGroup::numberOfAssets() const { return assetsGroupFiles(m_folderPath, m_filter).size(); }

QImage AssetsGroup::posterImage() const
{
    const QFileInfoList files = assetsGroupFiles(m_folderPath, m_filter);
    if (files.isEmpty())
        return {};
    // The list runs oldest first, so its last entry is the newest asset.
    return Asset(files.constLast().filePath()).thumbnail();
}

void AssetsGroup::enumerateAssets(const AssetsBlock &block) const
{
    if (!block)
        return;
    bool stop = false;
    qint64 index = 0;
    // The listing is complete before the first call, so files that the block adds or removes do
    // not change this walk.
    for (const QFileInfo &file : assetsGroupFiles(m_folderPath, m_filter)) {
        block(std::make_shared<Asset>(file.filePath()), index++, &stop);
        if (stop)
            return;
    }
    // An empty album gets just this call; a stop set on the last asset suppresses it too.
    block(nullptr, -1, &stop);
}

std::vector<AssetPtr> AssetsGroup::assets() const
{
    std::vector<AssetPtr> result;
    for (const QFileInfo &file : assetsGroupFiles(m_folderPath, m_filter))
        result.push_back(std::make_shared<Asset>(file.filePath()));
    return result;
}

} // namespace photos
