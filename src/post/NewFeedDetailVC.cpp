/*
 * Shows one topic's posts in a table backed by m_dataArray, which holds one vector of posts per
 * section, hot posts ahead of newest ones. A refresh replaces the whole array, while two further
 * requests append to one section each, using the last post's sort value as their cursor. Each of
 * the three requests has a handle in which -1 means idle, and a second start is dropped while the
 * first is pending. Rows past the end of a section's records serve as its loading rows, so row
 * counts, cells, heights and taps must agree on when those exist. Records are shared pointers, so
 * a change made by a like or by the post detail shows up at the next reload.
 */
#include "post/NewFeedDetailVC.h"

#include "post/FeedDetailSectionCell.h"
#include "post/VZDynamicPublish.h"
#include "post/VZFeedDetailVC.h"
#include "post/model/KXRequestManager+temp.h"

#include "community/NewDynamicRootVC.h"
#include "community/NewFeedListCell.h"
#include "community/model/FeedDetailDynamicTopic.h"
#include "community/model/FeedDetailDynamicTopicData.h"
#include "community/model/KXRequestManager+Community.h"
#include "community/model/NewFeedList.h"
#include "community/model/NewFeedListData.h"
#include "community/model/VZFeedListData.h"

#include "account/KXUser+Brel.h"
#include "account/KXUser.h"
#include "core/KXAppEngine.h"
#include "core/KXCommons.h"
#include "core/LineView.h"
#include "core/UCGetMoreCell.h"
#include "core/kxconfig.h"
#include "core/kxl3.h"
#include "core/kxrefresh.h"
#include "core/kxscan.h"
#include "network/KXResponse.h"
#include "network/KXURLCache.h"
#include "widgets/kxblank.h"

#include "foundation/ClassRegistry.h"
#include "foundation/Dispatch.h"
#include "foundation/Error.h"
#include "foundation/NotificationCenter.h"
#include "ui/Screen.h"
#include "ui/controllers/NavigationController.h"
#include "ui/controls/ImageNamed.h"
#include "ui/controls/ImageView.h"
#include "ui/overlays/ProgressOverlay.h"
#include "ui/overlays/Toast.h"
#include "ui/table/TableView.h"
#include "ui/text/Font.h"
#include "ui/text/Label.h"

#include <algorithm>
#include <utility>

namespace {

// The square sits below this library: it gets the post detail and the editor
// of a new post from here, with the blocks it hands them.
void installSquareMakers()
{
    // The back block is moved into the detail before the page is handed over, so whoever receives
    // the page has no further wiring to do.
    NewDynamicRootVC::setPostDetailMaker(
        [](const NewDynamicRootVC::Post &post, NewDynamicRootVC::BackData backData) {
            auto detail = std::make_unique<VZFeedDetailVC>(post);
            detail->setBackData(std::move(backData));
            return std::unique_ptr<ui::ViewController>(std::move(detail));
        });
    NewDynamicRootVC::setPublishMaker([](std::function<void()> sendSuccess) {
        auto editor = std::make_unique<VZDynamicPublish>(true);
        editor->setSendSuccessBlock(std::move(sendSuccess));
        return std::unique_ptr<ui::ViewController>(std::move(editor));
    });
}

} // namespace

namespace {

const QString kTopicApi = QStringLiteral("dynamic.getdynamictopicbyid");
const QString kListApi = QStringLiteral("dynamic.getlist");
const QString kHotApi = QStringLiteral("dynamic.gethotlist");
// Compared with each filter id in firstPageArrived. Any other value, an empty string included,
// counts as narrowing and hides the hot section.
const QString kNoFilter = QStringLiteral("0");
// Written to a record's haveBackView to switch its band off, although the field's name reads the
// other way. Clearing the field withdraws the mark.
const QString kBandOff = QStringLiteral("1");
const QString kLiked = QStringLiteral("1");
const QString kDeletedNotification = QStringLiteral("DeleteFeedListDataSuccessNotification");
const QString kProfileScreen = QStringLiteral("UserDetailInfoVC");
const QString kMoreCellTextKey = QStringLiteral("T2");
const QString kSectionKey = QStringLiteral("B2");
const QString kSectionTitleKey = QStringLiteral("T6");
const QString kSectionLineKey = QStringLiteral("L1");
const QString kSectionImage = QStringLiteral("动态_热门动态");
constexpr int kBlankNoTopic = 4;
// Header measures marked for scaling are multiplied by screen width / 375; the others are used as
// they stand.
constexpr double kDesignWidth = 375;
constexpr double kSectionImageX = 12;
constexpr double kSectionImageY = 10;
constexpr double kSectionImageWidth = 5;
constexpr double kSectionImageHeight = 18;
constexpr double kSectionTitleGap = 10;
constexpr double kSectionTitleWidth = 100;
constexpr double kSectionTitleFontSize = 14;
constexpr double kSectionLineY = 37;
constexpr double kEmptyHeaderHeight = 0.1;
// A drag that ends with less than this much content left below the visible area asks for the next
// page.
constexpr double kDragLeftBelow = 30;

void dropCache(const QVariantMap &param)
{
    KXURLCache::clearCacheWithParam(param);
}

} // namespace


NewFeedDetailVC::NewFeedDetailVC(std::shared_ptr<FeedDynamicTopicData> topic) : m_topic(std::move(topic)) {}

// The table holds plain back references to this object as data source and delegate, so they are
// cut here in case the view outlives the controller.
NewFeedDetailVC::~NewFeedDetailVC()
{
    fnd::NotificationCenter::defaultCenter().removeObserver(this);
    if (m_tableView) {
        m_tableView->setDataSource(nullptr);
        m_tableView->setDelegate(nullptr);
    }
}

QVariantMap NewFeedDetailVC::topicDictionary() const { return m_topic ? m_topic->jsonDictionary() : QVariantMap(); }

// Replaces the topic without starting a request. On a page already loaded, the rows stay those of
// the former topic until the next refresh.
void NewFeedDetailVC::setTopicDictionary(const QVariantMap &dictionary)
{
    m_topic = FeedDynamicTopicData::createWithDictionary(dictionary);
}

// The static local runs its initializer once, so repeated calls neither register again nor
// reinstall the makers; they return the first result.
bool NewFeedDetailVC::registerByName()
{
    static const bool registered = [] {
        installSquareMakers();
        return fnd::ClassRegistry::registerClass<NewFeedDetailVC, ui::ViewController>(QStringLiteral("NewFeedDetailVC"));
    }();
    return registered;
}

// Stores the ids and loads nothing. Set them before viewDidLoad or refresh afterwards, since
// getMore would otherwise combine the new filters with a cursor taken from the old list.
void NewFeedDetailVC::setFilters(const QString &areaId, const QString &sexId, const QString &rankId)
{
    m_selectedAreaId = areaId;
    m_selectedSexId = sexId;
    m_selectedRankId = rankId;
}

void NewFeedDetailVC::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    setTitle(Title);
    m_dataArray.clear();
    // The handles must be idle before the first refresh, because getDataFunc returns early on
    // anything but -1.
    m_getDataHandle = m_newFeedHandl = m_wonderfulHandl = -1;
    // The requests read m_topic->id without a null check, so a page created without a topic gets
    // an empty one here.
    if (!m_topic)
        m_topic = std::make_shared<FeedDynamicTopicData>();
    buildTable();
    // The callbacks below can fire after the page is closed. The weak pointer turns null then,
    // where a captured this would dangle.
    const QPointer<NewFeedDetailVC> self(this);
    kxrefresh::addHeaderWithCallback(m_tableView, [self] {
        if (self)
            self->getDataFunc();
    });
    kxrefresh::headerBeginRefreshing(m_tableView);
    getServerData();
    addRightItems();
    initCommentView();
    // Delivery on the main queue matters because the handler edits m_dataArray and reloads the
    // table.
    fnd::NotificationCenter::defaultCenter().addObserver(
        this, kDeletedNotification, {}, fnd::Dispatch::mainQueue(), [self](const fnd::Notification &notification) {
            if (self)
                self->deleteListItem(notification.object);
        });
}

void NewFeedDetailVC::buildTable()
{
    const ui::Rect bounds = view()->bounds();
    m_tableView = new ui::TableView(ui::Rect(0, 0, bounds.width(), bounds.height() - BottomBarHeight),
                                    ui::TableViewStyle::Plain);
    m_tableView->setAutoresizingMask(ui::FlexibleWidth | ui::FlexibleHeight);
    m_tableView->setSeparatorStyle(ui::TableViewSeparatorStyle::None);
    m_tableView->setBackgroundColor(Qt::transparent);
    m_tableView->setTableHeaderView(new ui::View(ui::Rect(0, 0, bounds.width(), kEmptyHeaderHeight)));
    m_tableView->setTableFooterView(new ui::View(ui::Rect(0, 0, bounds.width(), kEmptyHeaderHeight)));
    // Both identifiers must be registered before the first reload, as cellForRow dequeues by them
    // and uses the post cell without a null check.
    m_tableView->registerCellClass<NewFeedListCell>(CellIdentifier);
    m_tableView->registerCellClass<FeedDetailSectionCell>(FeedDetailSectionCell::Identifier);
    m_tableView->setDataSource(this);
    m_tableView->setDelegate(this);
    view()->addSubview(m_tableView);
}

// --- First page ------------------------------------------------------------------------

void NewFeedDetailVC::getDataFunc()
{
    const QString topicId = m_topic->id;
    // Cached replies are dropped ahead of the request so that a pull brings fresh posts. The
    // topic, newest and hot lists are separate entries.
    dropCache({{QStringLiteral("api"), kTopicApi}, {QStringLiteral("id"), topicId}});
    dropCache({{QStringLiteral("api"), kListApi}, {QStringLiteral("dynamicTopicId"), topicId}});
    dropCache({{QStringLiteral("api"), kHotApi}});
    // A former hot list may have run out and left this row closed. Setting haveMore to false lets
    // taps load again, as didSelectRow proceeds on false.
    if (m_sectionCell) {
        m_sectionCell->setHaveMore(false);
        m_sectionCell->stopIndicator();
        m_sectionCell->titleLbl()->setText(FeedDetailSectionCell::MoreText);
    }
    // A pull during a pending request ends here; the answer to the first one also ends the
    // header's refreshing state.
    if (m_getDataHandle != -1)
        return;
    const QPointer<NewFeedDetailVC> self(this);
    // The filters go out as sex, area, rank, while setFilters takes area, sex, rank. All are
    // strings, so a swap would compile unnoticed.
    m_getDataHandle = KXRequestManagerTemp::FeedDetailDynamicTopicById(
        topicId, m_selectedSexId, m_selectedAreaId, m_selectedRankId, QString(),
        [self](const KXResponse &response, int) {
            if (self)
                self->firstPageArrived(response.as<FeedDetailDynamicTopic>());
        },
        [self](const fnd::Error &error, int) {
            if (self)
                self->firstPageFailed(error.localizedDescription());
        });
}

void NewFeedDetailVC::firstPageArrived(const std::shared_ptr<FeedDetailDynamicTopic> &reply)
{
    m_getDataHandle = -1;
    if (m_noDataButton)
        m_noDataButton->removeFromSuperview();
    m_responseData = reply;
    // The picture header needs a record with a usable image URL. Everything else, including no
    // record at all, gets the user header.
    const FeedDetailDynamicTopicData *shown = topicRecord();
    if (shown && shown->image && !KXCommons::judgeNil(shown->image->url))
        addTableHeaderHots();
    else
        addTableHeaderUser();
    // Rows are rebuilt from nothing, and an empty list adds no section. With 3 hot and 10 newest
    // posts the array has two sections; with a filter set, the same reply gives one section of 10.
    m_dataArray.clear();
    const FeedDetailDynamicTopicData *topic = reply ? reply->data.get() : nullptr;
    if (topic) {
        // Narrowed pages show no hot section.
        const bool filtered =
            m_selectedAreaId != kNoFilter || m_selectedSexId != kNoFilter || m_selectedRankId != kNoFilter;
        Section hot = filtered ? Section() : topic->hotList.records();
        Section newest = topic->list.records();
        if (!hot.empty())
            m_dataArray.push_back(std::move(hot));
        if (!newest.empty())
            m_dataArray.push_back(std::move(newest));
    }
    // The last hot row ends without its band when the more-hot row follows it.
    if (m_dataArray.size() == 2 && m_dataArray.front().size() >= 2)
        m_dataArray.front().back()->haveBackView = kBandOff;
    // Half the table header's height goes to the blank view, so a 200 high header passes 100.
    if (m_dataArray.empty()) {
        const double headerHeight = m_tableView->tableHeaderView() ? m_tableView->tableHeaderView()->frame().height() : 0;
        kxblank::showBlankWithType(m_tableView, kBlankNoTopic, QString(), EmptyText, {}, headerHeight / 2);
    } else {
        kxblank::dismissBlank(m_tableView);
    }
    kxrefresh::headerEndRefreshing(m_tableView);
    m_tableView->reloadData();
}

// Rows already loaded stay and the message appears as a toast. An empty page gets a retry button
// instead, and a button that still exists is not added twice.
void NewFeedDetailVC::firstPageFailed(const QString &message)
{
    m_getDataHandle = -1;
    kxrefresh::headerEndRefreshing(m_tableView);
    m_tableView->reloadData();
    if (!m_dataArray.empty()) {
        ui::Toast::showError(message);
        return;
    }
    if (m_noDataButton)
        return;
    const QPointer<NewFeedDetailVC> self(this);
    m_noDataButton = kxl3::addNoDataButtonWithSEL(this, [self] {
        if (!self)
            return;
        if (self->m_noDataButton)
            self->m_noDataButton->removeFromSuperview();
        // The retry goes through the refresh header, so the spinner shows and both outcomes end it
        // as they do for a pull.
        kxrefresh::headerBeginRefreshing(self->m_tableView);
    });
}

// --- Newest and hot pages ------------------------------------------------------------------

void NewFeedDetailVC::getMore()
{
    // The next page starts after the last post of the newest section: if its sort is "120", "120"
    // is sent. Without posts the cursor is an empty string.
    Post cursor;
    size_t target = 0;
    if (m_dataArray.empty()) {
        // An empty section gives the reply a place to land. newestPageArrived removes it again if
        // the page brings nothing.
        m_dataArray.emplace_back();
    } else {
        target = newestSection();
        if (!m_dataArray[target].empty())
            cursor = m_dataArray[target].back();
    }
    if (m_newFeedHandl != -1)
        return;
    const QPointer<NewFeedDetailVC> self(this);
    // The section index is captured now, whereas the posts arrive later, so the receiver has to
    // check it against the array of that moment.
    m_newFeedHandl = KXRequestManagerTemp::FeedListDynamicTopicid(
        m_topic->id, m_selectedSexId, m_selectedAreaId, m_selectedRankId, cursor ? cursor->sort : QString(),
        [self, target](const KXResponse &response, int) {
            if (!self)
                return;
            const auto page = response.as<NewFeedList>();
            self->newestPageArrived(target, page ? page->data.records() : Section(),
                                    page ? page->list_size : QString());
        },
        [self](const fnd::Error &, int) {
            if (self)
                self->m_newFeedHandl = -1;
        });
}

void NewFeedDetailVC::newestPageArrived(size_t section, const std::vector<Post> &posts, const QString &listSize)
{
    m_newFeedHandl = -1;
    // A page shorter than the server's page size ends automatic loading: 12 posts with a list_size
    // of "20" set the flag, 20 posts clear it.
    if (m_moreCell)
        m_moreCell->setNeedNoMore(qsizetype(posts.size()) < kxscan::leadingInteger<qint64>(listSize));
    // A refresh may have replaced the array since the request went out, leaving fewer sections
    // than the captured index needs.
    if (section >= m_dataArray.size())
        return;
    // Matches the empty section added by getMore: it is the sole section and the first page had no
    // posts. Dropping it restores the empty state.
    if (m_dataArray[section].empty() && posts.empty() && m_dataArray.size() == 1) {
        m_dataArray.clear();
        return;
    }
    m_dataArray[section].insert(m_dataArray[section].end(), posts.begin(), posts.end());
    m_tableView->reloadData();
}

void NewFeedDetailVC::getMoreFeed()
{
    if (!hasHotSection() || m_dataArray.front().empty())
        return;
    if (m_sectionCell)
        m_sectionCell->hideHint();
    const Post cursor = m_dataArray.front().back();
    // This post stops being the last hot row once the page arrives, so its mark goes.
    // hotPageArrived marks the new last post instead.
    cursor->haveBackView.clear();
    if (m_wonderfulHandl != -1)
        return;
    const QPointer<NewFeedDetailVC> self(this);
    // No filters are sent, because a narrowed page has no hot section to extend.
    m_wonderfulHandl = KXRequestManagerTemp::FeedDetailDynamicGetHotListTopicid(
        m_topic->id, cursor->sort,
        [self](const KXResponse &response, int) {
            if (!self)
                return;
            const auto page = response.as<NewFeedList>();
            self->hotPageArrived(page ? page->data.records() : Section());
        },
        [self](const fnd::Error &, int) {
            if (!self)
                return;
            // The handle must be freed on failure too, or every later tap on the row would be
            // ignored.
            self->m_wonderfulHandl = -1;
            if (self->m_sectionCell)
                self->m_sectionCell->stopIndicator();
        });
}

// The hot section is looked up again since a refresh may have removed it meanwhile. A reply
// without a page counts as empty and closes the row with the no-more text, while a page with posts
// leaves it ready for another tap.
void NewFeedDetailVC::hotPageArrived(const std::vector<Post> &posts)
{
    m_wonderfulHandl = -1;
    if (!posts.empty() && hasHotSection()) {
        posts.back()->haveBackView = kBandOff;
        m_dataArray.front().insert(m_dataArray.front().end(), posts.begin(), posts.end());
        m_tableView->reloadData();
    }
    if (!m_sectionCell)
        return;
    m_sectionCell->stopIndicator();
    if (posts.empty()) {
        m_sectionCell->haveNoMore();
        m_sectionCell->titleLbl()->setText(FeedDetailSectionCell::NoMoreText);
    } else {
        m_sectionCell->titleLbl()->setText(FeedDetailSectionCell::MoreText);
    }
}

void NewFeedDetailVC::deleteListItem(const QVariant &object)
{
    // Any topic's first page may hold the post.
    dropCache({{QStringLiteral("api"), kTopicApi}});
    // The notification may carry either of two record types. A variant holding something else
    // converts to a null pointer, which leaves the id empty and ends the method below.
    QString deletedId;
    if (const auto post = object.value<std::shared_ptr<VZFeedListData>>())
        deletedId = post->id;
    if (const auto post = object.value<Post>())
        deletedId = post->id;
    if (deletedId.isEmpty())
        return;
    // The search goes on after a hit, because one post can be listed as both hot and newest. A
    // section emptied this way stays in the array, so the other section keeps its index.
    for (Section &section : m_dataArray) {
        const auto found = std::find_if(section.begin(), section.end(),
                                        [&](const Post &post) { return post && post->id == deletedId; });
        if (found == section.end())
            continue;
        section.erase(found);
        if (m_tableView)
            m_tableView->reloadData();
    }
}

// --- Table ---------------------------------------------------------------------------------

bool NewFeedDetailVC::isMoreRow(const ui::IndexPath &indexPath) const
{
    // The load-more row sits one past the last record: with 10 posts, rows 0 to 9 are posts and
    // row 10 is this one.
    return size_t(indexPath.section) == newestSection() && size_t(indexPath.row) == m_dataArray[newestSection()].size();
}

// The more-hot row follows the same scheme at the end of section 0, and exists only while a hot
// section does.
bool NewFeedDetailVC::isSectionRow(const ui::IndexPath &indexPath) const
{
    return hasHotSection() && indexPath.section == 0 && size_t(indexPath.row) == m_dataArray.front().size();
}

int NewFeedDetailVC::numberOfSections(ui::TableView &)
{
    return int(m_dataArray.size());
}

// For 3 hot and 10 newest posts this gives 4 and 11 rows. A lone hot post gets no extra row, and a
// sole section without posts still gets its load-more row.
int NewFeedDetailVC::numberOfRows(ui::TableView &, int section)
{
    if (section < 0 || size_t(section) >= m_dataArray.size())
        return 0;
    const int records = int(m_dataArray[size_t(section)].size());
    if (size_t(section) == newestSection()) {
        // A newest section behind hot posts gets the load-more row only with records of its own.
        const bool more = m_dataArray.size() == 1 || records > 0;
        return records + (more ? 1 : 0);
    }
    // The limit of two matches the band test in firstPageArrived; change both together, or a band
    // will be missing where no extra row follows.
    return records + (records >= 2 ? 1 : 0);
}

ui::TableViewCell *NewFeedDetailVC::cellForRow(ui::TableView &tableView, const ui::IndexPath &indexPath)
{
    // The extra rows must be answered before any record is read, since their index is one past the
    // end of the section.
    if (isMoreRow(indexPath)) {
        // One instance is kept rather than dequeued, so its no-more flag survives reloads and
        // willDisplayCell can recognize it by address.
        if (!m_moreCell) {
            m_moreCell = new UCGetMoreCell(ui::TableViewCellStyle::Default, QStringLiteral("KXModelTableViewControllerMoreCell"));
            m_moreCell->setTextColor(KXAppEngine::colorForColorKey(kMoreCellTextKey));
            m_moreCell->setNeedNoMore(false);
        }
        return m_moreCell;
    }
    if (isSectionRow(indexPath)) {
        auto *cell = dynamic_cast<FeedDetailSectionCell *>(
            tableView.dequeueReusableCell(FeedDetailSectionCell::Identifier, indexPath));
        // Remembered so that the hot request can later change the text and indicator of the row on
        // screen.
        m_sectionCell = cell;
        return cell;
    }
    auto *cell = dynamic_cast<NewFeedListCell *>(tableView.dequeueReusableCell(CellIdentifier, indexPath));
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    cell->setDelegate(this);
    cell->setData(m_dataArray[size_t(indexPath.section)][size_t(indexPath.row)]);
    return cell;
}

std::optional<double> NewFeedDetailVC::heightForRow(ui::TableView &, const ui::IndexPath &indexPath)
{
    // Tests the extra rows first for the same reason as cellForRow: indexing the records with them
    // would read past the end.
    if (isMoreRow(indexPath))
        return UCGetMoreCell::cellHeight({});
    if (isSectionRow(indexPath))
        return FeedDetailSectionCell::cellHeight({});
    return NewFeedListCell::cellHeight(*m_dataArray[size_t(indexPath.section)][size_t(indexPath.row)]);
}

std::optional<double> NewFeedDetailVC::heightForHeaderInSection(ui::TableView &, int)
{
    return SectionHeaderHeight;
}

ui::View *NewFeedDetailVC::viewForHeaderInSection(ui::TableView &, int section)
{
    const double w = ui::Screen::bounds().width();
    // At a width of 750 u is 2: the mark is 10 wide from x 12, so the title starts at 12 + 10 + 10
    // = 32. Left margin, gap, title width and line position stay unscaled.
    const double u = w / kDesignWidth;
    auto *header = new ui::View(ui::Rect(0, 0, w, SectionHeaderHeight));
    kxconfig::setConfigBackground(header, kSectionKey);
    auto *mark = new ui::ImageView(
        ui::Rect(kSectionImageX, kSectionImageY * u, kSectionImageWidth * u, kSectionImageHeight * u));
    mark->setImage(ui::imageNamed(kSectionImage));
    header->addSubview(mark);
    auto *title = new ui::Label(ui::Rect(mark->frame().maxX() + kSectionTitleGap, kSectionImageY * u,
                                         kSectionTitleWidth, kSectionImageHeight * u));
    title->setFont(ui::Font::systemFont(kSectionTitleFontSize));
    kxconfig::setConfigText(title, kSectionTitleKey);
    title->setText(hasHotSection() && section == 0 ? HotTitle : NewestTitle);
    header->addSubview(title);
    auto *line = new LineView(ui::Rect(0, kSectionLineY, w, 1));
    line->setConfigBackground(kSectionLineKey);
    header->addSubview(line);
    return header;
}

void NewFeedDetailVC::willDisplayCell(ui::TableView &, ui::TableViewCell &cell, const ui::IndexPath &indexPath)
{
    // Scrolling the load-more row into view is what fetches the next page, unless the last page
    // came up short.
    if (&cell == m_moreCell.data() && isMoreRow(indexPath) && UCGetMoreCell::cellHeight({}) != 0
        && !m_moreCell->needNoMore())
        getMore();
}

void NewFeedDetailVC::scrollViewDidEndDragging(ui::ScrollView &scrollView, bool)
{
    // With content 2000 high, an offset of 1180 and 800 visible, 20 is left and the page loads.
    // Content shorter than the view gives a negative value, which passes as well.
    const double below = scrollView.contentSize().height - scrollView.contentOffset().y - scrollView.bounds().height();
    if (below >= kDragLeftBelow)
        return;
    // A deliberate drag to the end lifts the no-more mark, so posts added since the last short
    // page can still be fetched. getMore itself drops the call if a request is running.
    if (m_moreCell)
        m_moreCell->setNeedNoMore(false);
    getMore();
}

void NewFeedDetailVC::didSelectRow(ui::TableView &tableView, const ui::IndexPath &indexPath)
{
    tableView.deselectRow(indexPath, false);
    if (isSectionRow(indexPath)) {
        // The table may have reused cells since cellForRow ran, so the tapped one becomes the cell
        // that shows the loading state.
        if (auto *tapped = dynamic_cast<FeedDetailSectionCell *>(tableView.cellForRow(indexPath)))
            m_sectionCell = tapped;
        // A true haveMore() blocks loading here, contrary to its name; getDataFunc resets it to
        // false.
        if (m_sectionCell && !m_sectionCell->haveMore())
            getMoreFeed();
        return;
    }
    // Taps do nothing on the load-more row, which loads on display, and its index has no record
    // for openPost.
    if (isMoreRow(indexPath))
        return;
    openPost(m_dataArray[size_t(indexPath.section)][size_t(indexPath.row)]);
}

// --- Rows ------------------------------------------------------------------------------------

void NewFeedDetailVC::openPost(const Post &record)
{
    // Checked before the detail is created, as it is a raw pointer until the navigation controller
    // takes it.
    if (!record || !navigationController())
        return;
    // The detail works on another record type, so a new one is filled with just the post's id and
    // its user's id.
    auto post = std::make_shared<VZFeedListData>();
    post->id = record->id;
    post->user_id = record->user_id;
    auto *detail = new VZFeedDetailVC(post);
    const QPointer<NewFeedDetailVC> self(this);
    // Capturing the record itself keeps it alive even if a refresh drops it from the table. The
    // counts are copied back in any case, while the reload needs the page to exist still.
    detail->setBackData([record, self](const VZFeedDetailVC::Post &back) {
        if (!back)
            return;
        record->comment_count = back->comment_count;
        record->good_count = back->good_count;
        record->is_up = back->is_up;
        if (self && self->m_tableView)
            self->m_tableView->reloadData();
    });
    navigationController()->pushViewController(detail, true);
}

void NewFeedDetailVC::goArguments(const Post &record)
{
    openPost(record);
}

void NewFeedDetailVC::talkLink(const std::any &argument)
{
    // any_cast matches the exact type: a QString is a topic id, a Post opens the post, and any
    // other content is ignored.
    if (const auto *topicId = std::any_cast<QString>(&argument)) {
        // A new page of the linked topic, with filters of its own.
        auto topic = std::make_shared<FeedDynamicTopicData>();
        topic->id = *topicId;
        if (navigationController())
            navigationController()->pushViewController(new NewFeedDetailVC(topic), true);
        return;
    }
    if (const auto *record = std::any_cast<Post>(&argument))
        openPost(*record);
}

void NewFeedDetailVC::userFunc(const Post &record)
{
    if (!record)
        return;
    // The profile screen is created by its registered name, which spares this page a dependency on
    // its class. Without a registration the pointer is null and the tap has no effect.
    std::unique_ptr<ui::ViewController> profile = fnd::ClassRegistry::create<ui::ViewController>(kProfileScreen);
    auto user = std::make_shared<KXUser>();
    user->user_id = record->user_id;
    // The call is resolved at run time by method name and argument type name, so a renamed setUser
    // still compiles but fails here. The unique_ptr then destroys the unused page.
    if (!profile || !QMetaObject::invokeMethod(profile.get(), "setUser", Q_ARG(std::shared_ptr<KXUser>, user)))
        return;
    if (ui::NavigationController *navigation = navigationController())
        navigation->pushViewController(profile.release(), true);
}

void NewFeedDetailVC::like(const Post &record, NewFeedListCell *cell)
{
    if (!record || !cell)
        return;
    if (!KXUser::isLogin()) {
        const QPointer<NewFeedDetailVC> self(this);
        const QPointer<NewFeedListCell> row(cell);
        // After a successful login the like starts over with the same record, provided that both
        // page and row still exist.
        KXUserBrel::doLoginWithResult([self, record, row](bool success) {
            if (success && self && row)
                self->like(record, row);
        });
        return;
    }
    // One like per cell at a time; without this a quick second tap would add to the count twice.
    if (cell->cellUpHandle() != -1)
        return;
    // Optimistic, as on the square: a refused like keeps its count.
    record->good_count = QString::number(kxscan::leadingInteger<qint64>(record->good_count) + 1);
    // The shared record is updated along with the cell, so a reload shows the same state. A
    // good_count of "9" has become "10" by now.
    record->is_up = kLiked;
    cell->likeSuccess();
    ui::ProgressOverlay::showAddedTo(view(), true);
    const QPointer<NewFeedListCell> row(cell);
    const QPointer<NewFeedDetailVC> self(this);
    // Success and failure end alike: the overlay goes and the cell accepts likes again. Page and
    // row are checked separately because either may be gone first.
    const auto done = [row, self] {
        if (self)
            ui::ProgressOverlay::hideFor(self->view(), true);
        if (row)
            row->setCellUpHandle(-1);
    };
    cell->setCellUpHandle(KXRequestManagerTemp::useractionAddWithTargetType(
        QStringLiteral("0"), record->id, QStringLiteral("0"), [done](const KXResponse &, int) { done(); },
        [done](const fnd::Error &, int) { done(); }));
}
