/*
 * Shows the comments on one news item as a paged table with a keyboard bar, and handles replies,
 * likes, profiles and the long-press sheet. The refresh header and the appearance of the last row
 * both lead to getCommentData, whose answer goes through pageLoaded or pageFailed and ends in
 * endGetData. The handles for loading, liking and posting hold -1 while idle and double as locks
 * against a second request of the same kind. Callbacks hold a QPointer to the screen, because an
 * answer can arrive after it is gone. In one-comment mode the first load starts from a prepared
 * id, and a strip above the rows leads back to the whole list.
 */
#include "comment/KXCommentsListVC.h"

#include "comment/CommentKeyBoard.h"
#include "comment/CommentViewModel.h"
#include "comment/FeedTopicCommendCell.h"
#include "comment/KXCommentOperationView.h"
#include "comment/model/KXCommentsDataList.h"
#include "comment/YJCommentView.h"
#include "news/model/KXInformationData.h"
#include "news/model/KXRequestManager+News.h"
#include "news/model/NewsDetail.h"
#include "news/model/NewsHotCommentModel.h"
#include "news/model/NewsHotCommentModelData.h"
#include "news/model/NewsHotCommentModelDataParent.h"
#include "post/model/KXRequestManager+temp.h"
#include "post/model/VZPostListData.h"
#include "push/VZNotificationListData.h"

#include "account/KXUser+Brel.h"
#include "account/KXUser.h"
#include "core/KXNamedScreen.h"
#include "core/KXAppEngine.h"
#include "core/KXClock.h"
#include "core/kxconfig.h"
#include "core/kxl3.h"
#include "core/kxleftbarbuttonitem.h"
#include "core/kxscan.h"
#include "core/kxstring.h"
#include "network/KXResponse.h"
#include "core/KXFadeColorButton.h"
#include "core/KXLineView.h"
#include "core/UCGetMoreCell.h"
#include "core/kxrefresh.h"

#include "foundation/ClassRegistry.h"
#include "foundation/Dispatch.h"
#include "foundation/Error.h"
#include "foundation/UserDefaults.h"
#include "ui/Animation.h"
#include "ui/Screen.h"
#include "ui/controllers/BarButtonItem.h"
#include "ui/controllers/NavigationController.h"
#include "ui/controllers/NavigationItem.h"
#include "ui/controls/Button.h"
#include "ui/overlays/Toast.h"
#include "ui/table/TableView.h"
#include "ui/text/Font.h"
#include "ui/text/Label.h"

#include <QMetaObject>

#include <utility>

namespace {

const QString kCommentsListItemType = QStringLiteral("item");
const QString kCommentsListCommentTarget = QStringLiteral("1");
const QString kCommentsListLikeAction = QStringLiteral("0");
const QString kCommentsListLiked = QStringLiteral("1");
const QString kCommentsListProfileClass = QStringLiteral("UserDetailInfoVC");
const QString kCommentsListMatchClass = QStringLiteral("GameEventDetailVC");
const QString kCommentsListNewsClass = QStringLiteral("FeedInfomationVC");
const QString kCommentsListNewsKey = QStringLiteral("feedId");
const char *const kCommentsListMatchKey = "matchID";
const QString kCommentsListMoreTextKey = QStringLiteral("T6");
const QString kCommentsListStripKey = QStringLiteral("B2");
const QString kCommentsListStripLineKey = QStringLiteral("L1");
const QString kCommentsListStripTitleKey = QStringLiteral("T5");
const QString kCommentsListOriginalTitleKey = QStringLiteral("T11");
constexpr double kCommentsListNavigationHeight = 64;
constexpr double kCommentsListMatchButtonWidth = 100;
constexpr double kCommentsListStripButtonHeight = 34;
constexpr double kCommentsListStripLineHeight = 1;
constexpr double kCommentsListBarTitleFontSize = 16;
constexpr int kCommentsListPlaceholderType = 2;

} // namespace

// Any nonzero type starts the screen in one-comment mode. m_isFistComeIn stays set until the first
// load ends, whether it succeeds or fails.
KXCommentsListVC::KXCommentsListVC(QString feedId, int type)
    : m_feedId(std::move(feedId)), m_isTopic(type != 0), m_isFistComeIn(true)
{
}

KXCommentsListVC::KXCommentsListVC(const std::shared_ptr<KBaseContent> &feedData, int type)
    : m_isTopic(type != 0), m_isFistComeIn(true)
{
    // The record's class decides where the ids come from. The comment id gets a leading minus, so
    // a from_id of 55 becomes "-55", and getCommentData sends that as the last id of its
    // one-comment load. A record of neither class leaves both ids untouched.
    if (const auto reminder = std::dynamic_pointer_cast<VZNotificationListData>(feedData)) {
        m_lastId = QLatin1Char('-') + reminder->from_id;
        m_feedId = reminder->topic_id;
    } else if (const auto own = std::dynamic_pointer_cast<VZPostListData>(feedData)) {
        m_lastId = QLatin1Char('-') + own->id;
        m_feedId = own->topic_id;
    }
}

KXCommentsListVC::~KXCommentsListVC() = default;

void KXCommentsListVC::setData(std::shared_ptr<KXInformationData> data) { m_data = std::move(data); }

// ---- building -----------------------------------------------------------------------------

void KXCommentsListVC::viewDidLoad()
{
    BaseKeyboardViewController::viewDidLoad();
    setTitle(Title);
    m_dataArray.clear();
    buildTable();
    kxrefresh::addHeaderWithTarget(m_tableView, this, [this] { onRefresh(); });
    // The first page is asked for through the header, whose callback is onRefresh; getData below
    // fetches only the item's lock state.
    kxrefresh::headerBeginRefreshing(m_tableView);
    if (!m_matchId.isEmpty())
        navigationItem()->setRightBarButtonItems(kxleftbarbuttonitem::leftRightBTNsWithName(
            MatchTitle, kCommentsListMatchButtonWidth, this, [this] { goMatchDetail(); }));
    m_getDataHandl = -1;
    m_cellFuncHandl = -1;
    m_pulishComment = -1;
    getData();

    auto model = std::make_shared<CommentViewModel>();
    model->placeholder = KeyboardPlaceholder;
    // The type is set only when the host called setData before the view loaded.
    if (m_data)
        model->commentType = kCommentsListItemType;
    if (keyboard())
        keyboard()->setMaxLength(MaxCommentLength);
    setCommentViewdata(model);
    // Must follow buildTable, because the strip becomes the table's header view. The right bar
    // items set there also replace the match button set above.
    if (m_isTopic)
        buildOneCommentHead();
}

void KXCommentsListVC::buildTable()
{
    // The table's height below already subtracts the navigation area, so the view must not extend
    // under the bars and the table must not get automatic insets on top of that.
    setEdgesForExtendedLayout(ui::RectEdgeNone);
    setAutomaticallyAdjustsScrollViewInsets(false);
    const ui::Rect screen = ui::Screen::bounds();
    // The table ends where the comment bar begins: on a screen 800 high with a bar of 50, it is
    // 800 - 50 - 64 = 686 high. Without a bar nothing is taken off for it.
    const double bar = yjCommentView() ? yjCommentView()->frame().height() : 0;
    m_tableView = new ui::TableView(
        ui::Rect(0, 0, screen.width(), screen.height() - bar - kCommentsListNavigationHeight));
    m_tableView->setBackgroundColor(Qt::transparent);
    m_tableView->setSeparatorStyle(ui::TableViewSeparatorStyle::None);
    m_tableView->setDataSource(this);
    m_tableView->setDelegate(this);
    view()->addSubview(m_tableView);
}

// One-comment mode: the original item on the right, and a strip that goes
// back to the whole list.
void KXCommentsListVC::buildOneCommentHead()
{
    auto *original = new KXFadeColorButton();
    original->titleLabel()->setFont(ui::Font::systemFont(kCommentsListBarTitleFontSize));
    // A single colour is set as a plain title colour; any other number of colours goes to the
    // overload that takes the list.
    const QList<QColor> colors = KXAppEngine::arrayForColorKey(kCommentsListOriginalTitleKey);
    if (colors.size() == 1)
        original->setTitleColor(colors.first(), ui::ControlStateNormal);
    else
        original->setTitleColor(colors, ui::ControlStateNormal);
    original->setTitle(OriginalTitle, ui::ControlStateNormal);
    original->sizeToFit();
    original->addTarget(ui::TouchUpInside, this, [this] { getOrigionalContent(); });
    navigationItem()->setRightBarButtonItems({ui::BarButtonItem::createWithCustomView(original)});

    const double width = ui::Screen::bounds().width();
    m_loadMoreWrapper = new ui::View(ui::Rect(0, 0, width, LoadMoreWrapperHeight));
    kxconfig::setConfigBackground(m_loadMoreWrapper, kCommentsListStripKey);
    auto *line = new KXLineView(
        ui::Rect(0, LoadMoreWrapperHeight - kCommentsListStripLineHeight, width, kCommentsListStripLineHeight));
    kxconfig::setConfigBackground(line, kCommentsListStripLineKey);
    m_loadMoreWrapper->addSubview(line);
    m_loadLatestButton = new ui::Button(ui::Button::Type::Custom,
                                        ui::Rect(0, 0, width, kCommentsListStripButtonHeight));
    m_loadLatestButton->setTitle(LoadLatestTitle, ui::ControlStateNormal);
    kxconfig::setConfigNText(m_loadLatestButton, kCommentsListStripTitleKey);
    m_loadLatestButton->addTarget(ui::TouchUpInside, this, [this] { getRecentNewComment(); });
    m_loadMoreWrapper->addSubview(m_loadLatestButton);
    m_tableView->setTableHeaderView(m_loadMoreWrapper);
}

void KXCommentsListVC::viewSwitchTheme()
{
    // The strip and its button exist only in one-comment mode, and the last row's cell only once
    // the table has asked for it, so each is tested before it is recoloured.
    BaseKeyboardViewController::viewSwitchTheme();
    if (m_loadMoreWrapper)
        kxconfig::setConfigBackground(m_loadMoreWrapper, kCommentsListStripKey);
    if (m_loadLatestButton)
        kxconfig::setConfigNText(m_loadLatestButton, kCommentsListStripTitleKey);
    if (m_moreCell)
        m_moreCell->setTextColor(KXAppEngine::colorForColorKey(kCommentsListMoreTextKey));
}

void KXCommentsListVC::viewDidAppear(bool animated)
{
    BaseKeyboardViewController::viewDidAppear(animated);
    becomeFirstResponder();
}

// ---- the thread -----------------------------------------------------------------------------

void KXCommentsListVC::getData()
{
    const QPointer<KXCommentsListVC> screen(this);
    m_topicRequestHandle = KXRequestManagerTemp::getNewDetailWithNewsIdSuccessFailure(
        m_feedId,
        [screen](const KXResponse &response, int) {
            // Only a progress toast is taken down, so an error or notice on display stays. This
            // comes before the screen test because the toast is not tied to the screen and should
            // go even if the screen has been closed.
            if (ui::Toast::kind() == ui::Toast::Kind::Progress)
                ui::Toast::dismiss();
            if (!screen)
                return;
            screen->m_topicRequestHandle = -1;
            const auto detail = response.as<NewsDetail>();
            const QString lock = detail && detail->data ? detail->data->is_lock : QString();
            // The lock state arrives as text and is read by its leading number: "1" closes the
            // item, "0" leaves it open. Closing swaps the placeholder and stops touches on the
            // keyboard bar, while the list itself stays usable.
            screen->m_isLocked = kxscan::leadingInteger<int>(lock) != 0;
            CommentKeyBoard *keyboard = screen->keyboard();
            if (!keyboard)
                return;
            if (screen->m_isLocked) {
                keyboard->setPlaceHolder(ClosedPlaceholder);
                keyboard->setUserInteractionEnabled(false);
            } else {
                keyboard->setPlaceHolder(KeyboardPlaceholder);
            }
        },
        [screen](const fnd::Error &error, int) {
            ui::Toast::showError(error.localizedDescription());
            if (screen)
                screen->m_topicRequestHandle = -1;
        });
}

// ---- pages -----------------------------------------------------------------------------------

void KXCommentsListVC::onRefresh()
{
    // A load of either kind blocks this one. Returning before m_isrefresh changes matters, since
    // pageLoaded reads that flag to decide between replacing and appending. A header pulled
    // meanwhile is ended by the running load's endGetData.
    if (m_getDataHandl != -1)
        return;
    m_isrefresh = true;
    getCommentData();
}

void KXCommentsListVC::onLoadMore()
{
    // Shares the handle with onRefresh, so a next page is never requested while a refresh is about
    // to replace the rows it would follow.
    if (m_getDataHandl != -1)
        return;
    m_isrefresh = false;
    getCommentData();
}

void KXCommentsListVC::getCommentData()
{
    QString lastId;
    // The prepared id is used once: clearing the flag here makes later loads page normally. After
    // that a refresh sends an empty id, and a next page sends the id of the last row, so a list
    // ending in comment 812 asks with "812".
    if (m_isTopic) {
        m_isTopic = false;
        lastId = m_lastId;
    } else if (!m_isrefresh && !m_dataArray.isEmpty()) {
        lastId = m_dataArray.last()->id;
    }
    const QPointer<KXCommentsListVC> screen(this);
    m_getDataHandl = KXRequestManagerTemp::getNewsCommentsListWithTopicId(
        m_feedId, lastId,
        [screen](const KXResponse &response, int) {
            if (!screen)
                return;
            // An answer of another type leaves the page empty, and items that are not comment
            // records are dropped. pageLoaded therefore counts only the records kept here.
            QList<Record> page;
            if (const auto reply = response.as<NewsHotCommentModel>()) {
                for (const KXArray::Item &item : reply->data) {
                    if (auto record = std::dynamic_pointer_cast<NewsHotCommentModelData>(item.record()))
                        page.append(std::move(record));
                }
            }
            screen->pageLoaded(page);
        },
        [screen](const fnd::Error &, int) {
            if (screen)
                screen->pageFailed();
        });
}

void KXCommentsListVC::pageLoaded(const QList<Record> &page)
{
    // Read before the refresh ends: its header's inset still counts.
    const bool newRowsBelowTheTop = m_isrefresh && !page.isEmpty() && showsRowsBelowTheTop();
    if (!page.isEmpty()) {
        if (m_isrefresh)
            m_dataArray = page;
        else
            m_dataArray.append(page);
        // A full page means more may follow, and a shorter one ends the list. When the total is an
        // exact multiple of PageSize, the end shows only with the next, empty page.
        m_needMore = page.size() == PageSize;
        if (m_myPlaceHodleView)
            m_myPlaceHodleView->setHidden(true);
        m_tableView->reloadData();
    } else {
        // An empty page changes no row: a refresh that found nothing keeps
        // what was shown.
        if (m_dataArray.isEmpty()) {
            if (!m_myPlaceHodleView) {
                m_myPlaceHodleView = getPlaceHolderViewWithType(kCommentsListPlaceholderType, QString(), EmptyListText);
                m_tableView->addSubview(m_myPlaceHodleView);
            }
            m_myPlaceHodleView->setHidden(false);
        } else if (m_myPlaceHodleView) {
            m_myPlaceHodleView->setHidden(true);
        }
        // No reload happens on an empty page, so cellForRow does not run to update the last row;
        // its cell is told directly that nothing follows.
        if (m_moreCell)
            m_moreCell->setNeedNoMore(true);
    }
    // The strip survives the first load, which m_isFistComeIn marks. The first successful refresh
    // after it brings the ordinary first page, so the way back to the whole list is no longer
    // needed. A strip already dropped by its own button is hidden and skipped.
    if (!m_isFistComeIn && m_isrefresh && m_loadMoreWrapper && !m_loadMoreWrapper->isHidden()
        && m_loadMoreWrapper->superview())
        dropLoadMoreWrapper();
    m_isFistComeIn = false;
    endGetData();
    // Runs after endGetData has told the header to end, using the answer worked out before the
    // rows were replaced.
    if (newRowsBelowTheTop)
        showFromTheTop();
}

bool KXCommentsListVC::showsRowsBelowTheTop() const
{
    // A list under a finger or still gliding is left alone. The resting top is minus the top
    // inset, not zero: with an inset of 60 the top is at -60, so an offset of -60 gives false and
    // an offset of 0 gives true.
    const ui::TableView *table = m_tableView;
    return table && !table->isDragging() && !table->isTracking() && !table->isDecelerating()
           && table->contentOffset().y > -table->contentInset().top;
}

// A refresh replaces every row: the old offset points into rows that are
// gone (the middle of the new page, or past its end), so the new first page
// shows from its first row at once, and whatever was still scrolling the
// list there (the header on its way into view) stops.
void KXCommentsListVC::showFromTheTop()
{
    const ui::Point offset = m_tableView->contentOffset();
    m_tableView->setContentOffset(ui::Point(offset.x, -m_tableView->contentInset().top));
}

void KXCommentsListVC::pageFailed()
{
    m_getDataHandl = -1;
    const QPointer<KXCommentsListVC> screen(this);
    // The retry button starts the header again rather than calling the request, so a retry takes
    // the same path as a pull. Rows already loaded stay in m_dataArray.
    kxl3::addNoDataButtonWithSEL(this, [screen] {
        if (screen)
            kxrefresh::headerBeginRefreshing(screen->m_tableView);
    });
    endGetData();
    m_isFistComeIn = false;
}

void KXCommentsListVC::endGetData()
{
    // Both outcomes of a load must pass here: until the handle is -1 again, onRefresh and
    // onLoadMore return without doing anything.
    m_getDataHandl = -1;
    kxrefresh::headerEndRefreshing(m_tableView);
}

void KXCommentsListVC::dropLoadMoreWrapper()
{
    // With the flag cleared, the next load no longer sends the prepared comment id. Hiding the
    // strip as well as detaching it makes pageLoaded's test fail, so it is not dropped twice.
    m_isTopic = false;
    if (m_loadMoreWrapper)
        m_loadMoreWrapper->setHidden(true);
    if (m_tableView)
        m_tableView->setTableHeaderView(nullptr);
}

void KXCommentsListVC::getRecentNewComment()
{
    // The strip goes first, so the refresh that follows asks for the ordinary first page.
    dropLoadMoreWrapper();
    kxrefresh::headerBeginRefreshing(m_tableView);
}

// ---- rows ------------------------------------------------------------------------------------

int KXCommentsListVC::numberOfRows(ui::TableView &, int)
{
    // One row more than there are comments, for the cell that loads further pages: 3 comments give
    // 4 rows, and row 3 is that cell. An empty list has no rows at all, which leaves the table to
    // the placeholder.
    return m_dataArray.isEmpty() ? 0 : int(m_dataArray.size()) + 1;
}

ui::TableViewCell *KXCommentsListVC::cellForRow(ui::TableView &tableView, const ui::IndexPath &indexPath)
{
    if (indexPath.row < m_dataArray.size()) {
        auto *cell = dynamic_cast<FeedTopicCommendCell *>(tableView.dequeueReusableCell(CommentCellIdentifier));
        if (!cell) {
            cell = new FeedTopicCommendCell(ui::TableViewCellStyle::Default, CommentCellIdentifier);
            cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
        }
        // The like handler finds its record through this index path, so a reused cell must get the
        // new one along with its data.
        cell->setIndexPath(indexPath);
        cell->setDelegate(this);
        cell->setData(m_dataArray.at(indexPath.row));
        return cell;
    }
    auto *more = new UCGetMoreCell(ui::TableViewCellStyle::Default, MoreCellIdentifier);
    // Kept so that pageLoaded, willDisplayCell and viewSwitchTheme can reach the last row's cell
    // without asking the table. This cell is made anew on every request instead of being reused.
    m_moreCell = more;
    more->setNeedNoMore(!m_needMore);
    more->setTextColor(KXAppEngine::colorForColorKey(kCommentsListMoreTextKey));
    more->setHidden(false);
    return more;
}

std::optional<double> KXCommentsListVC::heightForRow(ui::TableView &, const ui::IndexPath &indexPath)
{
    if (indexPath.row < m_dataArray.size())
        return FeedTopicCommendCell::cellHeight(*m_dataArray.at(indexPath.row));
    return MoreCellHeight;
}

void KXCommentsListVC::willDisplayCell(ui::TableView &, ui::TableViewCell &, const ui::IndexPath &indexPath)
{
    // The next page loads when the row after the last comment comes into view; with 20 comments
    // that is row 20. A cell marked as having no more stops this, and onLoadMore ignores the call
    // while a load is running.
    if (indexPath.row == m_dataArray.size() && m_moreCell && !m_moreCell->needNoMore())
        onLoadMore();
}

// ---- replying ----------------------------------------------------------------------------------

void KXCommentsListVC::replyTo(const QString &userName, const QString &commentId)
{
    // The login result is ignored, so the reply does not resume by itself; the user taps the
    // comment again after logging in.
    if (!KXUser::isLogin()) {
        KXUserBrel::doLoginWithResult([](bool) {});
        return;
    }
    showNewsCommentKeyboardWithPlaceHolder(ReplyPlaceholder.arg(userName), m_feedId, commentId, MaxCommentLength);
}

void KXCommentsListVC::feedTopicCommendCellContentDidTap(const Record &record, ui::Point, FeedTopicCommendCell *)
{
    if (record)
        replyTo(record->user_name, record->id);
}

void KXCommentsListVC::feedTopicCommendcellSubCommendDidTap(
    const std::shared_ptr<NewsHotCommentModelDataParent> &parent, ui::Point, FeedTopicCommendCell *)
{
    // A tap on the quoted comment answers its author under its own id, not the comment that quotes
    // it.
    if (parent)
        replyTo(parent->user_name, parent->id);
}

void KXCommentsListVC::commitInputContent(const QString &text, CommentKeyBoard *keyBoard)
{
    // One post at a time: a second send is dropped silently until the first has succeeded or
    // failed.
    if (m_pulishComment != -1)
        return;
    // A reply whenever the bar holds a parent id at all, an empty one too.
    const QString key = commentViewdata()->parentID ? ReplyCommentTimeLimitKey : TopicCommentTimeLimitKey;
    // Replies and plain comments are limited separately. The same key names the stored time of the
    // last send and the configured minimum gap in seconds. With a last send at 1000 and a minimum
    // of 30, a try at 1020 is refused because 20 < 30, and one at 1030 passes.
    fnd::UserDefaults &defaults = fnd::UserDefaults::standard();
    const qint64 now = KXClock::now().toSecsSinceEpoch();
    const qint64 last = defaults.integerForKey(key);
    const qint64 minimum = kxscan::leadingInteger<qint64>(KXAppEngine::stringForUCMKey(key));
    if (now - last < minimum) {
        ui::Toast::showInfo(TooSoonText);
        return;
    }
    // Like the time limit, this refusal returns before the request and without clearing the
    // keyboard, so the text can be corrected.
    if (kxstring::isContainsEmoji(text)) {
        ui::Toast::showInfo(SystemEmojiText);
        return;
    }
    ui::Toast::show();
    const QPointer<KXCommentsListVC> screen(this);
    const QPointer<CommentKeyBoard> keyboard(keyBoard);
    // A plain comment has no parent id and sends an empty one.
    m_pulishComment = KXRequestManagerTemp::doPostWithNewsId(
        m_feedId, commentViewdata()->parentID.value_or(QString()), text,
        [screen, keyboard, key](const KXResponse &, int) {
            if (!screen)
                return;
            screen->m_pulishComment = -1;
            if (keyboard)
                keyboard->clearup();
            // Without this reset the next text would still count as a reply, both for its time
            // limit and for the parent it is sent under.
            screen->commentViewdata()->parentID.reset();
            // The success text waits a moment and is shown even if the screen closes meanwhile;
            // only the refresh needs the screen. The call below already reloads at once, so this
            // later refresh does nothing if that load is still running.
            fnd::Dispatch::after(SentToastDelayMs, [screen] {
                ui::Toast::showSuccess(SentText);
                if (screen)
                    kxrefresh::headerBeginRefreshing(screen->m_tableView);
            });
            screen->refreashDataOnSendFinish();
            fnd::UserDefaults &stored = fnd::UserDefaults::standard();
            // The time is stored on success, not on sending, so a failed post does not make the
            // user wait before trying again.
            stored.setInteger(KXClock::now().toSecsSinceEpoch(), key);
            stored.synchronize();
        },
        [screen](const fnd::Error &error, int) {
            ui::Toast::showError(error.localizedDescription());
            if (screen)
                screen->m_pulishComment = -1;
        });
}

void KXCommentsListVC::refreashDataOnSendFinish()
{
    // The host hears of the new comment before the list starts reloading.
    if (m_commentSuccessBlock)
        m_commentSuccessBlock(this);
    onRefresh();
}

// ---- likes and profiles ------------------------------------------------------------------------

void KXCommentsListVC::feedTopicCommendCellPraiseTheCommend(FeedTopicCommendCell *cell)
{
    if (!cell)
        return;
    if (!KXUser::isLogin()) {
        KXUserBrel::doLoginWithResult([](bool) {});
        return;
    }
    const int row = cell->indexPath().row;
    // The row comes from the cell's stored index path, which can lie past the end once a refresh
    // has brought fewer rows.
    if (row < 0 || row >= m_dataArray.size())
        return;
    const Record record = m_dataArray.at(row);
    // Ignored while another like is under way, whichever row it belongs to, and for a comment
    // already liked, so the count cannot rise twice.
    if (m_cellFuncHandl != -1 || record->is_up == kCommentsListLiked)
        return;
    // The count is text and goes up before the server answers: "12" becomes "13". Changing the
    // record as well as the cell keeps the like visible when the row is drawn again.
    record->good_count = QString::number(kxscan::leadingInteger<qint64>(record->good_count) + 1);
    record->is_up = kCommentsListLiked;
    cell->praiseCommend();
    // The raised count stays whatever the server says; the next load shows its own.
    const QPointer<KXCommentsListVC> screen(this);
    // Shared by success and failure, since both only have to free the lock for the next like.
    const auto idle = [screen] {
        if (screen)
            screen->m_cellFuncHandl = -1;
    };
    m_cellFuncHandl = KXRequestManagerTemp::useractionAddWithTargetType(
        kCommentsListCommentTarget, record->id, kCommentsListLikeAction,
        [idle](const KXResponse &, int) { idle(); }, [idle](const fnd::Error &, int) { idle(); });
}

// Takes ownership of the screen. Without a navigation controller it is deleted here, so callers
// release their pointer and must not use it afterwards.
void KXCommentsListVC::pushScreen(ui::ViewController *screen)
{
    if (ui::NavigationController *navigation = navigationController())
        navigation->pushViewController(screen, true);
    else
        delete screen;
}

void KXCommentsListVC::pushProfile(const QString &userId)
{
    std::unique_ptr<ui::ViewController> profile =
        fnd::ClassRegistry::create<ui::ViewController>(kCommentsListProfileClass);
    auto user = std::make_shared<KXUser>();
    user->user_id = userId;
    // The profile class is known only by name, so the user is handed over by a meta-call, which
    // returns false if the class has no matching invokable setUser. In that case the unique_ptr
    // frees the screen and nothing is pushed. The user object carries just the id.
    if (!profile || !QMetaObject::invokeMethod(profile.get(), "setUser", Q_ARG(std::shared_ptr<KXUser>, user)))
        return;
    pushScreen(profile.release());
}

void KXCommentsListVC::feedTopicCommendCellSeeUserInfo(FeedTopicCommendCell *cell)
{
    if (cell && cell->hotCommendData())
        pushProfile(cell->hotCommendData()->user_id);
}

void KXCommentsListVC::feedTopicCommendCellSeeSubCommendUserInfo(FeedTopicCommendCell *cell)
{
    // Opens the quoted comment's author; a comment that quotes nothing has no parent and is
    // ignored.
    if (cell && cell->hotCommendData() && cell->hotCommendData()->parent)
        pushProfile(cell->hotCommendData()->parent->user_id);
}

// ---- other screens ---------------------------------------------------------------------------

void KXCommentsListVC::getOrigionalContent()
{
    // Nothing is pushed when the screen cannot be made by name.
    if (std::unique_ptr<ui::ViewController> news =
            KXNamedScreen::make(kCommentsListNewsClass, {{kCommentsListNewsKey, m_feedId}}))
        pushScreen(news.release());
}

void KXCommentsListVC::goMatchDetail()
{
    std::unique_ptr<ui::ViewController> match = fnd::ClassRegistry::create<ui::ViewController>(kCommentsListMatchClass);
    if (!match)
        return;
    // The class is reached only through the registry, so the match id goes in as a property by
    // name, before the screen is pushed.
    match->setProperty(kCommentsListMatchKey, m_matchId);
    pushScreen(match.release());
}

// ---- the action sheet --------------------------------------------------------------------------

void KXCommentsListVC::feedTopicCommendCellMainCommendDidLongPrss(const Record &record, ui::Point tapPoint,
                                                                  FeedTopicCommendCell *cell)
{
    showOperationViewWithCell(cell, record, tapPoint);
}

void KXCommentsListVC::feedTopicCommendCellSubCommendDidLongPrss(
    const std::shared_ptr<NewsHotCommentModelDataParent> &parent, ui::Point tapPoint, FeedTopicCommendCell *cell)
{
    // The quoted record takes the same path as a main comment; its class is what lets the sheet
    // tell the two apart.
    showOperationViewWithCell(cell, parent, tapPoint);
}

void KXCommentsListVC::showOperationViewWithCell(FeedTopicCommendCell *cell,
                                                 const std::shared_ptr<KBaseContent> &record, ui::Point point)
{
    if (!cell || !m_tableView)
        return;
    // Converted before any scrolling, so the point belongs to the old offset. The branches below
    // shift it by as much as the row moves.
    const ui::Point shown = cell->convertPointToView(point, view());
    const QPointer<KXCommentsListVC> screen(this);
    // The hide block clears the flag, which lets the next long press open a sheet.
    auto *sheet = KXCommentOperationView::newsCommentSheet(record, cell, this, [screen] {
        if (screen)
            screen->m_isOperationViewShow = false;
    });

    // The sheet is nobody's until it shows; one that does not show goes here.
    const auto present = [screen, sheet](ui::Point at) {
        // The flag is tested when the sheet is about to show, not when it is made, because another
        // sheet may have opened during the scroll.
        if (!screen || screen->m_isOperationViewShow) {
            delete sheet;
            return;
        }
        sheet->showAtPoint(at, screen->view());
        screen->m_isOperationViewShow = true;
    };
    const double offset = m_tableView->contentOffset().y;
    const double top = cell->frame().minY();
    const double bottom = cell->frame().maxY();
    const double visible = m_tableView->frame().height();
    const QPointer<ui::TableView> table(m_tableView);
    // The row is cut off at the top. With an offset of 300 and a row starting at 260, the table
    // scrolls to 260, the row moves down 40, and the sheet's point moves down 40 with it. A row
    // cut off at both ends is handled here too, so its top is what comes into view.
    if (top < offset) {
        ui::Animation::animate(
            SheetScrollSeconds, [table, top] { if (table) table->setContentOffset(ui::Point(0, top)); },
            [present, shown, lower = offset - top](bool) { present(ui::Point(shown.x, shown.y + lower)); });
    } else if (bottom > offset + visible) {
        // The row is cut off at the bottom. With an offset of 300, a visible height of 550 and a
        // row ending at 900, d is 50: the table scrolls to 350 and the point moves up 50.
        const double d = bottom - (offset + visible);
        ui::Animation::animate(
            SheetScrollSeconds, [table, offset, d] { if (table) table->setContentOffset(ui::Point(0, offset + d)); },
            [present, shown, d](bool) { present(ui::Point(shown.x, shown.y - d)); });
    } else {
        present(shown);
    }
}
