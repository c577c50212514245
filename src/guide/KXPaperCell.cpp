#include "guide/KXPaperCell.h"

#include "guide/model/WallPaperData.h"

#include "comment/ImageViewZKFacebookImageViewer.h"
#include "core/kxplaceholder.h"
#include "core/kxwebimage.h"
#include "image/ImageLoader.h"

#include <QColor>

#include <memory>

namespace {

constexpr int kPaperGridPlaceholder = KXPlaceholderTypePictureMedium;
constexpr int kPaperViewerPlaceholder = KXPlaceholderTypePictureLarge;

// Gives null for an index outside the list or an element of another type, so callers need only
// test the pointer.
std::shared_ptr<WallPaperData> paperAt(const std::vector<std::any> &array, int index)
{
    if (index < 0 || size_t(index) >= array.size())
        return nullptr;
    if (const auto *paper = std::any_cast<std::shared_ptr<WallPaperData>>(&array[size_t(index)]))
        return *paper;
    return nullptr;
}

} // namespace

KXPaperCell::KXPaperCell(const ui::Rect &frame) : ui::CollectionViewCell(frame)
{
    setBackgroundColor(Qt::transparent);
    contentView()->setBackgroundColor(Qt::transparent);
    m_paperView = new ui::ImageView();
    m_paperView->setBackgroundColor(Qt::transparent);
    m_paperView->setClipsToBounds(true);
    m_paperView->setContentMode(ui::ContentMode::Center);
    m_paperView->setFrame(contentView()->bounds());
    contentView()->addSubview(m_paperView);
}

KXPaperCell::~KXPaperCell() = default;

void KXPaperCell::layoutSubviews()
{
    ui::CollectionViewCell::layoutSubviews();
    m_paperView->setFrame(contentView()->bounds());
}

void KXPaperCell::setupPaperCellWith(const std::vector<std::any> &array, const ui::IndexPath &indexPath)
{
    // Copies the vector, so the viewer's count and indexes stay steady if the grid's list changes
    // later; the records themselves are shared.
    m_allData = array;
    const std::shared_ptr<WallPaperData> paper = paperAt(array, indexPath.row);
    // A reused cell may still be in fill mode from its last picture; the placeholder is shown
    // centred at its own size until loading ends.
    m_paperView->setContentMode(ui::ContentMode::Center);
    // The load can finish after the cell is gone, so the callback holds a guarded pointer.
    QPointer<ui::ImageView> picture(m_paperView);
    kxwebimage::kx_setImageWithURL(m_paperView, paper ? paper->resource_path : QString(), kPaperGridPlaceholder,
                                   [picture](const img::LoadResult &) {
                                       if (picture)
                                           picture->setContentMode(ui::ContentMode::ScaleAspectFill);
                                   });
    // A reused cell keeps one viewer tap, for its new row: each tap left on
    // the picture would open a viewer of its own.
    ImageViewZKFacebookImageViewer::removeImageViewer(m_paperView);
    ImageViewZKFacebookImageViewer::setupImageViewerWithDatasource(m_paperView, this, indexPath.row);
}

QString KXPaperCell::addressAt(int index) const
{
    const std::shared_ptr<WallPaperData> paper = paperAt(m_allData, index);
    return paper ? paper->resource_path : QString();
}

int KXPaperCell::numberImagesForImageViewer(ZKFacebookImageViewer &)
{
    return int(m_allData.size());
}

QUrl KXPaperCell::imageURLAtIndex(int index, ZKFacebookImageViewer &)
{
    return kxwebimage::urlWithString(addressAt(index));
}

ui::Image KXPaperCell::imageDefaultAtIndex(int index, ZKFacebookImageViewer &)
{
    const QUrl url = kxwebimage::urlWithString(addressAt(index));
    if (url.isValid()) {
        // Prefers an image already in the loader's cache, looked up by the key made from the
        // address, and falls back to the large placeholder.
        const std::shared_ptr<img::ImageLoader> loader = img::ImageLoader::shared();
        const img::WebImage cached = loader->cachedImage(img::ImageLoader::cacheKey(url));
        if (!cached.isNull())
            return cached;
    }
    return kxplaceholder::imageWithType(kPaperViewerPlaceholder);
}
