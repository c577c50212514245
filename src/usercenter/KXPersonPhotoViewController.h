#pragma once

#include "core/BaseViewController.h"

#include "ui/Geometry.h"
#include "ui/controls/Image.h"

#include <QImage>
#include <QString>
#include <QVariantList>

class KXPersonPhotoView;

namespace ui {
class ImageView;
class ScrollView;
class ZoomImageView;
}

// The avatar editor: the picture under a round window, moved and zoomed by
// the user; "完成" takes the square around the circle as the new avatar,
// posts it ("personPhoto", the picture in a list under "headerImage") and
// closes the navigation controller it runs in (the picture picker). Made by
// its class name, "KXPersonPhotoViewController", by screens outside the user
// centre, which hand the picture to initWithImage.
class KXPersonPhotoViewController : public BaseViewController {
    Q_OBJECT

public:
    // For creation by class name: the picture comes with initWithImage.
    KXPersonPhotoViewController();
    explicit KXPersonPhotoViewController(const ui::Image &image);
    explicit KXPersonPhotoViewController(const QImage &image);
    ~KXPersonPhotoViewController() override;

    // The picture to edit (also after the screen has loaded).
    Q_INVOKABLE void initWithImage(const QImage &image);
    const ui::Image &image() const { return m_image; }

    ui::ZoomImageView *zoomView() const { return m_zoomView; }
    ui::ScrollView *cropView() const;
    ui::ImageView *imageView() const;
    KXPersonPhotoView *coverView() const { return m_coverView; }
    // The square the avatar is cut from, in the screen's view.
    ui::Rect cropFrame() const { return m_cropRect; }
    // Cuts the square out of the screen as it shows, one pixel per point,
    // into resultArray (left empty when no picture came out).
    void getImageForHead();
    const QVariantList &resultArray() const { return m_resultArray; }
    // "完成".
    void completeSelectPersonHeaderPicture();

    // Registers the class under its name; called at start-up, harmless to repeat.
    static bool registerByName();

    static constexpr ui::Size CropSize{150, 150};
    static constexpr double FrameInset = 40;
    static inline const QString PersonPhotoNotification = QStringLiteral("personPhoto");
    static inline const QString HeaderImageKey = QStringLiteral("headerImage");

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

private:
    void createImageView();
    void layoutCrop();

    ui::Image m_image;
    ui::ZoomImageView *m_zoomView = nullptr;
    KXPersonPhotoView *m_coverView = nullptr;
    ui::Rect m_cropRect;
    QVariantList m_resultArray;
    ui::Size m_laidOutFor;
};
