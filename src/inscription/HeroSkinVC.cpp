/*
 * Runs a hero's skin gallery: setData loads the skin list, then viewDidLoad builds the views over
 * it and starts one fetch and blur per skin. After that the carousel asks for pages and reports
 * page changes, which move the dots, the name and the background. The blurred pictures sit in
 * m_blursImage; a page change reads that table and starts no work of its own. setData does not
 * touch the views, so the hero's id has to be set before the view loads.
 */
#include "inscription/HeroSkinVC.h"

#include "herodb/model/ModelDataManager.h"

#include "core/KXAppEngine.h"
#include "core/kxconfig.h"
#include "core/kxwebimage.h"

#include "analytics/AnalyticsClient.h"
#include "foundation/ClassRegistry.h"
#include "foundation/Dispatch.h"
#include "image/ImageEffects.h"
#include "image/ImageLoader.h"
#include "ui/Screen.h"
#include "ui/controls/ImageView.h"
#include "ui/controls/PageControl.h"
#include "ui/text/Font.h"
#include "ui/text/OutlineLabel.h"

namespace {

const QString kHeroSkinTitle = QStringLiteral("英雄皮肤");
const QString kHeroSkinFilterKey = QStringLiteral("B14");
const QString kHeroSkinNameColorsKey = QStringLiteral("T11");
constexpr double kHeroSkinDesignWidth = 375;
constexpr double kHeroSkinPageWidth = 225;
constexpr double kHeroSkinCarouselTop = 30;
constexpr double kHeroSkinCarouselMargin = 20;
constexpr double kHeroSkinNameGap = 15;
constexpr double kHeroSkinNameHeight = 30;
constexpr double kHeroSkinNameFontSize = 20;
constexpr double kHeroSkinDotsHeight = 20;
constexpr double kHeroSkinMinimumAlpha = 1.0;
constexpr double kHeroSkinMinimumScale = 0.9;
constexpr double kHeroSkinShadowOpacity = 0.3;
constexpr double kHeroSkinShadowDown = 1.5;
// The interface orientations, as the system numbers them.
constexpr int kHeroSkinPortraitUpsideDown = 2;

} // namespace

HeroSkinVC::HeroSkinVC() = default;

// The carousel holds this object as data source and delegate, so both are cleared in case it lives
// on for a moment as a child widget. m_skinView is a QPointer and reads null if the carousel went
// first.
HeroSkinVC::~HeroSkinVC()
{
    if (m_skinView) {
        m_skinView->setDataSource(nullptr);
        m_skinView->setDelegate(nullptr);
    }
}

bool HeroSkinVC::registerByName()
{
    // The static local runs the registration on the first call; later calls return that call's
    // result.
    static const bool registered =
        fnd::ClassRegistry::registerClass<HeroSkinVC, ui::ViewController>(QStringLiteral("HeroSkinVC"));
    return registered;
}

void HeroSkinVC::setData(const QString &heroId)
{
    m_data = heroId;
    m_allHeroSkin = ModelDataManager::shareManager().getSkinByHeroID(heroId);
    // value(0) gives a null pointer for an empty list, so a hero without skins ends up with an
    // empty name.
    const auto first = m_allHeroSkin.value(0);
    m_firstName = first ? first->skin_name : QString();
}

ui::Size HeroSkinVC::pageSize()
{
    const double width = ui::Screen::bounds().width() * kHeroSkinPageWidth / kHeroSkinDesignWidth;
    // Worked from the left in floating point: a 375-point screen gives a width of 225 and a height
    // of 225 * 600 / 450 = 300. Grouping 600 / 450 by itself would be integer division and make
    // the page square.
    return ui::Size(width, width * 600 / 450);
}

// Reads no member, so the background task in getAllBlurImage can call it without touching the
// controller.
ui::Image HeroSkinVC::applyBlurWithRadius(double radius, const QColor &tintColor, double saturationDeltaFactor,
                                          const ui::Image &image)
{
    return img::applyBlur(image, radius, tintColor, saturationDeltaFactor, ui::Screen::scale());
}

bool HeroSkinVC::shouldAutorotateToInterfaceOrientation(int orientation)
{
    return orientation != kHeroSkinPortraitUpsideDown;
}

void HeroSkinVC::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    setTitle(kHeroSkinTitle);
    analytics::AnalyticsClient::shared().event(EventName);
    // The views must exist before the lines below use them, and the data source must be in place
    // before reloadData asks it for pages.
    addSubviews();
    m_skinView->setDataSource(this);
    m_skinView->setDelegate(this);
    m_skinView->setMinimumPageAlpha(kHeroSkinMinimumAlpha);
    m_skinView->setMinimumPageScale(kHeroSkinMinimumScale);
    m_skinView->reloadData();
    m_pgControl->setUserInteractionEnabled(false);
    m_pgControl->setNumberOfPages(int(m_allHeroSkin.size()));
    m_pgControl->setCurrentPage(0);
    kxconfig::setConfigBackground(m_filterView, kHeroSkinFilterKey);
    setNameLabel();
    getAllBlurImage();
}

// The background and its tint fill the screen; the carousel, the name and
// the dots stand over them from the top.
void HeroSkinVC::addSubviews()
{
    ui::View *root = view();
    const ui::Rect area = root->bounds();
    m_bgImage = new ui::ImageView(area);
    m_bgImage->setContentMode(ui::ContentMode::ScaleAspectFill);
    m_bgImage->setClipsToBounds(true);
    m_bgImage->setAutoresizingMask(ui::FlexibleWidth | ui::FlexibleHeight);
    root->addSubview(m_bgImage);
    m_filterView = new ui::View(area);
    m_filterView->setAutoresizingMask(ui::FlexibleWidth | ui::FlexibleHeight);
    root->addSubview(m_filterView);
    const double carouselHeight = pageSize().height + kHeroSkinCarouselMargin;
    m_skinView = new ui::CarouselView(ui::Rect(0, kHeroSkinCarouselTop, area.width(), carouselHeight));
    m_skinView->setAutoresizingMask(ui::FlexibleWidth);
    root->addSubview(m_skinView);
    // On a 375-point-wide screen the carousel is 300 + 20 = 320 high and ends at 350, so the name
    // starts at 365 and the dots at 395.
    const double nameTop = kHeroSkinCarouselTop + carouselHeight + kHeroSkinNameGap;
    m_name = new ui::OutlineLabel(ui::Rect(0, nameTop, area.width(), kHeroSkinNameHeight));
    m_name->setAutoresizingMask(ui::FlexibleWidth);
    m_name->setTextAlignment(ui::TextAlignment::Center);
    m_name->setFont(ui::Font::boldSystemFont(kHeroSkinNameFontSize));
    root->addSubview(m_name);
    m_pgControl = new ui::PageControl(ui::Rect(0, nameTop + kHeroSkinNameHeight, area.width(), kHeroSkinDotsHeight));
    m_pgControl->setAutoresizingMask(ui::FlexibleWidth);
    root->addSubview(m_pgControl);
}

void HeroSkinVC::setNameLabel()
{
    const QList<QColor> colors = KXAppEngine::arrayForColorKey(kHeroSkinNameColorsKey);
    // The gradient takes the two ends of the list, last colour first; colours in between are not
    // used, and a single colour serves as both ends.
    if (!colors.isEmpty())
        m_name->setGradientColors(colors.last(), colors.first());
    m_name->setTextColor(Qt::white);
    m_name->setTextShadowColor(QColor::fromRgbF(0, 0, 0, kHeroSkinShadowOpacity));
    m_name->setTextShadowOffset(ui::Size(0, kHeroSkinShadowDown));
    m_name->setText(m_firstName);
}

// Each card is fetched through the URL cache and blurred on the pool; the
// results are stored here, on the main thread, where page changes read them.
void HeroSkinVC::getAllBlurImage()
{
    // Tells a hero without skins, whose count is zero from the start, from a view that has not
    // loaded yet; allBlursDone needs both values.
    m_blursStarted = true;
    // The full count is set before the first request, so an early result cannot bring it to zero
    // while other requests are still to be made.
    m_pendingBlurs = int(m_allHeroSkin.size());
    for (const auto &skin : m_allHeroSkin) {
        // A null entry still makes its request, with an empty address, so that there are as many
        // requests as the count expects.
        const QUrl url = kxwebimage::urlWithString(skin ? skin->small_image_url_ossdata : QString());
        img::ImageLoader::shared()->load(url, img::UseURLCache, {}, [this, guard = QPointer<HeroSkinVC>(this)](
                                                                         const img::LoadResult &result) {
            // A load can finish after the gallery is gone; the guard then reads null and `this`
            // must not be used.
            if (!guard)
                return;
            // Picture and address are copied out of `result`, which is only a reference, because
            // the blur runs later on another thread.
            const ui::Image picture = result.image;
            const QString key = result.url.isValid() ? result.url.toString() : QString();
            // A load without a picture takes the same path and yields a null image, so storeBlur
            // still counts it.
            fnd::Dispatch::background(
                [picture] {
                    return picture.isNull() ? ui::Image()
                                            : applyBlurWithRadius(BlurRadius, Qt::transparent, BlurSaturation, picture);
                },
                [this, key](const ui::Image &blurred) { storeBlur(key, blurred); }, this);
        });
    }
}

// Counts every report, stored or not. With three skins of which one has no picture, the count goes
// 3, 2, 1, 0, the table holds at most two entries, and the background is set once, at the last
// report.
void HeroSkinVC::storeBlur(const QString &url, const ui::Image &blurred)
{
    if (!blurred.isNull() && !url.isEmpty())
        m_blursImage.insert(url, blurred);
    if (--m_pendingBlurs == 0)
        setDefaultImages();
}

void HeroSkinVC::setDefaultImages()
{
    // The user may have paged on while the blurs ran, so the current page is asked for instead of
    // assuming the first.
    const auto skin = m_allHeroSkin.value(m_skinView->currentPage());
    if (skin)
        m_bgImage->setImage(m_blursImage.value(skin->small_image_url_ossdata));
}

int HeroSkinVC::numberOfPagesInCarousel(ui::CarouselView &)
{
    return int(m_allHeroSkin.size());
}

ui::Size HeroSkinVC::pageSizeInCarousel(ui::CarouselView &)
{
    return pageSize();
}

ui::View *HeroSkinVC::carouselPageViewAtIndex(ui::CarouselView &, int index, ui::View *reusable)
{
    // The cast gives null both for no reusable view and for one of another class; either way a new
    // cell is made.
    auto *page = qobject_cast<HeroSkinCell *>(reusable);
    if (!page)
        page = new HeroSkinCell();
    page->setupPaperCellWith(m_allHeroSkin, index);
    return page;
}

void HeroSkinVC::carouselDidChangeCurrentPage(ui::CarouselView &, int index)
{
    m_pgControl->setCurrentPage(index);
    // at() needs a valid index, so a page report on an empty list stops here, after the dots have
    // been updated.
    if (index >= m_allHeroSkin.size())
        return;
    const auto skin = m_allHeroSkin.at(index);
    if (!skin)
        return;
    // A card whose blur is not stored yet looks up as a null image; setDefaultImages sets the
    // background again once the last blur has reported.
    m_bgImage->setImage(m_blursImage.value(skin->small_image_url_ossdata));
    m_name->setText(skin->skin_name);
}
