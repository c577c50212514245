/*
 * Ties image views to the full-screen viewer through tap recognisers that carry what to open. The
 * shorter setup calls pass defaults down to two full forms, one for an address and one for a data
 * source, and both get their recogniser from attachViewerTap(). A tap runs didTap(), which copies
 * the recogniser's settings into a new viewer and presents it; showPreview() takes the same path
 * without a touch. Setup calls add up until removeImageViewer() takes the taps off.
 */
#include "comment/ImageViewZKFacebookImageViewer.h"

#include "comment/ZKFacebookImageViewer.h"
#include "comment/ZKFacebookImageViewerTapGestureRecognizer.h"

#include "ui/GestureRecognizer.h"
#include "ui/controls/ImageView.h"

#include <QPointer>

#include <vector>

namespace ImageViewZKFacebookImageViewer {

namespace {

ZKFacebookImageViewerTapGestureRecognizer *attachViewerTap(ui::ImageView *imageView)
{
    imageView->setUserInteractionEnabled(true);
    // The handler holds the view weakly and does nothing once it is gone. Its cast holds because
    // the handler is given to this recogniser type alone.
    const QPointer<ui::ImageView> view(imageView);
    auto *tap = new ZKFacebookImageViewerTapGestureRecognizer([view](ui::GestureRecognizer &recognizer) {
        if (view)
            didTap(view, static_cast<ZKFacebookImageViewerTapGestureRecognizer *>(&recognizer));
    });
    imageView->addGestureRecognizer(tap);
    return tap;
}

} // namespace

void setupImageViewer(ui::ImageView *imageView)
{
    setupImageViewerWithCompletionOnOpen(imageView, {}, {});
}

void setupImageViewerWithCompletionOnOpen(ui::ImageView *imageView, Block open, Block close)
{
    setupImageViewerWithImageURLOnOpenOnClose(imageView, QUrl(), std::move(open), std::move(close));
}

void setupImageViewerWithImageURL(ui::ImageView *imageView, const QUrl &url)
{
    setupImageViewerWithImageURLOnOpenOnClose(imageView, url, {}, {});
}

void setupImageViewerWithImageURLOnOpenOnClose(ui::ImageView *imageView, const QUrl &url, Block open, Block close)
{
    if (!imageView)
        return;
    ZKFacebookImageViewerTapGestureRecognizer *tap = attachViewerTap(imageView);
    tap->setImageURL(url);
    tap->setOpeningBlock(std::move(open));
    tap->setClosingBlock(std::move(close));
}

void setupImageViewerWithDatasourceOnOpenOnClose(ui::ImageView *imageView,
                                                 ZKFacebookImageViewerDatasource *datasource, Block open,
                                                 Block close)
{
    setupImageViewerWithDatasourceInitialIndexOnOpenOnClose(imageView, datasource, 0, std::move(open),
                                                            std::move(close));
}

void setupImageViewerWithDatasourceInitialIndexOnOpenOnClose(ui::ImageView *imageView,
                                                             ZKFacebookImageViewerDatasource *datasource,
                                                             int initialIndex, Block open, Block close)
{
    if (!imageView)
        return;
    ZKFacebookImageViewerTapGestureRecognizer *tap = attachViewerTap(imageView);
    tap->setImageDatasource(datasource);
    tap->setInitialIndex(initialIndex);
    tap->setOpeningBlock(std::move(open));
    tap->setClosingBlock(std::move(close));
}

void didTap(ui::ImageView *imageView, ZKFacebookImageViewerTapGestureRecognizer *recognizer)
{
    if (!imageView)
        return;
    auto *viewer = new ZKFacebookImageViewer();
    viewer->setSenderView(imageView);
    // Without a recogniser, as when showPreview() finds none, the viewer knows only its sender
    // view.
    if (recognizer) {
        viewer->setImageURL(recognizer->imageURL());
        viewer->setOpeningBlock(recognizer->openingBlock());
        viewer->setClosingBlock(recognizer->closingBlock());
        viewer->setImageDatasource(recognizer->imageDatasource());
        viewer->setInitialIndex(recognizer->initialIndex());
    }
    // Comes after all the setters, so the viewer has its sources and blocks when it appears.
    viewer->presentFromRootViewController();
    // Nobody to present from: the viewer has no owner, so it goes now.
    if (!viewer->parentViewController())
        delete viewer;
}

void showPreview(ui::ImageView *imageView)
{
    if (!imageView)
        return;
    // The loop runs to the end, so the last viewer tap in the list wins: with A and then B in it,
    // B is opened. With none, null goes to didTap().
    ZKFacebookImageViewerTapGestureRecognizer *last = nullptr;
    for (ui::GestureRecognizer *recognizer : imageView->gestureRecognizers())
        if (auto *tap = dynamic_cast<ZKFacebookImageViewerTapGestureRecognizer *>(recognizer))
            last = tap;
    didTap(imageView, last);
}

void removeImageViewer(ui::ImageView *imageView)
{
    if (!imageView)
        return;
    // Collected first, because removing a recogniser while walking the view's list could change
    // that list under the loop.
    std::vector<ZKFacebookImageViewerTapGestureRecognizer *> taps;
    for (ui::GestureRecognizer *recognizer : imageView->gestureRecognizers())
        if (auto *tap = dynamic_cast<ZKFacebookImageViewerTapGestureRecognizer *>(recognizer))
            taps.push_back(tap);
    for (ZKFacebookImageViewerTapGestureRecognizer *tap : taps) {
        tap->setImageURL(QUrl());
        // Dropping the blocks here releases what they captured at once, however long the
        // recogniser itself lives on.
        tap->setOpeningBlock({});
        tap->setClosingBlock({});
        imageView->removeGestureRecognizer(tap);
    }
}

} // namespace ImageViewZKFacebookImageViewer
