/*
 * Shows a one-row table for the phone binding and reads the number from the current user each time
 * the screen is about to appear. The row's phone value decides everything: when it is filled the
 * row shows it masked and ignores taps, when it is empty the row shows an arrow and a tap presents
 * the phone form. Both cellForRow and didSelectRow read infoArray, so initData has to run before
 * the reload.
 */
#include "usercenter/KXShareBindVC.h"

#include "usercenter/KXSettingCell.h"

#include "account/KXForgetPassPhone.h"
#include "account/KXUser.h"
#include "core/BZInteractiveNavigationController.h"
#include "core/BaseLabel.h"
#include "core/kxconfig.h"
#include "widgets/kxcellinfo.h"

#include "ui/table/TableView.h"
#include "ui/text/Label.h"

namespace {

constexpr double kBindHeader = 15;
constexpr double kBindFooter = 1;
// Counts the trailing characters that maskedPhone hides, and matches the four asterisks there, so
// a masked number keeps its length.
constexpr int kBindVisibleDigits = 4;
const QString kBindRowName = QStringLiteral("手机号绑定");
const QString kBindBackgroundKey = QStringLiteral("B3");
const QString kBindLineKey = QStringLiteral("L2");
const QString kBindTextKey = QStringLiteral("T3");
const QString kBindCellId = QStringLiteral("cell");

// Gives a section strip with a one-point line at lineY. The header passes 15 - 1 = 14, which puts
// the line on its bottom edge; the footer is one point high, so its line at 0 fills it.
ui::View *bindStrip(double width, double height, double lineY)
{
    auto *strip = new ui::View(ui::Rect(0, 0, width, height));
    auto *line = new ui::View(ui::Rect(0, lineY, width, 1));
    kxconfig::setConfigBackground(line, kBindLineKey);
    strip->addSubview(line);
    return strip;
}

} // namespace

KXShareBindVC::KXShareBindVC() = default;

QString KXShareBindVC::maskedPhone(const QString &phone)
{
    // Four characters or fewer come back unchanged, the empty string included; "12345" becomes
    // "1****".
    if (phone.size() <= kBindVisibleDigits)
        return phone;
    return phone.left(phone.size() - kBindVisibleDigits) + QStringLiteral("****");
}

void KXShareBindVC::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    m_tableView = new ui::TableView(view()->bounds(), ui::TableViewStyle::Grouped);
    m_tableView->setAutoresizingMask(ui::FlexibleHeight | ui::FlexibleWidth);
    m_tableView->setSeparatorStyle(ui::TableViewSeparatorStyle::None);
    kxconfig::setConfigBackground(m_tableView, kBindBackgroundKey);
    m_tableView->setDataSource(this);
    m_tableView->setDelegate(this);
    view()->addSubview(m_tableView);
}

void KXShareBindVC::viewWillAppear(bool animated)
{
    BaseViewController::viewWillAppear(animated);
    // The number may have changed while another screen was in front, so the row is rebuilt first
    // and the table reloaded after it.
    initData();
    if (m_tableView)
        m_tableView->reloadData();
}

void KXShareBindVC::initData()
{
    infoArray = {QVariantMap{{QStringLiteral("name"), kBindRowName},
                             {QStringLiteral("phone"), KXUser::me()->phone}}};
}

int KXShareBindVC::numberOfRows(ui::TableView &, int) { return int(infoArray.size()); }

std::optional<double> KXShareBindVC::heightForHeaderInSection(ui::TableView &, int) { return kBindHeader; }

std::optional<double> KXShareBindVC::heightForFooterInSection(ui::TableView &, int) { return kBindFooter; }

ui::View *KXShareBindVC::viewForHeaderInSection(ui::TableView &table, int)
{
    return bindStrip(table.bounds().width(), kBindHeader, kBindHeader - 1);
}

ui::View *KXShareBindVC::viewForFooterInSection(ui::TableView &table, int)
{
    return bindStrip(table.bounds().width(), kBindFooter, 0);
}

ui::TableViewCell *KXShareBindVC::cellForRow(ui::TableView &, const ui::IndexPath &indexPath)
{
    // An index outside the list yields an empty map, hence an empty title and the unbound look.
    const QVariantMap row = infoArray.value(indexPath.row).toMap();
    const QString phone = row.value(QStringLiteral("phone")).toString();
    auto *cell = new KXSettingCell(kBindCellId);
    cell->setBackgroundColor(Qt::transparent);
    cell->titleLabel->setText(row.value(QStringLiteral("name")).toString());
    kxconfig::setConfigText(cell->titleLabel, kBindTextKey);
    cell->lineView->setHidden(true);
    if (!phone.isEmpty()) {
        kxcellinfo::addInfoLable(cell);
        kxcellinfo::setInfoLableString(cell, maskedPhone(phone));
        cell->setAccessoryType(ui::TableViewCellAccessoryType::None);
    } else {
        cell->setAccessoryType(ui::TableViewCellAccessoryType::DisclosureIndicator);
    }
    return cell;
}

void KXShareBindVC::didSelectRow(ui::TableView &table, const ui::IndexPath &indexPath)
{
    // Deselecting comes before the early return, so a bound row loses its highlight too.
    table.deselectRow(indexPath, true);
    if (!infoArray.value(indexPath.row).toMap().value(QStringLiteral("phone")).toString().isEmpty())
        return;
    presentViewController(new BZInteractiveNavigationController(new KXForgetPassPhone(KXPhoneVerifyTypeBindPhone)),
                          true);
}
