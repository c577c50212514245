/*
 * Lists the tickets the user has submitted in a refreshable, paged table. viewDidLoad sets the
 * table up and asks for a refresh; for each page the source method turns the last loaded ticket's
 * ID into a cursor, parses the reply and hands the records to the table's success callback. The
 * records are kept in the table's own dataArray, and rows, heights and taps read them through
 * recordAt. Going back skips to the feedback home screen when that is on the navigation stack.
 */
#include "usercenter/KXMyFeedbackViewController.h"

#include "usercenter/KXFeedbackChatViewController.h"
#include "usercenter/KXMyFeedbackTableViewCell.h"
#include "usercenter/model/KXHTTPManager+Feedback.h"
#include "usercenter/model/MyFeedbackModel.h"

#include "core/kxconfig.h"
#include "network/KXHTTPError.h"

#include "foundation/ClassRegistry.h"
#include "net/HTTPRequestOperation.h"
#include "ui/Screen.h"
#include "ui/controllers/NavigationController.h"

#include <any>

namespace {

const QString kMyFeedbackTitle = QStringLiteral("我的反馈");
const QString kMyFeedbackBackgroundKey = QStringLiteral("B3");
const QString kMyFeedbackFirstCursor = QStringLiteral("0");
constexpr double kMyFeedbackBarInset = 64;
constexpr double kMyFeedbackFooterHeight = 0.5;
constexpr double kMyFeedbackHeightExtra = 1;

} // namespace

KXMyFeedbackViewController::KXMyFeedbackViewController() = default;

KXMyFeedbackViewController::~KXMyFeedbackViewController()
{
    if (m_handle)
        m_handle->cancel();
}

bool KXMyFeedbackViewController::registerByName()
{
    static const bool registered =
        fnd::ClassRegistry::registerClass<KXMyFeedbackViewController, ui::ViewController>(ClassName);
    return registered;
}

void KXMyFeedbackViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    setTitle(kMyFeedbackTitle);
    const ui::Rect screen = ui::Screen::bounds();
    // Leaves 64 of the screen's height out of the table: on a screen 667 high it is 603.
    m_tableView = new KXRefreshTableView(ui::Rect(0, 0, screen.width(), screen.height() - kMyFeedbackBarInset));
    m_tableView->setSeparatorStyle(ui::TableViewSeparatorStyle::None);
    m_tableView->setAllowShowBlank(true);
    kxconfig::setConfigBackground(m_tableView, kMyFeedbackBackgroundKey);
    m_tableView->setTableFooterView(new ui::View(ui::Rect(0, 0, screen.width(), kMyFeedbackFooterHeight)));
    m_tableView->setDelegate(this);
    m_tableView->setDataSource(this);
    m_tableView->setRefreshDelegate(this);
    view()->addSubview(m_tableView);
    // Comes last because loading relies on the delegates and the data source set above.
    m_tableView->refreshData();
}

std::shared_ptr<MyFeedbackModel> KXMyFeedbackViewController::recordAt(int row) const
{
    // Covers calls before viewDidLoad, when there is no table, and rows outside the loaded
    // records; callers get a null record and must check it.
    if (!m_tableView || row < 0 || row >= int(m_tableView->dataArray().size()))
        return {};
    const std::any &held = m_tableView->dataArray().at(size_t(row));
    // Given a pointer, any_cast returns null for an element of another type, where the reference
    // form would throw.
    const auto *record = std::any_cast<std::shared_ptr<MyFeedbackModel>>(&held);
    return record ? *record : nullptr;
}

void KXMyFeedbackViewController::tableViewPageSizePageIndexSuccessFailure(KXRefreshTableView &tableView, unsigned,
                                                                          unsigned pageIndex,
                                                                          KXRefreshPageSuccess success,
                                                                          KXRefreshPageFailure failure)
{
    QString cursor = kMyFeedbackFirstCursor;
    // Page 0 and an empty table start from cursor "0". Later pages continue after the last loaded
    // record: if its ID is "57", the request sends "57".
    if (pageIndex != 0 && !tableView.dataArray().empty()) {
        const auto last = recordAt(int(tableView.dataArray().size()) - 1);
        cursor = last && !last->ID.isEmpty() ? last->ID : kMyFeedbackFirstCursor;
    }
    // The reply may arrive after the table is destroyed; the callback then drops it without
    // calling success.
    const QPointer<KXRefreshTableView> table(&tableView);
    m_handle = KXHTTPManagerFeedback::Feedback_getMyFeedbackWithLastID(
        cursor,
        [table, success](const QVariant &data, int listSize) {
            if (!table)
                return;
            // The page size follows the size given with the reply. Negative values are raised to 0
            // first, since -1 converted to unsigned would become a huge number.
            table->setPageSize(unsigned(std::max(0, listSize)));
            std::vector<std::any> records;
            // A reply that is not a list leaves records empty, and success is still called, with
            // an empty page.
            if (data.typeId() == QMetaType::QVariantList) {
                for (const QVariant &element : data.toList()) {
                    auto record = std::make_shared<MyFeedbackModel>();
                    record->parse(element);
                    records.emplace_back(record);
                }
            }
            success(records);
        },
        [failure](int code, const QString &message) { failure(KXHTTPError::bussinessError(code, message)); });
}

int KXMyFeedbackViewController::numberOfRows(ui::TableView &, int)
{
    return m_tableView ? int(m_tableView->dataArray().size()) : 0;
}

ui::TableViewCell *KXMyFeedbackViewController::cellForRow(ui::TableView &table, const ui::IndexPath &indexPath)
{
    auto *cell = dynamic_cast<KXMyFeedbackTableViewCell *>(
        table.dequeueReusableCell(KXMyFeedbackTableViewCell::ReuseIdentifier));
    if (!cell)
        cell = new KXMyFeedbackTableViewCell();
    cell->configWithModel(recordAt(indexPath.row));
    return cell;
}

std::optional<double> KXMyFeedbackViewController::heightForRow(ui::TableView &, const ui::IndexPath &indexPath)
{
    const auto record = recordAt(indexPath.row);
    const double fitted =
        record ? KXMyFeedbackTableViewCell::heightForModel(*record) : KXMyFeedbackTableViewCell::TopPartHeight;
    // A ticket with neither text nor picture gets 72 + 1 = 73. One with only a picture fits in 62
    // + 12 + 100 + 12 = 186, so its row is 187 high.
    return fitted + kMyFeedbackHeightExtra;
}

void KXMyFeedbackViewController::didSelectRow(ui::TableView &table, const ui::IndexPath &indexPath)
{
    table.deselectRow(indexPath, true);
    const auto record = recordAt(indexPath.row);
    if (!record || !navigationController())
        return;
    // Parent "A" and name "B" give "[A-B]". Passing both to one arg call fills the markers in a
    // single pass, so a "%2" inside the parent name stays plain text.
    const QString title = QStringLiteral("[%1-%2]").arg(record->fq_parent_name.trimmed(), record->fq_name.trimmed());
    navigationController()->pushViewController(new KXFeedbackChatViewController(record->ID, title, record->status),
                                               true);
}

void KXMyFeedbackViewController::backItemAction()
{
    ui::NavigationController *navigation = navigationController();
    if (!navigation)
        return;
    const auto &stack = navigation->viewControllers();
    // Searches from the top of the stack down, so the nearest home screen is chosen. The test is
    // on the exact class name, so a subclass would not match.
    for (auto it = stack.rbegin(); it != stack.rend(); ++it) {
        if (QString::fromLatin1((*it)->metaObject()->className()) == HomeClassName) {
            navigation->popToViewController(*it, true);
            // Leaves the loop at once, as stack may refer to the very list that the pop has
            // changed.
            return;
        }
    }
    // No home screen on the stack: go back one screen as usual.
    navigation->popViewControllerAnimated(true);
}
