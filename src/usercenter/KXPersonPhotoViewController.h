#pragma once

#include "core/BaseViewController.h"

#include "ui/Geometry.h"
#include "ui/controls/Image.h"
#include "ui/scroll/ScrollViewDelegate.h"

#include <QImage>
#include <QString>

#include <vector>

namespace ui {
class ImageView;
class ScrollView;
class View;
}

// The avatar editor: the picture under a square frame, moved and zoomed by
// the user; "完成" takes what the frame shows as the new avatar, posts it
// ("personPhoto", the picture in a list under "headerImage") and closes the
// navigation controller it runs in (the picture picker). Made by its class
// name, "KXPersonPhotoViewController", by screens outside the user centre,
// which hand the picture to initWithImage.
class KXPersonPhotoViewController : public BaseViewController, public ui::ScrollViewDelegate {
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

    ui::ScrollView *cropView() const { return m_cropView; }
    ui::ImageView *imageView() const { return m_imageView; }
    ui::View *frameView() const { return m_frameView; }
    // Where the frame sits in the screen's view.
    ui::Rect cropFrame() const;
    // What the frame shows, at the screen's pixels per point.
    QImage croppedImage() const;
    // "完成".
    void finishCrop();

    ui::View *viewForZoomingInScrollView(ui::ScrollView &scrollView) override;

    // Registers the class under its name; called at start-up, harmless to repeat.
    static bool registerByName();

    // The least square of the picture the frame may be zoomed to, in pixels.
    static constexpr ui::Size CropSize{150, 150};
    static constexpr double FrameInset = 40;
    static inline const QString PersonPhotoNotification = QStringLiteral("personPhoto");
    static inline const QString HeaderImageKey = QStringLiteral("headerImage");

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

private:
    void layoutCrop();
    void showImage();

    ui::Image m_image;
    ui::ScrollView *m_cropView = nullptr;
    ui::ImageView *m_imageView = nullptr;
    ui::View *m_frameView = nullptr;
    std::vector<ui::View *> m_masks;
    ui::Size m_laidOutFor;
};
