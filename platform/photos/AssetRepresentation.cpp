#include "photos/AssetRepresentation.h"

#include <QFileInfo>
#include <QImageReader>
#include <QSize>

namespace photos {

QString AssetRepresentation::filename() const { return QFileInfo(m_filePath).fileName(); }

QImage AssetRepresentation::fullScreenImage() const
{
    QImageReader reader(m_filePath);
    reader.setAutoTransform(true);
    const QSize stored = reader.size();
    if (!stored.isValid() || stored.isEmpty()) {
        const QImage image = reader.read();
        if (image.isNull() || qMax(image.width(), image.height()) <= FullScreenSide)
            return image;
        return image.scaled(FullScreenSide, FullScreenSide, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    }
    // The reader reports the stored size and turns the picture after scaling;
    // a quarter turn swaps the sides, not the longer one, so the cap holds
    // either way.
    const int longer = qMax(stored.width(), stored.height());
    if (longer > FullScreenSide) {
        const auto scaledSide = [&](int side) {
            return qMax(1, int((qint64(side) * FullScreenSide + longer / 2) / longer));
        };
        reader.setScaledSize(QSize(scaledSide(stored.width()), scaledSide(stored.height())));
    }
    return reader.read();
}

} // namespace photos
