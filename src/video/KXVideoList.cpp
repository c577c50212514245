#include "video/KXVideoList.h"

#include "video/KXDownloadList.h"
#include "video/KXRequestManager+Video.h"
#include "video/KXVideoSearchVC.h"

#include "core/KXAppEngine.h"
#include "core/KXLineView.h"
#include "core/kxconfig.h"
#include "core/kxl3.h"
#include "network/KXResponse.h"

#include "foundation/ClassRegistry.h"
#include "ui/Screen.h"
#include "ui/controllers/BarButtonItem.h"
#include "ui/controllers/NavigationController.h"
#include "ui/controllers/NavigationItem.h"
#include "ui/controls/ImageNamed.h"
#include "ui/table/TableView.h"
#include "ui/text/Font.h"

#include <QVariantMap>

namespace {

const QString kHomeTitle = QStringLiteral("视频");
const QString kHomePageKey = QStringLiteral("B3");
const QString kHomeStripKey = QStringLiteral("B10");
const QString kHomeSegmentStripKey = QStringLiteral("B2");
const QString kHomeLineKey = QStringLiteral("L2");
const QString kHomeHotWordKey = QStringLiteral("T2");
const QString kHomeSegmentKey = QStringLiteral("T1");
const QString kHomeSegmentSelectedKey = QStringLiteral("T7");
const QString kHomeDownloadPicture = QStringLiteral("视频_顶部离线下载");
const QString kHomeStripPicture = QStringLiteral("视频_二级搜索框");
const QString kHomeSearchIcon = QStringLiteral("视频_列表视频顶部-搜索");
const QString kHomeDownloadSwitch = QStringLiteral("f_service_offlinedownloadbtn_switch");
const QString kHomeRecommend = QStringLiteral("0");
const QString kHomeGrid = QStringLiteral("1");
constexpr double kHomeDownloadSide = 21;
constexpr double kHomeOuterSpace = -5;
constexpr double kHomeInnerSpace = 10;
constexpr double kHomeStripHeight = 44;
constexpr double kHomeStripInset = 10;
constexpr double kHomeHairline = 0.5;
constexpr double kHomeHairlineY = 87;
constexpr double kHomeCapShorter = 3;
constexpr double kHomeIconSide = 16;
constexpr double kHomeIconX = 12;
constexpr double kHomeLabelX = 38;
constexpr double kHomeLabelWidth = 200;
constexpr double kHomeLabelHeight = 16;
constexpr double kHomeBarInset = 20;
constexpr double kHomeBarTop = 64;
constexpr double kHomeSegmentViewWidth = 70;
constexpr double kHomeSegmentViewHeight = 16;
constexpr double kHomeSegmentFontSize = 16;
constexpr double kHomeGridInsetDesign = 16;
constexpr double kHomeDesignWidth = 375;

KXLineView *homeLine(ui::View *parent, double y)
{
    auto *line = new KXLineView(ui::Rect(0, y, parent->frame().width(), kHomeHairline));
    kxconfig::setConfigBackground(line, kHomeLineKey);
    parent->addSubview(line);
    return line;
}

} // namespace

KXVideoList::KXVideoList() = default;
KXVideoList::~KXVideoList() = default;

bool KXVideoList::registerByName()
{
    static const bool registered = fnd::ClassRegistry::registerClass<KXVideoList, ui::ViewController>(ClassName);
    return registered;
}

void KXVideoList::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    setTitle(kHomeTitle);
    kxconfig::setConfigBackground(view(), kHomePageKey);
    createNavigationBar();
    createTableheader();
    scrollSegment();
}

// ---- navigation bar and header ------------------------------------------------------------

void KXVideoList::createNavigationBar()
{
    m_downloadButton = new ui::Button(ui::Rect(0, 0, kHomeDownloadSide, kHomeDownloadSide));
    m_downloadButton->setImage(ui::imageNamed(kHomeDownloadPicture), ui::ControlStateNormal);
    m_downloadButton->addTarget(ui::TouchUpInside, this, [this] { downloadButtonClicked(); });
    m_downloadButton->setHidden(!KXAppEngine::boolForUCMKey(kHomeDownloadSwitch));
    navigationItem()->setRightBarButtonItems({ui::BarButtonItem::createFixedSpace(kHomeOuterSpace),
                                              ui::BarButtonItem::createWithCustomView(m_downloadButton),
                                              ui::BarButtonItem::createFixedSpace(kHomeInnerSpace)});
}

void KXVideoList::createTableheader()
{
    const double width = ui::Screen::bounds().width();
    m_tableHeaderView = new ui::View(ui::Rect(0, 0, width, HeaderHeight));
    m_tableHeaderView->setBackgroundColor(Qt::transparent);
    view()->addSubview(m_tableHeaderView);

    m_bgImageView = new ui::ImageView(ui::Rect(0, 0, width, kHomeStripHeight));
    m_tableHeaderView->addSubview(m_bgImageView);
    homeLine(m_bgImageView, kHomeStripHeight - kHomeHairline);
    m_searchBarView = new ui::ImageView();
    m_tableHeaderView->addSubview(m_searchBarView);
    m_searchIcon = new ui::ImageView(ui::Rect(kHomeIconX, 0, kHomeIconSide, kHomeIconSide));
    m_searchIcon->setContentMode(ui::ContentMode::ScaleAspectFit);
    m_searchIcon->setImage(ui::imageNamed(kHomeSearchIcon));
    m_searchBarView->addSubview(m_searchIcon);
    m_hotWordLabel = new ui::Label(ui::Rect(kHomeLabelX, 0, kHomeLabelWidth, kHomeLabelHeight));
    m_hotWordLabel->setBackgroundColor(Qt::transparent);
    kxconfig::setConfigText(m_hotWordLabel, kHomeHotWordKey);
    m_searchBarView->addSubview(m_hotWordLabel);
    m_searchBarBGButton = new ui::Button();
    m_searchBarBGButton->addTarget(ui::TouchUpInside, this, [this] { searchButtonCliced(); });
    m_tableHeaderView->addSubview(m_searchBarBGButton);

    m_segmentView = new ui::View(ui::Rect(0, kHomeStripHeight, width, HeaderHeight - kHomeStripHeight));
    m_tableHeaderView->addSubview(m_segmentView);
    homeLine(m_tableHeaderView, kHomeHairlineY);
    homeLine(m_tableHeaderView, HeaderHeight - kHomeHairline);
    viewSwitchTheme();
    getVideoHotsSearch();
}

void KXVideoList::placeSearchStrip()
{
    if (!m_searchBarView)
        return;
    const ui::Image picture = ui::imageNamed(kHomeStripPicture);
    const double cap = picture.size().width / 2 - kHomeCapShorter;
    m_searchBarView->setImage(picture.stretchable(ui::EdgeInsets(0, cap, 0, cap)));
    const double height = picture.size().height;
    const double width = m_bgImageView->frame().width() - 2 * kHomeStripInset;
    const ui::Rect strip(kHomeStripInset, (kHomeStripHeight - 1 - height) / 2, width, height);
    m_searchBarView->setFrame(strip);
    m_searchBarBGButton->setFrame(strip);
    m_searchIcon->setFrame(ui::Rect(kHomeIconX, (height - kHomeIconSide) / 2, kHomeIconSide, kHomeIconSide));
    m_hotWordLabel->setFrame(ui::Rect(kHomeLabelX, (height - kHomeLabelHeight) / 2, kHomeLabelWidth, kHomeLabelHeight));
}

void KXVideoList::viewSwitchTheme()
{
    BaseViewController::viewSwitchTheme();
    if (m_bgImageView)
        kxconfig::setConfigBackground(m_bgImageView, kHomeStripKey);
    if (m_segmentView)
        kxconfig::setConfigBackground(m_segmentView, kHomeSegmentStripKey);
    placeSearchStrip();
}

void KXVideoList::getVideoHotsSearch()
{
    QPointer<KXVideoList> self(this);
    KXRequestManagerVideo::videoHotsSearch(
        [self](const KXResponse &response, int) {
            if (!self)
                return;
            const QVariant word = response.object().toMap().value(QStringLiteral("data"));
            if (word.typeId() != QMetaType::QString)
                return;
            self->m_searchKeyword = word.toString();
            if (self->m_hotWordLabel)
                self->m_hotWordLabel->setText(self->m_searchKeyword);
        },
        {});
}

void KXVideoList::searchButtonCliced()
{
    ui::NavigationController *navigation = navigationController();
    if (!navigation)
        return;
    auto *search = new KXVideoSearchVC();
    search->setHotSearchWords(m_searchKeyword);
    navigation->pushViewController(search, true);
}

void KXVideoList::downloadButtonClicked()
{
    if (ui::NavigationController *navigation = navigationController())
        navigation->pushViewController(new KXDownloadList(), true);
}

// ---- subjects and pages -----------------------------------------------------------------

void KXVideoList::scrollSegment()
{
    if (m_segmentView)
        kxconfig::setConfigBackground(m_segmentView, kHomeSegmentStripKey);
    QPointer<KXVideoList> self(this);
    KXRequestManagerVideo::videoGetheaderByalias(
        [self](const KXResponse &response, int) {
            if (self)
                self->subjectsAnswered(response.object());
        },
        [self](const fnd::Error &, int) {
            if (self)
                self->subjectsFailed();
        });
}

void KXVideoList::subjectsFailed()
{
    QPointer<KXVideoList> self(this);
    kxl3::addNoDataButtonWithSEL(this, [self] {
        if (!self)
            return;
        self->scrollSegment();
        self->getVideoHotsSearch();
    });
}

void KXVideoList::subjectsAnswered(const QVariant &reply)
{
    const QVariant data = reply.toMap().value(QStringLiteral("data"));
    if (m_built || reply.typeId() != QMetaType::QVariantMap || data.typeId() != QMetaType::QVariantList)
        return;
    m_built = true;
    m_segmentArray = data.toList();
    const double width = ui::Screen::bounds().width();
    m_segment = new KXScrollSegment(
        ui::Rect(kHomeBarInset, 0, width - 2 * kHomeBarInset, m_segmentView->frame().height()));
    m_segment->setSegmentDelegate(this);
    m_segmentView->addSubview(m_segment);
    m_segment->reloadData();
    createTable();
}

void KXVideoList::createTable()
{
    const ui::Rect screen = ui::Screen::bounds();
    const double headerHeight = m_tableHeaderView->frame().height();
    m_tableScrollView = new ui::ScrollView(
        ui::Rect(0, headerHeight, screen.width(), screen.height() - kHomeBarTop - headerHeight));
    m_tableScrollView->setContentSize(ui::Size(double(m_segmentArray.size()) * screen.width(),
                                               m_tableScrollView->frame().height()));
    m_tableScrollView->setPagingEnabled(true);
    m_tableScrollView->setShowsHorizontalScrollIndicator(false);
    m_tableScrollView->setDelegate(this);
    view()->addSubview(m_tableScrollView);
    const ui::Size pageSize = m_tableScrollView->frame().size;
    for (qsizetype i = 0; i < m_segmentArray.size(); ++i) {
        const QVariantMap entry = m_segmentArray.at(i).toMap();
        auto *page = new KXVideoListTableViewVC();
        const QVariant parent = entry.value(QStringLiteral("is_parent"));
        if (parent.typeId() == QMetaType::QString) {
            const QString kind = parent.toString();
            if (kind != kHomeRecommend && kind != kHomeGrid) {
                delete page;
                break;
            }
            page->setIsRecommendTable(kind == kHomeRecommend);
            page->setVideoListId(entry.value(QStringLiteral("id")).toString());
        }
        // The first use of the view loads the page, which asks for its first data.
        ui::View *pageView = page->view();
        kxconfig::setConfigBackground(pageView, kHomePageKey);
        pageView->setFrame(ui::Rect(double(i) * screen.width(), 0, pageSize.width, pageSize.height));
        if (KXModelTableViewController *list = page->tableVC()) {
            list->view()->setFrame(ui::Rect(0, 0, pageSize.width, pageSize.height));
            const double top = page->isRecommendTable() ? 0 : kHomeGridInsetDesign / kHomeDesignWidth * screen.width();
            list->tableView()->setContentInset(ui::EdgeInsets(top, 0, 0, 0));
        }
        m_tableScrollView->addSubview(pageView);
        addChildViewController(page);
        m_pages.emplace_back(page);
    }
}

// ---- segment bar -------------------------------------------------------------------------

quint64 KXVideoList::numberOfSegmentInKXScrollSegment(KXScrollSegment &) { return quint64(m_segmentArray.size()); }

ui::View *KXVideoList::scrollSegmentViewAtIndex(KXScrollSegment &bar, quint64 index)
{
    auto *item = new ui::View(ui::Rect(0, 0, kHomeSegmentViewWidth, kHomeSegmentViewHeight));
    const double y = (bar.frame().height() - kHomeSegmentViewHeight) / 2;
    auto *button = new ui::Button(ui::Rect(0, y, kHomeSegmentViewWidth, kHomeSegmentViewHeight));
    button->setTag(SegmentButtonTag);
    const QVariant name = m_segmentArray.value(qsizetype(index)).toMap().value(QStringLiteral("name"));
    if (name.typeId() == QMetaType::QString)
        button->setTitle(name.toString(), ui::ControlStateNormal);
    button->titleLabel()->setFont(ui::Font::boldSystemFont(kHomeSegmentFontSize));
    kxconfig::setConfigNText(button, kHomeSegmentKey);
    kxconfig::setConfigSText(button, kHomeSegmentSelectedKey);
    button->setUserInteractionEnabled(false);
    item->addSubview(button);
    return item;
}

double KXVideoList::scrollSegmentWidthAtIndex(KXScrollSegment &, quint64) { return SegmentWidth; }

void KXVideoList::scrollSegmentDidSelectedIndex(KXScrollSegment &, quint64 index)
{
    if (!m_tableScrollView)
        return;
    const double pageWidth = m_tableScrollView->frame().width();
    m_tableScrollView->setContentOffset(ui::Point(double(index) * pageWidth, 0), true);
}

void KXVideoList::scrollSegmentItemViewChangeToStates(KXScrollSegment &, ui::View *itemView,
                                                      KXScrollSegmentItemState state)
{
    if (!itemView)
        return;
    for (ui::View *child : itemView->subviews())
        if (auto *button = dynamic_cast<ui::Button *>(child); button && button->tag() == SegmentButtonTag)
            button->setSelected(state == KXScrollSegmentItemStateSelected);
}

void KXVideoList::scrollViewDidEndDecelerating(ui::ScrollView &scrollView)
{
    // The bar reports its own swipes here too; they leave the selection alone.
    if (&scrollView != m_tableScrollView.data() || !m_segment)
        return;
    const double pageWidth = scrollView.frame().width();
    if (pageWidth <= 0)
        return;
    m_segment->setSelectedIndex(quint64(scrollView.contentOffset().x / pageWidth));
}
