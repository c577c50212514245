#pragma once

#include "comment/ImageCropperDelegate.h"
#include "core/BaseViewController.h"
#include "ui/Geometry.h"
#include "ui/controls/Image.h"
#include "ui/controls/ImageView.h"
#include "ui/scroll/ScrollView.h"
#include "ui/scroll/ScrollViewDelegate.h"

#include <QPointer>

// A screen that shows one picture in a zoomable, scrollable area and hands
// the part on screen to its delegate. It has no controls: its owner calls
// finishCropping() or cancelCropping(). Made by class name ("ImageCropper");
// a cropper made that way gets its picture through initWithImage().
class ImageCropper : public BaseViewController, public ui::ScrollViewDelegate {
    Q_OBJECT

public:
    ImageCropper();
    explicit ImageCropper(const ui::Image &image);
    ~ImageCropper() override;

    // Builds the cropping area around the picture (once; later calls do nothing).
    void initWithImage(const ui::Image &image);

    ui::ScrollView *scrollView() const { return m_scrollView; }
    ui::ImageView *imageView() const { return m_imageView; }
    // Not owned; clear it before it dies.
    ImageCropperDelegate *delegate() const { return m_delegate; }
    void setDelegate(ImageCropperDelegate *delegate) { m_delegate = delegate; }

    // The part of the picture on screen, in the picture's pixels, to the delegate.
    void finishCropping();
    void cancelCropping();
    // The rectangle finishCropping() cuts, in the picture's pixels (before
    // being trimmed to the picture).
    ui::Rect visiblePixelRect() const;

    ui::View *viewForZoomingInScrollView(ui::ScrollView &scrollView) override;
    void scrollViewDidEndZooming(ui::ScrollView &scrollView, ui::View *view, double scale) override;
    void scrollViewDidScroll(ui::ScrollView &scrollView) override;

    static constexpr double MaximumZoomScale = 2;

private:
    QPointer<ui::ScrollView> m_scrollView;
    QPointer<ui::ImageView> m_imageView;
    ImageCropperDelegate *m_delegate = nullptr;
    ui::Point m_lastPoint;
    bool m_change = false;
};
