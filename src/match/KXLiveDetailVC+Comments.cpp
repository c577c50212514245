/*
 * Feeds the live room's hot comments and its comment bar. getCommentsData fills m_dataArray and
 * the table, and each comment cell is handed to a responder that looks comments up in that same
 * array by row. getDingCount fetches the topic's counters into m_backViewData, from which
 * backViewDataSet builds a fresh bar state. Like and unlike send a request, change the held
 * counters straight away and then redraw the bar through the same method. Request callbacks hold
 * the screen through a QPointer, since it may close first.
 */
#include "match/KXLiveDetailVC.h"

#include "match/HotCommentResponder.h"
#include "match/TNBLiveRoomData.h"

#include "community/model/KXRequestManager+Community.h"
#include "community/model/VZDynamicData.h"
#include "community/model/VZDynamicDataData.h"
#include "news/model/KXRequestManager+News.h"
#include "news/model/NewsHotCommentModel.h"
#include "news/model/NewsHotCommentModelData.h"
#include "post/model/KXRequestManager+temp.h"

#include "comment/CommentViewModel.h"
#include "comment/FeedTopicCommendCell.h"
#include "comment/KXCommentsListVC.h"
#include "core/KXModelTableViewController.h"
#include "core/kxconfig.h"
#include "core/kxscan.h"
#include "network/KXResponse.h"

#include "foundation/Error.h"
#include "ui/controllers/NavigationController.h"
#include "ui/overlays/Toast.h"
#include "ui/table/TableView.h"

#include <QPointer>

namespace {

const QString kRoomTopicTarget = QStringLiteral("0");
const QString kRoomLike = QStringLiteral("0");
const QString kRoomDislike = QStringLiteral("1");
const QString kRoomOn = QStringLiteral("1");
const QString kRoomOff = QStringLiteral("0");
const QString kRoomOnePage = QStringLiteral("0");
const QString kRoomCellKey = QStringLiteral("B2");
constexpr int kRoomCommentListType = 0;

QString roomCountBy(const QString &count, int by)
{
    // The count travels as text: "7" with by -1 gives "6".
    return QString::number(kxscan::leadingInteger<qint64>(count) + by);
}

int roomButtonState(const VZDynamicDataData *counters)
{
    if (!counters)
        return 0;
    // 0 is neither, 1 is liked, 2 is disliked. If both marks are on, liked wins.
    return counters->had_good == kRoomOn ? 1 : counters->had_bad == kRoomOn ? 2 : 0;
}

// The bar state the held counters give: "0" for a counter not held.
std::shared_ptr<CommentViewModel> roomBarState(const VZDynamicDataData *counters, const QString &topic)
{
    auto state = std::make_shared<CommentViewModel>();
    if (counters) {
        state->commentCnt = counters->comment_count.isEmpty() ? kRoomOff : counters->comment_count;
        state->unLikeCnt = counters->bad_count.isEmpty() ? kRoomOff : counters->bad_count;
        state->likeCnt = counters->good_count.isEmpty() ? kRoomOff : counters->good_count;
    }
    // Button state and topic are set without counters too, so the bar and the comment list know
    // their topic before the first answer.
    state->btnState = roomButtonState(counters);
    state->topicID = topic;
    return state;
}

} // namespace

HotCommentResponder *KXLiveDetailVC::commentResponder()
{
    // Made on first use. The callbacks read the table, comments and topic when called, so data
    // that arrives later is picked up. The explicit reference return type matters: without it the
    // lambda would return a copy and the reference handed on would dangle. The last, empty entry
    // means nothing runs before a profile is pushed.
    if (!m_commentResponder) {
        m_commentResponder = std::make_unique<HotCommentResponder>(HotCommentResponder::Host{
            this, [this] { return m_tableVC ? m_tableVC->tableView() : nullptr; },
            [this]() -> const HotCommentResponder::Comments & { return m_dataArray; },
            [this] { return m_data ? m_data->topic_id : QString(); }, {}});
    }
    return m_commentResponder.get();
}

bool KXLiveDetailVC::isOperationViewShow() const
{
    // Asking does not create the responder: without one no sheet can be open.
    return m_commentResponder && m_commentResponder->isOperationViewShow();
}

// --- Hot comments ---------------------------------------------------------------------------------

void KXLiveDetailVC::getCommentsData()
{
    if (!m_data)
        return;
    const QPointer<KXLiveDetailVC> self(this);
    KXRequestManagerTemp::getHotCommendWithNewsId(
        m_data->topic_id,
        [self](const KXResponse &response, int) {
            if (!self)
                return;
            const auto reply = std::dynamic_pointer_cast<NewsHotCommentModel>(response.record());
            // A reply of another type empties the list instead of keeping the former comments.
            self->m_dataArray = reply ? reply->data.records() : decltype(self->m_dataArray)();
            // The table gets the same records in the same order. The responder finds a comment by
            // its row in m_dataArray, so the two must stay in step.
            std::vector<std::any> rows(self->m_dataArray.begin(), self->m_dataArray.end());
            self->m_tableVC->addDataArray(rows, kRoomOnePage);
            self->addHeadData();
        },
        [self](const fnd::Error &error, int) {
            ui::Toast::showError(error.localizedDescription());
            // A failure leaves m_dataArray as it was and only reloads the table.
            if (self)
                self->m_tableVC->reloadData();
        });
}

void KXLiveDetailVC::addHeadData() { setHasHotComments(!m_dataArray.empty()); }

void KXLiveDetailVC::tableVCSetContentCellIndexPath(KXModelTableViewController &, const std::any &,
                                                    ui::TableViewCell *cell, const ui::IndexPath &indexPath)
{
    auto *row = dynamic_cast<FeedTopicCommendCell *>(cell);
    if (!row)
        return;
    kxconfig::setConfigBackground(row, kRoomCellKey);
    // Must be set each time a cell is filled, because a reused cell would otherwise lead the
    // responder to the comment of its former row.
    row->setIndexPath(indexPath);
    row->setDelegate(commentResponder());
}

// --- Counters and the bar -------------------------------------------------------------------------

void KXLiveDetailVC::getDingCount()
{
    // -1 means idle. A call during a running request is dropped, and both outcomes set the handle
    // back to -1.
    if (m_getDynamicHandl != -1 || !m_data)
        return;
    const QPointer<KXLiveDetailVC> self(this);
    m_getDynamicHandl = KXRequestManagerTemp::topic_GetdynamicId(
        m_data->topic_id,
        [self](const KXResponse &response, int) {
            if (!self)
                return;
            const auto reply = std::dynamic_pointer_cast<VZDynamicData>(response.record());
            // A reply without data keeps the counters held so far. One with data replaces them
            // whole, local like changes included.
            if (reply && reply->data) {
                self->m_backViewData = reply->data;
                self->backViewDataSet();
            }
            self->m_getDynamicHandl = -1;
        },
        [self](const fnd::Error &, int) {
            if (self)
                self->m_getDynamicHandl = -1;
        });
}

std::shared_ptr<CommentViewModel> KXLiveDetailVC::commentListState() const
{
    return roomBarState(m_backViewData.get(), m_data ? m_data->topic_id : QString());
}

void KXLiveDetailVC::backViewDataSet() { setCommentViewdata(commentListState()); }

void KXLiveDetailVC::onKeyboardViewComment()
{
    auto *list = new KXCommentsListVC(m_data ? m_data->topic_id : QString(), kRoomCommentListType);
    list->setCommentViewdata(commentListState());
    // The navigation controller takes the list over. Without one nobody would own it, so it is
    // deleted.
    if (ui::NavigationController *navigation = navigationController())
        navigation->pushViewController(list, true);
    else
        delete list;
}

void KXLiveDetailVC::onKeyboardViewLike()
{
    // Like and unlike share this handle, so one vote at a time is under way. A tap during a
    // request changes no counter.
    if (m_goodDownHandl == -1 && m_data) {
        const bool liked = m_backViewData && m_backViewData->had_good == kRoomOn;
        const QPointer<KXLiveDetailVC> self(this);
        const auto idle = [self] {
            if (self)
                self->m_goodDownHandl = -1;
        };
        // A second tap takes the like back. Adding and deleting have the same signature, so one
        // pointer serves both and the call below is written once.
        const auto send = liked ? &KXRequestManagerTemp::useractionDeleteWithTargetType
                                : &KXRequestManagerTemp::useractionAddWithTargetType;
        m_goodDownHandl = send(kRoomTopicTarget, m_data->topic_id, kRoomLike,
                               [idle](const KXResponse &, int) { idle(); }, [idle](const fnd::Error &, int) { idle(); });
        // Before the counters arrive there is nothing to change: the bar shows zeros.
        if (m_backViewData) {
            // Changed without waiting for the answer: liking turns "8" into "9", taking it back
            // gives "8" again. The answer itself only frees the handle.
            m_backViewData->had_good = liked ? kRoomOff : kRoomOn;
            m_backViewData->good_count = roomCountBy(m_backViewData->good_count, liked ? -1 : 1);
        }
    }
    // Runs also when no request was sent, which puts the bar back to the held counters.
    backViewDataSet();
}

void KXLiveDetailVC::onKeyboardViewUnlike()
{
    if (m_goodDownHandl == -1 && m_data) {
        const bool disliked = m_backViewData && m_backViewData->had_bad == kRoomOn;
        const QPointer<KXLiveDetailVC> self(this);
        const auto idle = [self] {
            if (self)
                self->m_goodDownHandl = -1;
        };
        const auto send = disliked ? &KXRequestManagerTemp::useractionDeleteWithTargetType
                                   : &KXRequestManagerTemp::useractionAddWithTargetType;
        m_goodDownHandl = send(kRoomTopicTarget, m_data->topic_id, kRoomDislike,
                               [idle](const KXResponse &, int) { idle(); }, [idle](const fnd::Error &, int) { idle(); });
        const std::shared_ptr<CommentViewModel> &bar = commentViewdata();
        bar->btnState = disliked ? 0 : 2;
        if (m_backViewData) {
            // The new count starts from the number the bar shows, not from the held bad_count: a
            // shown "4" becomes "5", or "3" when the dislike is taken back.
            m_backViewData->bad_count = roomCountBy(bar->unLikeCnt, disliked ? -1 : 1);
            m_backViewData->had_bad = disliked ? kRoomOff : kRoomOn;
        }
    }
    backViewDataSet();
}
