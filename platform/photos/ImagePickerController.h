#pragma once

#include "ui/controllers/ViewController.h"

#include <QImage>
#include <QString>
#include <QVariantMap>

#include <optional>

namespace ui {
class Button;
class ImageView;
}

namespace photos {

class ImagePickerController;

// What the picker tells its owner.
class ImagePickerControllerDelegate {
public:
    virtual ~ImagePickerControllerDelegate() = default;
    // info holds the taken picture (a QImage) under OriginalImageKey.
    virtual void imagePickerControllerDidFinishPickingMediaWithInfo(ImagePickerController &picker,
                                                                    const QVariantMap &info) = 0;
    virtual void imagePickerControllerDidCancel(ImagePickerController &picker) = 0;
};

// The camera screen: a viewfinder with a shutter button and "取消". There is
// no camera on a desktop: a camera is available only when switched on, and
// a shot yields the picture set for it (a generated one unless set).
class ImagePickerController : public ui::ViewController {
    Q_OBJECT

public:
    enum class SourceType { PhotoLibrary = 0, Camera = 1, SavedPhotosAlbum = 2 };
    enum class TransitionStyle { CoverVertical = 0, FlipHorizontal = 1, CrossDissolve = 2 };

    ImagePickerController();
    ~ImagePickerController() override;

    enum class AuthorizationStatus { NotDetermined = 0, Restricted = 1, Denied = 2, Authorized = 3 };

    static bool isSourceTypeAvailable(SourceType type);
    // Whether the application may use the camera: KX_CAMERA=denied or
    // restricted in the environment says so, the test switch overrides it;
    // Authorized otherwise.
    static AuthorizationStatus cameraAuthorizationStatus();
    static void setCameraAuthorizationStatus(std::optional<AuthorizationStatus> status);
    // Switches for the simulated device (tests, the run command).
    static void setCameraAvailable(bool available);
    static void setCapturedImage(const QImage &image);
    static QImage capturedImage();

    SourceType sourceType() const { return m_sourceType; }
    void setSourceType(SourceType type) { m_sourceType = type; }
    TransitionStyle modalTransitionStyle() const { return m_transitionStyle; }
    void setModalTransitionStyle(TransitionStyle style) { m_transitionStyle = style; }
    ImagePickerControllerDelegate *delegate() const { return m_delegate; }
    // Not owned.
    void setDelegate(ImagePickerControllerDelegate *delegate) { m_delegate = delegate; }

    // Movies only (the movie picker): the shutter then hands on the chosen
    // movie's bytes under MovieDataKey, the file under MediaURLKey.
    bool picksMovies() const { return m_picksMovies; }
    void setPicksMovies(bool on) { m_picksMovies = on; }
    // The library's movie a movie picker hands on (the run command, tests).
    static void setChosenMovie(const QString &filePath);

    // The shutter and cancel buttons' actions.
    void takePicture();
    void cancel();
    // Slides the picker away and frees it once it is gone (its delegate's
    // answer may still be running inside it).
    void dismissAndRelease();

    ui::Button *shutterButton() const { return m_shutter; }
    ui::Button *cancelButton() const { return m_cancel; }

    static inline const QString OriginalImageKey = QStringLiteral("UIImagePickerControllerOriginalImage");
    static inline const QString MediaTypeKey = QStringLiteral("UIImagePickerControllerMediaType");
    static inline const QString MediaURLKey = QStringLiteral("UIImagePickerControllerMediaURL");
    static inline const QString MovieDataKey = QStringLiteral("KXPickerMovieData");
    static inline const QString MovieType = QStringLiteral("public.movie");

protected:
    void viewDidLoad() override;

private:
    SourceType m_sourceType = SourceType::PhotoLibrary;
    TransitionStyle m_transitionStyle = TransitionStyle::CoverVertical;
    bool m_picksMovies = false;
    ImagePickerControllerDelegate *m_delegate = nullptr;
    ui::ImageView *m_viewfinder = nullptr;
    ui::Button *m_shutter = nullptr;
    ui::Button *m_cancel = nullptr;
};

} // namespace photos
