/*
 * Runs the announcements screen: it loads pages on request, marks them read, opens their links and
 * deletes them all after a question. The table controller asks for a page through the delegate
 * method, and the reply ends in pageArrived or pageFailed, both of which free the request slot and
 * refresh the blank view. m_getDataHandl holds that slot, with -1 meaning that no list request is
 * running. Callbacks hold a QPointer to the screen, so a reply that comes after it is gone does
 * nothing. The id recorded after a deletion is sent along with later list requests.
 */
#include "push/VZSystemMessagePushVC.h"

#include "push/KXAppEngine+SystemMessage.h"
#include "push/KXMessageRequests.h"
#include "push/MessagePage.h"
#include "push/VZMessageMoreMenu.h"
#include "push/VZSystemMessageCell.h"
#include "push/VZSystemMessageList.h"

#include "core/KXAppEngine.h"
#include "core/KXModelTableViewController.h"
#include "core/KXNamedScreen.h"
#include "core/kxconfig.h"
#include "network/KXResponse.h"
#include "widgets/KXAlertView.h"
#include "widgets/kxblank.h"

#include "analytics/AnalyticsClient.h"
#include "foundation/Dispatch.h"
#include "foundation/Error.h"
#include "foundation/NotificationCenter.h"
#include "ui/controllers/Application.h"
#include "ui/controllers/NavigationController.h"
#include "ui/overlays/Toast.h"

#include <QUrl>

namespace {

const QString kAnnouncementsEvent = QStringLiteral("message_admin");
const QString kAnnouncementsTableKey = QStringLiteral("B3");
const QString kAnnouncementsFirstPage = QStringLiteral("0");
const QString kAnnouncementsCancel = QStringLiteral("取消");
const QString kAnnouncementsConfirm = QStringLiteral("确定");
const QString kLinkOutside = QStringLiteral("101");
const QString kLinkBrowser = QStringLiteral("100");
const QString kLinkPost = QStringLiteral("0");
const QString kBrowserScreen = QStringLiteral("WebVC");
const QString kPostScreen = QStringLiteral("VZFeedDetailVC");

constexpr qint32 kAnnouncementsBlankType = 3;

using Record = std::shared_ptr<VZSystemMessageListData>;

QString idOf(const std::any &item)
{
    // An item of another type, an empty item and a null record all give an empty id, which the
    // page request turns into the first page.
    const auto *record = std::any_cast<Record>(&item);
    return record && *record ? (*record)->id : QString();
}

} // namespace

VZSystemMessagePushVC::VZSystemMessagePushVC(Action messageRead, Action messageClear)
    : m_messageRead(std::move(messageRead)), m_messageClear(std::move(messageClear))
{
}

VZSystemMessagePushVC::~VZSystemMessagePushVC()
{
    // The table controller was given a plain pointer to this object as its delegate, so it is
    // cleared here to keep later calls from reaching a destroyed screen.
    fnd::NotificationCenter::defaultCenter().removeObserver(this);
    if (m_tableController)
        m_tableController->setDelegate(nullptr);
}

void VZSystemMessagePushVC::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    const QPointer<VZSystemMessagePushVC> self(this);
    m_moreButton = VZMessageMoreMenu::addMoreButton(this, ClearTitle, [self] {
        if (self)
            self->clearAll();
    });
    analytics::AnalyticsClient::shared().event(kAnnouncementsEvent);
    m_tableController = new KXModelTableViewController(this, KXCellClass::of<VZSystemMessageCell>(), true);
    // The delegate has to be in place before the refresh starts, because pages are fetched through
    // its methods.
    m_tableController->setDelegate(this);
    kxconfig::setConfigBackground(m_tableController->tableView(), kAnnouncementsTableKey);
    m_tableController->headerBeginRefreshing(true);
    // The notification reloads the list from the main queue, where the views may be touched. If a
    // page request is already running, the guard in the fetch method drops the new one.
    fnd::NotificationCenter::defaultCenter().addObserver(this, DeletedNotification, {}, fnd::Dispatch::mainQueue(),
                                                         [self](const fnd::Notification &) {
                                                             if (self && self->m_tableController)
                                                                 self->m_tableController->headerBeginRefreshing(true);
                                                         });
}

// ---- pages ------------------------------------------------------------------------------------

void VZSystemMessagePushVC::tableVCGetDataWithLastItemPageDesc(KXModelTableViewController &, const std::any &lastItem,
                                                               unsigned, bool)
{
    // One list request runs at a time. A second call returns at once without a toast, and the slot
    // opens again when the first reply or error arrives.
    if (m_getDataHandl != -1)
        return;
    // The id of the last item is the paging position; with no item, or one without an id, "0" asks
    // for the first page.
    QString lastId = idOf(lastItem);
    if (lastId.isEmpty())
        lastId = kAnnouncementsFirstPage;
    ui::Toast::show();
    const QPointer<VZSystemMessagePushVC> self(this);
    m_getDataHandl = KXMessageRequests::announcementListWithLastId(
        lastId, KXAppEngineSystemMessage::maxDeleteSystemMsgId(KXAppEngine::shareEngine()),
        [self](const KXResponse &response, int) {
            if (self)
                self->pageArrived(response.as<VZSystemMessageList>());
        },
        [self](const fnd::Error &error, int) {
            if (self)
                self->pageFailed(error.localizedDescription());
        });
}

void VZSystemMessagePushVC::pageArrived(const std::any &reply)
{
    ui::Toast::dismiss();
    // The slot is freed before the rows are handed over, so a fetch started from then on is not
    // turned away.
    m_getDataHandl = -1;
    auto [rows, listSize] = messagePageFromReply<VZSystemMessageList>(reply);
    // A page runs from oldest to newest, so its last row carries the newest id, and that becomes
    // the read mark. An empty page leaves the mark alone, but the read action below still runs.
    if (!rows.empty())
        KXAppEngineSystemMessage::setMaxReadSystemMsgId(KXAppEngine::shareEngine(), idOf(rows.back()));
    if (m_messageRead)
        m_messageRead();
    m_tableController->addDataArray(rows, listSize);
    updateEmptyState();
}

void VZSystemMessagePushVC::pageFailed(const QString &message)
{
    ui::Toast::showError(message);
    // Freeing the slot here too lets the user try again after an error. No rows are added or
    // cleared, so the blank view appears only if the list was already empty.
    m_getDataHandl = -1;
    m_tableController->reloadData();
    updateEmptyState();
}

void VZSystemMessagePushVC::updateEmptyState()
{
    if (m_tableController->isEmpty())
        kxblank::showBlankWithType(m_tableController->view(), kAnnouncementsBlankType, QString(), EmptyText, {});
    else
        kxblank::dismissBlank(m_tableController->view());
}

// ---- rows and links -------------------------------------------------------------------------

void VZSystemMessagePushVC::tableVCSetContentCellIndexPath(KXModelTableViewController &, const std::any &,
                                                           ui::TableViewCell *cell, const ui::IndexPath &)
{
    // The cast gives null for any other cell class, and such a cell is left as it is.
    auto *row = dynamic_cast<VZSystemMessageCell *>(cell);
    if (!row)
        return;
    const QPointer<VZSystemMessagePushVC> self(this);
    // The handler is set each time a cell is prepared. The cell keeps it and passes it to the
    // bubble it has now and to those made later.
    row->setLinkSelect([self](const Link &link) {
        if (self)
            self->openLink(link);
    });
}

void VZSystemMessagePushVC::openLink(const Link &link)
{
    // A null link, or one whose type is none of the three below, opens nothing.
    if (!link)
        return;
    if (link->type == kLinkOutside)
        ui::Application::sharedApplication()->openURL(QUrl(link->data));
    else if (link->type == kLinkBrowser)
        KXNamedScreen::push(navigationController(), kBrowserScreen,
                            {{QStringLiteral("url"), QUrl(link->data)}, {QStringLiteral("title"), title()}});
    else if (link->type == kLinkPost)
        KXNamedScreen::push(navigationController(), kPostScreen, {{QStringLiteral("feedID"), link->data}});
}

// ---- clear all --------------------------------------------------------------------------------

void VZSystemMessagePushVC::clearAll()
{
    // An empty list has nothing to delete, so no question is asked.
    if (m_tableController->isEmpty())
        return;
    KXAlertView *alert = KXAlertView::alertTitle(ClearQuestion, QString());
    alert->addButton(kAnnouncementsCancel, [](KXAlertView *shown, ui::Button *) { shown->dismiss(); });
    const QPointer<VZSystemMessagePushVC> self(this);
    alert->addButton(kAnnouncementsConfirm, [self](KXAlertView *shown, ui::Button *) {
        shown->dismiss();
        if (self)
            self->clearConfirmed();
    });
    alert->show();
    updateEmptyState();
}

// The rows go, and the clear action runs, only once the server has deleted
// them: a failed truncate keeps what is shown and says so.
void VZSystemMessagePushVC::clearConfirmed()
{
    // The last row is the newest, so its id is the upper limit of what the server is asked to
    // delete.
    const QString newest = idOf(m_tableController->dataArray().back());
    const QPointer<VZSystemMessagePushVC> self(this);
    KXMessageRequests::announcementTruncateWithMaxId(
        newest,
        [self, newest](const KXResponse &, int) {
            if (self)
                self->cleared(newest);
        },
        [](const fnd::Error &, int) { ui::Toast::showError(ClearFailedText); });
}

void VZSystemMessagePushVC::cleared(const QString &maxId)
{
    // The limit is stored first, so that a reload set off by the clear action or by emptying the
    // table already sends it with its request.
    KXAppEngineSystemMessage::setMaxDeleteSystemMsgId(KXAppEngine::shareEngine(), maxId);
    if (m_messageClear)
        m_messageClear();
    m_tableController->clear();
    updateEmptyState();
}
