#include "video/VideoListController.h"

#include "video/KXRequestManager+Video.h"
#include "video/KXVideoListModel.h"
#include "video/VideoListCell.h"
#include "video/VideoPostOpener.h"

#include "core/BZInteractiveNavigationController.h"
#include "core/KXAppEngine.h"
#include "core/KXFadeColorButton.h"
#include "core/kxconfig.h"
#include "core/kxl3.h"
#include "core/kxrefresh.h"
#include "core/kxwebimage.h"
#include "network/KXResponse.h"
#include "widgets/StrechTableHeaderView.h"

#include "image/ImageEffects.h"
#include "ui/Screen.h"
#include "ui/controllers/NavigationBar.h"
#include "ui/controllers/NavigationController.h"
#include "ui/controllers/NavigationItem.h"
#include "ui/controls/Button.h"
#include "ui/controls/ImageNamed.h"
#include "ui/controls/ImageView.h"
#include "ui/overlays/Toast.h"
#include "ui/text/Font.h"
#include "ui/text/Label.h"
#include "ui/text/OutlineLabel.h"

#include <QVariantMap>

#include <algorithm>

namespace {

const QString kSubjectPageKey = QStringLiteral("B3");
const QString kSubjectHeaderTextKey = QStringLiteral("T4");
const QString kSubjectPlaceTitleKey = QStringLiteral("T11");
const QString kSubjectOpaqueBarPicture = QStringLiteral("顶部");
// Sent in place of a last post's id, and also what obtainDataFromWebWithLastId and requestPosts
// compare with to recognise a first page.
const QString kSubjectFirstPage = QStringLiteral("0");
const QString kSubjectTitleFormat = QStringLiteral("《%1》");
constexpr double kSubjectDesignWidth = 375;
constexpr double kSubjectHeaderDesignHeight = 178;
constexpr double kSubjectDetailDesignY = 64;
constexpr double kSubjectDetailDesignHeight = 112;
constexpr double kSubjectIconDesignSide = 96;
constexpr double kSubjectIconX = 12;
constexpr double kSubjectIconY = 6;
constexpr double kSubjectIconRadius = 4;
constexpr double kSubjectIconBorder = 0.5;
constexpr double kSubjectTitleGap = 12;
constexpr double kSubjectTitleDesignHeight = 20;
constexpr double kSubjectTitleFontSize = 16;
constexpr double kSubjectDescGap = 16;
constexpr double kSubjectDescShorter = 36;
constexpr double kSubjectDescFontSize = 14;
constexpr double kSubjectPlaceTitleWidth = 250;
constexpr double kSubjectPlaceTitleHeight = 44;
constexpr double kSubjectPlaceTitleY = 20;
constexpr double kSubjectPlaceTitleFontSize = 18;
// Opacities below this are shown as 0, so the bar appears at 0.15 at once instead of creeping in
// from nothing.
constexpr double kSubjectOpacityFloor = 0.15;
constexpr double kSubjectBlurRadius = 5;
// An alpha of 102 out of 255 is 40 percent black.
const QColor kSubjectBlurTint(0, 0, 0, 102);
constexpr double kSubjectBlurSaturation = 1.8;
constexpr double kSubjectBarTop = 64;

// Scales a length drawn for a screen 375 wide to the real width: the header's 178 becomes about
// 196.5 on a screen 414 wide. Constants without "Design" in their name are used unscaled.
double subjectScaled(double designPoints)
{
    return designPoints / kSubjectDesignWidth * ui::Screen::bounds().width();
}

ui::Image subjectClearPicture()
{
    return ui::Image::filled(Qt::transparent, ui::Size(1, 1));
}

} // namespace

VideoListController::VideoListController() = default;

VideoListController::~VideoListController()
{
    // The list is cut off first so that no late scroll or selection call reaches a destroyed
    // delegate.
    if (m_list)
        m_list->setDelegate(nullptr);
    if (m_placeBar)
        m_placeBar->deleteLater();
}

// A value of another type is ignored and the earlier subject stays. A null subject of the right
// type is accepted; title, id and picture address are then empty.
void VideoListController::setCustomData(std::any customData)
{
    if (const auto *subject = std::any_cast<std::shared_ptr<SubData>>(&customData))
        m_subData = *subject;
}

QString VideoListController::subjectId() const { return m_subData ? m_subData->id : QString(); }

// ---- appearance ------------------------------------------------------------------------

void VideoListController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    setTitle(m_subData ? m_subData->name : QString());
    // viewDidAppear loads while this is set and viewWillDisappear clears it, so coming back from a
    // pushed page shows the list as it was left, without a new request.
    m_isFirstLoad = true;
}

void VideoListController::viewWillAppear(bool animated)
{
    BaseViewController::viewWillAppear(animated);
    auto *navigation = dynamic_cast<BZInteractiveNavigationController *>(navigationController());
    if (navigation) {
        navigation->setNavigationBarClear();
        navigation->setInteractiveAnimation(&VideoListController::panBackRule);
    }
    navigationItem()->setTitle(m_videoTagTitle);
    if (!m_placeBar)
        createPlaceNavigationBar();
    // On the first appearance there is no list yet, so the bar starts invisible. On a return the
    // opacity follows from the offset the list still has.
    checkNavigationBarClearForce(false);
    if (!m_list)
        buildPage();
}

void VideoListController::viewDidAppear(bool animated)
{
    BaseViewController::viewDidAppear(animated);
    if (!m_isFirstLoad)
        return;
    // Stays up through both requests of the first load; postsAnswered and postsFailed dismiss it
    // or put an error in its place.
    ui::Toast::show();
    obtainDataFromWebWithLastId(kSubjectFirstPage);
}

void VideoListController::viewWillDisappear(bool animated)
{
    BaseViewController::viewWillDisappear(animated);
    // The navigation bar is shared with the other pages, so the clear look set in viewWillAppear
    // is undone before the next one shows.
    if (ui::NavigationController *navigation = navigationController())
        setOpaqueNavigationBarWithBar(navigation->navigationBar());
    if (m_placeBar)
        m_placeBar->deleteLater();
    m_placeBar = nullptr;
    m_placeTitle = nullptr;
    m_isFirstLoad = false;
}

void VideoListController::setOpaqueNavigationBarWithBar(ui::NavigationBar *bar)
{
    if (!bar)
        return;
    bar->setTranslucent(false);
    bar->setBackgroundImage(ui::imageNamed(kSubjectOpaqueBarPicture));
    bar->setShadowImage(subjectClearPicture());
}

// Fits the page being revealed to its own kind of bar while the finger drags. Leaving a page with
// the clear bar, the other one is put below the bar: on a 375 by 667 screen at y = 64 with a
// height of 603.
void VideoListController::panBackRule(ui::ViewController *from, ui::ViewController *to)
{
    if (!from || !to)
        return;
    const ui::Rect screen = ui::Screen::bounds();
    if (from->view()->tag() == ClearBarPageTag) {
        to->view()->setFrame(ui::Rect(0, kSubjectBarTop, screen.width(), screen.height() - kSubjectBarTop));
    } else if (to->view()->tag() == ClearBarPageTag) {
        // The top edge moves up to 0 and the height grows by the same amount, so the bottom edge
        // stays: y = 64 with height 603 becomes y = 0 with height 667.
        const ui::Rect frame = to->view()->frame();
        to->view()->setFrame(ui::Rect(frame.x(), 0, frame.width(), frame.y() + frame.height()));
    }
}

// ---- stand-in bar --------------------------------------------------------------------------

void VideoListController::createPlaceNavigationBar()
{
    auto *navigation = dynamic_cast<BZInteractiveNavigationController *>(navigationController());
    if (!navigation)
        return;
    m_placeBar = navigation->navigationBarPlaceImage();
    // Placed below the real bar, so that the real bar's title and buttons stay on top of it.
    navigation->view()->insertSubviewBelowSubview(m_placeBar, navigation->navigationBar());
    const double width = ui::Screen::bounds().width();
    m_placeTitle = new ui::OutlineLabel(
        ui::Rect((width - kSubjectPlaceTitleWidth) / 2, kSubjectPlaceTitleY, kSubjectPlaceTitleWidth, kSubjectPlaceTitleHeight));
    m_placeTitle->setFont(ui::Font::boldSystemFont(kSubjectPlaceTitleFontSize));
    m_placeTitle->setTextAlignment(ui::TextAlignment::Center);
    // Empty on the first appearance; the info answer sets it later.
    m_placeTitle->setText(m_nickname);
    applyTitleColor(m_placeTitle);
    m_placeBar->addSubview(m_placeTitle);
}

void VideoListController::applyTitleColor(ui::OutlineLabel *label)
{
    // The fade button's rule: the second colour at the top to the first, on
    // white with a soft shadow, or one plain colour.
    const QList<QColor> colors = KXAppEngine::arrayForColorKey(kSubjectPlaceTitleKey);
    if (colors.size() >= 2)
        KXFadeColorButton::applyTitleColor(label, colors);
    else
        KXFadeColorButton::applyTitleColor(label, KXAppEngine::colorForColorKey(kSubjectPlaceTitleKey));
}

// With a header of 178 and a bar of 64 the range is 114: an offset of 57 gives 0.5, 114 and beyond
// give 1. An offset of 17 gives 0.149 and so 0, while 18 gives 0.158 and shows. A list pulled down
// has a negative offset and gives 0. A header no taller than the bar gives 1 from offset 0 on,
// which also avoids dividing by zero.
double VideoListController::placeholderOpacity(double offsetY, double headerHeight, double barHeight)
{
    if (offsetY < 0)
        return 0;
    const double range = headerHeight - barHeight;
    double opacity = range > 0 ? offsetY / range : 1;
    if (opacity > 1)
        opacity = 1;
    if (opacity < kSubjectOpacityFloor)
        opacity = 0;
    return opacity;
}

void VideoListController::checkNavigationBarClearForce(bool force)
{
    if (!m_placeBar)
        return;
    // Without list or header there is nothing to measure, so the bar is hidden just as when
    // forced.
    if (force || !m_list || !m_headerView) {
        m_placeBar->setAlpha(0);
        return;
    }
    const double y = m_list->tableView()->contentOffset().y;
    m_placeBar->setAlpha(placeholderOpacity(y, m_headerView->frame().height(), m_placeBar->frame().height()));
}

// ---- building ----------------------------------------------------------------------------

void VideoListController::buildPage()
{
    m_list = new KXModelTableViewController(this, KXCellClass::of<VideoListCell>());
    // The list's own pull header is turned off because the page adds one below that leads to
    // pullTriggered, which reloads the subject's info as well as the posts.
    m_list->setNeedHeaderRefreshing(false);
    m_list->setDelegate(this);
    ui::TableView *table = m_list->tableView();
    kxrefresh::addHeaderWithTarget(table, this, [this] { pullTriggered(); });
    // Must come before the stretch helper, which is handed the finished header view.
    buildHeader();
    m_stretch = std::make_unique<StrechTableHeaderView>();
    m_stretch->stretchHeaderForTableView(table, m_headerView);
}

void VideoListController::buildHeader()
{
    const double width = ui::Screen::bounds().width();
    const double height = subjectScaled(kSubjectHeaderDesignHeight);
    m_headerView = new ui::View(ui::Rect(0, 0, width, height));
    kxconfig::setConfigBackground(m_headerView, kSubjectPageKey);
    m_coverBackground = new ui::ImageView(ui::Rect(0, 0, width, height));
    m_coverBackground->setContentMode(ui::ContentMode::ScaleAspectFill);
    m_coverBackground->setClipsToBounds(true);
    // The cover grows with the header when it is stretched. The detail block below has a flexible
    // top margin instead, so it keeps its size and its distance from the bottom edge.
    m_coverBackground->setAutoresizingMask(ui::FlexibleHeight | ui::FlexibleWidth);
    m_headerView->addSubview(m_coverBackground);
    m_albumDetail = new ui::View(ui::Rect(0, subjectScaled(kSubjectDetailDesignY), width, subjectScaled(kSubjectDetailDesignHeight)));
    m_albumDetail->setBackgroundColor(Qt::transparent);
    m_albumDetail->setAutoresizingMask(ui::FlexibleTopMargin);
    m_headerView->addSubview(m_albumDetail);

    const double side = subjectScaled(kSubjectIconDesignSide);
    m_icon = new ui::ImageView(ui::Rect(kSubjectIconX, kSubjectIconY, side, side));
    m_icon->setCornerRadius(kSubjectIconRadius);
    m_icon->setClipsToBounds(true);
    m_icon->setBorderWidth(kSubjectIconBorder);
    m_icon->setBorderColor(Qt::white);
    // Hidden until the load has ended, so that its white border does not frame an empty square.
    m_icon->setHidden(true);
    m_albumDetail->addSubview(m_icon);
    // On a screen 375 wide the text starts at 12 + 96 + 12 = 120 and is 375 - 120 - 12 = 243 wide.
    const double textX = kSubjectIconX + side + kSubjectTitleGap;
    const double textWidth = width - textX - kSubjectTitleGap;
    m_titleLabel = new ui::Label(ui::Rect(textX, kSubjectIconY, textWidth, subjectScaled(kSubjectTitleDesignHeight)));
    m_titleLabel->setFont(ui::Font::systemFont(kSubjectTitleFontSize));
    m_titleLabel->setTextAlignment(ui::TextAlignment::Left);
    kxconfig::setConfigText(m_titleLabel, kSubjectHeaderTextKey);
    m_albumDetail->addSubview(m_titleLabel);
    // At a width of 375 this is 6 + 20 + 16 = 42; with a height of 96 - 36 = 60 the description
    // ends at 102, level with the icon's bottom edge.
    const double descY = m_titleLabel->frame().y() + m_titleLabel->frame().height() + kSubjectDescGap;
    m_descLabel = new ui::Label(ui::Rect(textX, descY, textWidth, side - kSubjectDescShorter));
    m_descLabel->setFont(ui::Font::systemFont(kSubjectDescFontSize));
    m_descLabel->setNumberOfLines(0);
    m_descLabel->setLineBreakMode(ui::LineBreakMode::WordWrap);
    kxconfig::setConfigText(m_descLabel, kSubjectHeaderTextKey);
    m_albumDetail->addSubview(m_descLabel);
    // Last, because it takes hold of the icon and cover views as they are at this moment.
    loadIcon();
}

// Takes the middle half of the cover's height, rows 50 to 149 of a picture 200 high, and blurs
// just that. It uses no page state, so the image callback can call it after the page is gone. The
// cover must not be null; loadIcon checks that first.
ui::Image VideoListController::headerBackground(const ui::Image &cover)
{
    const QImage &pixels = cover.qimage();
    const QImage middle = pixels.copy(0, pixels.height() / 4, pixels.width(), pixels.height() / 2);
    return img::applyBlur(ui::Image(middle, cover.scale()), kSubjectBlurRadius, kSubjectBlurTint, kSubjectBlurSaturation,
                          ui::Screen::scale());
}

void VideoListController::loadIcon()
{
    // The address comes from the subject the page was opened with. The info answer runs this
    // method again but does not change that address. A missing subject or exinfo leads to an empty
    // one.
    const std::shared_ptr<SubDataExinfo> info = m_subData ? m_subData->exinfo : nullptr;
    QPointer<ui::ImageView> icon = m_icon;
    QPointer<ui::ImageView> background = m_coverBackground;
    // The callback holds guarded pointers to the two views rather than the page, since the picture
    // may arrive after either is gone. The icon is unhidden on failure too, while the background
    // then falls back to a bundled picture.
    kxwebimage::kx_setImageWithURL(m_icon, kxwebimage::urlWithString(info ? info->pic : QString()), ui::Image(),
                                   [icon, background](const img::LoadResult &result) {
                                       if (icon)
                                           icon->setHidden(false);
                                       if (!background)
                                           return;
                                       if (result.image.isNull())
                                           background->setImage(ui::imageNamed(CoverFallback));
                                       else
                                           background->setImage(headerBackground(result.image));
                                   });
}

void VideoListController::viewSwitchTheme()
{
    BaseViewController::viewSwitchTheme();
    // The theme may change before the page has first appeared, when the header's labels do not
    // exist yet.
    if (m_titleLabel)
        kxconfig::setConfigText(m_titleLabel, kSubjectHeaderTextKey);
    if (m_descLabel)
        kxconfig::setConfigText(m_descLabel, kSubjectHeaderTextKey);
}

// ---- loading ------------------------------------------------------------------------------

void VideoListController::pullTriggered()
{
    // Further pulls are ignored until endPulling lowers the flag. The info failure, the posts'
    // answer and their failure all pass through it; a new way out of the load that skipped it
    // would leave pulling dead.
    if (m_isLoading)
        return;
    m_isLoading = true;
    obtainDataFromWebWithLastId(kSubjectFirstPage);
}

// Also runs after the first load and after later pages, when no pull may be under way.
void VideoListController::endPulling()
{
    m_isLoading = false;
    if (m_list)
        kxrefresh::headerEndRefreshing(m_list->tableView());
}

void VideoListController::obtainDataFromWebWithLastId(const QString &lastId)
{
    if (lastId != kSubjectFirstPage) {
        requestPosts(lastId);
        return;
    }
    // The page can be closed before the answer comes, so the callbacks hold a guarded pointer and
    // leave when it is null.
    QPointer<VideoListController> self(this);
    KXRequestManagerVideo::videoInfo(
        subjectId(),
        [self](const KXResponse &response, int) {
            if (!self)
                return;
            // A missing or differently shaped answer turns into empty maps and strings, so the
            // header's texts become empty rather than the parsing failing.
            const QVariantMap data = response.object().toMap().value(QStringLiteral("data")).toMap();
            self->m_nickname = data.value(QStringLiteral("name")).toString();
            if (self->m_placeTitle)
                self->m_placeTitle->setText(self->m_nickname);
            if (self->m_titleLabel)
                self->m_titleLabel->setText(kSubjectTitleFormat.arg(self->m_nickname));
            if (self->m_descLabel)
                self->m_descLabel->setText(
                    data.value(QStringLiteral("exinfo")).toMap().value(QStringLiteral("desc")).toString());
            if (self->m_icon)
                self->loadIcon();
            // Posts are asked for after the info has arrived. If the info fails, no posts are
            // requested and rows loaded earlier stay.
            self->requestPosts(kSubjectFirstPage);
        },
        [self](const fnd::Error &error, int) {
            if (!self)
                return;
            self->endPulling();
            ui::Toast::showError(error.localizedDescription());
        });
}

void VideoListController::requestPosts(const QString &lastId)
{
    const bool firstPage = lastId == kSubjectFirstPage;
    // m_postsHandl is -1 while no posts request is noted as running. A next page asked for during
    // another request is dropped, whereas a first page goes ahead regardless.
    if (m_postsHandl != -1 && !firstPage)
        return;
    QPointer<VideoListController> self(this);
    // Shared with both callbacks because they may outlive this call.
    auto answered = std::make_shared<bool>(false);
    const int handle = KXRequestManagerVideo::videoList(
        subjectId(), lastId,
        [self, answered, firstPage](const KXResponse &response, int) {
            *answered = true;
            if (!self)
                return;
            self->m_postsHandl = -1;
            self->postsAnswered(response.as<KXVideoListModel>(), firstPage);
        },
        [self, answered](const fnd::Error &error, int) {
            *answered = true;
            if (!self)
                return;
            self->m_postsHandl = -1;
            self->postsFailed(error.localizedDescription());
        });
    // An answer may come before videoList returns, and its callback has then already set the
    // handle to -1. Storing the handle after that would make the page look busy for good and block
    // further pages.
    if (!*answered)
        m_postsHandl = handle;
}

void VideoListController::postsAnswered(const std::shared_ptr<KXVideoListModel> &page, bool firstPage)
{
    endPulling();
    if (!m_list)
        return;
    // The rows are stored as the shared pointers they come in; the cell and the delegate methods
    // below ask for exactly that type, so wrapping them differently would leave the rows blank and
    // untappable.
    std::vector<std::any> rows;
    if (page)
        for (const auto &post : page->data.records())
            rows.emplace_back(post);
    if (!rows.empty()) {
        // Old rows are dropped once new ones are in hand, so a first page that comes back empty
        // leaves the list as it was.
        if (firstPage)
            m_list->clear();
        m_list->addDataArray(rows, page->list_size);
    } else {
        // The list is told about an empty page too, with the page's list_size or an empty string
        // when the answer held no page.
        m_list->addDataArray({}, page ? page->list_size : QString());
    }
    ui::Toast::dismiss();
}

void VideoListController::postsFailed(const QString &message)
{
    endPulling();
    if (!m_list)
        return;
    // With rows on screen a failure is just announced and they stay. An empty list gets a button
    // that starts the first page again, info request included.
    if (!m_list->isEmpty()) {
        ui::Toast::showError(message);
    } else {
        QPointer<VideoListController> self(this);
        kxl3::addNoDataButtonWithSEL(this, [self] {
            if (self)
                self->obtainDataFromWebWithLastId(kSubjectFirstPage);
        });
        m_list->addDataArray({}, QString());
        ui::Toast::dismiss();
    }
    m_list->reloadData();
}

// ---- list ----------------------------------------------------------------------------------

void VideoListController::tableVCGetDataWithLastItemPageDesc(KXModelTableViewController &, const std::any &lastItem,
                                                             unsigned page, bool)
{
    // The next page is asked for by the id of the last row. The first page is loaded instead when
    // page is 0 or 1, or when the last item is missing, null or of another type.
    const auto *last = std::any_cast<std::shared_ptr<KXVideoListModelData>>(&lastItem);
    if (page <= 1 || !last || !*last) {
        obtainDataFromWebWithLastId(kSubjectFirstPage);
        return;
    }
    obtainDataFromWebWithLastId((*last)->id);
}

void VideoListController::tableVCDidSelectRowAtIndexPathCellItem(KXModelTableViewController &, const ui::IndexPath &,
                                                                 ui::TableViewCell *, const std::any &item)
{
    // An item that is not a post, or a null one, makes the tap do nothing.
    const auto *post = std::any_cast<std::shared_ptr<KXVideoListModelData>>(&item);
    if (post && *post)
        VideoPostOpener::openWithRecord(navigationController(), *post, (*post)->type, (*post)->id);
}

void VideoListController::tableVCScrollViewDidScroll(KXModelTableViewController &tableVC)
{
    // Runs before the fade, which reads the header's height, and stretching can change that
    // height. The helper does not exist until buildPage has finished, hence the test.
    if (m_stretch)
        m_stretch->scrollViewDidScroll(tableVC.tableView());
    checkNavigationBarClearForce(false);
}

// Sets the opacity once more from the offset at which the list has come to rest.
void VideoListController::tableVCScrollDidEndScroll(KXModelTableViewController &) { checkNavigationBarClearForce(false); }
