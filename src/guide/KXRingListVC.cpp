/*
 * Fills a refreshing table with ringtones that it pages in from the server. The table asks for a
 * page, the answer becomes a list of records for the table's success callback, and the row methods
 * read the table's own array, so the list is not kept twice. m_getDataHandl ties the steps
 * together: -1 means that no page request is under way, while another value blocks a further
 * request and is what leaving or destruction cancels.
 */
#include "guide/KXRingListVC.h"

#include "guide/AllRingDownLoadManager.h"
#include "guide/KXRequestManager+Strategy.h"
#include "guide/KXRingLyricAlert.h"
#include "guide/RingCell.h"
#include "guide/model/RingList.h"

#include "core/kxconfig.h"
#include "network/KXRequestObject.h"
#include "widgets/KXRefreshTableView.h"

#include "foundation/NotificationCenter.h"
#include "ui/Screen.h"

#include <any>

namespace {

const QString kRingListTitle = QStringLiteral("铃声");
const QString kRingListBackgroundKey = QStringLiteral("B3");
const QString kRingType = QStringLiteral("2");

// Answers null for a row outside the array and for an entry of another type, because the pointer
// form of any_cast answers null where the reference form would throw.
std::shared_ptr<RingListData> ringAt(const std::vector<std::any> &array, int row)
{
    if (row < 0 || size_t(row) >= array.size())
        return nullptr;
    const auto *ring = std::any_cast<std::shared_ptr<RingListData>>(&array[size_t(row)]);
    return ring ? *ring : nullptr;
}

} // namespace

KXRingListVC::KXRingListVC(std::optional<QString> tagId) : m_tagID(std::move(tagId))
{
    setTitle(kRingListTitle);
}

KXRingListVC::~KXRingListVC()
{
    KXRequestObject::cancelRequest(m_getDataHandl);
    // The table was given this object in three roles, so all three are cleared in case the table
    // outlives it. The QPointer is null if the table went first.
    if (m_ringTabel) {
        m_ringTabel->setDataSource(nullptr);
        m_ringTabel->setDelegate(nullptr);
        m_ringTabel->setRefreshDelegate(nullptr);
    }
}

void KXRingListVC::viewDidLoad()
{
    BSViewController::viewDidLoad();
    // The constructor has already set this title, so only one that was emptied since is filled in.
    if (title().isEmpty())
        setTitle(kRingListTitle);
    m_getDataHandl = -1;
    const ui::Rect screen = ui::Screen::bounds();
    // On a screen 667 points high the table gets 563 points with a tag and 603 without. This has
    // to be read before the first page request, which gives an absent m_tagID a value.
    const double inset = m_tagID ? TaggedInset : UntaggedInset;
    m_ringTabel = new KXRefreshTableView(ui::Rect(0, 0, screen.width(), screen.height() - inset));
    m_ringTabel->setSeparatorStyle(ui::TableViewSeparatorStyle::None);
    m_ringTabel->setAllowShowBlank(true);
    kxconfig::setConfigBackground(m_ringTabel, kRingListBackgroundKey);
    m_ringTabel->setDelegate(this);
    m_ringTabel->setDataSource(this);
    m_ringTabel->setRefreshDelegate(this);
    view()->addSubview(m_ringTabel);
    m_ringTabel->refreshData();
}

void KXRingListVC::viewWillAppear(bool animated)
{
    BSViewController::viewWillAppear(animated);
    // Still false at the first appearance, so the refresh begun in viewDidLoad is not doubled.
    if (m_reloadOnAppear && m_ringTabel) {
        m_reloadOnAppear = false;
        m_ringTabel->refreshData();
    }
}

void KXRingListVC::viewWillDisappear(bool animated)
{
    BSViewController::viewWillDisappear(animated);
    if (m_getDataHandl != -1) {
        m_reloadOnAppear = true;
        KXRequestObject::cancelRequest(m_getDataHandl);
    }
    AllRingDownLoadManager::sharedInstance().stopAll();
    fnd::NotificationCenter::defaultCenter().post(RingCell::NotificationRingPlay);
}

void KXRingListVC::tableViewPageSizePageIndexSuccessFailure(KXRefreshTableView &tableView, unsigned,
                                                            unsigned pageIndex, KXRefreshPageSuccess success,
                                                            KXRefreshPageFailure failure)
{
    if (m_getDataHandl != -1)
        return;
    QString lastId = QStringLiteral("0");
    // Paging goes by the last loaded id, not by the page number: page 0 or an empty table starts
    // from "0", a later page sends the id of the last entry.
    if (pageIndex != 0 && !tableView.dataArray().empty()) {
        const std::shared_ptr<RingListData> last = ringAt(tableView.dataArray(), int(tableView.dataArray().size()) - 1);
        lastId = last ? last->id : QString();
    }
    if (!m_tagID)
        m_tagID = QStringLiteral("");
    // The answer can come after the screen or its table is gone; the pointers are then null and
    // success is not called.
    QPointer<KXRingListVC> self(this);
    QPointer<KXRefreshTableView> table(&tableView);
    m_getDataHandl = KXRequestManagerStrategy::surroundListWithLastID(
        lastId, kRingType, *m_tagID,
        [self, table, success](const KXResponse &response, int) {
            if (!self || !table)
                return;
            self->m_getDataHandl = -1;
            const auto list = RingList::createWithDictionary(response.object());
            // Clamped before the cast, since -1 would become a huge unsigned page size.
            table->setPageSize(unsigned(std::max(0, list->list_size.toInt())));
            std::vector<std::any> records;
            // ringAt finds these entries only if each holds exactly a shared pointer to
            // RingListData, as any_cast does not convert.
            for (const auto &ring : list->data.records())
                records.emplace_back(ring);
            success(records);
        },
        [self, failure](const fnd::Error &error, int) {
            if (!self)
                return;
            self->m_getDataHandl = -1;
            failure(error);
        });
}

int KXRingListVC::numberOfRows(ui::TableView &, int)
{
    return m_ringTabel ? int(m_ringTabel->dataArray().size()) : 0;
}

ui::TableViewCell *KXRingListVC::cellForRow(ui::TableView &tableView, const ui::IndexPath &indexPath)
{
    auto *cell = dynamic_cast<RingCell *>(tableView.dequeueReusableCell(RingCell::ReuseIdentifier));
    if (!cell)
        cell = new RingCell(ui::TableViewCellStyle::Default, RingCell::ReuseIdentifier);
    if (m_ringTabel) {
        const std::shared_ptr<RingListData> ring = ringAt(m_ringTabel->dataArray(), indexPath.row);
        if (ring)
            cell->setData(ring);
    }
    return cell;
}

std::optional<double> KXRingListVC::heightForRow(ui::TableView &, const ui::IndexPath &)
{
    return RingCell::RowHeight;
}

void KXRingListVC::didSelectRow(ui::TableView &, const ui::IndexPath &indexPath)
{
    if (!m_ringTabel)
        return;
    const std::shared_ptr<RingListData> ring = ringAt(m_ringTabel->dataArray(), indexPath.row);
    if (ring && ring->desc)
        KXRingLyricAlert::alertShowWith(ring->name, *ring->desc);
}
