#include "widgets/YJBannerView.h"

#include "widgets/FantasyView.h"

#include "advert/model/VZAdList.h"

#include "core/kxplaceholder.h"
#include "core/kxviewlayout.h"
#include "core/kxwebimage.h"
#include "foundation/Log.h"
#include "foundation/Timer.h"
#include "ui/controls/Button.h"
#include "ui/controls/ImageNamed.h"
#include "ui/controls/ImageView.h"
#include "ui/controls/PageControl.h"

namespace {

const QString kBannerDeleteImage = QStringLiteral("关闭");
const QString kBannerDeletePressedImage = QStringLiteral("关闭-点击");
constexpr double kBannerPageControlHeight = ui::PageControl::DefaultHeight;

void bannerAspectFill(ui::ImageView *view)
{
    view->setContentMode(ui::ContentMode::ScaleAspectFill);
    view->setClipsToBounds(true);
}

} // namespace

YJBannerView::YJBannerView(const ui::Rect &frame)
    : ui::View(frame)
{
    awakeFromNib();
}

YJBannerView::~YJBannerView()
{
    if (m_fantasyView) {
        if (!disconnect(m_currentIndexObservation))
            fnd::log::warn("KVO: failed to remove observer for currentIndex");
        m_fantasyView->setDataSource(nullptr);
        m_fantasyView->setDelegate(nullptr);
    }
    m_bannerLoop->stop();
    m_loopJump->stop();
}

void YJBannerView::awakeFromNib()
{
    if (!m_bannerLoop)
        m_bannerLoop = new fnd::Timer(this);
    if (!m_loopJump)
        m_loopJump = new fnd::Timer(this);
    const ui::Rect b = bounds();
    if (!m_fantasyView) {
        m_fantasyView = new FantasyView(ui::Rect(0, 0, b.width(), b.height()));
        m_fantasyView->setDataSource(this);
        m_fantasyView->setDelegate(this);
        m_fantasyView->setPagingEnabled(true);
        addSubview(m_fantasyView);
    }
    if (!m_pageControl) {
        m_pageControl = new ui::PageControl(
            ui::Rect(0, b.height() - PageControlRise, b.width(), kBannerPageControlHeight));
        // The dots only show where the loop is; a tap on them belongs to the picture.
        m_pageControl->setUserInteractionEnabled(false);
        m_fantasyView->addSubview(m_pageControl);
    }
    setBackgroundColor(Qt::transparent);
    if (!m_currentIndexObservation)
        m_currentIndexObservation = connect(m_fantasyView, &FantasyView::currentIndexChanged, this,
                                            [this](int page) { updatePageControl(page); });
}

// --- Items and pages ---------------------------------------------------------------------

void YJBannerView::setBannerList(const std::shared_ptr<VZAdList> &list)
{
    m_bannerList = list;
    // Only records are pictures: an entry of another kind in the server's
    // list has no address to show and no item to report.
    m_items = list && list->data ? list->data->list.records() : std::vector<Item>();
    m_pageControl->setNumberOfPages(itemCount());
    m_fantasyView->reloadData();
    if (itemCount() > 0) {
        m_fantasyView->fantasyViewScrollToIndex(0, false);
        m_fantasyView->setCurrentIndex(0);
        m_fantasyView->bringSubviewToFront(m_pageControl);
    }
    // Page 0 may have been the current page already, which tells no observer.
    updatePageControl(m_fantasyView->currentIndex());
}

int YJBannerView::pageCount() const
{
    return itemCount() > 0 ? itemCount() + 2 : 0;
}

YJBannerView::Item YJBannerView::itemForPage(int page) const
{
    const int n = itemCount();
    if (n == 0 || page < 0 || page > n + 1)
        return nullptr;
    if (page == 0)
        return m_items[size_t(n - 1)];
    if (page == n + 1)
        return m_items.front();
    return m_items[size_t(page - 1)];
}

void YJBannerView::updatePageControl(int page)
{
    const int n = itemCount();
    if (page == n + 1)
        m_pageControl->setCurrentPage(0);
    else if (page == 0)
        m_pageControl->setCurrentPage(n - 1);
    else
        m_pageControl->setCurrentPage(page - 1);
}

void YJBannerView::showPage(int page)
{
    m_fantasyView->fantasyViewScrollToIndex(page, false);
    m_fantasyView->setCurrentIndex(page);
}

void YJBannerView::scrollBannerToIndex(int index)
{
    if (itemCount() == 0)
        return;
    showPage(index % pageCount());
}

void YJBannerView::setCurrentIndex(int index)
{
    m_fantasyView->setCurrentIndex(index);
}

// --- The loop ----------------------------------------------------------------------------

void YJBannerView::setTimerAvailable(bool available)
{
    if (!available) {
        m_bannerLoop->stop();
        return;
    }
    if (!m_bannerLoop->isValid())
        m_bannerLoop->start(LoopIntervalMs, true, [this] { advanceBanner(); });
}

fnd::Timer *YJBannerView::bannerLoop() const
{
    return m_bannerLoop->isValid() ? m_bannerLoop : nullptr;
}

fnd::Timer *YJBannerView::loopJump() const
{
    return m_loopJump->isValid() ? m_loopJump : nullptr;
}

void YJBannerView::advanceBanner()
{
    const int n = itemCount();
    if (n == 0)
        return;
    const int current = m_fantasyView->currentIndex() % pageCount();
    if (current + 1 >= pageCount())
        return;
    m_fantasyView->fantasyViewScrollToIndex(current + 1, true);
    // The copy of the first item is on screen once the move has run; from
    // the real first item the loop goes on without a visible jump.
    if (current == n)
        m_loopJump->start(LoopJumpDelayMs, false, [this] { showPage(1); });
}

// --- Close button ------------------------------------------------------------------------

void YJBannerView::setBannerDelete(std::function<void()> block)
{
    m_bannerDelete = std::move(block);
    auto *button = new ui::Button(
        ui::Rect(bounds().width() - DeleteButtonSide, 0, DeleteButtonSide, DeleteButtonSide));
    button->setImage(ui::imageNamed(kBannerDeleteImage), ui::ControlStateNormal);
    button->setImage(ui::imageNamed(kBannerDeletePressedImage), ui::ControlStateHighlighted);
    button->addTarget(ui::TouchUpInside, this, [this] { closeBanner(); });
    addSubview(button);
    m_deleteBtn = button;
}

void YJBannerView::closeBanner()
{
    removeFromSuperview();
    m_deleteBtn = nullptr;
    m_closed = true;
    if (m_bannerDelete)
        m_bannerDelete();
}

// --- Frame setters -----------------------------------------------------------------------

void YJBannerView::setFrameWidth(double width)
{
    kxviewlayout::setFrameWidth(this, width);
    kxviewlayout::setFrameWidth(m_fantasyView, width);
    m_fantasyView->reloadData();
}

void YJBannerView::setFrameHeight(double height)
{
    kxviewlayout::setFrameHeight(this, height);
    kxviewlayout::setFrameHeight(m_fantasyView, height);
    kxviewlayout::setFrameY(m_pageControl, height - PageControlRise);
    m_fantasyView->reloadData();
}

// --- Pager -------------------------------------------------------------------------------

int YJBannerView::numberOfIndexForFantasyView(FantasyView &)
{
    return pageCount();
}

double YJBannerView::fantasyViewWidthForIndex(FantasyView &, int)
{
    return bounds().width();
}

ui::View *YJBannerView::fantasyViewTargetRectForIndex(FantasyView &, const ui::Rect &rect, int)
{
    auto *picture = new ui::ImageView(rect);
    bannerAspectFill(picture);
    return picture;
}

void YJBannerView::fantasyViewSetContentViewForIndex(FantasyView &, ui::View *contentView, int index)
{
    auto *picture = qobject_cast<ui::ImageView *>(contentView);
    const Item item = itemForPage(index);
    if (!picture || !item)
        return;
    // The loader shows a finished picture scaled to fill; the banner crops it instead.
    QPointer<ui::ImageView> guard(picture);
    kxwebimage::kx_setImageWithURL(picture, item->image_url, KXPlaceholderTypeTextLarge,
                                   [guard](const img::LoadResult &) {
                                       if (guard)
                                           bannerAspectFill(guard);
                                   });
}

void YJBannerView::fantasyViewSelectIndex(FantasyView &, int index)
{
    const Item item = itemForPage(index);
    if (m_bannerSelect && item)
        m_bannerSelect(item);
}

void YJBannerView::fantasyViewWillBeginDecelerating(FantasyView &)
{
    setTimerAvailable(false);
}

void YJBannerView::fantasyViewDidEndDecelerating(FantasyView &)
{
    setTimerAvailable(true);
    const int n = itemCount();
    const int page = m_fantasyView->currentIndex();
    if (n > 0 && page == n + 1)
        showPage(1);
    else if (n > 0 && page == 0)
        showPage(n);
    if (m_bannerMoveDown)
        m_bannerMoveDown();
}
