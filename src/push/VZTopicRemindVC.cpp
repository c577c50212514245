/*
 * Runs the reminders screen: it loads pages of reminders, decides what a tap on one leads to, and
 * deletes them all after a question. The rows' look and the screens to open come from hooks shared
 * by the whole program, so this code depends only on the Tap values that tapFor returns. As many
 * taps as there are, each goes through tapFor and open, except a row's own profile callback. Page
 * requests share one slot, m_getDataHandl, which is -1 when free, and callbacks hold a QPointer so
 * that late replies do nothing once the screen is gone.
 */
#include "push/VZTopicRemindVC.h"

#include "push/KXMessageRequests.h"
#include "push/MessagePage.h"
#include "push/VZMessageMoreMenu.h"
#include "push/VZNotificationList.h"

#include "core/KXModelTableViewController.h"
#include "core/kxconfig.h"
#include "core/kxscan.h"
#include "network/KXResponse.h"
#include "widgets/KXAlertView.h"
#include "widgets/kxblank.h"

#include "foundation/Dispatch.h"
#include "foundation/Error.h"
#include "foundation/NotificationCenter.h"
#include "foundation/Reachability.h"
#include "ui/controllers/NavigationController.h"
#include "ui/overlays/Toast.h"

namespace {

const QString kRemindTableKey = QStringLiteral("B2");
const QString kRemindFirstPage = QStringLiteral("0");
const QString kRemindCancel = QStringLiteral("取消");
const QString kRemindConfirm = QStringLiteral("确定");
const QString kRemindFloorReply = QStringLiteral("1");
const QString kRemindFloorComment = QStringLiteral("2");

constexpr qint32 kRemindBlankType = 3;
// The three status fields are compared with this value, and anything else counts as deleted.
constexpr qint64 kRemindPresent = 1;
constexpr qint64 kRemindTopicComments = 2;
constexpr qint64 kRemindMatchNews = 6;
constexpr qint64 kRemindOnThePost = 0;
constexpr qint64 kRemindOnAFloor = 1;

VZTopicRemindVC::Record reminderOf(const std::any &item)
{
    // An empty item or one of another type gives a null record, which callers have to test for.
    const auto *record = std::any_cast<VZTopicRemindVC::Record>(&item);
    return record ? *record : VZTopicRemindVC::Record();
}

qint64 remindNumber(const QString &text) { return kxscan::leadingInteger<qint64>(text); }

} // namespace

VZTopicRemindVC::Tap VZTopicRemindVC::tapFor(const VZNotificationListData &r)
{
    // The order of the tests matters. The reminder's own post comes first: once that is gone, no
    // other field is looked at.
    if (remindNumber(r.frompost_status) != kRemindPresent)
        return Tap::Deleted;
    // This topic type wins over from_type, so the checks on the post or floor replied to are
    // skipped for it.
    if (remindNumber(r.topic_type) == kRemindTopicComments)
        return Tap::TopicComments;
    if (r.from_type == kRemindFloorReply) {
        // The topic's status counts only for a reply to the post itself. With to_type "0" and
        // topic_status "0" the result is Deleted; with to_type "1" the same status still gives
        // Post.
        const bool postGone = remindNumber(r.to_type) == kRemindOnThePost && remindNumber(r.topic_status) != kRemindPresent;
        return postGone ? Tap::Deleted : Tap::Post;
    }
    if (r.from_type == kRemindFloorComment) {
        // Here the status checked is that of the floor, and only when to_type is 1. With to_type
        // "1", topost_status "1" and topic_type "6" the result is NewsComments; with topost_status
        // "0" it is Deleted.
        if (remindNumber(r.to_type) == kRemindOnAFloor && remindNumber(r.topost_status) != kRemindPresent)
            return Tap::Deleted;
        return remindNumber(r.topic_type) == kRemindMatchNews ? Tap::NewsComments : Tap::CommentDetail;
    }
    // An unknown from_type makes the tap do nothing, without a message.
    return Tap::Nothing;
}

namespace {
VZTopicRemindVC::Hooks &installedHooks()
{
    // A static inside the function is created on first use, so hooks can be set during program
    // start whatever the order in which files are initialized.
    static VZTopicRemindVC::Hooks hooks;
    return hooks;
}
} // namespace

// This replaces the whole set of hooks. A screen already loaded keeps its row class, but takes the
// other hooks from the new set at its next call.
void VZTopicRemindVC::setHooks(Hooks hooks) { installedHooks() = std::move(hooks); }

const VZTopicRemindVC::Hooks &VZTopicRemindVC::hooks() { return installedHooks(); }

VZTopicRemindVC::VZTopicRemindVC(Action messageRead, Action messageClear)
    : m_messageRead(std::move(messageRead)), m_messageClear(std::move(messageClear))
{
}

VZTopicRemindVC::~VZTopicRemindVC()
{
    // Both the notification centre and the table controller may still call this object, so both
    // are detached before it goes.
    fnd::NotificationCenter::defaultCenter().removeObserver(this);
    if (m_tableController)
        m_tableController->setDelegate(nullptr);
}

void VZTopicRemindVC::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    setTitle(Title);
    const QPointer<VZTopicRemindVC> self(this);
    m_moreButton = VZMessageMoreMenu::addMoreButton(this, DeleteTitle, [self] {
        if (self)
            self->deleteAll();
    });
    // The row class is read once, here, so it has to be installed before the screen loads; without
    // one, plain cells are used.
    const KXCellClass rowClass = hooks().rowClass.isNull() ? KXCellClass::plainCell() : hooks().rowClass;
    m_tableController = new KXModelTableViewController(this, rowClass);
    m_tableController->setDelegate(this);
    // The table's background is set through the theme method, so the first display and later theme
    // changes share one path. It needs the table controller made just above.
    viewSwitchTheme();
    m_tableController->headerBeginRefreshing(true);
    fnd::NotificationCenter::defaultCenter().addObserver(this, DeletedNotification, {}, fnd::Dispatch::mainQueue(),
                                                         [self](const fnd::Notification &) {
                                                             if (self && self->m_tableController)
                                                                 self->m_tableController->headerBeginRefreshing(true);
                                                         });
}

void VZTopicRemindVC::viewSwitchTheme()
{
    BaseViewController::viewSwitchTheme();
    // A theme change may come before the view has loaded, when there is no table yet.
    if (m_tableController)
        kxconfig::setConfigBackground(m_tableController->tableView(), kRemindTableKey);
}

// ---- pages ------------------------------------------------------------------------------------

void VZTopicRemindVC::tableVCGetDataWithLastItemPageDesc(KXModelTableViewController &, const std::any &lastItem,
                                                         unsigned, bool)
{
    // While a request is running, further calls are dropped, including a refresh set off by the
    // deletion notification.
    if (m_getDataHandl != -1)
        return;
    const Record last = reminderOf(lastItem);
    // The null test has to come before the id is read. A missing record or an empty id asks for
    // the first page.
    const QString lastId = last && !last->id.isEmpty() ? last->id : kRemindFirstPage;
    ui::Toast::show();
    const QPointer<VZTopicRemindVC> self(this);
    m_getDataHandl = KXMessageRequests::notificationListWithLastId(
        lastId,
        [self](const KXResponse &response, int) {
            if (self)
                self->pageArrived(response.as<VZNotificationList>());
        },
        [self](const fnd::Error &error, int) {
            if (self)
                self->pageFailed(error.localizedDescription());
        });
}

void VZTopicRemindVC::pageArrived(const std::any &reply)
{
    ui::Toast::dismiss();
    // The slot is freed before the table receives the rows, so that a fetch which follows is let
    // through.
    m_getDataHandl = -1;
    auto [rows, listSize] = messagePageFromReply<VZNotificationList>(reply);
    m_tableController->addDataArray(rows, listSize);
    // The read action runs for each page that arrives, even an empty one, and not after a failure.
    if (m_messageRead)
        m_messageRead();
    updateEmptyState();
}

void VZTopicRemindVC::pageFailed(const QString &message)
{
    m_getDataHandl = -1;
    ui::Toast::showError(message);
    // Rows loaded earlier are not cleared, so the blank view shows only if there were none.
    m_tableController->reloadData();
    updateEmptyState();
}

void VZTopicRemindVC::updateEmptyState()
{
    if (m_tableController->isEmpty())
        kxblank::showBlankWithType(m_tableController->view(), kRemindBlankType, QString(), EmptyText, {});
    else
        kxblank::dismissBlank(m_tableController->view());
}

// ---- rows ---------------------------------------------------------------------------------------

void VZTopicRemindVC::tableVCSetContentCellIndexPath(KXModelTableViewController &, const std::any &item,
                                                     ui::TableViewCell *cell, const ui::IndexPath &)
{
    // Without this hook the cell stays as the table controller made it.
    if (!hooks().prepareRow)
        return;
    const QPointer<VZTopicRemindVC> self(this);
    const Record reminder = reminderOf(item);
    // The callback holds the reminder by shared pointer, so it does not depend on the table
    // keeping that row. It asks for the profile directly, without tapFor, so the profile can be
    // opened even when the post has been deleted.
    hooks().prepareRow(cell, [self, reminder] {
        if (self && reminder && hooks().screenFor)
            self->pushScreen(hooks().screenFor(Tap::Profile, reminder));
    });
}

void VZTopicRemindVC::tableVCDidSelectRowAtIndexPathCellItem(KXModelTableViewController &, const ui::IndexPath &,
                                                             ui::TableViewCell *, const std::any &item)
{
    // An item that is not a reminder is ignored, which also keeps open from being handed a null
    // record.
    if (const Record reminder = reminderOf(item))
        open(reminder);
}

void VZTopicRemindVC::open(const Record &reminder)
{
    // The reminder is dereferenced without a test, so callers must pass a non-null one.
    const Tap tap = tapFor(*reminder);
    if (tap == Tap::Deleted) {
        ui::Toast::showInfo(DeletedText);
        return;
    }
    if (tap != Tap::Nothing && hooks().screenFor)
        pushScreen(hooks().screenFor(tap, reminder));
}

void VZTopicRemindVC::pushScreen(ui::ViewController *screen)
{
    // The hook may return null when it has no screen for this tap.
    if (!screen)
        return;
    // This method takes over the screen it is given: it goes to the navigation controller or, if
    // there is none, is deleted here so that it does not leak.
    if (ui::NavigationController *navigation = navigationController())
        navigation->pushViewController(screen, true);
    else
        delete screen;
}

// ---- delete all --------------------------------------------------------------------------------

void VZTopicRemindVC::deleteAll()
{
    if (m_tableController->isEmpty())
        return;
    KXAlertView *alert = KXAlertView::alertTitle(DeleteQuestion, QString());
    alert->addButton(kRemindCancel, [](KXAlertView *shown, ui::Button *) { shown->dismiss(); });
    const QPointer<VZTopicRemindVC> self(this);
    alert->addButton(kRemindConfirm, [self](KXAlertView *shown, ui::Button *) {
        shown->dismiss();
        if (self)
            self->deleteConfirmed();
    });
    alert->show();
    updateEmptyState();
}

// The rows go, and the clear action runs, only once the server has deleted
// them: a failed truncate keeps what is shown and says so.
void VZTopicRemindVC::deleteConfirmed()
{
    // Being offline is reported at once, without sending a request, and the rows stay.
    if (!fnd::Reachability::shared().isReachable()) {
        ui::Toast::showError(OfflineText);
        return;
    }
    // The newest reminder is taken from the front of this list, and its id limits what the server
    // deletes.
    const Record newest = reminderOf(m_tableController->dataArray().front());
    const QPointer<VZTopicRemindVC> self(this);
    KXMessageRequests::notificationTruncateWithMaxId(
        newest ? newest->id : QString(),
        [self](const KXResponse &, int) {
            if (self)
                self->deleted();
        },
        [](const fnd::Error &, int) { ui::Toast::showError(DeleteFailedText); });
}

void VZTopicRemindVC::deleted()
{
    // This runs only after the server's success reply. Unlike the announcements screen, it stores
    // no limit for later list requests.
    if (m_messageClear)
        m_messageClear();
    m_tableController->clear();
    updateEmptyState();
}
