/*
 * Lays a list of picture addresses out as side-by-side pages in a paging scroll view, above a bar
 * with a reload control. viewDidLoad makes one image view per address and tags it by index;
 * pageImageView finds it again by that tag. Scroll reports lead to loadShownPages, which fetches
 * the pages not yet in m_loaded. The current index moves when deceleration ends, and both
 * reloading and saving act on it. The addresses and the first page have to be set before the view
 * loads, because the pages are counted only there.
 */
#include "guide/SkinImageViewController.h"

#include "core/kxcolor.h"
#include "core/kxwebimage.h"

#include "foundation/ClassRegistry.h"
#include "photos/AssetsLibrary.h"
#include "ui/Screen.h"
#include "ui/controls/Button.h"
#include "ui/controls/ImageView.h"
#include "ui/overlays/Toast.h"
#include "ui/scroll/ScrollView.h"

#include <cmath>

namespace {

const QString kSkinImageTitle = QStringLiteral("高清图片");
const QString kSkinImageBarColor = QStringLiteral("221f1f");
constexpr double kSkinImageBarShare = 0.152;
constexpr double kSkinImageNavigationHeight = 64;
constexpr double kSkinImageReloadLeft = 0.92;
constexpr double kSkinImageReloadWidth = 14.0 / 300;

} // namespace

SkinImageViewController::SkinImageViewController() = default;

SkinImageViewController::SkinImageViewController(const QStringList &imageArray, int current)
    : m_picArray(imageArray), m_currentImage(current)
{
}

SkinImageViewController *SkinImageViewController::initWithImageDic(const QVariant &, int)
{
    return new SkinImageViewController();
}

SkinImageViewController::~SkinImageViewController()
{
    // The scroll view holds a plain delegate pointer to this page, so it is cut here in case the
    // view is still alive after this destructor.
    if (m_baseScroll)
        m_baseScroll->setDelegate(nullptr);
}

bool SkinImageViewController::registerByName()
{
    // The static local makes the registration run once; later calls return the first result.
    static const bool registered = fnd::ClassRegistry::registerClass<SkinImageViewController, ui::ViewController>(
        QStringLiteral("SkinImageViewController"));
    return registered;
}

void SkinImageViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    setTitle(kSkinImageTitle);
    const ui::Size screen = ui::Screen::bounds().size;
    const double w = screen.width, h = screen.height;
    // On a screen 375 wide and 667 high the bar is 375 × 0.152 = 57 high, which leaves 667 − 64 −
    // 57 = 546 for the pages.
    const double bar = w * kSkinImageBarShare;
    const int pages = int(m_picArray.size());
    m_baseScroll = new ui::ScrollView(ui::Rect(0, 0, w, h - kSkinImageNavigationHeight - bar));
    m_baseScroll->setContentSize(ui::Size(pages * w, h - kSkinImageNavigationHeight - bar));
    m_baseScroll->setPagingEnabled(true);
    // The first page's offset is set before the delegate, so this jump is not reported while the
    // pages are still to be made. The call at the end of this method does the first load.
    m_baseScroll->setContentOffset(ui::Point(m_currentImage * w, 0));
    m_baseScroll->setDelegate(this);
    view()->addSubview(m_baseScroll);
    for (int i = 0; i < pages; ++i) {
        auto *page = new ui::ImageView(ui::Rect(i * w, 0, w, h));
        page->setTag(PageTagBase + i);
        page->setBackgroundColor(kxcolor::randomColor());
        m_baseScroll->addSubview(page);
    }
    m_bottomBar = new ui::View(ui::Rect(0, h - kSkinImageNavigationHeight - bar, w, bar));
    m_bottomBar->setBackgroundColor(kxcolor::kx_colorWithHexString(kSkinImageBarColor));
    view()->addSubview(m_bottomBar);
    view()->bringSubviewToFront(m_bottomBar);
    m_reloadButton = new ui::Button(ui::Rect(w * kSkinImageReloadLeft, 0, w * kSkinImageReloadWidth, bar));
    m_reloadButton->setBackgroundColor(kxcolor::randomColor());
    m_reloadButton->addTarget(ui::TouchUpInside, this, [this] { regetPicture(); });
    m_bottomBar->addSubview(m_reloadButton);
    loadShownPages();
}

ui::ImageView *SkinImageViewController::pageImageView(int index) const
{
    // Null until viewDidLoad has made the scroll view, and for an index that has no page.
    return m_baseScroll ? qobject_cast<ui::ImageView *>(m_baseScroll->viewWithTag(PageTagBase + index)) : nullptr;
}

// Each page's picture is fetched the first time any of it shows.
void SkinImageViewController::loadShownPages()
{
    const double w = m_baseScroll->bounds().width();
    if (w <= 0)
        return;
    const double x = m_baseScroll->contentOffset().x;
    // With pages 375 wide, an offset of 562.5 is 1.5 pages and covers pages 1 and 2, while a page
    // at rest at 375 covers page 1 alone. Pulling left of the first page gives −1, which the range
    // check drops.
    for (int i = int(std::floor(x / w)); i <= int(std::ceil(x / w)); ++i)
        if (i >= 0 && i < m_picArray.size() && !m_loaded.contains(i))
            loadPage(i);
}

void SkinImageViewController::loadPage(int index)
{
    ui::ImageView *page = pageImageView(index);
    if (!page)
        return;
    // The page is marked when its fetch starts, not when it ends, so the many scroll reports
    // during one drag ask once. A failed fetch is therefore not repeated by scrolling;
    // regetPicture skips this set and can ask again.
    m_loaded.insert(index);
    kxwebimage::kx_setImageWithURL(page, kxwebimage::urlWithString(m_picArray.value(index)), page->image());
}

void SkinImageViewController::regetPicture()
{
    ui::ImageView *page = pageImageView(m_currentImage);
    if (!page)
        return;
    kxwebimage::kx_setImageWithURL(page, kxwebimage::urlWithString(m_picArray.value(m_currentImage)), page->image());
}

// The toast waits for the album's answer, so a failure is never told as a
// success.
void SkinImageViewController::savePicture()
{
    ui::ImageView *page = pageImageView(m_currentImage);
    if (!page || page->image().isNull())
        return;
    // The callback captures nothing of the page, so the answer may come after the page has closed.
    photos::imageWriteToSavedPhotosAlbum(page->image().qimage(), [](const std::optional<fnd::Error> &error) {
        if (!error) {
            ui::Toast::showSuccess(SavedText);
            return;
        }
        const photos::AuthorizationStatus status = photos::AssetsLibrary::authorizationStatus();
        if (status == photos::AuthorizationStatus::Restricted || status == photos::AuthorizationStatus::Denied)
            ui::Toast::showInfo(DeniedText);
        else
            ui::Toast::showError(FailedText);
    });
}

void SkinImageViewController::scrollViewDidScroll(ui::ScrollView &)
{
    loadShownPages();
}

void SkinImageViewController::scrollViewDidEndDecelerating(ui::ScrollView &scrollView)
{
    const double w = scrollView.bounds().width();
    if (w > 0)
        m_currentImage = int(scrollView.contentOffset().x / w);
}
