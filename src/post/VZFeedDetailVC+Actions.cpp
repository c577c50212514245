/*
 * Carries out what the reader does on a post's detail screen: menu choices, likes and dislikes,
 * writing, opening and expanding floors, the long-press bubble and deletion. Likes, expansions and
 * deletions share one pattern: a handle that is -1 when idle is set by the request and put back by
 * its reply, so a second press in between sends nothing. Replies hold the screen through a
 * QPointer and leave it alone once it has gone. Changes go into the shared post and floor records,
 * from which the comment bar and the table rows are then redrawn. m_pushIndex carries the row of
 * an opened floor to the callbacks its detail page fires later.
 */
#include "post/VZFeedDetailVC.h"

#include "post/VZReportVC.h"
#include "post/model/KXRequestManager+temp.h"
#include "post/model/VZFeedDetailData.h"
#include "post/model/VZFeedDetailDataComments.h"
#include "post/model/VZFeedDetailPostsCommentsList.h"
#include "post/model/VZFeedDetailPostsCommentsListData.h"

#include "account/KXUser.h"
#include "account/ShareSheet.h"
#include "comment/CommentViewModel.h"
#include "comment/KXCommentOperationView.h"
#include "comment/VZFeedCommentCell.h"
#include "comment/VZFeedCommentDetail.h"
#include "community/model/KXRequestManager+Community.h"
#include "community/model/VZFeedListData.h"
#include "core/BZInteractiveNavigationController.h"
#include "core/KXAppEngine.h"
#include "core/KXModelTableViewController.h"
#include "core/KXThemeManagerProtocol.h"
#include "core/kxscan.h"
#include "network/KXResponse.h"
#include "network/KXURLCache.h"
#include "wallet/KXRequestManager+Task.h"
#include "widgets/KXPopupMenu.h"
#include "widgets/KXPopupMenuItem.h"

#include "analytics/AnalyticsClient.h"
#include "foundation/ClassRegistry.h"
#include "foundation/Dispatch.h"
#include "foundation/Error.h"
#include "foundation/Reachability.h"
#include "ui/Screen.h"
#include "ui/controllers/NavigationController.h"
#include "ui/controls/Button.h"
#include "ui/overlays/Toast.h"
#include "ui/table/TableView.h"

#include <QMetaObject>
#include <QPointer>
#include <QVariantMap>

#include <algorithm>
#include <utility>

namespace {

const QString kActionsMoreEvent = QStringLiteral("topic_more");
const QString kActionsShareEvent = QStringLiteral("topic_share");
const QString kActionsOwnerEvent = QStringLiteral("topic_floor_host");
const QString kActionsReportEvent = QStringLiteral("topic_report");
const QString kActionsLikeEvent = QStringLiteral("topic_detail_up");
const QString kActionsPublishedEvent = QStringLiteral("topic_detail_publishComment");
const QString kActionsShareReportType = QStringLiteral("topic");
const QString kActionsFlagOn = QStringLiteral("1");
const QString kActionsFlagOff = QStringLiteral("0");
// The target and the action are separate arguments of one request: liking a post sends "0" and
// "0", disliking it sends "0" and "1".
const QString kActionsPostTarget = QStringLiteral("0");
const QString kActionsLike = QStringLiteral("0");
const QString kActionsDislike = QStringLiteral("1");
const QString kActionsPrivileged = QStringLiteral("1");
const QString kActionsNoBefore = QStringLiteral("0");
constexpr int kActionsNightTheme = 1;
constexpr int kActionsDayTheme = 0;
constexpr int kActionsBubbleType = 1;
// The bubble's own lift over the press on a list without a section header.
constexpr double kActionsBubbleLift = 35;
constexpr double kActionsMenuRightInset = 30;
constexpr double kActionsMenuY = 72;
const QString kActionsProfileClass = QStringLiteral("UserDetailInfoVC");

const QString kActionsDynamicApi = QStringLiteral("topic.getdynamic");
const QString kActionsFeedListApi = QStringLiteral("dynamic.getlist");
const QString kActionsFloorsApi = QStringLiteral("dynamic.getcommentslist");
const QString kActionsListOnlyApi = QStringLiteral("post.listonly");

// Counts are kept as text, so the number is parsed, changed and printed again: "12" with -1 gives
// "11".
QString actionsPlus(const QString &count, qint64 by)
{
    return QString::number(kxscan::leadingInteger<qint64>(count) + by);
}

void actionsDropCache(const QVariantMap &param) { KXURLCache::clearCacheWithParam(param); }

// The pointer form of any_cast gives null for an empty record or one of another type instead of
// throwing, so callers test the result rather than catch.
VZFeedDetailVC::Floor actionsFloor(const std::any &item)
{
    if (const auto *floor = std::any_cast<VZFeedDetailVC::Floor>(&item))
        return *floor;
    return nullptr;
}

// The floor's comments without the one deleted.
void actionsDropComment(VZFeedDetailData &floor, const VZFeedDetailVC::Comment &gone)
{
    // The copy must be taken before setEmpty, because the list is rebuilt from it. Comments are
    // compared by pointer, so another object with the same id would stay.
    const std::vector<VZFeedDetailVC::Comment> kept = floor.comments.records();
    floor.comments.setEmpty();
    for (const VZFeedDetailVC::Comment &comment : kept) {
        if (comment != gone)
            floor.comments.append(comment);
    }
}

} // namespace

// ---- the menu --------------------------------------------------------------------------

KXPopupMenu *VZFeedDetailVC::menu() const { return qobject_cast<KXPopupMenu *>(m_menu.data()); }

// Opens the menu from the bar button. The button stays disabled while the menu is up and closeMenu
// enables it again. An open menu is closed first because m_menu can track just one.
void VZFeedDetailVC::showMenu(ui::Button *sender)
{
    closeMenu();
    if (sender)
        sender->setUserInteractionEnabled(false);
    analytics::AnalyticsClient::shared().event(kActionsMoreEvent);
    // Without a post there is nothing for the menu to act on. The button is enabled by hand here,
    // since no menu will come whose closing would do it.
    if (!m_data) {
        if (sender)
            sender->setUserInteractionEnabled(true);
        return;
    }
    auto *menu = new KXPopupMenu();
    m_menu = menu;
    const QPointer<VZFeedDetailVC> screen(this);
    // The entries are decided when the menu runs this callback, from the screen's state at that
    // time, so the screen may already have gone.
    menu->setDataSources([screen](KXPopupMenu *, const KXPopupMenu::AddItem &add) {
        if (!screen)
            return;
        if (KXAppEngine::boolForUCMKey(ShareSwitchKey))
            add(QStringLiteral("分享"), QStringLiteral("动态-分享"), QStringLiteral("动态-分享-"), MenuShareTag);
        // While the filter is on, the two pictures and the two text colours are exchanged, so the
        // entry looks selected at rest.
        if (screen->m_topicType == OrderOwner) {
            const auto item =
                add(QStringLiteral("只看PO主"), QStringLiteral("动态-po主-选中"), QStringLiteral("动态-po主"), MenuOwnerTag);
            std::swap(item->normalColor, item->highlightedColor);
        } else {
            add(QStringLiteral("只看PO主"), QStringLiteral("动态-po主"), QStringLiteral("动态-po主-选中"), MenuOwnerTag);
        }
        add(QStringLiteral("举报"), QStringLiteral("动态-举报"), QStringLiteral("动态-举报press"), MenuReportTag);
        const std::shared_ptr<KXUser> me = KXUser::me();
        const QString myId = me ? me->user_id : QString();
        // Either record may name the poster: m_feed can be a bare record with just an id, while
        // m_data is the one the server sent. The test for an empty id keeps a signed-out user from
        // matching a record whose user_id is empty too.
        const bool poster = !myId.isEmpty()
                            && ((screen->m_feed && screen->m_feed->user_id == myId)
                                || (screen->m_data && screen->m_data->user_id == myId));
        // A non-empty myId came from me, so me isn't null when its privilege is read.
        if (!myId.isEmpty() && (poster || me->privilege == kActionsPrivileged))
            add(QStringLiteral("删除"), QStringLiteral("删除"), QStringLiteral("删除press"), MenuDeleteTag);
        // The theme entry appears when the setting starts with a number other than 0. With no
        // theme manager the night entry is shown, and choosing it does nothing.
        if (kxscan::leadingInteger<qint64>(KXAppEngine::stringForSystemKey(ThemeSwitchSystemKey)) != 0) {
            const auto theme = KXAppEngine::themeManager();
            if (theme && theme->themeType() == kActionsNightTheme)
                add(QStringLiteral("日间模式"), QStringLiteral("日间"), QStringLiteral("日间按下"), MenuThemeTag);
            else
                add(QStringLiteral("夜间模式"), QStringLiteral("夜间"), QStringLiteral("夜间按下"), MenuThemeTag);
        }
    });
    // A menu whose screen has gone only takes itself away.
    const auto orphaned = [](KXPopupMenu *shown) {
        shown->dismiss();
        shown->deleteLater();
    };
    menu->setDidSelected([screen, orphaned](KXPopupMenu *shown, const std::shared_ptr<KXPopupMenuItem> &item) {
        if (!screen) {
            orphaned(shown);
            return;
        }
        // A null item is ignored, and the menu is then not closed from here.
        if (item)
            screen->menuChose(item->tag);
    });
    menu->setDidCanceled([screen, orphaned](KXPopupMenu *shown) {
        if (screen)
            screen->closeMenu();
        else
            orphaned(shown);
    });
    // The menu hangs from a fixed point near the top right corner, not from the pressed button: on
    // a screen 375 wide that is (345, 72).
    menu->showFromPoint(ui::Point(ui::Screen::bounds().width() - kActionsMenuRightInset, kActionsMenuY));
}

// Takes down the menu, if there is one, and gives the button back. It runs after a choice, on
// cancel, before a new menu and from the destructor, so it has to work with neither present.
void VZFeedDetailVC::closeMenu()
{
    if (auto *shown = qobject_cast<KXPopupMenu *>(m_menu.data())) {
        shown->dismiss();
        // A choice arrives from inside the menu's own table.
        shown->deleteLater();
    }
    m_menu = nullptr;
    // In floor-anchor mode there is no button until the full post is loaded.
    if (m_moreButton)
        m_moreButton->setUserInteractionEnabled(true);
}

// Runs the chosen action first and closes the menu after it; a case that returns early skips the
// closing.
void VZFeedDetailVC::menuChose(qint64 tag)
{
    switch (tag) {
    case MenuShareTag:
        analytics::AnalyticsClient::shared().event(kActionsShareEvent);
        shareFromMenu();
        break;
    case MenuOwnerTag:
        analytics::AnalyticsClient::shared().event(kActionsOwnerEvent);
        // The filter shares m_topicType with the sort order, so the earlier order isn't
        // remembered: a list that was oldest first comes back newest first when the filter goes
        // off.
        if (m_topicType == OrderOwner) {
            m_topicType = OrderDesc;
            ui::Toast::show(OwnerOffStatus);
        } else {
            m_topicType = OrderOwner;
            ui::Toast::show(OwnerOnlyStatus);
        }
        // Neither value set above is OrderAsc, so the check lets the refresh through and the list
        // is fetched again under the new filter.
        topicReuqestStatusCheck();
        break;
    case MenuReportTag:
        analytics::AnalyticsClient::shared().event(kActionsReportEvent);
        if (!fnd::Reachability::shared().isReachable()) {
            // The menu stays up, and the button with it stays disabled.
            ui::Toast::showError(OfflineText);
            return;
        }
        reportFromMenu();
        break;
    case MenuDeleteTag:
        // The head asks for confirmation and closes the screen itself; without a head the entry
        // has no effect.
        if (m_topicView)
            m_topicView->deleteThisSubject();
        break;
    case MenuThemeTag:
        // A theme other than night counts as day and turns to night, which matches the wording the
        // menu gave the entry.
        if (const auto theme = KXAppEngine::themeManager())
            theme->switchToTheme(theme->themeType() == kActionsNightTheme ? kActionsDayTheme : kActionsNightTheme);
        break;
    default:
        break;
    }
    closeMenu();
}

void VZFeedDetailVC::shareFromMenu()
{
    // The page supplies the title, text, picture and address itself.
    const QPointer<VZFeedDetailVC> screen(this);
    // The sheet may run its script after the screen or its head has gone. It then gets an empty
    // reply rather than none, so it isn't left waiting.
    ShareSheet::RunJsString runner = [screen](const QString &script, ShareSheet *, ShareSheet::ScriptAnswer answer) {
        if (screen && screen->m_topicView)
            screen->m_topicView->runScript(script, answer);
        else
            answer(QString());
    };
    ShareSheet *sheet = ShareSheet::showShareSheetWithTitle(QString(), QString(), QVariant(), QString(), runner);
    if (sheet)
        sheet->setStartBlock([] { KXRequestManagerTask::itemshareByType(kActionsShareReportType); });
}

void VZFeedDetailVC::reportFromMenu()
{
    // The menu doesn't open without m_data, so the report page has a post to work on. It gets a
    // navigation stack of its own because it is presented, not pushed.
    presentViewController(new BZInteractiveNavigationController(new VZReportVC(m_data)), true);
}

// ---- like and dislike ---------------------------------------------------------------------

void VZFeedDetailVC::onKeyboardViewLike()
{
    if (!fnd::Reachability::shared().isReachable()) {
        ui::Toast::showError(OfflineText);
        return;
    }
    if (!m_data)
        return;
    // A like can't be taken back here. Pressing again sends nothing and just sets the bar back to
    // what the post says.
    if (m_data->is_up == kActionsFlagOn) {
        backViewDataSet();
        return;
    }
    // Likes and dislikes share this handle, so one can't start while the other is still running.
    if (m_goodDownHandl == -1) {
        analytics::AnalyticsClient::shared().event(kActionsLikeEvent);
        const QPointer<VZFeedDetailVC> screen(this);
        // The reply marks the record the request was sent for, even if a refresh has put another
        // one in m_data by then.
        const Post liked = m_data;
        m_goodDownHandl = KXRequestManagerTemp::useractionAddWithTargetType(
            kActionsPostTarget, liked->id, kActionsLike,
            [screen, liked](const KXResponse &, int) {
                // The caches go before the screen is tested: the like has been accepted even if
                // the screen is closed, and a page opened next should not show the old count.
                actionsDropCache({{"api", kActionsDynamicApi}, {"topicId", liked->id}});
                actionsDropCache({{"api", kActionsFeedListApi}});
                if (!screen)
                    return;
                screen->m_goodDownHandl = -1;
                // Unlike a dislike, a like changes the post once the server has accepted it, so a
                // failure has nothing to undo.
                liked->is_up = kActionsFlagOn;
                liked->good_count = actionsPlus(liked->good_count, 1);
            },
            [screen](const fnd::Error &, int) {
                if (screen)
                    screen->m_goodDownHandl = -1;
            });
    }
    backViewDataSet();
}

// Sets a dislike or takes it back. The post changes at once, without waiting for the reply: from a
// count of "5", one press gives "6" and button state 2, the next gives "5" and state 0.
void VZFeedDetailVC::onKeyboardViewUnlike()
{
    if (!m_data)
        return;
    if (m_goodDownHandl == -1) {
        const QPointer<VZFeedDetailVC> screen(this);
        // Either reply only frees the handle: a failure keeps what was set.
        const auto idle = [screen] {
            if (screen)
                screen->m_goodDownHandl = -1;
        };
        // The new count is worked out from the bar's number. backViewDataSet fills the bar when
        // the post arrives, so it has one whenever m_data is set.
        const std::shared_ptr<CommentViewModel> &bar = commentViewdata();
        if (m_data->is_down == kActionsFlagOn) {
            m_goodDownHandl = KXRequestManagerTemp::useractionDeleteWithTargetType(
                kActionsPostTarget, m_data->id, kActionsDislike, [idle](const KXResponse &, int) { idle(); },
                [idle](const fnd::Error &, int) { idle(); });
            bar->btnState = 0;
            m_data->down_count = actionsPlus(bar->unLikeCnt, -1);
            m_data->is_down = kActionsFlagOff;
        } else {
            m_goodDownHandl = KXRequestManagerTemp::useractionAddWithTargetType(
                kActionsPostTarget, m_data->id, kActionsDislike, [idle](const KXResponse &, int) { idle(); },
                [idle](const fnd::Error &, int) { idle(); });
            bar->btnState = 2;
            m_data->down_count = actionsPlus(bar->unLikeCnt, 1);
            m_data->is_down = kActionsFlagOn;
        }
        actionsDropCache({{"api", kActionsDynamicApi}, {"topicId", m_data->id}});
    }
    // Runs in both cases: after a change it shows the new state, and while a request is busy it
    // puts the stored one back.
    backViewDataSet();
}

// ---- writing -----------------------------------------------------------------------------------

void VZFeedDetailVC::onKeyboardViewComment()
{
    if (!m_data)
        return;
    // The two nullopt arguments are the parent and the addressed user, because the text answers
    // the post itself. preID is the last floor in list order, or nothing when the list is empty.
    const std::vector<Floor> shown = floors();
    const std::optional<QString> preID = shown.empty() ? std::nullopt : std::optional<QString>(shown.back()->id);
    showCommentKeyboardWithPlaceHolderTopicIDParentIDToUserIDPreIDMaxComment(
        CommentPlaceholder, m_data->id, std::nullopt, std::nullopt, preID, CommentMaxLength);
}

void VZFeedDetailVC::refreashDataOnSendFinish()
{
    analytics::AnalyticsClient::shared().event(kActionsPublishedEvent);
    // A list anchored on a floor stays as it is, though the publishing event above is still
    // counted.
    if (m_isAnswer)
        return;
    const QPointer<VZFeedDetailVC> screen(this);
    // The screen can close during the delay, so it is tested again when the timer fires.
    fnd::Dispatch::after(
        SendReloadDelayMs,
        [screen] {
            if (screen)
                screen->loadNewData();
        },
        this);
}

// ---- sub-comments and the comment detail ----------------------------------------------------

void VZFeedDetailVC::moreFunc(const Floor &floor, VZFeedCommentCell *cell)
{
    if (!floor || !m_tableController)
        return;
    // The first press fetches more comments into the row; once that has worked, the next press
    // opens the floor's own page.
    if (floor->isexPand == kActionsFlagOn) {
        // Assigned even when the row isn't on screen, which clears an older index. callBack alone
        // would keep the old one, and a later deletion could then hit the wrong row.
        m_pushIndex = visibleRowOf(floor);
        callBack(nullptr, floor);
        return;
    }
    const std::vector<std::any> &records = m_tableController->dataArray();
    const auto at = std::find_if(records.begin(), records.end(),
                                 [&floor](const std::any &item) { return actionsFloor(item) == floor; });
    // With -1 the reply still fills the floor but reloads no row.
    const int index = at == records.end() ? -1 : int(at - records.begin());
    // The handle belongs to the floor, so different floors can load at the same time while a
    // second press on one of them waits.
    if (floor->expandHandl != -1)
        return;
    // The cell can be destroyed before the reply comes. The floor can't, as the callbacks hold it.
    const QPointer<VZFeedCommentCell> row(cell);
    if (cell)
        cell->timerStart();
    const std::vector<Comment> shown = floor->comments.records();
    // The sort value of the last comment shown marks where the next page starts; with no comments
    // yet a null string is sent.
    const QString sort = shown.empty() ? QString() : shown.back()->sort;
    const QPointer<VZFeedDetailVC> screen(this);
    floor->expandHandl = KXRequestManagerTemp::FeedDynamicGetSecondListCommentId(
        floor->id, sort, kActionsNoBefore, QString::number(SubCommentPage),
        [screen, floor, row, index](const KXResponse &response, int) {
            // Set even when the reply brings no comments, so the next press opens the page. A
            // failure leaves it unset, and a press then tries again.
            floor->isexPand = kActionsFlagOn;
            const auto reply = response.as<VZFeedDetailPostsCommentsList>();
            if (reply && reply->data) {
                for (const Comment &comment : reply->data->comments.records())
                    floor->comments.append(comment);
            }
            floor->htmlParse();
            // The stored height belongs to the shorter content, so it has to be cleared before the
            // row is reloaded.
            floor->cellHeight = 0;
            // The index dates from the press. If it was 7 and the list has since shrunk to 5
            // floors, no row is reloaded.
            if (screen && screen->m_tableController && index >= 0
                && size_t(index) < screen->m_tableController->dataArray().size())
                screen->m_tableController->tableView()->reloadRows({ui::IndexPath::forRow(index, 0)},
                                                                   ui::TableViewRowAnimation::None);
            floor->expandHandl = -1;
            if (row)
                row->stopTimer();
        },
        [floor, row](const fnd::Error &, int) {
            if (row)
                row->stopTimer();
            floor->expandHandl = -1;
        });
}

// Opens the page of a floor, or of one comment in it when comment is set. The page reports back
// through two callbacks, for a deleted floor and for changed comments.
void VZFeedDetailVC::callBack(const Comment &comment, const Floor &floor)
{
    if (!floor)
        return;
    auto *detail = comment ? new VZFeedCommentDetail(floor, comment, true) : new VZFeedCommentDetail(floor, false);
    if (const std::optional<ui::IndexPath> row = visibleRowOf(floor))
        m_pushIndex = row;
    const QPointer<VZFeedDetailVC> screen(this);
    detail->setDelPopFunc([screen] {
        if (!screen || !screen->m_pushIndex)
            return;
        screen->removeFloorRow(*screen->m_pushIndex);
        if (screen->m_data) {
            // m_feed can be the opener's own record, so the lowered count is copied there as well:
            // "40" becomes "39" in both.
            screen->m_data->comment_count = actionsPlus(screen->m_data->comment_count, -1);
            if (screen->m_feed)
                screen->m_feed->comment_count = screen->m_data->comment_count;
        }
        screen->backViewDataSet();
    });
    detail->setStatusChange([screen](bool, const Floor &received) {
        if (!screen || !screen->m_pushIndex || !screen->m_tableController || !received)
            return;
        const std::vector<std::any> &records = screen->m_tableController->dataArray();
        const int row = screen->m_pushIndex->row;
        const Floor shown = row >= 0 && size_t(row) < records.size() ? actionsFloor(records[size_t(row)]) : nullptr;
        if (!shown)
            return;
        shown->comment_count = received->comment_count;
        // The page usually edits the very record the list holds; its comments need copying just
        // when it worked on another object.
        if (shown != received)
            shown->comments = received->comments;
        shown->htmlParse();
        shown->cellHeight = 0;
        screen->m_tableController->tableView()->reloadData();
    });
    // Otherwise the inline player would go on playing under the pushed page.
    if (m_topicView)
        m_topicView->stopPlayer();
    // The navigation stack takes the page over once it is pushed. Without a stack nobody would own
    // it, so it is deleted here.
    if (ui::NavigationController *navigation = navigationController())
        navigation->pushViewController(detail, true);
    else
        delete detail;
}

void VZFeedDetailVC::removeFloorRow(const ui::IndexPath &row)
{
    // A negative row would turn into a huge unsigned index.
    if (m_tableController && row.row >= 0)
        m_tableController->deleteItemAtIndex(unsigned(row.row));
}

// Searches the rows on screen and compares floors by pointer, so a floor that is loaded but
// scrolled out of view gives nullopt.
std::optional<ui::IndexPath> VZFeedDetailVC::visibleRowOf(const Floor &floor)
{
    if (!m_tableController || !floor)
        return std::nullopt;
    for (const ui::IndexPath &row : m_tableController->tableView()->indexPathsForVisibleRows()) {
        if (actionsFloor(m_tableController->getCellDataItem(row)) == floor)
            return row;
    }
    return std::nullopt;
}

void VZFeedDetailVC::userFunc(const QString &userId)
{
    // The profile page is made by its registered name and given its user through the meta-object
    // system, so its class isn't needed at compile time. If the class is unknown or has no
    // matching invokable setUser, nothing opens and the unique_ptr frees what was made.
    std::unique_ptr<ui::ViewController> profile = fnd::ClassRegistry::create<ui::ViewController>(kActionsProfileClass);
    auto user = std::make_shared<KXUser>();
    user->user_id = userId;
    if (!profile || !QMetaObject::invokeMethod(profile.get(), "setUser", Q_ARG(std::shared_ptr<KXUser>, user)))
        return;
    // Ownership is released only when there is a stack to take it.
    if (ui::NavigationController *navigation = navigationController())
        navigation->pushViewController(profile.release(), true);
}

void VZFeedDetailVC::tableVCSetContentCellIndexPath(KXModelTableViewController &, const std::any &,
                                                    ui::TableViewCell *cell, const ui::IndexPath &)
{
    // Other kinds of cell are left untouched. A comment cell reports its taps to this screen, and
    // its picture is switched off for touches of its own.
    auto *row = dynamic_cast<VZFeedCommentCell *>(cell);
    if (!row)
        return;
    row->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    if (row->commentsImage())
        row->commentsImage()->setUserInteractionEnabled(false);
    row->setDelegate(this);
    row->setIsDetail(false);
}

void VZFeedDetailVC::tableVCDidSelectRowAtIndexPathCellItem(KXModelTableViewController &,
                                                            const ui::IndexPath &indexPath, ui::TableViewCell *,
                                                            const std::any &item)
{
    callBack(nullptr, actionsFloor(item));
    // Set after callBack so that the tapped row has the last word. The page's callbacks run later
    // and read this value. A record that isn't a floor opens nothing.
    m_pushIndex = indexPath;
}

// ---- the long-press bubble ---------------------------------------------------------------------

void VZFeedDetailVC::contentLongPress(const Floor &floor, const Comment &comment, VZFeedCommentCell *cell,
                                      ui::Point point)
{
    if (!cell || !m_tableController)
        return;
    // The press comes in the cell's coordinates, but the bubble is placed in the screen's view.
    ui::Point at = cell->convertPointToView(point, view());
    auto *bubble = new KXCommentOperationView(kActionsBubbleType);
    m_operationView = bubble;
    bubble->setInController(this);

    ui::TableView *table = m_tableController->tableView();
    const double offset = table->contentOffset().y;
    const double header = m_sectionHeader ? sectionHeaderHeight(0) : 0;
    const double top = cell->frame().minY();
    const double height = cell->frame().height();
    const double visible = table->frame().height();
    // Stays true in the cases that scroll the list, so the bubble waits BubbleDelayMs for the row
    // to settle.
    bool later = true;
    // The press lies above the screen's view. With the list at 500 and the press at -20, it
    // scrolls to 480 less BubbleRoom.
    if (at.y < 0) {
        table->setContentOffset(ui::Point(0, offset + at.y - BubbleRoom), true);
    } else if (top + height - (offset + header) < BubbleRoom) {
        // Too little of the row shows below the section header. A row from 480 to 540 in a list
        // scrolled to 500, under a header 38 high, has 2 points in sight.
        bubble->setFrameY(-BubbleRoom);
        table->setContentOffset(ui::Point(0, offset - BubbleRoom), true);
        at = cell->convertPointToView(ui::Point(point.x, point.y - BubbleRoom), view());
    } else if (top > offset + visible - BubbleRoom) {
        // The row starts within BubbleRoom of the list's lower edge: in a list 600 high scrolled
        // to 500, that edge is at 1100. The scroll and the bubble use different distances,
        // BubbleLowRoom and BubbleLowLift.
        bubble->setFrameY(BubbleRoom);
        table->setContentOffset(ui::Point(0, offset + BubbleLowRoom), true);
        at = cell->convertPointToView(ui::Point(point.x, point.y - BubbleLowLift), view());
    } else {
        later = false;
    }
    // Applied last, to the point the cases above have left. Without a section header a press at 10
    // moves to 45, provided 45 is still less than BubbleRoom.
    if (m_sectionHeader && at.y + header < BubbleRoom)
        at.y += BubbleRoom;
    else if (at.y + kActionsBubbleLift < BubbleRoom)
        at.y += kActionsBubbleLift;

    const QPointer<VZFeedDetailVC> screen(this);
    // The delete callbacks ignore their own arguments and use the captured records, so what was
    // pressed is what gets deleted.
    if (comment) {
        bubble->setFeedCommentData(comment);
        bubble->setDeleteBlock([screen, floor, comment](const Floor &, const Comment &) {
            if (screen)
                screen->deleteFeed(floor, comment, false);
        });
    } else {
        bubble->setFeedData(floor);
        bubble->setDeleteBlock([screen, floor](const Floor &, const Comment &) {
            if (screen)
                screen->deleteFeed(floor, nullptr, true);
        });
    }
    const QPointer<VZFeedCommentCell> row(cell);
    cell->setIshighlighted(true);
    // The highlight lasts as long as the bubble, and the cell may be destroyed before that.
    bubble->setHide([row] {
        if (row)
            row->setIshighlighted(false);
    });
    KXCommentOperationView::showOnHost(bubble, this, at, later ? BubbleDelayMs : 0);
}

// ---- deletion --------------------------------------------------------------------------------------

void VZFeedDetailVC::deleteFeed(const Floor &floor, const Comment &comment, bool deleteFloor)
{
    // Both kinds of deletion share this handle, so one has to finish before another can start.
    if (!floor || m_cellFuncHandl != -1)
        return;
    // A floor is deleted only while its row is on screen; a single comment has no such condition.
    if (deleteFloor && !visibleRowOf(floor))
        return;
    if (!deleteFloor && !comment)
        return;
    ui::Toast::show(SubmittingText);
    const QPointer<VZFeedDetailVC> screen(this);
    // Read now, because the reply clears the caches even when the screen has gone.
    const QString postId = m_feed ? m_feed->id : QString();
    // Used by both requests. The error is shown even after the screen has closed.
    const auto failed = [screen](const fnd::Error &error, int) {
        ui::Toast::showError(error.localizedDescription());
        if (screen)
            screen->m_cellFuncHandl = -1;
    };
    if (deleteFloor) {
        m_cellFuncHandl = KXRequestManagerTemp::postDeleteWithID(
            floor->id,
            [screen, floor, postId](const KXResponse &, int) {
                ui::Toast::showSuccess(DeletedText);
                actionsDropCache({{"api", kActionsListOnlyApi}, {"id", postId}});
                actionsDropCache({{"api", kActionsFloorsApi}});
                actionsDropCache({{"api", kActionsDynamicApi}, {"topicId", postId}});
                if (!screen)
                    return;
                screen->m_cellFuncHandl = -1;
                // The floor's own comments leave with it: a post with "40" and a floor with "3"
                // ends at "36".
                if (screen->m_data)
                    screen->m_data->comment_count = actionsPlus(
                        screen->m_data->comment_count, -1 - kxscan::leadingInteger<qint64>(floor->comment_count));
                // By the record, not its row: the list may have moved on since the press.
                if (KXModelTableViewController *list = screen->m_tableController) {
                    const std::vector<std::any> &records = list->dataArray();
                    const auto gone = std::find_if(records.begin(), records.end(),
                                                   [&floor](const std::any &item) { return actionsFloor(item) == floor; });
                    if (gone != records.end())
                        list->deleteItemAtIndex(unsigned(gone - records.begin()));
                }
                screen->backViewDataSet();
            },
            failed);
        return;
    }
    m_cellFuncHandl = KXRequestManagerTemp::postDeleteWithID(
        comment->id,
        [screen, floor, comment](const KXResponse &, int) {
            ui::Toast::showSuccess(DeletedText);
            actionsDropCache({{"api", kActionsFloorsApi}});
            if (!screen)
                return;
            screen->m_cellFuncHandl = -1;
            const std::shared_ptr<CommentViewModel> bar = screen->commentViewdata();
            bar->commentCnt = actionsPlus(bar->commentCnt, -1);
            screen->setCommentViewdata(bar);
            actionsDropComment(*floor, comment);
            // The floor's text and height are derived from its comments, so both are renewed
            // between the removal and the reload.
            floor->htmlParse();
            floor->cellHeight = 0;
            if (screen->m_tableController)
                screen->m_tableController->tableView()->reloadData();
        },
        failed);
}
