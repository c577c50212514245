/*
 * Turns taps and long presses on hot-comment cells into replies, action sheets, profile pushes and
 * praise requests. Handlers that get only a cell find its comment through commentOf, which reads
 * the host's current list at the cell's row; the others get the record itself. Replies and praise
 * need a signed-in user. The sheet flag and the praise handle are shared pointers copied into the
 * callbacks, so a late answer can write to them after this object is gone.
 */
#include "match/HotCommentResponder.h"

#include "news/model/NewsHotCommentModelData.h"
#include "news/model/NewsHotCommentModelDataParent.h"
#include "post/model/KXRequestManager+temp.h"

#include "account/KXUser+Brel.h"
#include "account/KXUser.h"
#include "comment/BaseKeyboardViewController.h"
#include "comment/FeedTopicCommendCell.h"
#include "comment/KXCommentOperationView.h"
#include "core/kxscan.h"
#include "network/KXResponse.h"

#include "foundation/ClassRegistry.h"
#include "foundation/Error.h"
#include "ui/Animation.h"
#include "ui/controllers/NavigationController.h"
#include "ui/overlays/Toast.h"
#include "ui/table/TableView.h"

#include <QMetaObject>
#include <QPointer>

namespace {

const QString kResponderProfileClass = QStringLiteral("UserDetailInfoVC");
const QString kResponderCommentTarget = QStringLiteral("1");
const QString kResponderPraise = QStringLiteral("0");
const QString kResponderNotPraised = QStringLiteral("0");
const QString kResponderPraised = QStringLiteral("1");

// No login asked: the login screen shows and nothing follows it.
bool responderSignedIn()
{
    if (KXUser::isLogin())
        return true;
    KXUserBrel::doLoginWithResult({});
    return false;
}

} // namespace

HotCommentResponder::HotCommentResponder(Host host) : m_host(std::move(host)) {}

HotCommentResponder::~HotCommentResponder() = default;

std::shared_ptr<NewsHotCommentModelData> HotCommentResponder::commentOf(FeedTopicCommendCell *cell) const
{
    // The list is read anew on each call and may be shorter than when the cell was filled, so a
    // row outside it gives null. With 3 comments, rows 0 to 2 are found. The section plays no
    // part.
    if (!cell || !m_host.comments)
        return nullptr;
    const Comments &comments = m_host.comments();
    const int row = cell->indexPath().row;
    return row >= 0 && row < int(comments.size()) ? comments[size_t(row)] : nullptr;
}

void HotCommentResponder::replyTo(const QString &userName, const QString &commentID)
{
    if (!responderSignedIn() || !m_host.screen)
        return;
    // The placeholder for a user named Ann reads "回复:Ann". The host must supply topicID, since it
    // is called without a check.
    m_host.screen->showNewsCommentKeyboardWithPlaceHolder(ReplyPlaceholder.arg(userName), m_host.topicID(), commentID,
                                                          ReplyMaxLength);
}

void HotCommentResponder::feedTopicCommendCellContentDidTap(const std::shared_ptr<NewsHotCommentModelData> &record,
                                                            ui::Point, FeedTopicCommendCell *)
{
    if (record)
        replyTo(record->user_name, record->id);
}

void HotCommentResponder::feedTopicCommendcellSubCommendDidTap(
    const std::shared_ptr<NewsHotCommentModelDataParent> &parent, ui::Point, FeedTopicCommendCell *)
{
    if (parent)
        replyTo(parent->user_name, parent->id);
}

void HotCommentResponder::feedTopicCommendCellMainCommendDidLongPrss(
    const std::shared_ptr<NewsHotCommentModelData> &record, ui::Point tapPoint, FeedTopicCommendCell *cell)
{
    showOperationViewWithCell(cell, record, tapPoint);
}

void HotCommentResponder::feedTopicCommendCellSubCommendDidLongPrss(
    const std::shared_ptr<NewsHotCommentModelDataParent> &parent, ui::Point tapPoint, FeedTopicCommendCell *cell)
{
    showOperationViewWithCell(cell, parent, tapPoint);
}

void HotCommentResponder::showOperationViewWithCell(FeedTopicCommendCell *cell,
                                                    const std::shared_ptr<KBaseContent> &record, ui::Point point)
{
    ui::TableView *table = m_host.table ? m_host.table() : nullptr;
    // One sheet at a time: the flag is raised when a sheet shows and lowered by the sheet's
    // callback made below.
    if (!cell || !table || !m_host.screen || *m_isOperationViewShow)
        return;
    const QPointer<ui::View> root(m_host.screen->view());
    // Taken before any scrolling, so this is where the finger was in the screen's view. The
    // branches below correct it by the distance the list moves.
    const ui::Point shown = cell->convertPointToView(point, root);
    const std::shared_ptr<bool> flag = m_isOperationViewShow;
    auto *sheet = KXCommentOperationView::newsCommentSheet(record, cell, m_host.screen, [flag] { *flag = false; });
    // The sheet is nobody's until it shows; one that does not show goes here.
    const auto present = [root, flag, sheet](ui::Point at) {
        // Tested again because the scroll takes time: meanwhile the view may have gone or another
        // sheet may have shown.
        if (!root || *flag) {
            delete sheet;
            return;
        }
        sheet->showAtPoint(at, root);
        *flag = true;
    };
    // The cell's frame in the table's content.
    const double offset = table->contentOffset().y;
    const double top = cell->frame().minY();
    const double bottom = cell->frame().maxY();
    const double visible = table->frame().height();
    const QPointer<ui::TableView> list(table);
    // The cell's top is cut off. With offset 300 and top 260 the list scrolls to 260, the content
    // moves down by 40, and the sheet's point gets 40 added to its y. A cell cut at both ends also
    // comes here.
    if (offset > top) {
        ui::Animation::animate(
            SheetScrollSeconds, [list, top] { if (list) list->setContentOffset(ui::Point(0, top)); },
            [present, shown, lower = offset - top](bool) { present(ui::Point(shown.x, shown.y + lower)); });
    } else if (bottom > offset + visible) {
        // The cell's bottom is cut off. With offset 100, a visible height of 500 and bottom 640, d
        // is 40: the list scrolls to 140 and the point moves up by 40.
        const double d = bottom - (offset + visible);
        ui::Animation::animate(
            SheetScrollSeconds, [list, offset, d] { if (list) list->setContentOffset(ui::Point(0, offset + d)); },
            [present, shown, d](bool) { present(ui::Point(shown.x, shown.y - d)); });
    } else {
        present(shown);
    }
}

void HotCommentResponder::pushProfile(const QString &userID)
{
    // The profile screen is made from its class name and given the user through the meta-object,
    // so this code needs no header for it. Until release() the unique_ptr deletes it on each early
    // return.
    std::unique_ptr<ui::ViewController> profile = fnd::ClassRegistry::create<ui::ViewController>(kResponderProfileClass);
    auto user = std::make_shared<KXUser>();
    user->user_id = userID;
    if (!profile || !QMetaObject::invokeMethod(profile.get(), "setUser", Q_ARG(std::shared_ptr<KXUser>, user)))
        return;
    ui::NavigationController *navigation = m_host.screen ? m_host.screen->navigationController() : nullptr;
    if (!navigation)
        return;
    // Runs only once the push is certain, so a failed attempt has no side effect on the host.
    if (m_host.beforePush)
        m_host.beforePush();
    navigation->pushViewController(profile.release(), true);
}

void HotCommentResponder::feedTopicCommendCellSeeUserInfo(FeedTopicCommendCell *cell)
{
    if (const auto comment = commentOf(cell))
        pushProfile(comment->user_id);
}

void HotCommentResponder::feedTopicCommendCellSeeSubCommendUserInfo(FeedTopicCommendCell *cell)
{
    const auto comment = commentOf(cell);
    // A parent with an empty id counts as no parent.
    if (comment && comment->parent && !comment->parent->id.isEmpty())
        pushProfile(comment->parent->user_id);
}

void HotCommentResponder::feedTopicCommendCellPraiseTheCommend(FeedTopicCommendCell *cell)
{
    const auto comment = commentOf(cell);
    if (!comment || !responderSignedIn())
        return;
    // An empty mark is a comment nobody here has praised.
    const QString mark = comment->is_up.isEmpty() ? kResponderNotPraised : comment->is_up;
    // A handle of -1 means idle. The handle belongs to the responder, not to the cell, so one
    // praise runs at a time for the whole list.
    if (*m_praiseHandle != -1 || mark != kResponderNotPraised)
        return;
    // The count and mark change before the server answers: "12" becomes "13" at once. Both
    // outcomes of the request only dismiss the toast and free the handle.
    comment->good_count = QString::number(kxscan::leadingInteger<qint64>(comment->good_count) + 1);
    comment->is_up = kResponderPraised;
    cell->praiseCommend();
    ui::Toast::show();
    const std::shared_ptr<int> handle = m_praiseHandle;
    const auto done = [handle] {
        ui::Toast::dismiss();
        *handle = -1;
    };
    *m_praiseHandle = KXRequestManagerTemp::useractionAddWithTargetType(
        kResponderCommentTarget, comment->id, kResponderPraise, [done](const KXResponse &, int) { done(); },
        [done](const fnd::Error &, int) { done(); });
}
