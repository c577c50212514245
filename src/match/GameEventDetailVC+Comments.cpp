/*
 * Loads the hot comments and the reaction counts of a match, feeds them to the table and the
 * comment bar, and opens the pages reached from there. Each kind of request has a handle in which
 * -1 means idle, and a new one starts only from that state. Likes and dislikes change
 * m_dynamicData at once, and reloadDynamicView() rebuilds the bar from it. Ways out to another
 * page go through pauseForPush() first, so the video does not play on underneath.
 */
#include "match/GameEventDetailVC.h"

#include "match/GameEventMoreCommentsCell.h"
#include "match/GameEventShareCell.h"
#include "match/HotCommentResponder.h"
#include "match/model/CompetitionsMatchDetailDataShare.h"

#include "community/model/KXRequestManager+Community.h"
#include "community/model/VZDynamicData.h"
#include "community/model/VZDynamicDataData.h"
#include "news/model/KXRequestManager+News.h"
#include "news/model/NewsHotCommentModel.h"
#include "news/model/NewsHotCommentModelData.h"
#include "post/model/KXRequestManager+temp.h"

#include "account/KXUser+Brel.h"
#include "account/KXUser.h"
#include "account/ShareSheet.h"
#include "comment/CommentViewModel.h"
#include "comment/FeedTopicCommendCell.h"
#include "comment/KXCommentsListVC.h"
#include "core/KXNamedScreen.h"
#include "core/kxconfig.h"
#include "core/kxscan.h"
#include "guess/BetInfoV2Data.h"
#include "network/KXResponse.h"
#include "video/PlayerController.h"

#include "analytics/AnalyticsClient.h"
#include "foundation/Error.h"
#include "ui/controllers/NavigationController.h"
#include "ui/overlays/Toast.h"

#include <QPointer>
#include <QUrl>

namespace {

const QString kCommentsItemTarget = QStringLiteral("0");
// Like and dislike are the same request and differ only in this value.
const QString kCommentsLike = QStringLiteral("0");
const QString kCommentsDislike = QStringLiteral("1");
const QString kCommentsOn = QStringLiteral("1");
const QString kCommentsZero = QStringLiteral("0");
const QString kCommentsCellKey = QStringLiteral("B2");
const QString kCommentsCellId = QStringLiteral("commentCell");
const QString kCommentsWebScreen = QStringLiteral("WebVC");
const QString kCommentsGuessScreen = QStringLiteral("KXGuessDetailVC");
const QString kCommentsGuessEvent = QStringLiteral("gameEvent_Guess");
const QString kCommentsGuessLabel = QStringLiteral("bet_Page");
constexpr int kCommentsHeadSection = 0;
constexpr int kCommentsListType = 0;
constexpr int kCommentsGuessType = 1;

// Counts travel as text, so "9" is read as a number and comes back as "10".
QString commentsRaised(const QString &count)
{
    return QString::number(kxscan::leadingInteger<qint64>(count) + 1);
}

QString commentsOrZero(const QString &count) { return count.isEmpty() ? kCommentsZero : count; }

// Gives the bar's button state: 1 liked, 2 disliked, 0 neither. The like is tested first, so a
// record with both flags on gives 1.
int commentsButtonState(const VZDynamicDataData *dynamic)
{
    if (!dynamic)
        return 0;
    return dynamic->had_good == kCommentsOn ? 1 : dynamic->had_bad == kCommentsOn ? 2 : 0;
}

} // namespace

QString GameEventDetailVC::itemID() const { return m_matchDetail ? m_matchDetail->item_id : QString(); }

// Pauses the player and tells it that a page is about to cover this screen. Does nothing once the
// player has been closed.
void GameEventDetailVC::pauseForPush()
{
    if (!m_playerController)
        return;
    m_playerController->pausePlayer();
    m_playerController->gameeventPush(true);
}

// --- Loading --------------------------------------------------------------------------------------

void GameEventDetailVC::loadComment()
{
    // Both callbacks set the handle back to -1; a path that missed this would block every later
    // load.
    if (m_commentHandle != -1 || !m_matchDetail)
        return;
    // The answer can arrive after the screen is gone, so the callbacks hold a QPointer and test it
    // before touching a member.
    const QPointer<GameEventDetailVC> self(this);
    m_commentHandle = KXRequestManagerTemp::getHotCommendWithNewsId(
        itemID(),
        [self](const KXResponse &response, int) {
            if (!self)
                return;
            self->m_commentHandle = -1;
            const auto reply = std::dynamic_pointer_cast<NewsHotCommentModel>(response.record());
            // An answer of another type empties the list, whereas a failed request leaves the
            // earlier comments in place.
            self->m_commentArray = reply ? reply->data.records() : decltype(self->m_commentArray)();
            if (self->m_tableView)
                self->m_tableView->reloadData();
        },
        [self](const fnd::Error &, int) {
            if (self)
                self->m_commentHandle = -1;
        });
}

void GameEventDetailVC::loadDynamic()
{
    if (m_dynamicHandle != -1 || !m_matchDetail)
        return;
    const QPointer<GameEventDetailVC> self(this);
    m_dynamicHandle = KXRequestManagerTemp::topic_GetdynamicId(
        itemID(),
        [self](const KXResponse &response, int) {
            if (!self)
                return;
            self->m_dynamicHandle = -1;
            const auto reply = std::dynamic_pointer_cast<VZDynamicData>(response.record());
            // Without data in the answer the counts already shown are kept.
            if (!reply || !reply->data)
                return;
            // The server's record replaces the local one, including any counts raised here by a
            // like or dislike.
            self->m_dynamicData = reply->data;
            self->reloadDynamicView();
        },
        [self](const fnd::Error &, int) {
            if (self)
                self->m_dynamicHandle = -1;
        });
}

void GameEventDetailVC::refreashDataOnSendFinish() { loadComment(); }

// --- The comment bar ------------------------------------------------------------------------------

std::shared_ptr<CommentViewModel> GameEventDetailVC::commentListState(bool withCounts) const
{
    auto state = std::make_shared<CommentViewModel>();
    const VZDynamicDataData *dynamic = m_dynamicData.get();
    // Without counts, or before the record has loaded, the three count fields keep the defaults of
    // a new CommentViewModel.
    if (withCounts && dynamic) {
        state->commentCnt = commentsOrZero(dynamic->comment_count);
        state->unLikeCnt = commentsOrZero(dynamic->bad_count);
        state->likeCnt = commentsOrZero(dynamic->good_count);
    }
    // Set in either case, so a page opened without counts still shows whether the user has
    // reacted.
    state->btnState = commentsButtonState(dynamic);
    state->topicID = itemID();
    return state;
}

void GameEventDetailVC::reloadDynamicView() { setCommentViewdata(commentListState(true)); }

void GameEventDetailVC::onKeyboardViewLike()
{
    // Like and dislike share m_goodHandle, so a second tap on either is ignored while the first is
    // still being sent.
    if (m_goodHandle == -1 && m_matchDetail) {
        const QPointer<GameEventDetailVC> self(this);
        const auto idle = [self] {
            if (self)
                self->m_goodHandle = -1;
        };
        m_goodHandle = KXRequestManagerTemp::useractionAddWithTargetType(
            kCommentsItemTarget, itemID(), kCommentsLike, [idle](const KXResponse &, int) { idle(); },
            [idle](const fnd::Error &, int) { idle(); });
        // The bar does not wait for the answer: the flag and count change now, and both outcomes
        // merely free the handle. A tap before the record has loaded starts from a new one.
        if (!m_dynamicData)
            m_dynamicData = std::make_shared<VZDynamicDataData>();
        m_dynamicData->had_good = kCommentsOn;
        m_dynamicData->good_count = commentsRaised(m_dynamicData->good_count);
    }
    // Reached for an ignored tap as well, which redraws the bar from the unchanged record.
    reloadDynamicView();
}

void GameEventDetailVC::onKeyboardViewUnlike()
{
    if (m_goodHandle == -1 && m_matchDetail) {
        const QPointer<GameEventDetailVC> self(this);
        const auto idle = [self] {
            if (self)
                self->m_goodHandle = -1;
        };
        m_goodHandle = KXRequestManagerTemp::useractionAddWithTargetType(
            kCommentsItemTarget, itemID(), kCommentsDislike, [idle](const KXResponse &, int) { idle(); },
            [idle](const fnd::Error &, int) { idle(); });
        const std::shared_ptr<CommentViewModel> &bar = commentViewdata();
        bar->btnState = 2;
        if (!m_dynamicData)
            m_dynamicData = std::make_shared<VZDynamicDataData>();
        // The dislike count is raised from the text in the bar, so a bar showing "4" gives "5".
        // This must come before reloadDynamicView(), which sets a new bar state.
        m_dynamicData->bad_count = commentsRaised(bar->unLikeCnt);
        m_dynamicData->had_bad = kCommentsOn;
    }
    reloadDynamicView();
}

void GameEventDetailVC::onKeyboardViewComment()
{
    pauseForPush();
    auto *list = new KXCommentsListVC(itemID(), kCommentsListType);
    list->setCommentViewdata(commentListState(true));
    // The navigation controller takes the page over; without one it is deleted here, since nothing
    // else holds it.
    if (ui::NavigationController *navigation = navigationController())
        navigation->pushViewController(list, true);
    else
        delete list;
}

void GameEventDetailVC::checkMoreComments()
{
    pauseForPush();
    auto *list = new KXCommentsListVC(itemID(), kCommentsListType);
    // Differs from onKeyboardViewComment() only in passing no counts to the list page.
    list->setCommentViewdata(commentListState(false));
    if (ui::NavigationController *navigation = navigationController())
        navigation->pushViewController(list, true);
    else
        delete list;
}

// --- Share, the text-live page and the guess bar --------------------------------------------------

void GameEventDetailVC::onClickBtnShare()
{
    // Only pauses: no page is pushed, so gameeventPush() is not called. The pause happens even
    // when the match has nothing to share.
    if (m_playerController)
        m_playerController->pausePlayer();
    const CompetitionsMatchDetailDataShare *share = m_matchDetail ? m_matchDetail->share.get() : nullptr;
    if (!share)
        return;
    ShareSheet::showWithTypeImageTitleContentUrl(ShareType, share->pic, share->title, share->desc, share->url);
}

void GameEventDetailVC::goWebVC()
{
    if (!m_matchDetail || m_matchDetail->webview.isEmpty())
        return;
    pauseForPush();
    KXNamedScreen::push(navigationController(), kCommentsWebScreen,
                        {{QStringLiteral("url"), QUrl(m_matchDetail->webview)},
                         {QStringLiteral("isShowTool"), true},
                         {QStringLiteral("title"), TextLiveTitle}});
}

// The checks run in order: a user who is not logged in is sent to the login, then a guess without
// a bet_status gets a toast, and only then is the page built.
void GameEventDetailVC::guessDetailMatch(KXGuessDetailMatch &, const QString &optionId, const QString &teamId)
{
    if (!KXUser::isLogin()) {
        KXUserBrel::doLoginWithResult({});
        return;
    }
    if (!m_guessDetail || m_guessDetail->bet_status.isEmpty()) {
        ui::Toast::showInfo(ClosedGuessText);
        return;
    }
    std::unique_ptr<ui::ViewController> guess = KXNamedScreen::make(
        kCommentsGuessScreen, {{QStringLiteral("type"), kCommentsGuessType},
                               {QStringLiteral("matchId"), m_matchDetail ? m_matchDetail->match_id : m_matchID},
                               {QStringLiteral("betOptionId"), optionId},
                               {QStringLiteral("betTeamId"), teamId}});
    // The page is still owned by the unique_ptr here, so returning early destroys it. The event is
    // counted and the video paused only when the page really opens.
    ui::NavigationController *navigation = navigationController();
    if (!guess || !navigation)
        return;
    analytics::AnalyticsClient::shared().event(kCommentsGuessEvent, kCommentsGuessLabel);
    pauseForPush();
    navigation->pushViewController(guess.release(), true);
}

// --- The table ------------------------------------------------------------------------------------

int GameEventDetailVC::numberOfSections(ui::TableView &) { return 2; }

// The head section has the share row plus, when there are comments, a heading; the second has the
// comments plus a "more" row. Three comments give 2 and 4 rows, none give 1 and 0.
int GameEventDetailVC::numberOfRows(ui::TableView &, int section)
{
    const int comments = int(m_commentArray.size());
    if (section == kCommentsHeadSection)
        return comments ? 2 : 1;
    return comments ? comments + 1 : 0;
}

std::optional<double> GameEventDetailVC::heightForRow(ui::TableView &, const ui::IndexPath &indexPath)
{
    if (indexPath.section == kCommentsHeadSection)
        return GameEventShareCell::Height;
    // Rows below the comment count are comments; the one just after them is the "more" row.
    // cellForRow() splits them the same way, and both must agree with numberOfRows().
    if (indexPath.row < int(m_commentArray.size()))
        return FeedTopicCommendCell::cellHeight(*m_commentArray[size_t(indexPath.row)]);
    return GameEventMoreCommentsCell::Height;
}

ui::TableViewCell *GameEventDetailVC::cellForRow(ui::TableView &tableView, const ui::IndexPath &indexPath)
{
    // Made with the first cell and kept for all of them. It gets functions rather than values, so
    // it sees the current table, comments and id after a reload. The comments' lambda needs its
    // explicit reference return type, or it would return a copy.
    if (!m_commentResponder) {
        m_commentResponder = std::make_unique<HotCommentResponder>(HotCommentResponder::Host{
            this, [this] { return m_tableView.data(); },
            [this]() -> const HotCommentResponder::Comments & { return m_commentArray; }, [this] { return itemID(); },
            [this] { pauseForPush(); }});
    }
    if (indexPath.section == kCommentsHeadSection) {
        // The cast relies on each reuse identifier being used for one cell class only.
        auto *cell = static_cast<GameEventShareCell *>(tableView.dequeueReusableCell(GameEventShareCell::ReuseIdentifier));
        if (!cell)
            cell = new GameEventShareCell(GameEventShareCell::ReuseIdentifier);
        // The same cell class serves both rows, so a reused cell is set up again on every pass.
        if (indexPath.row == 0) {
            const bool hasPage = m_matchDetail && !m_matchDetail->webview.isEmpty();
            cell->showTextLive(hasPage, [this] { goWebVC(); }, [this] { onClickBtnShare(); });
        } else {
            cell->showHotHeading();
        }
        return cell;
    }
    if (indexPath.row < int(m_commentArray.size())) {
        auto *cell = static_cast<FeedTopicCommendCell *>(tableView.dequeueReusableCell(kCommentsCellId));
        if (!cell)
            cell = new FeedTopicCommendCell(ui::TableViewCellStyle::Default, kCommentsCellId);
        cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
        kxconfig::setConfigBackground(cell, kCommentsCellKey);
        // A reused cell still carries its previous row, so its path, delegate and comment are all
        // set again.
        cell->setIndexPath(indexPath);
        cell->setDelegate(m_commentResponder.get());
        cell->setData(m_commentArray[size_t(indexPath.row)]);
        return cell;
    }
    auto *cell =
        static_cast<GameEventMoreCommentsCell *>(tableView.dequeueReusableCell(GameEventMoreCommentsCell::ReuseIdentifier));
    // The action is given once, at creation; it reads the match when tapped, so a reused cell
    // needs no update.
    if (!cell)
        cell = new GameEventMoreCommentsCell(GameEventMoreCommentsCell::ReuseIdentifier, [this] { checkMoreComments(); });
    return cell;
}
