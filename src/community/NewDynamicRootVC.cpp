/*
 * Shows a feed of posts under a header of featured topics and turns taps into pushes of topic,
 * post, profile and editor screens. The table controller asks for pages through the delegate
 * methods, and two handles, -1 when idle, hold back a second page or topic request while one is
 * running. Topic replies fill m_bannerArray, from which the header is rebuilt; page replies go to
 * the table controller as rows. Rows share their records with the like action and the post detail,
 * so changed counts show after a reload. The detail and editor makers must be set before those two
 * screens can open.
 */
#include "community/NewDynamicRootVC.h"

#include "community/CommunityDetailMakers.h"
#include "community/HotTopicListVC.h"
#include "community/NewFeedListCell.h"
#include "community/model/FeedDynamicTopic.h"
#include "community/model/FeedDynamicTopicData.h"
#include "community/model/KXRequestManager+Community.h"
#include "community/model/NewFeedList.h"
#include "community/model/NewFeedListData.h"
#include "community/model/VZFeedListData.h"
#include "post/model/KXRequestManager+temp.h"

#include "account/KXUser+Brel.h"
#include "account/KXUser.h"
#include "core/KXAppEngine.h"
#include "core/KXModelTableViewController.h"
#include "core/KXNamedScreen.h"
#include "core/LineView.h"
#include "core/kxconfig.h"
#include "core/kxl3.h"
#include "core/kxscan.h"
#include "core/kxwebimage.h"
#include "core/kxyjtabbar.h"
#include "network/KXResponse.h"
#include "network/KXURLCache.h"

#include "analytics/AnalyticsClient.h"
#include "foundation/ClassRegistry.h"
#include "foundation/Dispatch.h"
#include "foundation/Error.h"
#include "foundation/NotificationCenter.h"
#include "foundation/Reachability.h"
#include "ui/Animation.h"
#include "ui/Screen.h"
#include "ui/controllers/BarButtonItem.h"
#include "ui/controllers/NavigationController.h"
#include "ui/controllers/NavigationItem.h"
#include "ui/controls/Button.h"
#include "ui/controls/ImageNamed.h"
#include "ui/controls/ImageView.h"
#include "ui/overlays/Toast.h"
#include "ui/table/TableView.h"
#include "ui/text/Font.h"
#include "ui/text/Label.h"

#include <QTimer>

namespace {

constexpr double kDesignWidth = 375;
// The header, in units of W / 375.
constexpr double kPictureHeight = 147;
// The shade starts at 118 and is 29 high, so it ends at 147, flush with the bottom of the picture.
// Change these two together with kPictureHeight.
constexpr double kShadeY = 118;
constexpr double kShadeHeight = 29;
constexpr double kBandInset = 12;
constexpr double kBandTitleWidth = 210;
constexpr double kCountTop = 120;
constexpr double kBandFontSize = 18;
// The upper limit for the count label, used as it stands: addTableHeader does not multiply it by
// unit().
const ui::Size kCountBox(220, 20);
constexpr double kGridRowHeight = 45;
constexpr double kHeaderGap = 10;
constexpr double kTitleFontSize = 15;
constexpr double kTitleBigFontSize = 20;
constexpr int kPicturePlaceholder = 10;
// Five topics and the closing "more" button make six cells, which is three full rows of two.
constexpr int kMaxGridTopics = 5;
// The refresh button, in units of W / 375.
constexpr double kTopButtonSide = 41;
// The distance of the button's centre from the right edge, and from the bottom edge in either
// direction. Half of the 41 side is 20.5, so a centre 36 below the edge leaves the button's top
// 15.5 units out of view.
constexpr double kTopButtonInset = 36;
constexpr double kTopButtonSpring = 0.3;
constexpr double kTopButtonStep = 0.2;
constexpr int kTopButtonRestoreMs = 500;
constexpr double kPublishWidth = 50;

const QString kShadeKey = QStringLiteral("B14");
const QString kBandTextKey = QStringLiteral("T4");
const QString kGridKey = QStringLiteral("B2");
const QString kLineKey = QStringLiteral("L2");
const QString kMoreKey = QStringLiteral("T1");
const QString kMoreCellKey = QStringLiteral("T2");
const QString kTopicColorKey = QStringLiteral("T19-%1");

const QString kPublishImage = QStringLiteral("编辑");
const QString kPublishPressedImage = QStringLiteral("编辑press");
const QString kRefreshImage = QStringLiteral("refresh");

const QString kListApi = QStringLiteral("dynamic.getlist");
const QString kFrontApi = QStringLiteral("dynamic.getfrontdynamictopic");
const QString kTopicApi = QStringLiteral("dynamic.getdynamictopicbyid");
const QString kNoFilter = QStringLiteral("0");
// Asks for the list from its top. The paging method also compares against it to decide whether
// cached answers must go first.
const QString kTopCursor = QStringLiteral("0");
const QString kLiked = QStringLiteral("1");

const QString kSquareEvent = QStringLiteral("square");
const QString kTopicEvent = QStringLiteral("square_topic%1");
const QString kMoreEvent = QStringLiteral("more_topic");
const QString kPublishEvent = QStringLiteral("square_publish");

const QString kTopicScreen = QStringLiteral("NewFeedDetailVC");
const QString kTopicProperty = QStringLiteral("topicDictionary");

// A static inside the function is built on first use, so a library may set the maker during
// start-up without depending on the order of static initialisation. It is empty until then, and
// callers test it before calling.
NewDynamicRootVC::PostDetailMaker &postDetailMaker()
{
    static NewDynamicRootVC::PostDetailMaker maker;
    return maker;
}

NewDynamicRootVC::PublishMaker &publishMaker()
{
    static NewDynamicRootVC::PublishMaker maker;
    return maker;
}

// Scales design lengths to the screen: a screen 750 wide gives 2, so the picture's 147 becomes
// 294. It is worked out anew on each call, not stored.
double unit()
{
    return ui::Screen::bounds().width() / kDesignWidth;
}

void dropCache(const QString &api)
{
    KXURLCache::clearCacheWithParam({{QStringLiteral("api"), api}});
}

// Rows and callbacks arrive as std::any in one of two forms, a pointer to the post itself or to
// its base record. any_cast matches the exact type, so both must be tried; the pointer form yields
// null on a mismatch instead of throwing. Anything else, an empty std::any included, gives a null
// post that callers must check.
std::shared_ptr<NewFeedListData> postOf(const std::any &item)
{
    if (const auto *post = std::any_cast<std::shared_ptr<NewFeedListData>>(&item))
        return *post;
    if (const auto *record = std::any_cast<std::shared_ptr<KBaseContent>>(&item))
        return std::dynamic_pointer_cast<NewFeedListData>(*record);
    return nullptr;
}

void squareEvent(const QString &name)
{
    analytics::AnalyticsClient::shared().event(name);
}

} // namespace

NewDynamicRootVC::NewDynamicRootVC() = default;

NewDynamicRootVC::~NewDynamicRootVC()
{
    fnd::NotificationCenter::defaultCenter().removeObserver(this);
    // The table controller may still be alive at this point, since only a QPointer is held here.
    // Clearing its delegate keeps it from calling back into an object that is being destroyed.
    if (m_tableVC)
        m_tableVC->setDelegate(nullptr);
}

void NewDynamicRootVC::setPostDetailMaker(PostDetailMaker maker)
{
    postDetailMaker() = std::move(maker);
}

void NewDynamicRootVC::setPublishMaker(PublishMaker maker)
{
    publishMaker() = std::move(maker);
}

bool NewDynamicRootVC::registerByName()
{
    // The static initialiser runs the registration once; later calls return the result of that
    // first attempt, even if it was false.
    static const bool registered = fnd::ClassRegistry::registerClass<NewDynamicRootVC, ui::ViewController>(ClassName);
    return registered;
}

// The order matters. Handles and topics are reset before the table can ask for data, and the table
// controller must exist before viewSwitchTheme, which otherwise returns at once. Should the first
// refresh have started the topic request already, the later getBannerTopic call finds its handle
// taken and does nothing.
void NewDynamicRootVC::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    setTitle(Title);
    m_getDataHandle = -1;
    m_topicFuncHandl = -1;
    m_bannerArray.clear();
    m_tableVC = new KXModelTableViewController(this, KXCellClass::of<NewFeedListCell>());
    m_tableVC->setDelegate(this);
    if (ui::TableView *table = m_tableVC->tableView()) {
        table->setScrollsToTop(true);
        table->setBackgroundColor(Qt::transparent);
    }
    m_tableVC->view()->setFrame(ui::Rect(0, 0, view()->bounds().width(), view()->bounds().height()));
    m_tableVC->setMoreCellTextColor(KXAppEngine::colorForColorKey(kMoreCellKey));
    m_tableVC->headerBeginRefreshing(true);

    const QPointer<NewDynamicRootVC> self(this);
    connect(&fnd::Reachability::shared(), &fnd::Reachability::statusChanged, this, [self] {
        if (self)
            self->showNetworkNotice();
    });
    // The callback is asked for on the main queue because deleteListItem edits the rows and
    // reloads the table.
    fnd::NotificationCenter::defaultCenter().addObserver(this, DeletedNotification, {}, fnd::Dispatch::mainQueue(),
                                                         [self](const fnd::Notification &notification) {
                                                             if (self)
                                                                 self->deleteListItem(notification.object);
                                                         });
    viewSwitchTheme();
    getBannerTopic();
    initTopButton();
}

// Builds a new publish button and a new header on every call, so both pick up the current theme's
// images and colours. m_publishButton then points to the newest button.
void NewDynamicRootVC::viewSwitchTheme()
{
    BaseViewController::viewSwitchTheme();
    if (!m_tableVC)
        return;
    installPublishItem();
    addTableHeader();
}

void NewDynamicRootVC::installPublishItem()
{
    auto *button = new ui::Button(ui::Rect(0, 0, kPublishWidth, kPublishWidth));
    button->setImage(ui::imageNamed(kPublishImage), ui::ControlStateNormal);
    button->setImage(ui::imageNamed(kPublishPressedImage), ui::ControlStateHighlighted);
    button->addTarget(ui::TouchUpInside, this, [this] { publishDynm(); });
    m_publishButton = button;
    const ui::BarButtonItems items{ui::BarButtonItem::createWithCustomView(button)};
    // Inside the main tab bar the bar shows the selected tab's items.
    if (KXAppEngine::shareEngine().tabBarController() && parentViewController() == KXAppEngine::shareEngine().tabBarController())
        kxyjtabbar::setRightBarButtonItems(this, items);
    else
        navigationItem()->setRightBarButtonItems(items);
}

void NewDynamicRootVC::viewWillAppear(bool animated)
{
    BaseViewController::viewWillAppear(animated);
    showNetworkNotice();
}

void NewDynamicRootVC::viewDidAppear(bool animated)
{
    BaseViewController::viewDidAppear(animated);
    // Counts changed in the post detail show when the square comes back.
    if (m_tableVC && !m_tableVC->isEmpty())
        m_tableVC->reloadData();
}

void NewDynamicRootVC::showNetworkNotice()
{
    if (fnd::Reachability::shared().status() == fnd::Reachability::Status::NotReachable)
        showTopToast(OfflineText);
    else
        hideTopToast();
}

void NewDynamicRootVC::tabControllerClicked()
{
    squareEvent(kSquareEvent);
}

// --- Header ----------------------------------------------------------------------------

void NewDynamicRootVC::getBannerTopic()
{
    // The handle doubles as a busy flag. Both callbacks put it back to -1; without that no later
    // refresh could fetch topics again.
    if (m_topicFuncHandl != -1)
        return;
    const QPointer<NewDynamicRootVC> self(this);
    m_topicFuncHandl = KXRequestManagerTemp::FeedListDynamicBannerTopicid(
        QString(), QString(),
        [self](const KXResponse &response, int) {
            if (!self)
                return;
            self->m_topicFuncHandl = -1;
            // Cleared before the reply's type is checked, so a reply of another type leaves no
            // topics and addTableHeader then removes the header. A failed request, in contrast,
            // keeps the topics already shown.
            self->m_bannerArray.clear();
            if (const auto reply = response.as<FeedDynamicTopic>())
                self->m_bannerArray = reply->data.records();
            self->addTableHeader();
        },
        [self](const fnd::Error &, int) {
            if (self)
                self->m_topicFuncHandl = -1;
        });
}

std::vector<NewDynamicRootVC::Topic> NewDynamicRootVC::gridTopics() const
{
    // The first topic belongs to the picture, so fewer than two topics leave nothing for the grid,
    // and no "more" button either.
    if (m_bannerArray.size() < 2)
        return {};
    std::vector<Topic> rest(m_bannerArray.begin() + 1, m_bannerArray.end());
    // The count must be odd so that the "more" button fills the last row. Three topics in all
    // leave two here, cut to one; four leave three, kept whole; nine leave eight, cut to five. The
    // smallest even count is two, so the cut never empties the list.
    if (rest.size() > kMaxGridTopics)
        rest.resize(kMaxGridTopics);
    else if (rest.size() % 2 == 0)
        rest.pop_back();
    return rest;
}

QColor NewDynamicRootVC::getBannerColor(int index)
{
    return KXAppEngine::colorForColorKey(kTopicColorKey.arg(index));
}

ui::AttributedString NewDynamicRootVC::addAttStyle(const QString &text, bool isFinale, const QColor &color)
{
    // Text of nothing but spaces is shown as empty; other text keeps its outer spaces.
    const QString shown = text.trimmed().isEmpty() ? QString() : text;
    ui::TextAttributes attributes;
    attributes.font = ui::Font::systemFont(kTitleFontSize);
    attributes.foregroundColor = color.isValid() ? color : QColor(Qt::black);
    ui::AttributedString title(shown, attributes);
    // The first letter after the "#" of a topic, the first of the last button.
    const int big = isFinale ? 0 : 1;
    // The range below is one character long, so the text must reach past its start. For "#abc#"
    // the start is 1 and the "a" grows; for the last button it is 0. Empty text skips this step.
    if (title.length() > big) {
        ui::TextAttributes bigFont;
        bigFont.font = ui::Font::systemFont(kTitleBigFontSize);
        title.addAttributes(bigFont, {big, 1});
    }
    return title;
}

void NewDynamicRootVC::addTableHeader()
{
    ui::TableView *table = m_tableVC ? m_tableVC->tableView() : nullptr;
    if (!table)
        return;
    // The old header comes off before the check for topics, so an empty m_bannerArray leaves the
    // table without one.
    table->setTableHeaderView(nullptr);
    if (m_bannerArray.empty())
        return;
    const double w = ui::Screen::bounds().width();
    const double u = unit();
    auto *header = new ui::View(ui::Rect(0, 0, w, kPictureHeight * u));
    const Topic &first = m_bannerArray.front();

    auto *picture = new ui::Button(ui::Rect(0, 0, w, kPictureHeight * u));
    auto *image = new ui::ImageView(picture->bounds());
    image->setContentMode(ui::ContentMode::ScaleToFill);
    // The image covers the whole button. With interaction off it lets the touch through to the
    // button that carries the action; the shade below does the same for its strip.
    image->setUserInteractionEnabled(false);
    kxwebimage::kx_setImageWithURL(image, first->image_url, kPicturePlaceholder);
    picture->addSubview(image);
    picture->addTarget(ui::TouchUpInside, this, [this] { toTopicDetailBtnClicked(); });
    header->addSubview(picture);

    auto *shade = new ui::View(ui::Rect(0, kShadeY * u, w, kShadeHeight * u));
    kxconfig::setConfigBackground(shade, kShadeKey);
    shade->setUserInteractionEnabled(false);
    header->addSubview(shade);
    auto *title = new ui::Label(ui::Rect(kBandInset * u, kShadeY * u, kBandTitleWidth * u, kShadeHeight * u));
    title->setFont(ui::Font::systemFont(kBandFontSize));
    kxconfig::setConfigText(title, kBandTextKey);
    title->setText(QStringLiteral("#%1#").arg(first->title));
    header->addSubview(title);
    auto *count = new ui::Label();
    count->setFont(ui::Font::systemFont(kBandFontSize));
    kxconfig::setConfigText(count, kBandTextKey);
    count->setText(QStringLiteral("%1讨论").arg(first->topic_count));
    // The label is measured first because its frame is set from the right. On a screen 375 wide, a
    // count 60 wide starts at 375 - 12 - 60 = 303. Rounding up keeps a fraction of a point from
    // cutting the text, and the box caps both sides.
    const ui::Size needed = count->sizeThatFits(kCountBox);
    const double countWidth = std::min(std::ceil(needed.width), kCountBox.width);
    const double countHeight = std::min(std::ceil(needed.height), kCountBox.height);
    count->setFrame(ui::Rect(w - kBandInset * u - countWidth, kCountTop * u, countWidth, countHeight));
    header->addSubview(count);

    const std::vector<Topic> grid = gridTopics();
    if (!grid.empty()) {
        ui::View *list = buildGrid(grid, w, u);
        header->addSubview(list);
        // The header was made as tall as the picture alone and must grow to hold the grid. At 375
        // wide, five grid topics take three rows: 147 + 135 + 10 = 292. The gap of 10 is not
        // scaled.
        header->setFrame(ui::Rect(0, 0, w, list->frame().maxY() + kHeaderGap));
    }
    table->setTableHeaderView(header);
}

ui::View *NewDynamicRootVC::buildGrid(const std::vector<Topic> &grid, double w, double u)
{
    const double cellWidth = w / 2;
    const double rowHeight = kGridRowHeight * u;
    // One extra cell is for the "more" button. Five topics give six cells and (6 + 1) / 2 = 3
    // rows; one topic gives two cells and one row.
    const int cells = int(grid.size()) + 1;
    const int rows = (cells + 1) / 2;
    auto *list = new ui::View(ui::Rect(0, kPictureHeight * u, w, rows * rowHeight));
    kxconfig::setConfigBackground(list, kGridKey);
    auto makeButton = [&](int i, const ui::AttributedString &text) {
        // Cells run left to right, then down: index 3 has 3 % 2 = 1 and 3 / 2 = 1, the right
        // column of the second row.
        auto *button = new ui::Button(ui::Rect((i % 2) * cellWidth, (i / 2) * rowHeight, cellWidth, rowHeight));
        button->setContentHorizontalAlignment(ui::ContentHorizontalAlignment::Left);
        button->setContentEdgeInsets(ui::EdgeInsets(0, kBandInset * u, 0, kBandInset * u));
        button->titleLabel()->setLineBreakMode(ui::LineBreakMode::TruncateTail);
        button->setAttributedTitle(text, ui::ControlStateNormal);
        list->addSubview(button);
        return button;
    };
    // Indexes 0 to 4 give colours 1, 2, 3, 1, 2. Index 5 would give 0, so the formula relies on
    // gridTopics stopping at five; raising that limit means changing it too.
    for (int i = 0; i < int(grid.size()); ++i) {
        // The colours run 1, 2, 3, then start again at 1.
        const int k = i < 3 ? i + 1 : (i + 1) % 3;
        ui::Button *button =
            makeButton(i, addAttStyle(QStringLiteral("#%1#").arg(grid[i]->title), false, getBannerColor(k)));
        button->setTag(FirstTopicTag + i);
        button->addTarget(ui::TouchUpInside, this, [this, tag = FirstTopicTag + i] { bannerTarget(tag); });
        // An even index opens a row, so the two lines are added once per row. As the topic count
        // is odd, the row that ends with the "more" button also starts with a topic and gets its
        // lines.
        if (i % 2 == 0) {
            const double y = (i / 2) * rowHeight;
            auto *bottom = new LineView(ui::Rect(0, y + rowHeight - 1, w, 1));
            bottom->setConfigBackground(kLineKey);
            auto *middle = new LineView(ui::Rect(cellWidth, y, 1, rowHeight));
            middle->setConfigBackground(kLineKey);
            list->addSubview(bottom);
            list->addSubview(middle);
        }
    }
    ui::Button *more = makeButton(int(grid.size()),
                                  addAttStyle(MoreTopicsText, true, KXAppEngine::colorForColorKey(kMoreKey)));
    more->addTarget(ui::TouchUpInside, this, [this] { moreFeed(); });
    return list;
}

void NewDynamicRootVC::toTopicDetailBtnClicked()
{
    if (m_bannerArray.empty())
        return;
    squareEvent(kTopicEvent.arg(1));
    // Only the id is passed on for the picture's topic, in a fresh record, whereas the grid passes
    // the whole record from m_bannerArray.
    auto topic = std::make_shared<FeedDynamicTopicData>();
    topic->id = m_bannerArray.front()->id;
    openTopic(topic);
}

void NewDynamicRootVC::bannerTarget(int tag)
{
    // Tags start at 1000 for the first grid topic, which is m_bannerArray[1], because entry 0 is
    // the picture. The bounds check covers an array replaced through setBannerArray while the old
    // buttons are still on screen.
    const int index = tag - FirstTopicTag + 1;
    if (index < 1 || index >= int(m_bannerArray.size()))
        return;
    // Event numbers count from 1 with the picture first, so tag 1000 reports "square_topic2".
    squareEvent(kTopicEvent.arg(tag - FirstTopicTag + 2));
    openTopic(m_bannerArray[index]);
}

void NewDynamicRootVC::moreFeed()
{
    squareEvent(kMoreEvent);
    if (ui::NavigationController *navigation = navigationController())
        navigation->pushViewController(new HotTopicListVC(), true);
}

// The topic screen is opened by name and receives the topic as a dictionary under kTopicProperty,
// so its class is not needed here. A null topic is ignored.
void NewDynamicRootVC::openTopic(const Topic &topic)
{
    if (topic)
        KXNamedScreen::push(navigationController(), kTopicScreen, {{kTopicProperty, topic->jsonDictionary()}});
}

// --- Pages and rows ----------------------------------------------------------------------

void NewDynamicRootVC::tableVCGetDataWithLastItemPageDesc(KXModelTableViewController &tableVC,
                                                          const std::any &lastItem, unsigned, bool)
{
    // A later page continues from the sort value of the last row. If that row is not a post, the
    // cursor stays at the top and the call counts as a first page.
    QString cursor = kTopCursor;
    if (!tableVC.getDataFromTop()) {
        if (const auto last = postOf(lastItem))
            cursor = last->sort;
    }
    // The caches are dropped before the busy check below, so a refresh from the top clears them
    // even while another page request is still running.
    if (cursor == kTopCursor) {
        dropCache(kListApi);
        dropCache(kFrontApi);
    }
    if (m_getDataHandle != -1)
        return;
    getBannerTopic();
    const QPointer<NewDynamicRootVC> self(this);
    m_getDataHandle = KXRequestManagerTemp::FeedListDynamicTopicid(
        kNoFilter, kNoFilter, kNoFilter, kNoFilter, cursor,
        [self](const KXResponse &response, int) {
            if (self)
                self->pageArrived(response.as<NewFeedList>());
        },
        [self](const fnd::Error &error, int) {
            if (self)
                self->pageFailed(error.localizedDescription());
        });
}

void NewDynamicRootVC::pageArrived(const std::any &reply)
{
    // Freed before anything else, so that a load set off by the new rows is not turned away by the
    // busy check.
    m_getDataHandle = -1;
    if (m_noDataButton)
        m_noDataButton->removeFromSuperview();
    std::vector<std::any> rows;
    QString pageSize;
    // The page pointer may be missing or null. Then no rows and an empty page size are handed on,
    // and the table controller still hears that the request has ended.
    if (const auto *page = std::any_cast<std::shared_ptr<NewFeedList>>(&reply); page && *page) {
        for (const auto &post : (*page)->data.records())
            rows.emplace_back(post);
        pageSize = (*page)->list_size;
    }
    if (m_tableVC)
        m_tableVC->addDataArray(rows, pageSize);
}

void NewDynamicRootVC::pageFailed(const QString &message)
{
    m_getDataHandle = -1;
    if (!m_tableVC)
        return;
    // With rows on screen the error is only a passing toast and the rows stay. With an empty list
    // the first failure also adds a button that fetches the topics and the list again; while
    // m_noDataButton is still set, no second one is added.
    if (!m_tableVC->isEmpty()) {
        ui::Toast::showError(message);
    } else if (!m_noDataButton) {
        const QPointer<NewDynamicRootVC> self(this);
        m_noDataButton = kxl3::addNoDataButtonWithSEL(this, [self] {
            if (!self)
                return;
            if (self->m_noDataButton)
                self->m_noDataButton->removeFromSuperview();
            self->getBannerTopic();
            self->m_tableVC->headerBeginRefreshing(false);
        });
        showTopToast(message);
    } else {
        showTopToast(message);
    }
    m_tableVC->reloadData();
}

void NewDynamicRootVC::tableVCSetContentCellIndexPath(KXModelTableViewController &, const std::any &,
                                                      ui::TableViewCell *cell, const ui::IndexPath &)
{
    if (!cell)
        return;
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    // The cell sends its taps on the author, like, comment and topic parts to its delegate, so a
    // cell of this type needs it set here. Cells of other types are left alone.
    if (auto *row = dynamic_cast<NewFeedListCell *>(cell))
        row->setDelegate(this);
}

void NewDynamicRootVC::tableVCDidSelectRowAtIndexPathCellItem(KXModelTableViewController &, const ui::IndexPath &,
                                                              ui::TableViewCell *, const std::any &item)
{
    goFeedDetail(postOf(item));
}

void NewDynamicRootVC::goArguments(const std::shared_ptr<NewFeedListData> &record)
{
    goFeedDetail(record);
}

void NewDynamicRootVC::talkLink(const std::any &argument)
{
    // A string is taken as a topic id and opens that topic; any other argument is tried as a post
    // and ignored if it is not one.
    if (const auto *topicId = std::any_cast<QString>(&argument)) {
        auto topic = std::make_shared<FeedDynamicTopicData>();
        topic->id = *topicId;
        openTopic(topic);
        return;
    }
    goFeedDetail(postOf(argument));
}

void NewDynamicRootVC::goFeedDetail(const std::shared_ptr<NewFeedListData> &record)
{
    if (!record || !postDetailMaker())
        return;
    // The detail gets a new record with just the two ids, not the row's counts. Counts come back
    // through the block, which holds the row's record by shared pointer, so writing to it stays
    // valid even if the row has been removed meanwhile. The reload in viewDidAppear then shows
    // them.
    auto post = std::make_shared<VZFeedListData>();
    post->id = record->id;
    post->user_id = record->user_id;
    // The row's record follows what the detail learnt of the post.
    std::unique_ptr<ui::ViewController> detail = postDetailMaker()(post, [record](const Post &back) {
        if (!back)
            return;
        record->comment_count = back->comment_count;
        record->good_count = back->good_count;
        record->is_up = back->is_up;
    });
    // release() hands the screen over only when there is a navigation controller to push it;
    // otherwise the unique_ptr destroys it on return.
    if (detail && navigationController())
        navigationController()->pushViewController(detail.release(), true);
}

void NewDynamicRootVC::userFunc(const std::shared_ptr<NewFeedListData> &record)
{
    if (!record)
        return;
    CommunityDetailMakers::pushProfile(*this, record->user_id);
}

void NewDynamicRootVC::like(const std::shared_ptr<NewFeedListData> &record, NewFeedListCell *cell)
{
    if (!record || !cell)
        return;
    if (!KXUser::isLogin()) {
        const QPointer<NewDynamicRootVC> self(this);
        const QPointer<NewFeedListCell> row(cell);
        // After a successful login the same like is run again from the top. The record is kept
        // alive by the capture, but the cell and this controller are only watched, and if either
        // has gone the like is dropped.
        KXUserBrel::doLoginWithResult([self, record, row](bool success) {
            if (success && self && row)
                self->like(record, row);
        });
        return;
    }
    // The cell's handle marks a like in progress, so a quick second tap on that cell cannot raise
    // the count twice.
    if (cell->cellUpHandle() != -1)
        return;
    // Optimistic: the raised count stays even when the server refuses.
    record->good_count = QString::number(kxscan::leadingInteger<qint64>(record->good_count) + 1);
    record->is_up = kLiked;
    cell->likeSuccess();
    dropCache(kListApi);
    const QPointer<NewFeedListCell> row(cell);
    // Takes any arguments so that success and failure share one ending: the cell is freed for the
    // next like if it still exists.
    const auto done = [row](auto &&...) {
        if (row)
            row->setCellUpHandle(-1);
    };
    cell->setCellUpHandle(KXRequestManagerTemp::useractionAddWithTargetType(
        QStringLiteral("0"), record->id, QStringLiteral("0"),
        [done](const KXResponse &, int) { done(); }, [done](const fnd::Error &, int) { done(); }));
}

void NewDynamicRootVC::deleteListItem(const QVariant &object)
{
    QString deletedId;
    // The notification may carry either kind of post record, and just the id is taken from it. A
    // null record or another type leaves the id empty; the rows then stay as they are, but the
    // list cache is still dropped.
    if (object.canConvert<Post>())
        deletedId = object.value<Post>() ? object.value<Post>()->id : QString();
    if (const auto post = object.value<std::shared_ptr<NewFeedListData>>())
        deletedId = post->id;
    if (m_tableVC && !deletedId.isEmpty()) {
        // A reference to the table controller's own rows, so erasing here changes its data
        // directly. The reload must follow at once, or the table would go on showing rows that no
        // longer exist.
        std::vector<std::any> &rows = m_tableVC->dataArray();
        std::erase_if(rows, [&](const std::any &row) {
            const auto post = postOf(row);
            return post && post->id == deletedId;
        });
        m_tableVC->reloadData();
    }
    dropCache(kListApi);
}

// --- Publishing ------------------------------------------------------------------------

void NewDynamicRootVC::publishDynm()
{
    if (KXUser::isLogin()) {
        gotoDynamicPublishWithAnimate(true);
        return;
    }
    const QPointer<NewDynamicRootVC> self(this);
    // When login comes first, the editor is pushed without animation once login succeeds; a failed
    // login does nothing more.
    KXUserBrel::doLoginWithResult([self](bool success) {
        if (success && self)
            self->gotoDynamicPublishWithAnimate(false);
    });
}

void NewDynamicRootVC::gotoDynamicPublishWithAnimate(bool animated)
{
    squareEvent(kPublishEvent);
    if (!publishMaker() || !navigationController())
        return;
    const QPointer<NewDynamicRootVC> self(this);
    // The caches are dropped before the refresh so that the new post is not hidden behind an old
    // answer. They are dropped even if this controller has gone, since that part does not need it.
    std::unique_ptr<ui::ViewController> editor = publishMaker()([self] {
        dropCache(kListApi);
        dropCache(kTopicApi);
        dropCache(kFrontApi);
        if (self && self->m_tableVC)
            self->m_tableVC->headerBeginRefreshing(true);
    });
    if (editor)
        navigationController()->pushViewController(editor.release(), animated);
}

// --- The refresh button ------------------------------------------------------------------

void NewDynamicRootVC::initTopButton()
{
    const double u = unit();
    auto *button = new ui::Button(ui::Rect(0, 0, kTopButtonSide * u, kTopButtonSide * u));
    button->setImage(ui::imageNamed(kRefreshImage), ui::ControlStateNormal);
    // Starts below the view's bottom edge, out of sight, until scrolling brings it up.
    button->setCenter(ui::Point(view()->bounds().width() - kTopButtonInset * u,
                                view()->bounds().height() + kTopButtonInset * u));
    button->addTarget(ui::TouchUpInside, this, [this] { topButtonAction(); });
    view()->addSubview(button);
    m_topButton = button;
}

void NewDynamicRootVC::tableVCScrollViewDidScroll(KXModelTableViewController &tableVC)
{
    ui::TableView *table = tableVC.tableView();
    if (!m_topButton || !table)
        return;
    const double u = unit();
    const double height = view()->bounds().height();
    // The button appears once the list has moved two view heights: with a view 700 high, from an
    // offset of 1400. Scrolling back above that sends it below the edge again.
    const bool shown = table->contentOffset().y >= 2 * height;
    const double y = shown ? height - kTopButtonInset * u : height + kTopButtonInset * u;
    // Scrolling calls this method over and over. The exact comparison works because the centre is
    // set from the same expression, and it avoids starting a new spring when the button is already
    // in place.
    if (m_topButton->center().y == y)
        return;
    const QPointer<ui::Button> button(m_topButton);
    ui::AnimationOptions options;
    options.curve = ui::AnimationCurve::EaseOut;
    ui::Animation::animateWithSpring(kTopButtonSpring, 0, 1, 1, options, [button, y] {
        if (button)
            button->setCenter(ui::Point(button->center().x, y));
    });
}

// Three steps chained by their completion blocks: shrink to 0.8, grow to 1.2 while fading out,
// then refresh the list. Each block checks its weak pointers, as the screen may close between
// steps.
void NewDynamicRootVC::topButtonAction()
{
    const QPointer<NewDynamicRootVC> self(this);
    const QPointer<ui::Button> button(m_topButton);
    ui::Animation::animate(
        kTopButtonStep,
        [button] {
            if (button)
                button->setTransform(ui::AffineTransform::scale(0.8, 0.8));
        },
        [self, button](bool) {
            ui::Animation::animate(
                kTopButtonStep,
                [button] {
                    if (!button)
                        return;
                    button->setTransform(ui::AffineTransform::scale(1.2, 1.2));
                    button->setAlpha(0);
                },
                [self](bool) {
                    if (!self)
                        return;
                    if (self->m_tableVC)
                        self->m_tableVC->headerBeginRefreshing(true);
                    // The button stays invisible for another half second before it is restored.
                    // Passing the controller as the timer's context means Qt drops the call if the
                    // controller is destroyed first.
                    QTimer::singleShot(kTopButtonRestoreMs, self.data(), [self] {
                        if (self)
                            self->identityTopButton();
                    });
                });
        });
}

void NewDynamicRootVC::identityTopButton()
{
    if (!m_topButton)
        return;
    // Undoes both the fade and the scaling. Without it the button would still move with the
    // scrolling but stay invisible.
    m_topButton->setAlpha(1);
    m_topButton->setTransform(ui::AffineTransform::identity());
}
