/*
 * Shows one skin's small picture under a frame image and answers for the big pictures of the whole
 * list by index. setupPaperCellWith stores the list, starts the image load and then calls the
 * viewer hook, which all cells share. The two lookup methods read the stored list, so they depend
 * on that setup having run.
 */
#include "inscription/HeroSkinCell.h"

#include "core/kxplaceholder.h"
#include "core/kxwebimage.h"

#include "image/ImageLoader.h"
#include "ui/controls/ImageNamed.h"
#include "ui/controls/ImageView.h"

namespace {

constexpr double kHeroSkinCellInset = 2;
constexpr double kHeroSkinCellCornerRadius = 3;
const QString kHeroSkinCellFrameImage = QStringLiteral("皮肤外框");

HeroSkinCell::ViewerHook &heroSkinCellViewerHook()
{
    // Created on first use and kept for the whole run; it stays empty, and is skipped by cells,
    // until setViewerHook fills it.
    static HeroSkinCell::ViewerHook hook;
    return hook;
}

} // namespace

HeroSkinCell::HeroSkinCell()
{
    setClipsToBounds(true);
    m_imageView = new ui::ImageView();
    m_imageView->setCornerRadius(kHeroSkinCellCornerRadius);
    m_imageView->setClipsToBounds(true);
    addSubview(m_imageView);
    // Added after the picture, so the frame is drawn over its edges.
    m_frameView = new ui::ImageView(ui::imageNamed(kHeroSkinCellFrameImage));
    addSubview(m_frameView);
}

HeroSkinCell::~HeroSkinCell() = default;

void HeroSkinCell::setViewerHook(ViewerHook hook)
{
    heroSkinCellViewerHook() = std::move(hook);
}

void HeroSkinCell::layoutSubviews()
{
    ui::View::layoutSubviews();
    const ui::Rect inside = bounds();
    // The inset applies on both sides: a cell of 100 by 150 holds a picture of 96 by 146 at (2,
    // 2).
    m_imageView->setFrame(ui::Rect(kHeroSkinCellInset, kHeroSkinCellInset,
                                   inside.width() - 2 * kHeroSkinCellInset, inside.height() - 2 * kHeroSkinCellInset));
    m_frameView->setFrame(inside);
}

void HeroSkinCell::setupPaperCellWith(const SkinList &skins, int index)
{
    if (skins.isEmpty()) {
        m_imageView->setImage(kxplaceholder::imageWithType(CardPlaceholderType));
        return;
    }
    m_allSkins = skins;
    // An index out of range gives a null skin, which becomes an empty address below.
    const auto skin = skins.value(index);
    m_imageView->setContentMode(ui::ContentMode::Center);
    ui::ImageView *picture = m_imageView;
    kxwebimage::kx_setImageWithURL(m_imageView, skin ? skin->small_image_url_ossdata : QString(),
                                   CardPlaceholderType, [picture](const img::LoadResult &result) {
                                       // The placeholder is centred at its own size; the mode
                                       // switches to fill once the load answers. A null result
                                       // leaves the current image in place.
                                       picture->setContentMode(ui::ContentMode::ScaleAspectFill);
                                       if (!result.image.isNull())
                                           picture->setImage(result.image);
                                   });
    // Called after the list is stored, so the hook can already ask this cell for its pictures.
    if (const ViewerHook &hook = heroSkinCellViewerHook())
        hook(m_imageView, this, index);
}

QUrl HeroSkinCell::imageURLAtIndex(int index) const
{
    const auto skin = m_allSkins.value(index);
    return skin ? kxwebimage::urlWithString(skin->big_image_url_ossdata) : QUrl();
}

// Looks only in the cache and starts no load: a big picture fetched earlier is returned at once,
// otherwise the viewer placeholder, as it is for an invalid address.
ui::Image HeroSkinCell::imageDefaultAtIndex(int index) const
{
    const QUrl url = imageURLAtIndex(index);
    if (url.isValid()) {
        const img::WebImage cached = img::ImageLoader::shared()->cachedImage(img::ImageLoader::cacheKey(url));
        if (!cached.isNull())
            return cached;
    }
    return kxplaceholder::imageWithType(ViewerPlaceholderType);
}
