#pragma once

#include "foundation/Error.h"
#include "photos/AssetsGroup.h"

#include <QImage>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace photos {

// Whether the user lets the application read the photo albums.
enum class AuthorizationStatus { NotDetermined = 0, Restricted = 1, Denied = 2, Authorized = 3 };

// The device's photo library, kept in a folder: every subfolder of the root
// is an album and every file in it an asset (pictures are photos, movie
// files are other assets). The folder "Camera Roll" is the saved-photos
// album; a picture saved to the library lands there.
//
// The root is $KX_PHOTO_LIBRARY when set, else "PhotoLibrary" in the
// sandbox's Documents folder, read at each use so a new sandbox brings a
// new library; setRoot() fixes it.
class AssetsLibrary : public QObject {
    Q_OBJECT

public:
    explicit AssetsLibrary(QObject *parent = nullptr);
    ~AssetsLibrary() override;

    QString root() const;
    // An empty path goes back to the default.
    void setRoot(const QString &path);
    // The album folder that saved pictures go to.
    QString savedPhotosPath() const;

    // --- Access -------------------------------------------------------------------
    // The same for every library of the process; Authorized unless set.
    static AuthorizationStatus authorizationStatus();
    static void setAuthorizationStatus(AuthorizationStatus status);

    // --- Albums -------------------------------------------------------------------
    using GroupsBlock = std::function<void(const AssetsGroupPtr &group)>;
    using FailureBlock = std::function<void(const fnd::Error &error)>;
    // Reports each album, then once a null group, on the main thread on a
    // later turn of the loop: the saved-photos album first, the others by
    // name. Refused access reports only the failure. A library destroyed
    // before that turn reports nothing.
    void enumerateGroups(GroupsBlock block, FailureBlock failure);

    // --- Saving -------------------------------------------------------------------
    using SaveCompletion = std::function<void(const std::optional<fnd::Error> &error)>;
    // Writes the picture as a new JPEG file into the saved-photos album
    // (created when missing) and reports on the main thread on a later turn;
    // a library destroyed before then reports nothing (the file is written).
    void writeImageToSavedPhotosAlbum(const QImage &image, SaveCompletion completion);
    // Every later save fails with this error instead of writing (tests).
    static void setSaveFailure(std::optional<fnd::Error> error);

    static inline const QString ErrorDomain = QStringLiteral("ALAssetsLibraryErrorDomain");
    static constexpr int AccessUserDeniedError = -3311;
    static constexpr int AccessGloballyDeniedError = -3312;
    static constexpr int WriteFailedError = -3301;
    static inline const QString SavedPhotosFolder = QStringLiteral("Camera Roll");

private:
    QString m_root;
};

// Saves into the library that saving goes to (the last one made that still
// exists, or a default one), as the system's one-call save does; it reports
// even when that library goes first.
void imageWriteToSavedPhotosAlbum(const QImage &image, AssetsLibrary::SaveCompletion completion);

} // namespace photos
