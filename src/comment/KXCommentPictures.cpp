/*
 * Numbers a comment's pictures for the viewer: the address list gives the order, and a hash from
 * attachment pointer to index makes a repeated lookup return the first number. The two containers
 * must grow and empty together.
 */
#include "comment/KXCommentPictures.h"

#include "core/kxwebimage.h"
#include "image/ImageLoader.h"
#include "ui/controls/ImageNamed.h"

namespace {

const QString kCommentPicturesStandIn = QStringLiteral("default.jpg");

} // namespace

bool KXCommentPictures::opensViewer(const ui::Rect &frame, const QString &src)
{
    return frame.width() > ViewerMinimumSide && frame.height() > ViewerMinimumSide && !src.isEmpty();
}

int KXCommentPictures::indexFor(const void *attachment, const QString &src)
{
    // A known attachment returns here, so its stored address stays even if src differs this time.
    if (const auto found = m_indexes.constFind(attachment); found != m_indexes.cend())
        return found.value();
    m_urls.append(src);
    const int index = count() - 1;
    m_indexes.insert(attachment, index);
    return index;
}

QUrl KXCommentPictures::urlAt(int index) const
{
    if (index < 0 || index >= count())
        return QUrl();
    return kxwebimage::urlWithString(m_urls.at(index));
}

ui::Image KXCommentPictures::placeholderFor(const QUrl &url)
{
    if (url.isValid()) {
        // A missing loader or a cache miss falls through to the bundled picture.
        if (const std::shared_ptr<img::ImageLoader> loader = img::ImageLoader::shared()) {
            const img::WebImage cached = loader->cachedImage(img::ImageLoader::cacheKey(url));
            if (!cached.isNull())
                return cached;
        }
    }
    return ui::imageNamed(kCommentPicturesStandIn);
}

void KXCommentPictures::clear()
{
    m_urls.clear();
    m_indexes.clear();
}
