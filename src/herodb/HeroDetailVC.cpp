/*
 * Builds a hero's detail screen from one shared record and keeps a segment bar, a pager and a
 * favourite button in step with it. setData stores the record and derives the price lists;
 * viewDidLoad later reads both to fill the header and hands the same record to four page
 * controllers. A page's position in m_allControllersInPageVC is also its segment index, so taps,
 * swipes and neighbour lookups all work through that list, while m_selectedIndex remembers the
 * current position. Replies from the network can arrive after the screen is gone, so their
 * callbacks hold guarded pointers instead of a bare this.
 */
#include "herodb/HeroDetailVC.h"

#include "herodb/HeroDetailSkillVC.h"
#include "herodb/HeroDetailStrategyVC.h"
#include "herodb/HeroEquipmentInfoVC.h"
#include "herodb/HeroStoryVC.h"
#include "herodb/HeroTrickVC.h"
#include "herodb/model/KXRequestManager+krov.h"
#include "herodb/model/ModelDataManager.h"
#include "herodb/PropertyView.h"
#include "herodb/SegmentView.h"

#include "account/KXUser+Brel.h"
#include "account/KXUser.h"
#include "core/KXNamedScreen.h"
#include "core/KXCommons.h"
#include "core/kxcolor.h"
#include "core/kxconfig.h"
#include "core/kxobject.h"
#include "core/kxwebimage.h"

#include "foundation/ClassRegistry.h"
#include "foundation/UserDefaults.h"
#include "layout/ConstraintMaker.h"
#include "layout/ConstraintRule.h"
#include "layout/Constraints.h"
#include "layout/ViewAttribute.h"
#include "ui/Screen.h"
#include "ui/controllers/NavigationController.h"
#include "ui/controllers/PageViewController.h"
#include "ui/controls/Button.h"
#include "ui/controls/ImageNamed.h"
#include "ui/controls/ImageView.h"
#include "ui/overlays/Toast.h"
#include "ui/scroll/ScrollView.h"
#include "ui/text/Font.h"
#include "ui/text/Label.h"

#include <QImage>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// A hero's skins, made by their screen's class name.
const QString kHeroDetailSkinsClass = QStringLiteral("HeroSkinVC");
// The parameter name under which gotoSkine passes the hero's id to the skins screen.
const QString kHeroDetailSkinsKey = QStringLiteral("heroId");

const QString kHeroDetailVCNoPrice = QStringLiteral("0");
const QString kHeroDetailVCSegmentKey = QStringLiteral("S1");
const QString kHeroDetailVCBgKey = QStringLiteral("B1");
const QString kHeroDetailVCStoryTitle = QStringLiteral("故事");
const QString kHeroDetailVCSkinTitle = QStringLiteral("皮肤");
const QString kHeroDetailVCSaveTitle = QStringLiteral("收藏");
const QString kHeroDetailVCSavedTitle = QStringLiteral("已收藏");
const QString kHeroDetailVCTargetKey = QStringLiteral("target_id");
constexpr double kHeroDetailVCHeaderDesignHeight = 200;
constexpr double kHeroDetailVCInset = 15;
constexpr double kHeroDetailVCPriceIcon = 12;
constexpr double kHeroDetailVCPriceWidth = 48;
constexpr double kHeroDetailVCBarGap = 2;
constexpr double kHeroDetailVCBarTrack = 85; // the width the value scale is exact for
// These two values travel with the favourite request, and its reply handler compares against them
// again to pick the message and the button's new state.
constexpr int kHeroDetailVCAddMethod = 0;
constexpr int kHeroDetailVCDeleteMethod = 1;

} // namespace

HeroDetailVC::HeroDetailVC() = default;

HeroDetailVC::~HeroDetailVC()
{
    // The pager holds this screen as data source and delegate, and as a QObject child it is
    // destroyed only after this destructor body has run. Clearing both links first keeps it from
    // calling into a half-destroyed screen. The guarded pointer is null when no pager was made or
    // it has already gone.
    if (m_pageVC) {
        m_pageVC->setDataSource(nullptr);
        m_pageVC->setDelegate(nullptr);
    }
}

bool HeroDetailVC::registerByName()
{
    // The function-local static makes the registration run on the first call; later calls return
    // the stored result.
    static const bool registered =
        fnd::ClassRegistry::registerClass<HeroDetailVC, ui::ViewController>(QStringLiteral("HeroDetailVC"));
    return registered;
}

const QStringList &HeroDetailVC::pageTitles()
{
    static const QStringList titles{QStringLiteral("技能详情"), QStringLiteral("装备选择"), QStringLiteral("属性/技巧"),
                                    QStringLiteral("攻略/视频")};
    return titles;
}

const QStringList &HeroDetailVC::propertyTitles()
{
    static const QStringList titles{QStringLiteral("生存"), QStringLiteral("攻击"), QStringLiteral("技能"),
                                    QStringLiteral("难度")};
    return titles;
}

void HeroDetailVC::setData(std::shared_ptr<HeroInfoData> data)
{
    // The record has to be in place before the price lists are derived, because they are read from
    // m_data.
    m_data = std::move(data);
    initPriceValuesAndImages();
}

void HeroDetailVC::initPriceValuesAndImages()
{
    // Emptying both lists first lets setData be called again without piling up old prices, and
    // leaves them empty for a null record. The lists grow in pairs, so index i names the same
    // price in both. With gold "0", diamond "450" and coupon "3500" they become {diamond, coupon}
    // and {"450", "3500"}, so the diamond price moves up into slot 0.
    m_images.clear();
    m_priceValues.clear();
    if (!m_data)
        return;
    const std::pair<const QString *, QString> prices[] = {
        {&m_data->price_gold, GoldImage},
        {&m_data->price_diamond, DiamondImage},
        {&m_data->price_countout, CouponImage},
    };
    // Only "0" means "not sold for this": an empty text still takes a slot.
    for (const auto &[price, image] : prices) {
        if (*price != kHeroDetailVCNoPrice) {
            m_priceValues << *price;
            m_images << image;
        }
    }
}

double HeroDetailVC::designHeightScale()
{
    // The result is a factor against the 667-point design height. Screens of 480 points or less
    // count as 568, so the header does not shrink below a usable size: 568 / 667 is about 0.85,
    // which turns the 200-point header into 170 points. A 667-point screen gives exactly 1.
    const double height = ui::Screen::bounds().height();
    return (height <= 480 ? 568 : height) / DesignHeight;
}

// --- Building -------------------------------------------------------------------------------

void HeroDetailVC::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    setTitle(Title);
    m_containerVideoControllers.clear();
    // The order matters: the header views must exist before they are filled, and createSubviews
    // makes the property bars that setUpPropertyView then gives values and captions.
    buildHeaderViews();
    initHeaderViewsProperty();
    createSubviews();
    setLabelProperty();
    setUpPropertyView();
}

// The header as the layout file would give it: the hero picture under the
// names, the price row, the bars on the right, the favourite button and the
// rounded container of the story and skin buttons at the bottom.
void HeroDetailVC::buildHeaderViews()
{
    ui::View *root = view();
    const double width = root->bounds().width();
    const double headerHeight = std::round(kHeroDetailVCHeaderDesignHeight * designHeightScale());

    m_headerView = new ui::View(ui::Rect(0, 0, width, headerHeight));
    m_headerView->setAutoresizingMask(ui::FlexibleWidth);
    root->addSubview(m_headerView);
    m_bg = new ui::View(ui::Rect(0, headerHeight, width, root->bounds().height() - headerHeight));
    m_bg->setAutoresizingMask(ui::FlexibleWidth | ui::FlexibleHeight);
    kxconfig::setConfigBackground(m_bg, kHeroDetailVCBgKey);
    root->addSubview(m_bg);

    m_bgImageView = new ui::ImageView(m_headerView->bounds());
    m_bgImageView->setAutoresizingMask(ui::FlexibleWidth | ui::FlexibleHeight);
    m_bgImageView->setClipsToBounds(true);
    m_headerView->addSubview(m_bgImageView);

    const auto label = [this](const ui::Rect &frame, double size, bool bold) {
        auto *made = new ui::Label(frame);
        made->setFont(bold ? ui::Font::boldSystemFont(size) : ui::Font::systemFont(size));
        made->setTextColor(Qt::white);
        m_headerView->addSubview(made);
        return made;
    };
    m_nameLabel = label(ui::Rect(kHeroDetailVCInset, 20, 160, 24), 20, true);
    m_nickNameLabel = label(ui::Rect(kHeroDetailVCInset, 46, 160, 16), 13, false);
    m_heroTypeLabel = label(ui::Rect(kHeroDetailVCInset, 64, 160, 16), 12, false);

    const double priceY = 88;
    m_priceTextLabel = label(ui::Rect(kHeroDetailVCInset, priceY - 2, 180, 16), 12, false);
    for (int i = 0; i < PriceSlotCount; ++i) {
        // Each slot is an icon, a 3-point gap and a 48-point label, 63 points in all, and the step
        // is 64. The icons therefore start at 15, 79 and 143, with one point between a label and
        // the next icon.
        const double x = kHeroDetailVCInset + i * (kHeroDetailVCPriceWidth + kHeroDetailVCPriceIcon + 4);
        auto *image = new ui::ImageView(ui::Rect(x, priceY, kHeroDetailVCPriceIcon, kHeroDetailVCPriceIcon));
        m_headerView->addSubview(image);
        m_priceImageViews << image;
        m_priceLabels << label(ui::Rect(x + kHeroDetailVCPriceIcon + 3, priceY - 2, kHeroDetailVCPriceWidth, 16), 12, false);
    }

    m_savebtn = new ui::Button(ui::Rect(width - kHeroDetailVCInset - 64, 20, 64, 26));
    m_savebtn->setTitle(kHeroDetailVCSaveTitle, ui::ControlStateNormal);
    m_savebtn->setTitle(kHeroDetailVCSavedTitle, ui::ControlStateSelected);
    m_savebtn->setTitleColor(Qt::white, ui::ControlStateNormal);
    m_savebtn->setTitleColor(Qt::white, ui::ControlStateSelected);
    m_savebtn->setBackgroundColor(QColor(0, 0, 0, 90));
    // A flexible left margin keeps the button at its distance from the right edge when the header
    // changes width.
    m_savebtn->setAutoresizingMask(ui::FlexibleLeftMargin);
    m_headerView->addSubview(m_savebtn);
    // The cast holds because this handler is attached to m_savebtn alone, which is a ui::Button.
    m_savebtn->addTarget(ui::TouchUpInside, this, [this](ui::Control &sender) {
        favoriteHero(static_cast<ui::Button *>(&sender));
    });

    m_backgroundContainer = new ui::View(ui::Rect(kHeroDetailVCInset, headerHeight - 42, 120, 28));
    m_backgroundContainer->setBackgroundColor(QColor(0, 0, 0, 110));
    m_headerView->addSubview(m_backgroundContainer);
    const auto containerButton = [this](const QString &title, double x) {
        auto *button = new ui::Button(ui::Rect(x, 0, 60, 28));
        button->setTitle(title, ui::ControlStateNormal);
        button->setTitleColor(Qt::white, ui::ControlStateNormal);
        m_backgroundContainer->addSubview(button);
        return button;
    };
    m_storyButton = containerButton(kHeroDetailVCStoryTitle, 0);
    m_storyButton->addTarget(ui::TouchUpInside, this, [this] { gotoBackground(); });
    m_skinButton = containerButton(kHeroDetailVCSkinTitle, 60);
    m_skinButton->addTarget(ui::TouchUpInside, this, [this] { gotoSkine(); });

    m_propertyBgView = new ui::View();
    m_headerView->addSubview(m_propertyBgView);
    // No height is set here: it follows from the bars, which addviewToPropertyBg chains from the
    // top of this view to its bottom. The width of 85 + 2 + 20 = 107 is provisional, and
    // setUpPropertyView replaces it once the captions can be measured.
    ui::constraints::make(m_propertyBgView, [&](ui::ConstraintMaker &make) {
        make.top().equalTo(m_headerView).offset(64);
        make.trailing().equalTo(m_headerView).offset(-kHeroDetailVCInset);
        make.width().equalTo(kHeroDetailVCBarTrack + kHeroDetailVCBarGap + 20);
    });
}

void HeroDetailVC::initHeaderViewsProperty()
{
    // Without a record a default one stands in, so the code below needs no null checks.
    const HeroInfoData hero = m_data ? *m_data : HeroInfoData();
    m_nickNameLabel->setText(hero.nickname);
    m_heroTypeLabel->setText(ModelDataManager::shareManager().mixTypeNameWithHeroTypeID(hero.herotype).value_or(QString()));
    m_nameLabel->setText(hero.name);

    const ui::Image placeholder =
        createImagePlaceholderWithColor(kxcolor::kx_colorWithHexString(PlaceholderHex), ui::Size(1, 1));
    // The download may finish after the image view is destroyed, so the callback holds a guarded
    // pointer. It changes the content mode whenever it runs, without looking at the load result.
    QPointer<ui::ImageView> picture = m_bgImageView;
    kxwebimage::kx_setImageWithURL(m_bgImageView, kxwebimage::urlWithString(hero.icon_ossdata), placeholder,
                                   [picture](const img::LoadResult &) {
                                       if (picture)
                                           picture->setContentMode(ui::ContentMode::ScaleToFill);
                                   });

    // The text label and the first price slot start at the same x on the same row, so just one of
    // the two forms may show. A price text hides the slots; without one the label is blanked and
    // the slots are filled.
    if (!KXCommons::judgeNil(hero.price_text)) {
        m_priceTextLabel->setText(hero.price_text);
        for (ui::Label *price : m_priceLabels)
            price->setHidden(true);
        for (ui::ImageView *image : m_priceImageViews)
            image->setHidden(true);
    } else {
        m_priceTextLabel->setText(QString());
        // m_images has at most three entries, one per slot, so no price is dropped. Slots past the
        // end of the list lose their icon and get an empty text.
        for (int i = 0; i < m_priceImageViews.size(); ++i) {
            const bool filled = i < m_images.size();
            ui::ImageView *image = m_priceImageViews[i];
            ui::Label *price = m_priceLabels.value(i);
            image->setHidden(!filled);
            if (filled)
                image->setImage(ui::imageNamed(m_images[i]));
            if (price)
                price->setText(filled ? m_priceValues[i] : QString());
        }
    }

    m_savebtn->setCornerRadius(FavouriteCornerRadius);
    m_savebtn->setClipsToBounds(true);

    // The corner radius is half the container's height, so layout has to be settled before the
    // bounds are read. At 28 points high the radius is 14, which makes the ends fully round.
    view()->layoutIfNeeded();
    m_backgroundContainer->setCornerRadius(m_backgroundContainer->bounds().height() / 2);
    m_backgroundContainer->setClipsToBounds(true);
}

void HeroDetailVC::createSubviews()
{
    m_headerView->layoutIfNeeded();
    const double width = ui::Screen::bounds().width();
    // The bar's height is 41/667 of the screen height, with the same 568-point substitute for
    // short screens as the header: 41 points on a 667-point screen, about 35 on a 480-point one.
    m_segmentButton = SegmentView::initWithFrame(ui::Rect(0, 0, width, ui::Screen::bounds().height() <= 480
                                                                             ? 568 * (SegmentDesignHeight / DesignHeight)
                                                                             : ui::Screen::bounds().height()
                                                                                   * (SegmentDesignHeight / DesignHeight)),
                                                 pageTitles());
    kxconfig::setConfigBackground(m_segmentButton, kHeroDetailVCSegmentKey);
    QPointer<HeroDetailVC> self(this);
    m_segmentButton->setBtnClick([self](int index) {
        if (self)
            self->segmentClicked(index);
    });
    m_bg->addSubview(m_segmentButton);

    addviewToPropertyBg();

    ui::PageViewController *pager = pageVC();
    // The segment bar lies inside m_bg but the pages are added to the root view, so m_bg's own
    // origin is added to the bar's bottom edge. In a root view 667 points high, with the header at
    // 200 and the bar at 41, the pages start at 241 and are 426 high.
    const double segmentBottom = m_segmentButton->frame().maxY();
    ui::View *pages = pager->view();
    pages->setFrame(ui::Rect(m_bg->frame().x(), m_bg->frame().y() + segmentBottom, m_bg->frame().width(),
                             m_bg->frame().height() - segmentBottom));
    pages->setAutoresizingMask(ui::FlexibleWidth | ui::FlexibleHeight);
    view()->addSubview(pages);
    addChildViewController(pager);
    pager->didMoveToParentViewController(this);
}

ui::PageViewController *HeroDetailVC::pageVC()
{
    if (!m_pageVC) {
        // The member is set before the pages are added because addChildrenVCToPageControl parents
        // them to m_pageVC and shows the first one through it.
        m_pageVC = new ui::PageViewController();
        m_pageVC->setParent(this);
        m_pageVC->setDataSource(this);
        m_pageVC->setDelegate(this);
        addChildrenVCToPageControl();
    }
    return m_pageVC;
}

void HeroDetailVC::addChildrenVCToPageControl()
{
    auto *skills = new HeroDetailSkillVC();
    auto *equipment = new HeroEquipmentInfoVC();
    auto *tips = new HeroTrickVC();
    auto *strategy = new HeroDetailStrategyVC();
    // Registering a page here is what lets pauseVideoPages reach it. Other pages can be added
    // through containerVideoControllers().
    m_containerVideoControllers << QPointer<ui::ViewController>(skills);
    skills->setData(m_data);
    equipment->setData(m_data);
    tips->setData(m_data);
    strategy->setData(m_data);
    // This order must match pageTitles(), since a segment's index is used directly as an index
    // into this list.
    std::vector<ui::ViewController *> pages{skills, equipment, tips, strategy};
    // The pager owns the pages that are not shown; the shown ones are its children anyway.
    for (ui::ViewController *page : pages)
        page->setParent(m_pageVC);
    // The list must be stored before the pager shows a page, because the data source methods look
    // up neighbours in it and answer null for a page they cannot find.
    setAllControllersInPageVC(pages);
    m_pageVC->setViewControllers({skills}, ui::PageViewControllerNavigationDirection::Forward, true);
}

void HeroDetailVC::addviewToPropertyBg()
{
    PropertyView *previous = nullptr;
    for (int i = 0; i < propertyTitles().size(); ++i) {
        auto *bar = new PropertyView();
        m_allPropertyViews << bar;
        m_propertyBgView->addSubview(bar);
        const bool last = i == propertyTitles().size() - 1;
        // Each bar hangs from the one above, the first from the container's top and the last also
        // from its bottom. That closed chain gives the container its height.
        ui::constraints::make(bar, [&](ui::ConstraintMaker &make) {
            make.leading().trailing().equalTo(m_propertyBgView);
            if (previous)
                make.top().equalTo(ui::bottomOf(previous)).offset(kHeroDetailVCBarGap);
            else
                make.top().equalTo(m_propertyBgView);
            if (last)
                make.bottom().equalTo(m_propertyBgView);
        });
        previous = bar;
    }
}

void HeroDetailVC::setUpPropertyView()
{
    const HeroInfoData hero = m_data ? *m_data : HeroInfoData();
    // The order must match propertyTitles(), and there must be as many values as titles, because
    // the bars are created one per title and index this array.
    const QString values[] = {hero.life, hero.attack, hero.skill_effect, hero.hard_degree};
    double captionWidth = 0;
    for (int i = 0; i < m_allPropertyViews.size(); ++i) {
        PropertyView *bar = m_allPropertyViews[i];
        // Past a track's width either way a bar already shows full or empty:
        // a value far off the scale must not make an inset that overflows
        // the integer or a fill millions of points wide.
        const double inset =
            std::clamp(getConstantByString(values[i]), -kHeroDetailVCBarTrack, 2 * kHeroDetailVCBarTrack);
        // The conversion drops the fraction: a value of 7 gives 85 - 7 * 8.5 = 25.5 and is passed
        // on as 25. A value of 100 gives -765, which the clamp has already raised to -85.
        bar->setNumber(int(inset));
        bar->setTitle(propertyTitles().value(i));
        // The caption is set before it is measured. The widest one sets the width of the whole
        // block, so the longest caption still leaves the full track.
        captionWidth = std::max(captionWidth, bar->label()->intrinsicContentSize().width);
    }
    // The bars get the width that leaves each track the 85 points the value
    // scale is exact for.
    ui::constraints::update(m_propertyBgView, [&](ui::ConstraintMaker &make) {
        make.width().equalTo(captionWidth + PropertyView::TrackGap + kHeroDetailVCBarTrack);
    });
}

double HeroDetailVC::getConstantByString(const QString &value)
{
    // Only a leading whole number counts: "8.9" reads as 8 and gives 17, while text without a
    // number reads as 0 and gives 85, an empty bar.
    static const QRegularExpression leading(QStringLiteral("^\\s*([+-]?\\d+)"));
    const QRegularExpressionMatch match = leading.match(value);
    // Read as a double: a value past the integer range still reaches the
    // caller's clamp as the far-off number it is, not as 0.
    bool ok = false;
    const QString digits = match.hasMatch() ? match.captured(1) : QString();
    double v = digits.toDouble(&ok);
    // Conversion fails for an empty text, which means 0, or for a number too large for a double.
    // The latter becomes the largest double with its sign kept, so the clamp in setUpPropertyView
    // sends it to the correct end.
    if (!ok)
        v = digits.isEmpty() ? 0 : (digits.startsWith(QLatin1Char('-')) ? -1 : 1) * std::numeric_limits<double>::max();
    return FullBarInset - v * (FullBarInset / 10);
}

ui::Image HeroDetailVC::createImagePlaceholderWithColor(const QColor &color, const ui::Size &size)
{
    const double scale = ui::Screen::scale();
    // The size is in points and the buffer in pixels, rounded up so a fractional size is still
    // covered: 1 x 1 point at scale 3 makes 3 x 3 pixels.
    QImage pixels(QSize(int(std::ceil(size.width * scale)), int(std::ceil(size.height * scale))),
                  QImage::Format_ARGB32_Premultiplied);
    pixels.fill(color);
    return ui::Image(pixels, scale);
}

void HeroDetailVC::setLabelProperty()
{
    setLabelProperty(m_nameLabel);
    setLabelProperty(m_nickNameLabel);
    setLabelProperty(m_heroTypeLabel);
}

void HeroDetailVC::setLabelProperty(ui::Label *label)
{
    if (!label)
        return;
    label->setTextShadowColor(QColor::fromRgbF(0, 0, 0, 0.75));
    label->setTextShadowOffset(ui::Size(0, 0.5));
}

// --- Pages ----------------------------------------------------------------------------------

long HeroDetailVC::indexOfPage(ui::ViewController *page) const
{
    // The result is -1 for a page that is not in the list, and callers must test for it before
    // using it as an index.
    const auto at = std::find(m_allControllersInPageVC.begin(), m_allControllersInPageVC.end(), page);
    return at == m_allControllersInPageVC.end() ? -1 : long(at - m_allControllersInPageVC.begin());
}

void HeroDetailVC::pauseVideoPages()
{
    for (const QPointer<ui::ViewController> &page : std::as_const(m_containerVideoControllers)) {
        // The cast yields null both for a page that has been destroyed and for one that does not
        // implement the pausing interface, so either is skipped.
        if (auto *player = dynamic_cast<HeroDetailPlayerPausing *>(page.data()))
            player->pausePlayer();
    }
}

void HeroDetailVC::segmentClicked(int index)
{
    // Pausing comes before the range check, so an index outside the list still stops playback but
    // changes no page.
    pauseVideoPages();
    if (index < 0 || size_t(index) >= m_allControllersInPageVC.size())
        return;
    ui::ViewController *page = m_allControllersInPageVC[size_t(index)];
    m_segmentButton->setSelectedIndex(index);
    // The direction compares the new index with the old m_selectedIndex, so that member is updated
    // only afterwards. Going from 2 to 1 runs in reverse, from 0 to 2 forward, and tapping the
    // current segment counts as forward.
    pageVC()->setViewControllers({page},
                                 m_selectedIndex > index ? ui::PageViewControllerNavigationDirection::Reverse
                                                         : ui::PageViewControllerNavigationDirection::Forward,
                                 false);
    m_selectedIndex = index;
}

ui::ViewController *HeroDetailVC::pageViewControllerBefore(ui::PageViewController &, ui::ViewController *page)
{
    const long at = indexOfPage(page);
    // Null for the first page ends swiping on that side; a page that is not in the list gets null
    // too.
    return at > 0 ? m_allControllersInPageVC[size_t(at - 1)] : nullptr;
}

ui::ViewController *HeroDetailVC::pageViewControllerAfter(ui::PageViewController &, ui::ViewController *page)
{
    const long at = indexOfPage(page);
    // The test for at >= 0 is needed: an unknown page gives -1, and -1 + 1 would otherwise offer
    // the first page as its neighbour.
    return at >= 0 && size_t(at + 1) < m_allControllersInPageVC.size() ? m_allControllersInPageVC[size_t(at + 1)]
                                                                        : nullptr;
}

void HeroDetailVC::pageViewControllerWillTransitionTo(ui::PageViewController &,
                                                      const std::vector<ui::ViewController *> &pending)
{
    // The bar and m_selectedIndex move when the swipe starts, to the first pending page. An empty
    // list or an unknown page changes nothing and pauses nothing.
    const long at = pending.empty() ? -1 : indexOfPage(pending.front());
    if (at < 0)
        return;
    pauseVideoPages();
    m_segmentButton->setSelectedIndex(int(at));
    m_selectedIndex = int(at);
}

void HeroDetailVC::scrollViewDidScroll(ui::ScrollView &scrollView)
{
    const double width = ui::Screen::bounds().width();
    // Adding 0.5 before the cut rounds to the nearest page. With a width of 375, an offset of 180
    // stays on segment 0 and 190 selects segment 1.
    if (m_segmentButton && width > 0)
        m_segmentButton->setSelectedIndex(int(scrollView.contentOffset().x / width + 0.5));
}

// --- Favourites, story and skins ------------------------------------------------------------

void HeroDetailVC::viewWillAppear(bool animated)
{
    BaseViewController::viewWillAppear(animated);
    // Asking on each appearance also picks up a login made while another screen was in front.
    refreshFavouriteState();
}

// Only ever selects: a list that does not name the hero leaves the button as
// it is, and a failure only leaves a status text for the overlay.
void HeroDetailVC::refreshFavouriteState()
{
    if (!KXUser::isLogin() || !m_data)
        return;
    QPointer<HeroDetailVC> self(this);
    KXRequestManagerTemp::getHeroFavListSuccess(
        [self](const KXResponse &response, int) {
            // The screen may have been destroyed, or its record replaced by null, while the
            // request ran, so both are tested again.
            if (!self || !self->m_data)
                return;
            QSet<QString> ids;
            for (const QVariant &item : response.map().value(QStringLiteral("data")).toList()) {
                const QVariantMap entry = item.toMap();
                // An entry that is not a map converts to an empty one and is skipped here. Ids are
                // turned into text because the record's id is compared as a string.
                if (entry.contains(kHeroDetailVCTargetKey))
                    ids.insert(kxobject::toRealString(entry.value(kHeroDetailVCTargetKey)));
            }
            if (ids.contains(self->m_data->id) && self->m_savebtn)
                self->m_savebtn->setSelected(true);
        },
        [](const fnd::Error &, int) { ui::Toast::setStatus(ListFailedText); });
}

void HeroDetailVC::favoriteHero(ui::Button *sender)
{
    if (!KXUser::isLogin()) {
        // A login changes no favourite; the next appearance refreshes the button.
        KXUserBrel::doLoginWithResult([](bool) {});
        return;
    }
    favoriteOrDeleteWithBtn(sender);
}

void HeroDetailVC::favoriteOrDeleteWithBtn(ui::Button *sender)
{
    // A handle other than -1 means a request is still running, and the tap is dropped rather than
    // queued.
    if (!sender || !m_data || m_favouriteHandle != -1)
        return;
    // The method is fixed at the time of the tap and captured by the reply, which sets the button
    // from it instead of toggling whatever state it finds then.
    const int method = sender->isSelected() ? kHeroDetailVCDeleteMethod : kHeroDetailVCAddMethod;
    QPointer<HeroDetailVC> self(this);
    QPointer<ui::Button> button(sender);
    // A reply that comes before the handle is stored must not leave it set.
    auto done = std::make_shared<bool>(false);
    const int handle = KXRequestManagerTemp::addHeroToFavListOrDeleteHeroFromFavListByHeroId(
        m_data->id,
        [self, button, method, done](const KXResponse &, int) {
            *done = true;
            if (self)
                self->m_favouriteHandle = -1;
            if (method == kHeroDetailVCDeleteMethod) {
                ui::Toast::showInfo(DeletedText);
            } else {
                fnd::UserDefaults &defaults = fnd::UserDefaults::standard();
                // The first successful add finds no stored value, writes one and shows the longer
                // hint; later adds find it and show the short message.
                if (!defaults.objectForKey(FirstFavouriteKey).isValid()) {
                    defaults.setObject(QStringLiteral("1"), FirstFavouriteKey);
                    ui::Toast::showInfo(FirstAddedText);
                } else {
                    ui::Toast::showInfo(AddedText);
                }
            }
            if (button)
                button->setSelected(method == kHeroDetailVCAddMethod);
        },
        [self, done](const fnd::Error &error, int) {
            *done = true;
            // A failure frees the handle so the next tap can try again, and leaves the button's
            // state as it was.
            if (self)
                self->m_favouriteHandle = -1;
            ui::Toast::showInfo(error.localizedDescription());
        },
        method);
    if (!*done)
        m_favouriteHandle = handle;
}

void HeroDetailVC::gotoBackground()
{
    auto *story = new HeroStoryVC();
    story->setData(m_data);
    // The record is set before the push so the story screen has it when its view loads. Without a
    // navigation controller nothing takes over the new screen, so it is deleted here.
    if (ui::NavigationController *navigation = navigationController())
        navigation->pushViewController(story, true);
    else
        delete story;
}

void HeroDetailVC::gotoSkine()
{
    // The skins screen is named by its class string and receives just the hero's id, which is an
    // empty text when there is no record.
    KXNamedScreen::push(navigationController(), kHeroDetailSkinsClass,
                        {{kHeroDetailSkinsKey, m_data ? m_data->id : QString()}});
}
