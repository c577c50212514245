/*
 * Fetches a list of offers and shows each one in a table row. viewDidLoad builds the table and the
 * hidden failure views, then sends the request; a good reply fills m_welfareArray and reloads the
 * table, while an error reveals the failure views. The table's callbacks read that array and leave
 * the filling and claiming to MoneyGetTableCell. Both the array and the failure views must be
 * ready before anything uses them, which sets the order of the steps in viewDidLoad.
 */
#include "wallet/screens/MoneyGetVC.h"

#include "wallet/screens/MoneyGetTableCell.h"

#include "wallet/KXMoneyDefaults.h"
#include "wallet/KXRequestManager+Money.h"
#include "wallet/WelfareInfo.h"

#include "ui/controls/ImageNamed.h"
#include "ui/controls/ImageView.h"
#include "ui/overlays/Toast.h"
#include "ui/table/TableView.h"
#include "ui/text/Font.h"
#include "ui/text/Label.h"

#include <QTimer>

namespace {

const QString kMoneyGetTitleFormat = QStringLiteral("%1获取");
const QString kMoneyGetFailurePicture = QStringLiteral("未绑定_03");
const QString kMoneyGetCellIdentifier = QStringLiteral("cell");
const QColor kMoneyGetBackground(0xf1, 0xf1, 0xf2);
const QColor kMoneyGetFailureTextColor(0x98, 0x9d, 0xac);
constexpr double kMoneyGetFailureImageSide = 122;
constexpr double kMoneyGetFailureImageLift = 90;
constexpr double kMoneyGetFailureTextDrop = 30;
constexpr double kMoneyGetFailureTextHeight = 20;
constexpr int kMoneyGetOkCode = 200;

} // namespace

MoneyGetVC::MoneyGetVC() = default;

MoneyGetVC::~MoneyGetVC()
{
    // The table keeps this object as its data source and delegate and may outlive it, so both
    // links are cut here. The pointer is null if the view never loaded.
    if (m_tableView) {
        m_tableView->setDataSource(nullptr);
        m_tableView->setDelegate(nullptr);
    }
}

void MoneyGetVC::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    setTitle(kMoneyGetTitleFormat.arg(KXMoneyDefaults::displayName(QStringLiteral("a"))));
    view()->setBackgroundColor(kMoneyGetBackground);
    m_tableView = new ui::TableView(view()->bounds());
    m_tableView->setBackgroundColor(kMoneyGetBackground);
    m_tableView->setSeparatorStyle(ui::TableViewSeparatorStyle::None);
    m_tableView->setDataSource(this);
    m_tableView->setDelegate(this);
    // cellForRow dequeues with the same identifier and casts the result to MoneyGetTableCell
    // without a check, so the class registered here has to match that cast.
    m_tableView->registerCellClass<MoneyGetTableCell>(kMoneyGetCellIdentifier);
    view()->addSubview(m_tableView);
    // Comes after the table, whose bounds it reads, and before the request, whose error callback
    // shows these views.
    buildFailureViews();

    QPointer<MoneyGetVC> self(this);
    KXRequestManagerMoney::getWelforeInfo(
        [self](const KXResponse &response, int) {
            const auto list = response.as<WelfareInfo>();
            // Only a parsed list with code 200 goes further; otherwise the array stays absent and
            // the table has no rows.
            if (!self || !list || list->code.toInt() != kMoneyGetOkCode)
                return;
            // The update waits for the next turn of the event loop. The captured list keeps the
            // records alive until then, and self is tested again because the screen may close in
            // between.
            QTimer::singleShot(0, self, [self, list] {
                if (!self)
                    return;
                // Assigned before the reload, which asks numberOfRows for the new count.
                self->m_welfareArray = list->data.records();
                self->m_tableView->reloadData();
            });
        },
        [self](const fnd::Error &, int) {
            if (self)
                self->showFailure();
        });
}

// Places both views around the middle of the table. With a middle at y = 300 the picture spans 300
// - 90 - 61 = 149 to 271, and the text 300 + 30 - 10 = 320 to 340. They are children of the table
// and start hidden.
void MoneyGetVC::buildFailureViews()
{
    const ui::Rect bounds = m_tableView->bounds();
    m_failureImage = new ui::ImageView(ui::imageNamed(kMoneyGetFailurePicture));
    m_failureImage->setFrame(ui::Rect(bounds.midX() - kMoneyGetFailureImageSide / 2,
                                      bounds.midY() - kMoneyGetFailureImageLift - kMoneyGetFailureImageSide / 2, kMoneyGetFailureImageSide,
                                      kMoneyGetFailureImageSide));
    m_failureImage->setHidden(true);
    m_failureLabel = new ui::Label();
    m_failureLabel->setText(FailureText);
    m_failureLabel->setTextColor(kMoneyGetFailureTextColor);
    m_failureLabel->setFont(ui::Font::systemFont(15));
    m_failureLabel->setTextAlignment(ui::TextAlignment::Center);
    m_failureLabel->setFrame(ui::Rect(0, bounds.midY() + kMoneyGetFailureTextDrop - kMoneyGetFailureTextHeight / 2, bounds.width(),
                                      kMoneyGetFailureTextHeight));
    m_failureLabel->setHidden(true);
    m_tableView->addSubview(m_failureImage);
    m_tableView->addSubview(m_failureLabel);
}

void MoneyGetVC::showFailure()
{
    m_failureImage->setHidden(false);
    m_failureLabel->setHidden(false);
}

int MoneyGetVC::numberOfRows(ui::TableView &, int)
{
    // No rows while the list is absent. The row callbacks below depend on this: they use the array
    // without testing it.
    return m_welfareArray ? int(m_welfareArray->size()) : 0;
}

ui::TableViewCell *MoneyGetVC::cellForRow(ui::TableView &tableView, const ui::IndexPath &indexPath)
{
    auto *cell = static_cast<MoneyGetTableCell *>(tableView.dequeueReusableCell(kMoneyGetCellIdentifier, indexPath));
    // Set on every dequeue, since a cell may be new or reused. The block captures nothing, so it
    // stays valid after this screen is gone.
    cell->setShowError([](const QString &message) { ui::Toast::showError(message); });
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    cell->setWelfareData(m_welfareArray->at(std::size_t(indexPath.row)));
    return cell;
}

std::optional<double> MoneyGetVC::heightForRow(ui::TableView &, const ui::IndexPath &indexPath)
{
    const auto &offer = m_welfareArray->at(std::size_t(indexPath.row));
    // A null record takes a row of height 0; setWelfareData accepts null as well, so such an entry
    // needs no special case in cellForRow.
    return offer ? MoneyGetTableCell::cellHeight(*offer) : 0.0;
}

void MoneyGetVC::didSelectRow(ui::TableView &tableView, const ui::IndexPath &indexPath)
{
    // A row keeps no selection: claiming goes through the cell's own button.
    tableView.deselectRow(indexPath, false);
}
