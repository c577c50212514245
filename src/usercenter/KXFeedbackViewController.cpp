/*
 * Shows a table of feedback question types fetched from the server and opens a submission form for
 * the one tapped. viewDidLoad builds the table hidden and then starts the request; the success
 * callback fills feedbackDataSource, reveals the table and reloads it, and the table reads its
 * rows back through the data source methods. A failure hides the table and offers a reload that
 * runs getData again. m_handle refers to the running request, so the destructor can cancel it and
 * isLoading can report it.
 */
#include "usercenter/KXFeedbackViewController.h"

#include "usercenter/KXMyFeedbackViewController.h"
#include "usercenter/KXSubmitFeedbackViewController.h"
#include "usercenter/model/KXFeedbackModel.h"
#include "usercenter/model/KXHTTPManager+Feedback.h"

#include "core/BaseLabel.h"
#include "core/KXLineView.h"
#include "core/KXAppEngine.h"
#include "core/kxconfig.h"
#include "widgets/KXNormalCell.h"
#include "widgets/kxview.h"

#include "foundation/ClassRegistry.h"
#include "net/HTTPRequestOperation.h"
#include "ui/Screen.h"
#include "ui/controllers/BarButtonItem.h"
#include "ui/controllers/NavigationController.h"
#include "ui/controllers/NavigationItem.h"
#include "ui/controls/Button.h"
#include "ui/overlays/Toast.h"
#include "ui/table/TableView.h"
#include "ui/text/Font.h"
#include "ui/text/Label.h"

namespace {

constexpr double kTypesRowHeight = 44;
constexpr double kTypesHeaderHeight = 40;
constexpr double kTypesFooterHeight = 0.5;
constexpr double kTypesBarButtonWidth = 70;
constexpr double kTypesBarButtonHeight = 40;
constexpr double kTypesFont = 16;
constexpr double kTypesButtonFont = 15;
constexpr double kTypesLabelLeft = 12;
constexpr int kTypesCancelledCode = -1;
const QString kTypesTitle = QStringLiteral("意见反馈");
const QString kTypesRootId = QStringLiteral("0");
const QString kTypesHeaderText = QStringLiteral("选择你遇到的问题类型:");
const QString kTypesMine = QStringLiteral("我的反馈");
const QString kTypesCellId = QStringLiteral("KXNormalCell");
const QString kTypesHeaderKey = QStringLiteral("T1");
const QString kTypesFooterKey = QStringLiteral("L2");
const QString kTypesButtonKey = QStringLiteral("T11");

} // namespace

KXFeedbackViewController::KXFeedbackViewController() { setTitle(kTypesTitle); }

KXFeedbackViewController::~KXFeedbackViewController()
{
    // m_handle is a QPointer and reads null once the operation object is gone, so cancel is called
    // only on one that still exists.
    if (m_handle)
        m_handle->cancel();
}

bool KXFeedbackViewController::registerByName()
{
    // The local static makes the registration run once, on the first call; later calls return the
    // stored result.
    static const bool registered =
        fnd::ClassRegistry::registerClass<KXFeedbackViewController, ui::ViewController>(ClassName);
    return registered;
}

void KXFeedbackViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    m_handle = nullptr;
    initalizeUserInterface();
    getData();
}

void KXFeedbackViewController::initalizeUserInterface()
{
    const ui::Rect bounds = view()->bounds();
    tableview = new ui::TableView(bounds);
    tableview->setAutoresizingMask(ui::FlexibleHeight | ui::FlexibleWidth);
    tableview->setSeparatorStyle(ui::TableViewSeparatorStyle::None);
    // Stays hidden until the success callback, so the header does not stand above an empty list
    // while the request runs.
    tableview->setHidden(true);
    tableview->setDataSource(this);
    tableview->setDelegate(this);
    auto *header = new ui::View(ui::Rect(0, 0, bounds.width(), kTypesHeaderHeight));
    // Narrowed by its own left offset so that it ends at the header's right edge: in a 320 wide
    // view it starts at 12 and is 308 wide.
    auto *label = new BaseLabel(ui::Rect(kTypesLabelLeft, 0, bounds.width() - kTypesLabelLeft, kTypesHeaderHeight));
    label->setFont(ui::Font::systemFont(kTypesFont));
    label->setText(kTypesHeaderText);
    kxconfig::setConfigText(label, kTypesHeaderKey);
    header->addSubview(label);
    tableview->setTableHeaderView(header);
    auto *footer = new ui::View(ui::Rect(0, 0, bounds.width(), kTypesFooterHeight));
    kxconfig::setConfigBackground(footer, kTypesFooterKey);
    tableview->setTableFooterView(footer);
    view()->addSubview(tableview);

    auto *mine = new ui::Button(ui::Rect(0, 0, kTypesBarButtonWidth, kTypesBarButtonHeight));
    mine->setTitle(kTypesMine, ui::ControlStateNormal);
    mine->titleLabel()->setFont(ui::Font::systemFont(kTypesButtonFont));
    mine->setTitleColor(KXAppEngine::colorForColorKey(kTypesButtonKey), ui::ControlStateNormal);
    mine->addTarget(ui::TouchUpInside, this, [this] { myFeedbackBtnClicked(); });
    navigationItem()->setRightBarButtonItem(ui::BarButtonItem::createWithCustomView(mine));
}

void KXFeedbackViewController::getData()
{
    // The success callback appends, so without this a second call after a finished load would list
    // the types twice.
    feedbackDataSource.clear();
    ui::Toast::show();
    // The reply may come after the screen is destroyed. The guarded pointer is null by then, and
    // both callbacks return before they touch a member.
    const QPointer<KXFeedbackViewController> self(this);
    m_handle = KXHTTPManagerFeedback::Feedback_listWithParent_id(
        kTypesRootId,
        [self](const QVariant &data) {
            if (!self)
                return;
            self->m_handle = nullptr;
            ui::Toast::dismiss();
            self->tableview->setHidden(false);
            self->feedbackDataSource.append(KXFeedbackModel::listFromData(data));
            self->tableview->reloadData();
        },
        [self](int code, const QString &message) {
            if (!self)
                return;
            self->m_handle = nullptr;
            self->tableview->setHidden(true);
            // The reload action can be run long after this callback has returned, so it carries
            // its own guarded pointer and does nothing once the screen is gone.
            const QPointer<KXFeedbackViewController> again = self;
            kxview::showLoadFailed(self->view(), [again] {
                if (again)
                    again->getData();
            });
            // A code of -1 ends the loading toast without a message; any other code puts the error
            // text on screen.
            if (code != kTypesCancelledCode)
                ui::Toast::showError(message);
            else
                ui::Toast::dismiss();
        });
}

void KXFeedbackViewController::myFeedbackBtnClicked()
{
    if (navigationController())
        navigationController()->pushViewController(new KXMyFeedbackViewController(), true);
}

int KXFeedbackViewController::numberOfRows(ui::TableView &, int) { return int(feedbackDataSource.size()); }

std::optional<double> KXFeedbackViewController::heightForRow(ui::TableView &, const ui::IndexPath &)
{
    return kTypesRowHeight;
}

ui::TableViewCell *KXFeedbackViewController::cellForRow(ui::TableView &table, const ui::IndexPath &indexPath)
{
    auto *cell = dynamic_cast<KXNormalCell *>(table.dequeueReusableCell(kTypesCellId));
    // The cast gives null both when no cell is waiting for reuse and when the waiting one has
    // another type; either way a new cell is made.
    if (!cell)
        cell = new KXNormalCell(ui::TableViewCellStyle::Default, kTypesCellId);
    cell->titleLabel()->setText(feedbackDataSource.value(indexPath.row)->name);
    // Set on each pass, for shown and hidden alike, because a reused cell keeps the state of its
    // previous row. With five types, rows 0 to 3 show the line and row 4 hides it.
    if (KXLineView *line = cell->lineView())
        line->setHidden(indexPath.row == int(feedbackDataSource.size()) - 1);
    return cell;
}

void KXFeedbackViewController::didSelectRow(ui::TableView &table, const ui::IndexPath &indexPath)
{
    table.deselectRow(indexPath, true);
    // QList::value gives a null pointer for an index outside the list, so such a tap opens
    // nothing.
    const auto record = feedbackDataSource.value(indexPath.row);
    if (record && navigationController())
        navigationController()->pushViewController(
            new KXSubmitFeedbackViewController(record->ID, record->prompt, record->name), true);
}
