#include "photos/Asset.h"

#include <QFileInfo>
#include <QImageReader>
#include <QSize>
#include <QStringList>

namespace {

// Extensions of files the library counts as photos. HEIC is listed like the
// phone does, even where no decoder is installed; such a photo reads as null.
const QStringList kAssetPhotoSuffixes = {"jpg", "jpeg", "png", "gif", "bmp", "webp", "heic"};

// The middle square of an already decoded picture, drawn to side pixels.
QImage assetCentreSquare(const QImage &image, int side)
{
    if (image.isNull())
        return {};
    const int edge = qMin(image.width(), image.height());
    const QImage square = image.copy((image.width() - edge) / 2, (image.height() - edge) / 2, edge, edge);
    return square.scaled(side, side, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

} // namespace

namespace photos {

Asset::Asset(QString filePath)
    : m_representation(std::move(filePath))
{
}

bool Asset::isPhoto() const { return isPhotoFileName(QFileInfo(filePath()).fileName()); }

bool Asset::isPhotoFileName(const QString &fileName)
{
    return kAssetPhotoSuffixes.contains(QFileInfo(fileName).suffix(), Qt::CaseInsensitive);
}

QImage Asset::thumbnail() const
{
    if (!isPhoto())
        return {};
    QImageReader reader(filePath());
    reader.setAutoTransform(true);
    const QSize stored = reader.size();
    if (!stored.isValid() || stored.isEmpty()) {
        // The format cannot tell its size before decoding: decode it whole.
        return assetCentreSquare(reader.read(), ThumbnailSide);
    }
    // Scaled and clipped while decoding, so a camera-sized file is never held
    // at full size. The middle square of the stored picture is the middle
    // square of the turned one too, so the turn can come after.
    const int shorter = qMin(stored.width(), stored.height());
    const auto scaledSide = [&](int side) {
        return qMax(ThumbnailSide, int(qint64(side) * ThumbnailSide / shorter));
    };
    const QSize scaled(scaledSide(stored.width()), scaledSide(stored.height()));
    reader.setScaledSize(scaled);
    reader.setScaledClipRect(QRect((scaled.width() - ThumbnailSide) / 2, (scaled.height() - ThumbnailSide) / 2,
                                   ThumbnailSide, ThumbnailSide));
    const QImage image = reader.read();
    if (image.isNull() || image.size() == QSize(ThumbnailSide, ThumbnailSide))
        return image;
    return assetCentreSquare(image, ThumbnailSide);
}

} // namespace photos
