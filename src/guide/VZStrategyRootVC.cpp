/*
 * Shows the guide's entries as a three-column grid with an advert banner above it, and opens the
 * screen an entry or advert names. The view data names a local file; shownEntries() filters its
 * records and initMoreCell() builds cells, lines and marks from them. A theme change, new local
 * data or a changed list of hidden names goes through rebuildGrid(), which keeps the banner and
 * replaces the rest. Marks and taps share a text in the user defaults under the entry's id:
 * applyMark() writes the version, recordCellIsClicked() adds the click. The banner is asked for
 * anew whenever the screen is about to appear.
 */
#include "guide/VZStrategyRootVC.h"

#include "guide/KXRequestManager+Strategy.h"
#include "guide/KXStrategyDataManager.h"
#include "guide/MoreCell.h"
#include "guide/model/KXGuideList.h"
#include "guide/model/StrategyStatusInfo.h"

#include "advert/model/KXRequestManager+Ad.h"
#include "advert/model/VZAdList.h"
#include "core/KXAppEngine.h"
#include "core/KXCommons.h"
#include "core/kxthemeimage.h"
#include "core/kxconfig.h"
#include "core/kxscan.h"
#include "network/KBaseContent+Strategy.h"
#include "network/KXUCMManager.h"
#include "network/KXUpdateDataManager.h"
#include "widgets/YJBannerView.h"

#include "analytics/AnalyticsClient.h"
#include "foundation/ClassRegistry.h"
#include "foundation/Dispatch.h"
#include "foundation/Log.h"
#include "foundation/UserDefaults.h"
#include "ui/Screen.h"
#include "ui/controllers/NavigationController.h"
#include "ui/overlays/UrlOpener.h"
#include "ui/scroll/ScrollView.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>

#include <algorithm>

namespace {

const QString kMainFrameKey = QStringLiteral("MainFrame");
const QString kMainFrameTitleKey = QStringLiteral("title");
// Counted from zero: the second entry of the MainFrame array.
constexpr int kGuideTabIndex = 1;

const QString kGameNameKey = QStringLiteral("f_confi_game_name");
const QString kGameUrlKey = QStringLiteral("f_confi_game_url");
const QString kMobclickKey = QStringLiteral("f_config_template_mobclick");
const QString kMobclickGroup = QStringLiteral("discovery");
const QString kGameNameSeparator = QStringLiteral("-");
const QString kStoreAddressMark = QStringLiteral("appsto.re");

const QString kTabEvent = QStringLiteral("strategy");
const QString kModuleEvent = QStringLiteral("strategy_module");

// An entry with neither of these two flags is opened as a web page.
const QString kTemplateFlag = QStringLiteral("1");
const QString kNativeFlag = QStringLiteral("2");
const QString kPersistentMark = QStringLiteral("1");
const QString kVersionedMark = QStringLiteral("2");
const QString kClickedSuffix = QStringLiteral(",click");
const QString kClickedMark = QStringLiteral("click");
const QString kYes = QStringLiteral("1");

const QString kCellColorKey = QStringLiteral("B2");
const QString kCellPressedColorKey = QStringLiteral("B3");
const QString kBackgroundColorKey = QStringLiteral("B3");
const QString kLineColorKey = QStringLiteral("L1");
constexpr int kGridColumns = 3;
constexpr double kLineThickness = 1;

const QString kFeedDetailScreen = QStringLiteral("VZFeedDetailVC");
const QString kNewsDetailScreen = QStringLiteral("FeedInfomationVC");
// The two detail screens spell this property differently, feedID and feedId. Property names are
// case-sensitive, so a swapped one would only become a dynamic property that the screen does not
// read.
const QString kFeedDetailProperty = QStringLiteral("feedID");
const QString kNewsDetailProperty = QStringLiteral("feedId");
const QString kWebUrlProperty = QStringLiteral("url");
const QString kWebToolProperty = QStringLiteral("isShowTool");

// A screen of another subsystem by its registered name, its arguments set as
// properties (a screen that does not declare one keeps it as a dynamic
// property); null when the name is not registered.
std::unique_ptr<ui::ViewController> namedScreen(const QString &className, const QVariantMap &properties)
{
    std::unique_ptr<ui::ViewController> screen = fnd::ClassRegistry::create<ui::ViewController>(className);
    if (!screen)
        return nullptr;
    for (auto it = properties.cbegin(); it != properties.cend(); ++it)
        screen->setProperty(it.key().toUtf8().constData(), it.value());
    return screen;
}

std::unique_ptr<ui::ViewController> webScreen(const QString &address)
{
    return namedScreen(KXStrategyBaseVC::WebScreen,
                       {{kWebUrlProperty, QUrl(address)}, {kWebToolProperty, true}});
}

// A remote-configuration text as a JSON object; anything else is none.
std::optional<QJsonObject> ucmObject(const QString &key)
{
    const QString text = KXAppEngine::stringForUCMKey(key);
    if (text.isEmpty())
        return std::nullopt;
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8());
    if (!document.isObject())
        return std::nullopt;
    return document.object();
}

// In Qt a null and an empty string compare equal, so isNull() is compared too: null against ""
// counts as a change. An unset a equals nothing, which makes the first comparison a change as
// well.
bool sameValue(const std::optional<QString> &a, const QString &b)
{
    return a && a->isNull() == b.isNull() && *a == b;
}

// Screens up to and including the short limit get a fixed cell height; taller ones get a share of
// their height.
double gridCellHeight()
{
    const double screenHeight = ui::Screen::bounds().height();
    if (screenHeight <= VZStrategyRootVC::ShortScreenHeight)
        return VZStrategyRootVC::ShortScreenCellHeight;
    return screenHeight * VZStrategyRootVC::CellHeightShare;
}

ui::Image colorImage(const QString &colorKey)
{
    return ui::Image(KXAppEngine::imageForColorKey(colorKey));
}

} // namespace

VZStrategyRootVC::VZStrategyRootVC()
{
    if (!viewData())
        setViewData(KXStrategyDataManager::getfirstViewTempletConfig());
    auto &center = fnd::NotificationCenter::defaultCenter();
    // The pack notice may come from the download's thread: the store is
    // dropped there, while the screen itself changes on the main queue only.
    const QPointer<VZStrategyRootVC> self(this);
    m_localDataObserver = center.addObserver(this, KXUpdateDataManager::BaseDataHasNewNotification, {}, nullptr,
                                             [self](const fnd::Notification &) {
                                                 // Dropped before the block is queued, so that
                                                 // recieveLocalData() asks for the template only
                                                 // after the old store is gone.
                                                 KXStrategyDataManager::cleanViewTemp();
                                                 fnd::Dispatch::main([self] {
                                                     if (self)
                                                         self->recieveLocalData();
                                                 });
                                             });
    // This block runs on the main queue and holds a plain this, so the destructor has to remove
    // the observer.
    m_ucmObserver = center.addObserver(this, KXUCMManager::UpdateSuccessNotification, {}, fnd::Dispatch::mainQueue(),
                                       [this](const fnd::Notification &) { recieveUcmUpdate(); });
}

VZStrategyRootVC::~VZStrategyRootVC()
{
    auto &center = fnd::NotificationCenter::defaultCenter();
    center.removeObserver(m_localDataObserver);
    center.removeObserver(m_ucmObserver);
}

bool VZStrategyRootVC::registerByName()
{
    static const bool registered =
        fnd::ClassRegistry::registerClass<VZStrategyRootVC, ui::ViewController>(ClassName);
    return registered;
}

YJBannerView *VZStrategyRootVC::bannerView() const
{
    return m_bannerView;
}

ui::ScrollView *VZStrategyRootVC::moreView() const
{
    return m_moreView;
}

QList<MoreCell *> VZStrategyRootVC::allCells() const
{
    QList<MoreCell *> cells;
    // A cell destroyed with its grid leaves a null pointer in the list, which is skipped here.
    for (const QPointer<MoreCell> &cell : m_allCells) {
        if (cell)
            cells << cell;
    }
    return cells;
}

// ---- life cycle ------------------------------------------------------------------------

void VZStrategyRootVC::viewDidLoad()
{
    KXStrategyBaseVC::viewDidLoad();
    // A missing array or one with fewer than two entries gives an empty title, since value()
    // returns a default instead of failing.
    const QVariantList frames = KXAppEngine::arrayForSystemKey(kMainFrameKey).value_or(QVariantList());
    setTitle(frames.value(kGuideTabIndex).toMap().value(kMainFrameTitleKey).toString());

    const double screenWidth = ui::Screen::bounds().width();
    m_moreView = new ui::ScrollView(ui::Rect(0, 0, screenWidth, view()->bounds().height()));
    m_moreView->setAutoresizingMask(ui::FlexibleRightMargin | ui::FlexibleHeight | ui::FlexibleBottomMargin);
    view()->addSubview(m_moreView);
    initMoreCell();

    const double bannerHeight = screenWidth * BannerShare;
    // At y = -bannerHeight the banner lies above the content's origin, where it covers no cell. It
    // comes into view through the top inset that showBanner() sets.
    m_bannerView = new YJBannerView(ui::Rect(0, -bannerHeight, screenWidth, bannerHeight));
    // The banner's own close button takes it off the grid; the screen keeps
    // it for the rebuilds, which put it back.
    m_bannerView->setOwner(this);
    m_bannerView->setHidden(true);
    m_bannerView->setBannerSelect([this](const YJBannerView::Item &item) { openBannerItem(item); });
    m_moreView->addSubview(m_bannerView);
}

void VZStrategyRootVC::viewWillAppear(bool animated)
{
    KXStrategyBaseVC::viewWillAppear(animated);
    kxconfig::setConfigBackground(view(), kBackgroundColorKey);
    if (m_moreView)
        kxconfig::setConfigBackground(m_moreView, kBackgroundColorKey);
    requestBanner();
}

void VZStrategyRootVC::viewDidAppear(bool animated)
{
    KXStrategyBaseVC::viewDidAppear(animated);
    // The banner's timer is allowed only between viewDidAppear() and viewWillDisappear(), so it
    // does not run on behind another screen.
    if (m_bannerView)
        m_bannerView->setTimerAvailable(true);
}

void VZStrategyRootVC::viewWillDisappear(bool animated)
{
    KXStrategyBaseVC::viewWillDisappear(animated);
    if (m_bannerView)
        m_bannerView->setTimerAvailable(false);
}

void VZStrategyRootVC::viewSwitchTheme()
{
    KXStrategyBaseVC::viewSwitchTheme();
    // The cells hold colour images made when they were built, so a new theme needs new cells.
    // Before the view is loaded there is nothing to replace; viewDidLoad() will build the grid in
    // the theme of that time.
    if (isViewLoaded())
        rebuildGrid();
}

void VZStrategyRootVC::tabControllerClicked()
{
    analytics::AnalyticsClient::shared().event(kTabEvent);
    KXStrategyBaseVC::tabControllerClicked();
}

// ---- the notices -----------------------------------------------------------------------

void VZStrategyRootVC::recieveLocalData()
{
    // Set even while the view is not loaded: viewDidLoad() then builds its first grid from the new
    // data.
    setViewData(KXStrategyDataManager::getfirstViewTempletConfig());
    if (isViewLoaded())
        rebuildGrid();
}

void VZStrategyRootVC::recieveUcmUpdate()
{
    // Of the whole remote configuration only this text decides which entries are shown, so an
    // update that leaves it as it was at the last build does not cost a rebuild.
    if (sameValue(m_lastGameName, KXAppEngine::stringForUCMKey(kGameNameKey)))
        return;
    if (isViewLoaded())
        rebuildGrid();
}

// ---- the grid --------------------------------------------------------------------------

void VZStrategyRootVC::rebuildGrid()
{
    if (!m_moreView)
        return;
    // Walks a copy of the list, because removeFromSuperview() changes the scroll view's own list
    // during the loop.
    for (ui::View *child : std::vector<ui::View *>(m_moreView->subviews())) {
        if (child != m_bannerView)
            child->removeFromSuperview();
    }
    if (m_bannerView && m_bannerView->superview() != m_moreView)
        m_moreView->addSubview(m_bannerView);
    initMoreCell();
}

// The file's entries less those a part of f_confi_game_name names.
QList<VZStrategyRootVC::Entry> VZStrategyRootVC::shownEntries()
{
    const QString file = viewData() ? viewData()->localDataPath : QString();
    const auto list = KBaseContentStrategy::initWithViewDataFileName<KXGuideList>(file);
    const QString hidden = KXAppEngine::stringForUCMKey(kGameNameKey);
    // Kept at the moment of use, so recieveUcmUpdate() compares with what the present grid was
    // really built from.
    m_lastGameName = hidden;
    const QStringList parts = hidden.isNull() ? QStringList() : hidden.split(kGameNameSeparator);
    QList<Entry> entries;
    for (const Entry &entry : list->data.records()) {
        // The part must contain the entry's name, not the other way round: "AB-CD" hides entries
        // named "AB", "A" or "CD", but not "ABC". Every text contains the empty one, so without
        // the first test an unnamed entry would vanish as soon as there is any part.
        const bool named = !entry->name.isEmpty() && std::any_of(parts.cbegin(), parts.cend(), [&](const QString &p) {
            return p.contains(entry->name);
        });
        if (!named)
            entries << entry;
    }
    return entries;
}

void VZStrategyRootVC::initMoreCell()
{
    // Emptied before the cells are built again, so that marks go to the present grid and not to
    // cells just taken off it.
    m_allCells.clear();
    if (!m_moreView)
        return;
    const QList<Entry> entries = shownEntries();
    const double width = ui::Screen::bounds().width() / kGridColumns;
    const double height = gridCellHeight();
    prefetchGridIcons(entries);
    addGridCells(entries, width, height);
    // Rounds up to whole rows: 7 entries give (7 + 2) / 3 = 3 rows and 9 slots, 6 give 2 rows and
    // 6 slots, none gives no row.
    const int slotCount = int((entries.size() + kGridColumns - 1) / kGridColumns) * kGridColumns;
    const int rows = slotCount / kGridColumns;
    addGridLines(rows, width, height);
    m_moreView->setContentSize(ui::Size(view()->bounds().width(), height * rows));
    // Asked for last, when the cells that the reply is matched against exist.
    getLatestOrHotStatus();
}

// The bundle's icons of the grid, decoded on a worker in the grid's order
// while the cells are built (the first screen shows them).
void VZStrategyRootVC::prefetchGridIcons(const QList<Entry> &entries)
{
    QStringList names;
    for (const Entry &entry : entries)
        names << KXCommons::getPicNameByUrlPath(entry->icon);
    kxthemeimage::prefetchImages(names);
}

void VZStrategyRootVC::addGridCells(const QList<Entry> &entries, double width, double height)
{
    const int count = int(entries.size());
    // The same rounding as in initMoreCell(); the two must agree, or the lines and the content
    // height would not fit the cells.
    const int slotCount = (count + kGridColumns - 1) / kGridColumns * kGridColumns;
    const ui::Image normal = colorImage(kCellColorKey);
    const ui::Image pressed = colorImage(kCellPressedColorKey);
    for (int i = 0; i < slotCount; ++i) {
        // Slots run row by row: slot 4 is column 4 % 3 = 1 and row 4 / 3 = 1, the middle of the
        // second row.
        const ui::Rect frame(width * (i % kGridColumns), height * (i / kGridColumns), width, height);
        // The slots left over in the last row get plain buttons in the cell colour that take no
        // touches. They stay out of m_allCells, so they are never marked.
        if (i >= count) {
            auto *filler = new ui::Button(frame);
            filler->setBackgroundImage(normal, ui::ControlStateNormal);
            filler->setUserInteractionEnabled(false);
            m_moreView->addSubview(filler);
            continue;
        }
        const Entry &entry = entries.at(i);
        auto *cell = new MoreCell(frame, entry->icon, entry->name);
        // The cell carries its entry: the tap and the marks read it back from here, with no index
        // into the list.
        cell->setCustomObject(entry);
        cell->setBackgroundImage(normal, ui::ControlStateNormal);
        cell->setBackgroundImage(pressed, ui::ControlStateHighlighted);
        cell->setShowRedDot(false);
        cell->addTarget(ui::TouchUpInside, this, [this, cell] { cellClicked(cell); });
        m_allCells << cell;
        m_moreView->addSubview(cell);
    }
}

void VZStrategyRootVC::addGridLines(int rows, double width, double height)
{
    const double viewWidth = view()->bounds().width();
    // One line more than there are rows, to close the grid at the bottom: 3 rows have lines at 0,
    // 1, 2 and 3 heights. The lines are added after the cells and so lie on top of them. An empty
    // grid keeps the single line at the top.
    for (int k = 0; k <= rows; ++k) {
        auto *line = new ui::View(ui::Rect(0, height * k, viewWidth, kLineThickness));
        kxconfig::setConfigBackground(line, kLineColorKey);
        m_moreView->addSubview(line);
    }
    for (int k = 1; k <= kGridColumns; ++k) {
        auto *line = new ui::View(ui::Rect(width * k, 0, kLineThickness, height * rows));
        kxconfig::setConfigBackground(line, kLineColorKey);
        m_moreView->addSubview(line);
    }
}

// ---- marks -----------------------------------------------------------------------------

void VZStrategyRootVC::getLatestOrHotStatus()
{
    const QPointer<VZStrategyRootVC> self(this);
    KXRequestManagerStrategy::getStrateLabelWithSuccess(
        [self](const KXResponse &response, int) {
            const auto info = response.as<StrategyStatusInfo>();
            if (!self || !info)
                return;
            // The cells are looked up when the reply comes, not when it is asked for, so a grid
            // rebuilt in between gets its marks too. Entry and status belong together by id; an
            // entry without a status stays unmarked.
            for (MoreCell *cell : self->allCells()) {
                const Entry &entry = cell->customObject();
                for (const auto &status : info->data.records()) {
                    if (entry && status->guide_id == entry->id)
                        applyMark(cell, *status);
                }
            }
        },
        [](const fnd::Error &error, int) {
            fnd::log::error(QStringLiteral("guidedata.taglist: %1").arg(error.localizedDescription()));
        });
}

// The text stored under the entry's id is the version last shown, such as "12", with ",click"
// added once the cell was tapped. Type "1" shows its mark regardless of taps, type "2" until its
// version is tapped, and any other type leaves the cell alone. The cell must have an entry; the
// caller checks that.
void VZStrategyRootVC::applyMark(MoreCell *cell, const StrategyStatusData &status)
{
    auto &defaults = fnd::UserDefaults::standard();
    const QString key = cell->customObject()->id;
    const QString stored = defaults.stringForKey(key);
    if (status.tagtype == kPersistentMark) {
        cell->setLatestOrHotLabelImageViewWithUrlString(status.icon_ossdata);
        // With no stored text recordCellIsClicked() stops early, and so a tap does not take this
        // kind of mark away.
        if (defaults.objectForKey(key).isValid())
            defaults.removeObjectForKey(key);
        return;
    }
    if (status.tagtype != kVersionedMark)
        return;
    // With "12,click" stored, version "12" gives 12 >= 12 and the mark is taken off. Version "13"
    // shows it again, and "13" then replaces the stored text, which forgets the old click.
    // Compared as texts, "9" would count as newer than "10".
    const bool clicked = stored.contains(kClickedMark);
    // Versions compare as the integers the texts start with, as the server writes them.
    if (clicked && kxscan::leadingInteger<qint64>(stored.section(QLatin1Char(','), 0, 0)) >=
                       kxscan::leadingInteger<qint64>(status.version)) {
        cell->setLatestOrHotLabelImageViewWithUrlString(QString());
        return;
    }
    cell->setLatestOrHotLabelImageViewWithUrlString(status.icon_ossdata);
    defaults.setObject(status.version, key);
    defaults.synchronize();
}

void VZStrategyRootVC::recordCellIsClicked(MoreCell *cell)
{
    if (!cell || !cell->customObject())
        return;
    auto &defaults = fnd::UserDefaults::standard();
    const QString key = cell->customObject()->id;
    // A stored text exists only for a versioned mark that was shown; without one there is no click
    // to remember.
    if (!defaults.objectForKey(key).isValid())
        return;
    const QString stored = defaults.stringForKey(key);
    if (stored.contains(kClickedMark))
        return;
    // "13" becomes "13,click". The test above keeps a second tap from adding the suffix again, and
    // the version stays in front of the comma, where applyMark() reads it.
    defaults.setObject(stored + kClickedSuffix, key);
    defaults.synchronize();
    cell->setNeedLabelImageViewHidden(true);
}

// ---- taps ------------------------------------------------------------------------------

void VZStrategyRootVC::cellClicked(MoreCell *cell)
{
    if (!cell)
        return;
    // Recorded before the screen is opened, and also when the entry then turns out to have no
    // screen to show.
    recordCellIsClicked(cell);
    analytics::AnalyticsClient::shared().event(kModuleEvent, cell->cellTitle());
    const Entry entry = cell->customObject();
    if (!entry)
        return;
    umengMaiDianWithData(entry);
    showEntryScreen(makeEntryScreen(entry), entry);
}

void VZStrategyRootVC::umengMaiDianWithData(const Entry &entry)
{
    const QString text = KXAppEngine::stringForUCMKey(kMobclickKey);
    if (!entry || text == QLatin1String("0"))
        return;
    const std::optional<QJsonObject> mapping = ucmObject(kMobclickKey);
    if (!mapping)
        return;
    // The configuration is read as {"discovery": {entry name: event name}}. A missing group
    // becomes an empty object and a missing name an undefined value, so neither sends an event.
    const QJsonValue event = mapping->value(kMobclickGroup).toObject().value(entry->name);
    if (event.isString() && !event.toString().isEmpty())
        analytics::AnalyticsClient::shared().event(event.toString());
}

// A null result means there is nothing to show here, which showEntryScreen() accepts.
std::unique_ptr<ui::ViewController> VZStrategyRootVC::makeEntryScreen(const Entry &entry)
{
    if (entry->flag == kTemplateFlag)
        return makeTemplateScreen(entry);
    if (entry->flag == kNativeFlag)
        return makeNativeScreen(entry);
    return makeWebScreen(entry);
}

std::unique_ptr<ui::ViewController> VZStrategyRootVC::makeTemplateScreen(const Entry &entry)
{
    const QString title = entry->name.isEmpty() ? entry->paramTitle : entry->name;
    const Template next = KXStrategyDataManager::getViewTempletConfigWithID(entry->nextTemplet);
    if (!next || next->viewTempletName.isEmpty())
        return nullptr;
    std::unique_ptr<ui::ViewController> screen = fnd::ClassRegistry::create<ui::ViewController>(next->viewTempletName);
    // A registered class is used only if it takes the template arguments through initWithID().
    // Otherwise, and when the name is not registered at all, the factory known under the same name
    // is asked. The cast of a null screen is simply null.
    if (auto *templated = dynamic_cast<KXViewTempleteProtocol *>(screen.get())) {
        templated->initWithID(entry->paramId, title, next);
        return screen;
    }
    if (const Factory factory = viewControllerWithID(next->viewTempletName))
        return factory(entry->paramId, title, next);
    return nullptr;
}

std::unique_ptr<ui::ViewController> VZStrategyRootVC::makeNativeScreen(const Entry &entry)
{
    if (entry->nativeView.isEmpty())
        return nullptr;
    if (const Controller controller = KXViewTempleteProtocol::controller(entry->nativeView)) {
        std::unique_ptr<ui::ViewController> own = controller();
        // The function found under this name may make a screen of another class. It is taken only
        // if its class is nativeView or derives from it; otherwise it is dropped and the registry
        // makes one.
        if (own && fnd::ClassRegistry::isKindOf(QString::fromLatin1(own->metaObject()->className()), entry->nativeView))
            return own;
    }
    return fnd::ClassRegistry::create<ui::ViewController>(entry->nativeView);
}

// Web entries may be redirected by name; a store address leaves the
// application and opens no page here.
std::unique_ptr<ui::ViewController> VZStrategyRootVC::makeWebScreen(const Entry &entry)
{
    const QString redirects = KXAppEngine::stringForUCMKey(kGameUrlKey);
    if (redirects.isEmpty())
        return webScreen(entry->webUrl);
    const std::optional<QJsonObject> addresses = ucmObject(kGameUrlKey);
    // The text maps entry names to addresses. If it is no JSON object, or lacks this name, the
    // address is empty and the entry's own webUrl is used.
    const QString address = addresses ? addresses->value(entry->name).toString() : QString();
    if (address.isEmpty())
        return webScreen(entry->webUrl);
    if (!address.contains(kStoreAddressMark))
        return webScreen(address);
    ui::UrlOpener::openUrl(QUrl(address));
    return nullptr;
}

void VZStrategyRootVC::showEntryScreen(std::unique_ptr<ui::ViewController> screen, const Entry &entry)
{
    if (!screen)
        return;
    screen->setTitle(entry->name);
    if (auto *templated = dynamic_cast<KXStrategyBaseVC *>(screen.get())) {
        // templated points to the same object. The unique_ptr has to let go of it, or the screen
        // would be destroyed when this function returns.
        screen.release();
        templated->showFromViewController(this);
        return;
    }
    // Released only when there is a controller to push onto; without one the unique_ptr destroys
    // the screen.
    if (ui::NavigationController *navigation = navigationController())
        navigation->pushViewController(screen.release(), true);
}

// ---- banner ----------------------------------------------------------------------------

void VZStrategyRootVC::requestBanner()
{
    // The reply may come after the screen is gone, so both blocks check this pointer. A failure
    // shows no message and just hides the banner.
    const QPointer<VZStrategyRootVC> self(this);
    KXRequestManagerTemp::adListWithType(
        BannerPosition,
        [self](const KXResponse &response, int) {
            if (self)
                self->showBanner(response.as<VZAdList>());
        },
        [self](const fnd::Error &, int) {
            if (self)
                self->hideBanner();
        });
}

void VZStrategyRootVC::showBanner(const std::shared_ptr<VZAdList> &list)
{
    if (!m_bannerView || !m_moreView)
        return;
    const std::shared_ptr<VZAdListData> data = list ? list->data : nullptr;
    // A reply without a list, a list marked as closed and a banner that reports itself closed all
    // end in hideBanner(), which also takes back the room an earlier showing made.
    if (!list || (data && data->is_closed == kYes) || m_bannerView->closed()) {
        hideBanner();
        return;
    }
    m_bannerView->setHidden(false);
    const double height = m_bannerView->frame().height();
    // Only the top inset changes. For a height of 100 the inset becomes 100 and the offset -100,
    // so the banner's frame from -100 to 0 fills the top of the view and the first row follows
    // below it.
    ui::EdgeInsets inset = m_moreView->contentInset();
    inset.top = height;
    m_moreView->setContentInset(inset);
    m_moreView->setContentOffset(ui::Point(0, -height));
    m_bannerView->setBannerList(list);
    // One close button however often the banner shows again.
    if (data && data->is_closable == kYes && !m_bannerView->deleteBtn()) {
        const QPointer<VZStrategyRootVC> self(this);
        m_bannerView->setBannerDelete([self] {
            if (self)
                self->hideBanner();
        });
    }
}

void VZStrategyRootVC::hideBanner()
{
    if (m_bannerView)
        m_bannerView->setHidden(true);
    if (!m_moreView)
        return;
    // Undoes what showBanner() set. Without the reset of inset and offset an empty strip of the
    // banner's height would stay above the first row.
    ui::Rect frame = m_moreView->frame();
    frame.origin.y = 0;
    m_moreView->setFrame(frame);
    m_moreView->setContentInset(ui::EdgeInsets());
    m_moreView->setContentOffset(ui::Point(0, 0));
}

void VZStrategyRootVC::openBannerItem(const std::shared_ptr<VZAdListDataData> &item)
{
    if (!item)
        return;
    std::unique_ptr<ui::ViewController> screen;
    // "0" and "1" open the feed detail, "2" a web page and "3" the news detail, each with
    // redirect_data as its argument. Any other type leaves screen null and the tap does nothing.
    const QString &type = item->redirect_type;
    if (type == QLatin1String("0") || type == QLatin1String("1"))
        screen = namedScreen(kFeedDetailScreen, {{kFeedDetailProperty, item->redirect_data}});
    else if (type == QLatin1String("2")) {
        screen = webScreen(item->redirect_data);
        if (screen)
            screen->setTitle(BannerWebTitle);
    } else if (type == QLatin1String("3"))
        screen = namedScreen(kNewsDetailScreen, {{kNewsDetailProperty, item->redirect_data}});
    // Pushed onto the application's navigation controller, not this screen's own as in
    // showEntryScreen(). If it is missing, the new screen is destroyed unshown.
    ui::NavigationController *navigation = KXAppEngine::shareEngine().navigationController();
    if (screen && navigation)
        navigation->pushViewController(screen.release(), true);
}
