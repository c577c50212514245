/*
 * Builds a post's detail screen and loads it: the post's head on top, its floors as table rows,
 * and a bar for a downloaded video or for floor-anchor mode. A load from the top asks for the post
 * and its counts side by side, and for the floors once the post has arrived; getting more asks for
 * floors alone. Post and counts may come in either order, so both replies try to join them. Three
 * handles, -1 when idle, keep each request from running twice. m_topicType holds the order or
 * filter, m_isAnswer marks floor-anchor mode, and m_lastID, m_include and m_requestType steer the
 * floor requests and where their pages go.
 */
#include "post/VZFeedDetailVC.h"

#include "post/model/VZFeedDetail.h"
#include "post/model/VZFeedDetailData.h"
#include "post/model/VZPostListData.h"

#include "comment/KXCommentOperationView.h"
#include "comment/VZFeedCommentCell.h"
#include "comment/YJCommentView.h"
#include "community/model/KXRequestManager+Community.h"
#include "community/model/VZDynamicData.h"
#include "community/model/VZDynamicDataData.h"
#include "community/model/VZFeedDetailTopic.h"
#include "community/model/VZFeedListData.h"
#include "core/KXAppEngine.h"
#include "core/KXCommons.h"
#include "core/KXModelTableViewController.h"
#include "core/LineView.h"
#include "core/kxconfig.h"
#include "core/kxl3.h"
#include "core/kxrefresh.h"
#include "network/KXResponse.h"
#include "network/KXURLCache.h"
#include "network/KXViewTempleteData.h"
#include "video/KXDownloadList.h"
#include "video/KXVideoDatas.h"
#include "video/OfflineVideoManager.h"
#include "video/PlayerController.h"

#include "analytics/AnalyticsClient.h"
#include "foundation/ClassRegistry.h"
#include "foundation/Error.h"
#include "ui/Screen.h"
#include "ui/controllers/BarButtonItem.h"
#include "ui/controllers/NavigationController.h"
#include "ui/controllers/NavigationItem.h"
#include "ui/controls/ActivityIndicator.h"
#include "ui/controls/Button.h"
#include "ui/controls/ImageNamed.h"
#include "ui/controls/ImageView.h"
#include "ui/overlays/Toast.h"
#include "ui/table/TableView.h"
#include "ui/text/Font.h"
#include "ui/text/Label.h"

#include <algorithm>
#include <utility>

namespace {

const QString kDetailPlainPost = QStringLiteral("1");
const QString kDetailIncludeOn = QStringLiteral("1");
const QString kDetailIncludeOff = QStringLiteral("0");
const QString kDetailNoFloor = QStringLiteral("0");
const QString kDetailFlagOn = QStringLiteral("1");
const QString kDetailPostApi = QStringLiteral("dynamic.getbyid");
const QString kDetailFloorsApi = QStringLiteral("dynamic.getcommentslist");

const QString kDetailMoreTextKey = QStringLiteral("T2");
const QString kDetailMoreImage = QStringLiteral("动态-更多.png");
const QString kDetailMorePressImage = QStringLiteral("动态-更多press.png");
const ui::Rect kDetailMoreFrame(0, 0, 24, 18);

// The empty-list footer.
const QString kDetailNoReplyImage = QStringLiteral("来一发");
constexpr double kDetailNoReplyHeight = 250;
constexpr double kDetailNoReplyLabelY = 165;
constexpr double kDetailNoReplyLabelHeight = 20;
constexpr double kDetailNoReplyFont = 15;
const QString kDetailNoReplyTextKey = QStringLiteral("T2");

// The section header, in units of the screen width / 375.
constexpr double kDetailDesignWidth = 375;
constexpr double kDetailSectionHeight = 38;
constexpr double kDetailSectionInset = 12;
const QString kDetailSectionBackKey = QStringLiteral("B2");
const QString kDetailSectionImage = QStringLiteral("动态_热门动态");
constexpr double kDetailSectionImageY = 10;
constexpr double kDetailSectionImageWidth = 5;
constexpr double kDetailSectionImageHeight = 18;
const QString kDetailSectionTitle = QStringLiteral("评论");
constexpr double kDetailSectionTitleGap = 10;
constexpr double kDetailSectionTitleWidth = 50;
constexpr double kDetailSectionTitleFont = 14;
const QString kDetailSectionTitleKey = QStringLiteral("T6");
const QString kDetailSwitchNewest = QStringLiteral("动态最新");
const QString kDetailSwitchOldest = QStringLiteral("动态最早");
constexpr double kDetailSwitchWidth = 55;
constexpr double kDetailSwitchHeight = 24;
constexpr double kDetailSwitchY = 7;
const QString kDetailLineKey = QStringLiteral("L1");
const QString kDetailDescOrderEvent = QStringLiteral("topic_desc_order");

// The post-and-latest bar of floor-anchor mode.
const QString kDetailAnchorBackKey = QStringLiteral("B2");
const QString kDetailAnchorTextKey = QStringLiteral("T5");
constexpr double kDetailAnchorLine = 0.5;
constexpr double kDetailAnchorFont = 13;
constexpr double kDetailAnchorSpinnerX = 50;

// The downloaded-video bar.
const QString kDetailDownloadBackKey = QStringLiteral("B9");
constexpr double kDetailDownloadAlpha = 0.9;
const QString kDetailDownloadTextKey = QStringLiteral("T4");
constexpr double kDetailDownloadFont = 14;
const QString kDetailDownloadArrow = QStringLiteral("视频_帖子_跳转右箭头");
constexpr double kDetailDownloadArrowRight = 15;

// The header's first frame, before it has measured its content.
constexpr double kDetailHeaderStartHeight = 2000;

// A static inside a function is made on first use, so another library can register its maker
// during start-up whatever order the globals are initialised in.
VZFeedDetailHeader::Maker &detailHeaderMaker()
{
    static VZFeedDetailHeader::Maker maker;
    return maker;
}

// Gives null for a record of another type, which floors() then leaves out and the paging code
// takes as having no last floor.
VZFeedDetailVC::Floor detailFloor(const std::any &item)
{
    if (const auto *floor = std::any_cast<VZFeedDetailVC::Floor>(&item))
        return *floor;
    return nullptr;
}

// Makes a bare record with an id and a title. The constructors use it so that m_feed is never null
// and requests can read its id without a test.
VZFeedDetailVC::Post detailPost(const QString &id, const QString &title = QString())
{
    auto post = std::make_shared<VZFeedListData>();
    post->id = id;
    post->title = title;
    return post;
}

// The scale for the section header: 1 on a screen 375 wide and 2 on one 750 wide, where the header
// is 76 high instead of 38.
double detailUnit() { return ui::Screen::bounds().width() / kDetailDesignWidth; }

} // namespace

// ---- making ---------------------------------------------------------------------------------

VZFeedDetailVC::VZFeedDetailVC() : m_feed(detailPost(kDetailPlainPost)) {}

VZFeedDetailVC::VZFeedDetailVC(QString feedID) { setFeedID(feedID); }

// m_feed gets an empty record first because setFeedData ignores a null argument and would
// otherwise leave it null.
VZFeedDetailVC::VZFeedDetailVC(Post feedData) : m_feed(detailPost(QString()))
{
    setFeedData(std::move(feedData));
}

// The second string and the template data are ignored; the id alone decides what opens.
VZFeedDetailVC::VZFeedDetailVC(const QString &id, const QString &, const std::shared_ptr<KXViewTempleteData> &)
{
    setFeedID(id);
}

// Opens the post at one floor. That floor becomes the first cursor, and m_isAnswer switches the
// head, the menu button and the paging. A null answer gives a post with an empty id and no cursor.
VZFeedDetailVC::VZFeedDetailVC(const std::shared_ptr<VZPostListData> &answer)
{
    m_feed = answer ? detailPost(answer->topic_id, answer->topic_title) : detailPost(QString());
    m_feedID = m_feed->id;
    m_lastID = answer ? answer->floor : QString();
    m_include = kDetailIncludeOn;
    m_isAnswer = true;
}

VZFeedDetailVC::~VZFeedDetailVC()
{
    closeMenu();
    // The list was made with this screen as its parent and may still be alive when this body ends,
    // so it must not call back into a screen that is being destroyed.
    if (m_tableController)
        m_tableController->setDelegate(nullptr);
}

void VZFeedDetailVC::setFeedID(const QString &feedID)
{
    m_feedID = feedID;
    m_feed = detailPost(feedID);
}

void VZFeedDetailVC::setFeedData(Post feedData)
{
    if (!feedData)
        return;
    // The id and m_feed are taken before the move below empties the argument. m_feed shares the
    // opener's record, so a count written to it is seen there too.
    m_feedID = feedData->id;
    m_feed = feedData;
    m_feedData = std::move(feedData);
}

// any_cast needs the exact type, so a post passed under its base type has a branch of its own. A
// record that turns out not to be a post becomes null in the cast and is ignored by setFeedData.
void VZFeedDetailVC::setCustomData(std::any customData)
{
    if (const auto *feed = std::any_cast<Post>(&customData))
        setFeedData(*feed);
    else if (const auto *record = std::any_cast<std::shared_ptr<KBaseContent>>(&customData))
        setFeedData(std::dynamic_pointer_cast<VZFeedListData>(*record));
}

bool VZFeedDetailVC::registerByName()
{
    // The static runs the registration once, however often this is called.
    static const bool registered =
        fnd::ClassRegistry::registerClass<VZFeedDetailVC, ui::ViewController>(QStringLiteral("VZFeedDetailVC"));
    return registered;
}

// Read anew each time a head is built, so a maker set later takes effect at the next load while
// the present head stays.
void VZFeedDetailVC::setHeaderMaker(VZFeedDetailHeader::Maker maker) { detailHeaderMaker() = std::move(maker); }

// ---- building -------------------------------------------------------------------------------

void VZFeedDetailVC::viewDidLoad()
{
    BaseKeyboardViewController::viewDidLoad();
    setTitle(Title);
    // 2 is the resting value. Only 0 matters when a page arrives, as it puts the page on top; 1
    // and 2 both append it.
    m_requestType = 2;
    // The handles must be idle before the refresh at the end of this method, because the requests
    // it leads to test them.
    m_getDataHandl = m_getTopicHandl = m_getDynamicHandl = m_cellFuncHandl = m_goodDownHandl = -1;

    m_tableController = new KXModelTableViewController(this, KXCellClass::of<VZFeedCommentCell>());
    m_tableController->setDelegate(this);
    ui::View *list = m_tableController->view();
    // The list stays hidden until the head has its height or, in floor-anchor mode, until the
    // first floors arrive.
    list->setHidden(true);
    m_tableController->tableView()->setBackgroundColor(Qt::transparent);
    placeFloorList(0);
    applyTheme();
    // Floor-anchor mode starts without the menu button and without pull to refresh;
    // loadBasciRequest adds both later.
    if (!m_isAnswer) {
        addRightBarItem();
        m_tableController->setNeedHeaderRefreshing(true);
    }
    if (YJCommentView *bar = yjCommentView())
        view()->bringSubviewToFront(bar);
    // The first load takes the same path as a pull by the reader.
    m_tableController->headerBeginRefreshing(false);
    KXCommons::setHaveRead(m_feed->id);
}

// Runs at loading, on a theme change and when the downloaded bar is built. Early on some of these
// views don't exist yet, hence the null tests.
void VZFeedDetailVC::applyTheme()
{
    if (m_tableController)
        m_tableController->setMoreCellTextColor(KXAppEngine::colorForColorKey(kDetailMoreTextKey));
    if (m_moreButton) {
        m_moreButton->setImage(ui::imageNamed(kDetailMoreImage), ui::ControlStateNormal);
        m_moreButton->setImage(ui::imageNamed(kDetailMorePressImage), ui::ControlStateHighlighted);
    }
    if (m_offlineVideoEntrance) {
        QColor background = KXAppEngine::colorForColorKey(kDetailDownloadBackKey);
        background.setAlphaF(kDetailDownloadAlpha);
        m_offlineVideoEntrance->setBackgroundColor(background);
    }
    // The label is held under a more general pointer type; the cast gives null both when it hasn't
    // been built and when it has gone.
    if (auto *label = qobject_cast<ui::Label *>(m_offlineLabel.data()))
        label->setTextColor(KXAppEngine::colorForColorKey(kDetailDownloadTextKey));
    if (auto *label = qobject_cast<ui::Label *>(m_noCommentLabel.data()))
        label->setTextColor(KXAppEngine::colorForColorKey(kDetailNoReplyTextKey));
    kxconfig::setConfigBackground(m_anchorBar, kDetailAnchorBackKey);
    kxconfig::setConfigBackground(m_anchorLine, kDetailLineKey);
    if (m_anchorButton)
        m_anchorButton->setTitleColor(KXAppEngine::colorForColorKey(kDetailAnchorTextKey), ui::ControlStateNormal);
}

void VZFeedDetailVC::viewSwitchTheme()
{
    BaseKeyboardViewController::viewSwitchTheme();
    applyTheme();
    // Rows already on screen have to be filled again to pick up the new colours.
    if (m_tableController)
        m_tableController->tableView()->reloadData();
}

void VZFeedDetailVC::addRightBarItem()
{
    // Called at loading and again on leaving floor-anchor mode, so a second call must not add
    // another button.
    if (m_moreButton)
        return;
    m_moreButton = new ui::Button(kDetailMoreFrame);
    m_moreButton->setImage(ui::imageNamed(kDetailMoreImage), ui::ControlStateNormal);
    m_moreButton->setImage(ui::imageNamed(kDetailMorePressImage), ui::ControlStateHighlighted);
    const QPointer<VZFeedDetailVC> screen(this);
    m_moreButton->addTarget(ui::TouchUpInside, this, [screen] {
        if (screen)
            screen->showMenu(screen->m_moreButton);
    });
    navigationItem()->setRightBarButtonItems({ui::BarButtonItem::createWithCustomView(m_moreButton)});
}

// The list sits below the downloaded bar or the inline player and ends
// where the comment bar begins.
void VZFeedDetailVC::placeFloorList(double top)
{
    if (!m_tableController)
        return;
    const YJCommentView *bar = yjCommentView();
    const double barHeight = bar ? bar->frame().height() : 0;
    const ui::Rect bounds = view()->bounds();
    // With a view 667 high, a comment bar of 49 and a top of 40, the list gets 578.
    m_tableController->view()->setFrame(ui::Rect(0, top, bounds.width(), bounds.height() - barHeight - top));
}

// ---- pages ------------------------------------------------------------------------------------

std::vector<VZFeedDetailVC::Floor> VZFeedDetailVC::floors() const
{
    // The vector is a copy, but the floors in it are the table's own records, so a change to one
    // shows in the list.
    std::vector<Floor> shown;
    if (!m_tableController)
        return shown;
    for (const std::any &item : m_tableController->dataArray()) {
        if (Floor floor = detailFloor(item))
            shown.push_back(std::move(floor));
    }
    return shown;
}

// The table calls this both for a pull and at its end; getDataFromTop tells the two apart. If just
// one or two requests are busy the call goes on, because each request function turns itself away
// when its own handle is taken.
void VZFeedDetailVC::tableVCGetDataWithLastItemPageDesc(KXModelTableViewController &tableVC,
                                                        const std::any &lastItem, unsigned, bool)
{
    // All three busy: the running reply ends the list's loading state.
    if (m_getDataHandl != -1 && m_getDynamicHandl != -1 && m_getTopicHandl != -1)
        return;
    const Floor last = detailFloor(lastItem);
    getData(last ? last->id : QString(), !tableVC.getDataFromTop(), last, m_topicType);
}

void VZFeedDetailVC::getData(const QString &id, bool isGetMore, const Floor &lastItem, const QString &type)
{
    // A last floor takes precedence over the id: its number becomes the cursor, or "0" when it has
    // none. A null id becomes an empty string.
    QString cursor = id.isNull() ? QStringLiteral("") : id;
    if (lastItem)
        cursor = lastItem->floor.isEmpty() ? kDetailNoFloor : lastItem->floor;
    // An answer's first load keeps the "1" its constructor set; getting more turns it off.
    if (m_include.isEmpty() || isGetMore)
        m_include = kDetailIncludeOff;
    const std::vector<Floor> shown = floors();
    if (isGetMore) {
        if (!m_isAnswer) {
            getListOnlyType(type, cursor, m_include, true);
            return;
        }
        // Floor-anchor mode pages by the sort value of the last floor shown, not by floor number,
        // and m_lastID keeps its old value when no floors are shown.
        if (!shown.empty())
            m_lastID = shown.back()->sort;
        getListOnlyType(type, m_lastID, m_include, true);
        return;
    }
    if (m_isAnswer) {
        // A refresh from the top starts again at the first floor shown. On the very first load
        // there is none, and the cursor is still the floor the opener gave.
        if (!shown.empty()) {
            m_lastID = shown.front()->sort;
            m_include = kDetailIncludeOn;
        }
        cursor = m_lastID;
    }
    // The list is hidden just until its first content, so the waiting toast comes up on the first
    // load and not on a later pull.
    if (m_tableController && m_tableController->view()->isHidden())
        ui::Toast::show();
    getTopicRequestType(type, cursor, m_include, false);
    getDynamicReuqest();
}

// Asks for the post. The order, cursor and getMore are merely carried along for the floor request
// that follows in postArrived, which takes the include flag from m_include instead of the
// argument.
void VZFeedDetailVC::getTopicRequestType(const QString &type, const QString &lastFloor, const QString &includeLast,
                                         bool getMore)
{
    Q_UNUSED(includeLast);
    if (m_getTopicHandl != -1)
        return;
    // A pull is meant to bring fresh data, so the stored reply has to go before the request is
    // made.
    if (m_tableController && kxrefresh::headerRefreshing(m_tableController->tableView()))
        KXURLCache::clearCacheWithParam({{QStringLiteral("api"), kDetailPostApi}});
    const QPointer<VZFeedDetailVC> screen(this);
    m_getTopicHandl = KXRequestManagerTemp::FeedDynamicGetTopicid(
        m_feed->id, KXAppEngine::isSaveNetworkModel(),
        [screen, type, lastFloor, getMore](const KXResponse &response, int) {
            if (!screen)
                return;
            const auto reply = response.as<VZFeedDetailTopic>();
            // A reply that can't be read or has no post in it takes the same path as a network
            // failure.
            if (reply && reply->data)
                screen->postArrived(reply->data, type, lastFloor, getMore);
            else
                screen->postFailed(fnd::Error(QStringLiteral("local"), -1, QStringLiteral("数据错误")));
        },
        [screen](const fnd::Error &error, int) {
            if (screen)
                screen->postFailed(error);
        });
}

void VZFeedDetailVC::postArrived(const Post &post, const QString &type, const QString &lastFloor, bool getMore)
{
    ui::Toast::dismiss();
    if (YJCommentView *bar = yjCommentView())
        bar->setHidden(false);
    m_getTopicHandl = -1;
    m_data = post;
    // Counts that arrived before the post were kept in m_dynamicData and go in now. In the
    // opposite order countsArrived does it.
    if (m_dynamicData)
        copyCounts();
    verifyHaveDownload();
    backViewDataSet();
    // Normally the post itself becomes the table's head; in floor-anchor mode a bar takes its
    // place that loads the whole post when tapped.
    if (!m_isAnswer) {
        createSubjectWebView();
        if (m_topicView)
            m_topicView->updateCommentsData(m_data);
    } else {
        addDescViewToHeaderView();
    }
    ui::TableView *table = m_tableController ? m_tableController->tableView() : nullptr;
    // During a pull the offset is holding the refresh header in view, so it is left alone.
    if (table && !kxrefresh::headerRefreshing(table))
        table->setContentOffset(ui::Point(0, 0));
    // The floors come last because the mode and the head have been settled by now. If a floor
    // request is already running, this one is dropped.
    getListOnlyType(type, lastFloor, m_include, getMore);
    if (m_tableController)
        m_tableController->reloadData();
}

void VZFeedDetailVC::postFailed(const fnd::Error &error)
{
    m_getTopicHandl = -1;
    stopIndicator();
    if (m_tableController)
        m_tableController->reloadData();
    ui::Toast::showError(error.localizedDescription());
    // With an earlier post still on screen the toast is enough, and a failed refresh doesn't wipe
    // it.
    if (m_data)
        return;
    // Nothing to show yet: the whole screen becomes the retry button.
    if (YJCommentView *bar = yjCommentView())
        bar->setHidden(true);
    const QPointer<VZFeedDetailVC> screen(this);
    // The retry goes through the table's refresh, so post, counts and floors are all asked for
    // again.
    kxl3::addNoDataButtonWithSEL(this, [screen] {
        if (screen && screen->m_tableController)
            screen->m_tableController->headerBeginRefreshing(false);
    });
}

// Asks for one page of floors. It is reached after the post arrives, directly when getting more,
// and directly from the order switch.
void VZFeedDetailVC::getListOnlyType(const QString &type, const QString &lastFloor, const QString &includeLast,
                                     bool getMore)
{
    if (m_tableController && kxrefresh::headerRefreshing(m_tableController->tableView()))
        KXURLCache::clearCacheWithParam({{QStringLiteral("api"), kDetailFloorsApi}});
    // A call while a page is loading is dropped, not queued.
    if (m_getDataHandl != -1)
        return;
    const QPointer<VZFeedDetailVC> screen(this);
    m_getDataHandl = KXRequestManagerTemp::FeedDynamicGetcommentsListTopic(
        m_feed->id, type, lastFloor, includeLast,
        [screen, getMore](const KXResponse &response, int) {
            if (screen)
                screen->floorsArrived(response.as<VZFeedDetail>(), getMore);
        },
        [screen](const fnd::Error &error, int) {
            if (screen)
                screen->floorsFailed(error);
        });
}

void VZFeedDetailVC::floorsArrived(const std::shared_ptr<VZFeedDetail> &reply, bool getMore)
{
    ui::Toast::dismiss();
    // A reply that can't be read counts as an empty page.
    const std::vector<Floor> page = reply ? reply->data.records() : std::vector<Floor>();
    for (const Floor &floor : page) {
        floor->hasTime = kDetailNoFloor;
        floor->htmlParse();
    }
    // A load from the top replaces the list. It has to be cleared before listEmpty is read, which
    // describes the list just before the new page joins it.
    if (!getMore && m_tableController)
        m_tableController->clear();
    const bool listEmpty = !m_tableController || m_tableController->isEmpty();
    const bool noComments = m_data && m_data->comment_count.toLongLong() == 0;
    // The footer needs an empty page. From the top that is enough, except under the owner filter:
    // with 12 comments by others, an empty page doesn't mean nobody has replied. When getting
    // more, the list must also be empty and the post's count 0.
    showNoCommentFooter(page.empty() && ((!getMore && m_topicType != OrderOwner) || (noComments && listEmpty)));

    mergeFloors(page, reply ? reply->list_size : QString(), m_requestType == 0);
    if (m_tableController) {
        // Set by the order switch, so other loads keep the reader's place. An empty list has no
        // row 0 to scroll to.
        if (m_scrollToStart && !m_tableController->isEmpty() && !page.empty())
            m_tableController->tableView()->scrollToRow(ui::IndexPath::forRow(0, 0), ui::TableViewScrollPosition::None,
                                                        false);
    }
    m_getDataHandl = -1;
    // m_lastID is filled in floor-anchor mode, where no post head is measured to reveal the list,
    // so the floors do it here.
    if ((!m_lastID.isEmpty() || m_sectionRequest) && m_tableController) {
        m_tableController->view()->setHidden(false);
        m_sectionRequest = false;
    }
    // Both settings apply to one request; if they stayed, the next ordinary page could go on top
    // or make the list jump.
    m_requestType = 2;
    m_scrollToStart = false;
}

void VZFeedDetailVC::mergeFloors(const std::vector<Floor> &page, const QString &listSize, bool onTop)
{
    if (!m_tableController)
        return;
    if (!onTop) {
        m_tableController->addDataArray(std::vector<std::any>(page.begin(), page.end()), listSize);
        return;
    }
    // Newer floors come oldest first: each goes on top, so the newest ends first.
    std::vector<std::any> &records = m_tableController->dataArray();
    // With 7 and 6 shown and a page of 8 and 9, the result is 9, 8, 7, 6.
    std::vector<std::any> merged;
    merged.reserve(records.size() + page.size());
    for (auto floor = page.rbegin(); floor != page.rend(); ++floor)
        merged.emplace_back(*floor);
    merged.insert(merged.end(), std::make_move_iterator(records.begin()), std::make_move_iterator(records.end()));
    // records refers to the controller's own list, so this assignment changes what the table
    // shows. The old entries were moved from and must not be read after the merge.
    records = std::move(merged);
    m_tableController->tableView()->reloadData();
}

void VZFeedDetailVC::floorsFailed(const fnd::Error &error)
{
    // Clears the same state as a successful reply, so a failed fetch of newer floors doesn't send
    // the next page to the top.
    m_getDataHandl = -1;
    m_requestType = 2;
    ui::Toast::showError(error.localizedDescription());
    stopIndicator();
    if (m_tableController)
        m_tableController->reloadData();
    m_scrollToStart = false;
}

void VZFeedDetailVC::showNoCommentFooter(bool show)
{
    if (!m_tableController)
        return;
    ui::TableView *table = m_tableController->tableView();
    if (!show) {
        // The footer leaves the table before it is deleted, so the table isn't left pointing at
        // it, and another view in its place is not disturbed.
        if (m_noCommentView && table->tableFooterView() == m_noCommentView.data())
            table->setTableFooterView(nullptr);
        if (m_noCommentView)
            m_noCommentView->deleteLater();
        m_noCommentView = nullptr;
        return;
    }
    // Built on first need and kept until it is hidden, so repeated empty pages reuse it.
    if (!m_noCommentView) {
        const double width = table->frame().width();
        auto *footer = new ui::ImageView(ui::Rect(0, 0, width, kDetailNoReplyHeight));
        footer->setImage(ui::imageNamed(kDetailNoReplyImage));
        footer->setContentMode(ui::ContentMode::Center);
        auto *label = new ui::Label(
            ui::Rect(0, kDetailNoReplyLabelY, ui::Screen::bounds().width(), kDetailNoReplyLabelHeight));
        label->setTextColor(KXAppEngine::colorForColorKey(kDetailNoReplyTextKey));
        label->setFont(ui::Font::systemFont(kDetailNoReplyFont));
        label->setTextAlignment(ui::TextAlignment::Center);
        label->setText(NoReplyText);
        footer->addSubview(label);
        m_noCommentLabel = label;
        m_noCommentView = footer;
    }
    table->setTableFooterView(m_noCommentView);
}

void VZFeedDetailVC::getDynamicReuqest()
{
    if (m_getDynamicHandl != -1)
        return;
    const QPointer<VZFeedDetailVC> screen(this);
    m_getDynamicHandl = KXRequestManagerTemp::topic_GetdynamicId(
        m_feed->id,
        [screen](const KXResponse &response, int) {
            if (screen)
                screen->countsArrived(response.as<VZDynamicData>());
        },
        [screen](const fnd::Error &, int) {
            if (!screen)
                return;
            // A failure here shows no toast: the post keeps the counts it came with.
            screen->stopIndicator();
            screen->m_getDynamicHandl = -1;
        });
}

void VZFeedDetailVC::countsArrived(const std::shared_ptr<VZDynamicData> &reply)
{
    // Kept even if the post isn't here yet, so that postArrived can use it.
    m_dynamicData = reply;
    m_getDynamicHandl = -1;
    if (m_data) {
        copyCounts();
        if (m_topicView)
            m_topicView->updateCommentsData(m_data);
    }
    backViewDataSet();
}

// Does nothing until both the post and its counts are present, which lets either reply call it.
void VZFeedDetailVC::copyCounts()
{
    const VZDynamicDataData *counts = m_dynamicData ? m_dynamicData->data.get() : nullptr;
    if (!counts || !m_data)
        return;
    m_data->comment_count = counts->comment_count;
    m_data->down_count = counts->bad_count;
    m_data->good_count = counts->good_count;
    m_data->is_down = counts->had_bad;
    m_data->is_up = counts->had_good;
}

// Fetches floors added since the last load without clearing the list. Newest first, it asks in
// ascending order from the first floor: with 9 on top the page may be 10, 11, and mergeFloors
// makes that 11, 10, 9. In the other orders it goes on from the last floor and appends.
void VZFeedDetailVC::loadNewData()
{
    const std::vector<Floor> shown = floors();
    if (m_topicType == OrderDesc) {
        // Set before the request, because floorsArrived reads it to choose the end of the list.
        m_requestType = 0;
        const Floor first = shown.empty() ? nullptr : shown.front();
        getData(first ? first->id : QString(), true, first, OrderAsc);
    } else {
        m_requestType = 1;
        const Floor last = shown.empty() ? nullptr : shown.back();
        getData(last ? last->id : QString(), true, last, m_topicType);
    }
    getDynamicReuqest();
}

void VZFeedDetailVC::topicReuqestStatusCheck()
{
    // Oldest first is not refreshed from here; the order switch sends its own floor request.
    if (m_topicType == OrderAsc || !m_tableController)
        return;
    m_tableController->headerBeginRefreshing(false);
}

// Makes a new model for the comment bar from the post, dropping whatever the bar held. State 1 is
// liked, 2 disliked and 0 neither; if both flags were set, liked would win.
void VZFeedDetailVC::backViewDataSet()
{
    if (!m_data)
        return;
    auto bar = std::make_shared<CommentViewModel>();
    bar->commentCnt = m_data->comment_count;
    bar->unLikeCnt = m_data->down_count;
    bar->likeCnt = m_data->good_count;
    bar->btnState = m_data->is_up == kDetailFlagOn ? 1 : m_data->is_down == kDetailFlagOn ? 2 : 0;
    bar->topicID = m_data->id;
    setCommentViewdata(bar);
}

// ---- the head ---------------------------------------------------------------------------------

void VZFeedDetailVC::createSubjectWebView()
{
    if (!m_tableController)
        return;
    ui::TableView *table = m_tableController->tableView();
    // Remembered before the table gets a new head, since afterwards there would be no way to reach
    // the old view and free it.
    ui::View *old = table->tableHeaderView();
    const ui::Rect frame(0, 0, view()->frame().width(), kDetailHeaderStartHeight);
    const QPointer<VZFeedDetailVC> screen(this);
    m_topicView.reset();
    if (const VZFeedDetailHeader::Maker &maker = detailHeaderMaker()) {
        VZFeedDetailHeader::Wiring wiring;
        wiring.screen = this;
        wiring.table = table;
        // A refresh would rebuild the head and take the inline player with it, so pulling is
        // switched off once playback starts.
        wiring.playVideo = [screen] {
            if (screen && screen->m_tableController)
                screen->m_tableController->setNeedHeaderRefreshing(false);
        };
        wiring.headFunc = [screen] {
            if (screen && screen->m_data)
                screen->userFunc(screen->m_data->user_id);
        };
        // A height reported while the maker is still running is dropped, because m_topicView isn't
        // set until it returns.
        wiring.resetContent = [screen](double height) {
            if (screen && screen->m_topicView)
                screen->resetTopicContentView(screen->m_topicView->view(), height);
        };
        wiring.verifyHaveDownload = [screen] {
            if (screen)
                screen->verifyHaveDownload();
        };
        m_topicView = maker(frame, std::move(wiring));
    }
    // Without a maker the head is a plain empty view, which is cut to height 0 below so that the
    // list still appears.
    ui::View *head = m_topicView ? m_topicView->view() : new ui::View(frame);
    table->setTableHeaderView(head);
    // Deleted after the exchange, and later than this call, so the table never holds a dead head.
    if (old && old != head)
        old->deleteLater();
    // The new head hasn't been told yet whether its video is downloaded.
    verifyHaveDownload();
    // The post is handed over last: measuring it calls resetContent, which needs m_topicView set
    // and its view in the table.
    if (m_topicView)
        m_topicView->setTopicDetailData(m_data);
    else
        resetTopicContentView(head, 0);
}

void VZFeedDetailVC::resetTopicContentView(ui::View *header, double height)
{
    if (!header || !m_tableController)
        return;
    ui::Rect frame = header->frame();
    frame.size.height = height;
    header->setFrame(frame);
    ui::TableView *table = m_tableController->tableView();
    // The view is the same, but setting it again gives the table its new height.
    table->setTableHeaderView(header);
    // A reload lets the table ask for its section header. The member is tested again below because
    // it may have been set by then.
    if (!m_sectionHeader)
        table->reloadData();
    if (m_sectionHeader)
        m_sectionHeader->setHidden(m_isAnswer);
    // The list first shows here in normal mode, once the head's height is known.
    m_tableController->view()->setHidden(false);
}

void VZFeedDetailVC::addDescViewToHeaderView()
{
    if (!m_tableController)
        return;
    ui::TableView *table = m_tableController->tableView();
    ui::View *old = table->tableHeaderView();
    auto *container = new ui::View(ui::Rect(0, 0, ui::Screen::bounds().width(), AnchorBarHeight));
    // The container becomes the table's head in place of the post, with the load bar inside it.
    container->addSubview(addFloorToHeaderView());
    table->setTableHeaderView(container);
    if (old && old != container)
        old->deleteLater();
    m_descView = container;
}

// Builds the bar for loading the whole post. The button covers all of it, and the spinner is added
// afterwards so that it isn't hidden behind. The parts are kept in members for applyTheme and
// stopIndicator.
ui::View *VZFeedDetailVC::addFloorToHeaderView()
{
    const double width = ui::Screen::bounds().width();
    auto *bar = new ui::View(ui::Rect(0, 0, width, AnchorBarHeight));
    kxconfig::setConfigBackground(bar, kDetailAnchorBackKey);
    auto *line = new ui::View(ui::Rect(0, AnchorBarHeight - kDetailAnchorLine, width, kDetailAnchorLine));
    kxconfig::setConfigBackground(line, kDetailLineKey);
    bar->addSubview(line);
    auto *button = new ui::Button(ui::Rect(0, 0, width, AnchorBarHeight));
    button->setTitle(LoadPostTitle, ui::ControlStateNormal);
    button->setTitleColor(KXAppEngine::colorForColorKey(kDetailAnchorTextKey), ui::ControlStateNormal);
    button->titleLabel()->setFont(ui::Font::systemFont(kDetailAnchorFont));
    const QPointer<VZFeedDetailVC> screen(this);
    button->addTarget(ui::TouchUpInside, this, [screen] {
        if (screen)
            screen->loadBasciRequest();
    });
    bar->addSubview(button);
    m_anchorBar = bar;
    m_anchorLine = line;
    m_anchorButton = button;
    auto *spinner = new ui::ActivityIndicator(ui::ActivityIndicator::Style::Gray);
    spinner->setFrame(ui::Rect(kDetailAnchorSpinnerX, 0, AnchorBarHeight, AnchorBarHeight));
    bar->addSubview(spinner);
    m_findicator = spinner;
    return bar;
}

// Leaves floor-anchor mode and loads the whole post, newest first.
void VZFeedDetailVC::loadBasciRequest()
{
    if (m_findicator)
        m_findicator->startAnimating();
    // An empty cursor means there is no anchor to leave, for example after an earlier press, so
    // nothing is started twice.
    if (m_lastID.isEmpty())
        return;
    m_lastID.clear();
    m_topicType = OrderDesc;
    // The mode must change before the refresh below, because getData and postArrived choose their
    // path by it.
    m_isAnswer = false;
    if (!m_tableController)
        return;
    m_tableController->setNeedHeaderRefreshing(true);
    addRightBarItem();
    m_tableController->headerBeginRefreshing(false);
}

void VZFeedDetailVC::stopIndicator()
{
    // Matters when a load fails. On success the post's head replaces the bar, and the spinner goes
    // with it.
    if (m_findicator)
        m_findicator->stopAnimating();
}

// ---- the section header -------------------------------------------------------------------------

ui::View *VZFeedDetailVC::sectionHeaderindexPath(int)
{
    // An empty list has no header, and sectionHeaderHeight gives 0 under the same condition.
    if (!m_tableController || m_tableController->isEmpty())
        return nullptr;
    const double u = detailUnit();
    const double width = ui::Screen::bounds().width();
    auto *header = new ui::View(ui::Rect(0, 0, width, kDetailSectionHeight * u));
    kxconfig::setConfigBackground(header, kDetailSectionBackKey);
    header->setHidden(m_isAnswer);
    auto *picture = new ui::ImageView(
        ui::Rect(kDetailSectionInset, kDetailSectionImageY * u, kDetailSectionImageWidth * u,
                 kDetailSectionImageHeight * u));
    picture->setImage(ui::imageNamed(kDetailSectionImage));
    header->addSubview(picture);
    auto *title = new ui::Label(ui::Rect(picture->frame().maxX() + kDetailSectionTitleGap, kDetailSectionImageY * u,
                                         kDetailSectionTitleWidth, kDetailSectionImageHeight * u));
    title->setText(kDetailSectionTitle);
    title->setFont(ui::Font::systemFont(kDetailSectionTitleFont));
    title->setTextColor(KXAppEngine::colorForColorKey(kDetailSectionTitleKey));
    header->addSubview(title);
    // On a screen 375 wide the switch starts at 308; at 750 it is 110 wide and starts at 628, as
    // the side inset isn't scaled.
    auto *orderSwitch = new ui::Button(ui::Rect(width - kDetailSectionInset - kDetailSwitchWidth * u,
                                                kDetailSwitchY * u, kDetailSwitchWidth * u, kDetailSwitchHeight * u));
    orderSwitch->setImage(ui::imageNamed(kDetailSwitchNewest), ui::ControlStateNormal);
    orderSwitch->setImage(ui::imageNamed(kDetailSwitchOldest), ui::ControlStateSelected);
    // Taken from m_topicType because the header is built anew, and the reader's choice has to
    // survive that.
    orderSwitch->setSelected(m_topicType == OrderAsc);
    const QPointer<VZFeedDetailVC> screen(this);
    const QPointer<ui::Button> pressed(orderSwitch);
    orderSwitch->addTarget(ui::TouchUpInside, this, [screen, pressed] {
        if (screen && pressed)
            screen->newsFunc(pressed);
    });
    header->addSubview(orderSwitch);
    auto *line = new LineView(ui::Rect(0, kDetailSectionHeight * u - 1, width, 1));
    line->setConfigBackground(kDetailLineKey);
    header->addSubview(line);
    m_sectionHeader = header;
    return header;
}

double VZFeedDetailVC::sectionHeaderHeight(double)
{
    // The table and the long-press bubble both use this height, so it must be 0 whenever no header
    // shows. The argument is ignored.
    if (!m_tableController || m_tableController->isEmpty() || m_isAnswer)
        return 0;
    return kDetailSectionHeight * detailUnit();
}

void VZFeedDetailVC::newsFunc(ui::Button *sender)
{
    if (!sender)
        return;
    // Flipped first, then read: selected means oldest first. Under the owner filter the switch is
    // unselected, so a press replaces the filter with oldest first.
    sender->setSelected(!sender->isSelected());
    QString status;
    if (sender->isSelected()) {
        m_topicType = OrderAsc;
        status = OldestFirstStatus;
    } else {
        analytics::AnalyticsClient::shared().event(kDetailDescOrderEvent);
        m_topicType = OrderDesc;
        status = NewestFirstStatus;
    }
    ui::Toast::show(status);
    // Both flags go up before the request, since floorsArrived reads them when the page comes.
    m_sectionRequest = true;
    m_scrollToStart = true;
    // Only the floors depend on the order, so post and counts aren't fetched again. An empty
    // cursor with getMore false replaces the whole list.
    getListOnlyType(m_topicType, QStringLiteral(""), kDetailIncludeOff, false);
}

// ---- the downloaded video ---------------------------------------------------------------------------

void VZFeedDetailVC::buildOfflineEntrance()
{
    // Built once, when a post with a video first needs it, and afterwards just shown or hidden.
    if (m_offlineVideoEntrance)
        return;
    const double width = ui::Screen::bounds().width();
    auto *bar = new ui::Button(ui::Rect(0, 0, width, DownloadedBarHeight));
    auto *label = new ui::Label(ui::Rect(0, 0, width, DownloadedBarHeight));
    label->setText(DownloadedTitle);
    label->setTextAlignment(ui::TextAlignment::Center);
    label->setTextColor(KXAppEngine::colorForColorKey(kDetailDownloadTextKey));
    label->setFont(ui::Font::systemFont(kDetailDownloadFont));
    label->setBackgroundColor(Qt::transparent);
    bar->addSubview(label);
    m_offlineLabel = label;
    auto *arrow = new ui::ImageView();
    arrow->setImage(ui::imageNamed(kDetailDownloadArrow));
    // The arrow keeps the picture's own size: one 8 wide on a screen 375 wide starts at 352 and is
    // centred in the bar's height.
    const ui::Size natural = arrow->image().size();
    arrow->setFrame(ui::Rect(width - kDetailDownloadArrowRight - natural.width,
                             (DownloadedBarHeight - natural.height) / 2, natural.width, natural.height));
    bar->addSubview(arrow);
    const QPointer<VZFeedDetailVC> screen(this);
    bar->addTarget(ui::TouchUpInside, this, [screen] {
        if (screen && screen->navigationController())
            screen->navigationController()->pushViewController(new KXDownloadList(), true);
    });
    view()->addSubview(bar);
    m_offlineVideoEntrance = bar;
    // Gives the bar its background, which works because m_offlineVideoEntrance has just been set.
    applyTheme();
}

void VZFeedDetailVC::verifyHaveDownload()
{
    // A post without videos gets no bar, and the list keeps the top it has.
    if (!m_data || m_data->videos.isEmpty())
        return;
    buildOfflineEntrance();
    // The first video decides for the whole post; the test above makes sure there is one.
    const std::shared_ptr<KXVideoDatas> video = m_data->videos.records().front();
    const bool found =
        video && OfflineVideoManager::shareInstance().getVideoItemWithItemID(OfflineVideoManager::itemIDOf(video->id));
    m_offlineVideoEntrance->setHidden(!found);
    view()->bringSubviewToFront(m_offlineVideoEntrance);
    const std::shared_ptr<PlayerController> player = m_topicView ? m_topicView->playerController() : nullptr;
    ui::View *playerView = player ? player->verticalPlayerView() : nullptr;
    // An open inline player decides the list's top even when the downloaded bar shows; with
    // neither, the list starts at 0.
    placeFloorList(playerView ? playerView->frame().height() : found ? DownloadedBarHeight : 0);
    if (m_topicView)
        m_topicView->setIsDownloadedVideo(found);
}

// ---- life cycle -----------------------------------------------------------------------------------------

void VZFeedDetailVC::viewWillAppear(bool animated)
{
    BaseKeyboardViewController::viewWillAppear(animated);
    if (m_topicView)
        m_topicView->setIsFullPlay(false);
}

void VZFeedDetailVC::viewDidAppear(bool animated)
{
    BaseKeyboardViewController::viewDidAppear(animated);
    // A download may have been finished or removed while another screen was on top.
    verifyHaveDownload();
}

void VZFeedDetailVC::viewDidDisappear(bool animated)
{
    BaseKeyboardViewController::viewDidDisappear(animated);
    if (m_topicView) {
        const std::shared_ptr<PlayerController> player = m_topicView->playerController();
        // A player in full screen is left running; an inline one is closed and removed.
        if (player && !player->isFullScreen()) {
            if (const std::function<void()> close = player->verticalPlayerClose())
                close();
            // Closing the player can run callbacks into this screen, so the head is tested again
            // before it is used.
            if (m_topicView)
                m_topicView->removePlayer();
        }
    }
    // Covered by a pushed screen it is still in the stack; only leaving it closes.
    if (ui::NavigationController *navigation = navigationController()) {
        const std::vector<ui::ViewController *> &stack = navigation->viewControllers();
        if (std::find(stack.begin(), stack.end(), this) != stack.end())
            return;
    }
    // Reached when the screen has left the stack or has no navigation controller.
    updateDataToFeed();
}

void VZFeedDetailVC::updateDataToFeed()
{
    if (!m_backData || !m_data)
        return;
    // Handed once: the opener's list takes the new counts when the screen goes.
    const BackData backData = std::exchange(m_backData, BackData());
    // m_backData has been emptied by now, so a second disappearance, or a callback that leads back
    // here, hands nothing over again. If the post never loaded, the callback isn't run.
    backData(m_data);
}
