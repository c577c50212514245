#pragma once

#include "comment/ZKFacebookImageViewerDatasource.h"

#include <QUrl>

#include <functional>

namespace ui {
class ImageView;
}
class ZKFacebookImageViewerTapGestureRecognizer;

// Makes any image view open the full-screen viewer when tapped, with what was
// attached to it: its own picture, an address, or a data source and index.
namespace ImageViewZKFacebookImageViewer {

using Block = std::function<void()>;

void setupImageViewer(ui::ImageView *imageView);
void setupImageViewerWithCompletionOnOpen(ui::ImageView *imageView, Block open, Block close);
void setupImageViewerWithImageURL(ui::ImageView *imageView, const QUrl &url);
void setupImageViewerWithImageURLOnOpenOnClose(ui::ImageView *imageView, const QUrl &url, Block open,
                                               Block close);
void setupImageViewerWithDatasourceOnOpenOnClose(ui::ImageView *imageView,
                                                 ZKFacebookImageViewerDatasource *datasource, Block open,
                                                 Block close);
void setupImageViewerWithDatasourceInitialIndexOnOpenOnClose(ui::ImageView *imageView,
                                                             ZKFacebookImageViewerDatasource *datasource,
                                                             int initialIndex, Block open, Block close);
// The shorter spellings of the two data-source forms.
inline void setupImageViewerWithDatasource(ui::ImageView *imageView, ZKFacebookImageViewerDatasource *datasource,
                                           Block open = {}, Block close = {})
{
    setupImageViewerWithDatasourceOnOpenOnClose(imageView, datasource, std::move(open), std::move(close));
}
inline void setupImageViewerWithDatasource(ui::ImageView *imageView, ZKFacebookImageViewerDatasource *datasource,
                                           int initialIndex, Block open = {}, Block close = {})
{
    setupImageViewerWithDatasourceInitialIndexOnOpenOnClose(imageView, datasource, initialIndex, std::move(open),
                                                            std::move(close));
}

// Opens a viewer from the image view as the recogniser describes (an empty
// one when null: the view's own picture).
void didTap(ui::ImageView *imageView, ZKFacebookImageViewerTapGestureRecognizer *recognizer);
// Opens what the image view's last viewer tap carries, or its own picture.
void showPreview(ui::ImageView *imageView);
// Detaches every viewer tap and what it carried.
void removeImageViewer(ui::ImageView *imageView);

} // namespace ImageViewZKFacebookImageViewer
