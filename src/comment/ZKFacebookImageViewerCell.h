#pragma once

#include "ui/Geometry.h"
#include "ui/TapGestureRecognizer.h"
#include "ui/controllers/ControllerTypes.h"
#include "ui/controllers/ViewController.h"
#include "ui/controls/Image.h"
#include "ui/controls/ImageView.h"
#include "ui/scroll/ScrollView.h"
#include "ui/scroll/ScrollViewDelegate.h"
#include "ui/table/TableViewCell.h"

#include <QPointer>
#include <QUrl>

#include <functional>

class ZKFacebookImageViewer;

// One page of the picture viewer: a zoomable picture that flies in from the
// thumbnail the first time the cell shows it, zooms with taps and closes the
// viewer with a single tap at the smallest scale.
class ZKFacebookImageViewerCell : public ui::TableViewCell, public ui::ScrollViewDelegate {
    Q_OBJECT

public:
    using Block = std::function<void()>;

    explicit ZKFacebookImageViewerCell(ui::TableViewCellStyle style = ui::TableViewCellStyle::Default,
                                       const QString &reuseIdentifier = QString());
    ~ZKFacebookImageViewerCell() override;

    // What the viewer hands every cell it makes.
    void setOriginalFrameRelativeToScreen(const ui::Rect &frame) { m_originalFrameRelativeToScreen = frame; }
    ui::Rect originalFrameRelativeToScreen() const { return m_originalFrameRelativeToScreen; }
    void setViewController(ZKFacebookImageViewer *viewer);
    ZKFacebookImageViewer *viewController() const;
    void setRootViewController(ui::ViewController *controller) { m_rootViewController = controller; }
    ui::ViewController *rootViewController() const { return m_rootViewController; }
    void setBlackMask(ui::View *mask) { m_blackMask = mask; }
    ui::View *blackMask() const { return m_blackMask; }
    void setSenderView(ui::ImageView *view) { m_senderView = view; }
    ui::ImageView *senderView() const { return m_senderView; }
    void setOpeningBlock(Block block) { m_openingBlock = std::move(block); }
    void setClosingBlock(Block block) { m_closingBlock = std::move(block); }
    void setInitialIndex(int index) { m_initialIndex = index; }
    int initialIndex() const { return m_initialIndex; }
    void setStatusBarStyle(ui::StatusBarStyle style) { m_statusBarStyle = style; }
    ui::StatusBarStyle statusBarStyle() const { return m_statusBarStyle; }
    // Builds the zooming scroll view (once).
    void loadScrollView();

    // Shows the picture at `index` on the next turn of the main queue.
    void setImageURL(const QUrl &url, const ui::Image &placeholder, int index);

    int imageIndex() const { return m_imageIndex; }
    bool isAnimating() const { return m_isAnimating; }
    bool isLoaded() const { return m_isLoaded; }
    ui::ScrollView *scrollView() const { return m_scrollView; }
    ui::ImageView *imageView() const { return m_imageView; }
    ui::TapGestureRecognizer *singleTap() const { return m_singleTap; }
    ui::TapGestureRecognizer *doubleTap() const { return m_doubleTap; }
    ui::TapGestureRecognizer *twoFingerTap() const { return m_twoFingerTap; }

    // The tap handlers (also reached by the recognisers), at a point of the picture view.
    void handleDoubleTapAt(const ui::Point &point);
    void handleTwoFingerTap();
    void handleSingleTapAt(const ui::Point &point);
    // The picture flies back (or off the screen) and the viewer closes.
    void dismissViewController();

    // The picture's frame at scale 1: the root screen's width, centred.
    ui::Rect centeredFrameForImage(const ui::Image &image) const;

    ui::View *viewForZoomingInScrollView(ui::ScrollView &scrollView) override;
    void scrollViewWillBeginZooming(ui::ScrollView &scrollView, ui::View *view) override;
    void scrollViewDidZoom(ui::ScrollView &scrollView) override;
    void scrollViewDidEndZooming(ui::ScrollView &scrollView, ui::View *view, double scale) override;

    static constexpr double MinimumZoomScale = 1;
    static constexpr double MaximumZoomScale = 2.5;
    static constexpr double TwoFingerZoomDivisor = 1.5;

private:
    void showImage(const QUrl &url, const ui::Image &placeholder, int index);
    void setUpZooming();
    void centerScrollViewContents();
    ui::Size rootSize() const;

    QPointer<ui::ScrollView> m_scrollView;
    QPointer<ui::ImageView> m_imageView;
    ui::TapGestureRecognizer *m_singleTap = nullptr;
    ui::TapGestureRecognizer *m_doubleTap = nullptr;
    ui::TapGestureRecognizer *m_twoFingerTap = nullptr;
    bool m_isAnimating = false;
    bool m_isLoaded = false;
    int m_imageIndex = 0;
    int m_initialIndex = 0;
    QPointer<ui::ViewController> m_rootViewController;
    QPointer<ZKFacebookImageViewer> m_viewController;
    QPointer<ui::View> m_blackMask;
    QPointer<ui::ImageView> m_senderView;
    Block m_openingBlock;
    Block m_closingBlock;
    ui::StatusBarStyle m_statusBarStyle = ui::StatusBarStyle::Default;
    ui::Rect m_originalFrameRelativeToScreen;
};
