#pragma once

#include <QImage>
#include <QString>

namespace photos {

// The stored form of an asset: its file.
class AssetRepresentation {
public:
    explicit AssetRepresentation(QString filePath) : m_filePath(std::move(filePath)) {}

    QString filePath() const { return m_filePath; }
    // The file's own name, as the library reports it: outside input, not a
    // safe path component.
    QString filename() const;
    // The picture with its orientation applied, drawn down to fit
    // FullScreenSide pixels on its longer side; null when unreadable.
    QImage fullScreenImage() const;

    static constexpr int FullScreenSide = 1920;

private:
    QString m_filePath;
};

} // namespace photos
