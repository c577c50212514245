/*
 * Builds one settings row by hand: a title on the left, right-aligned detail text on the right and
 * a one-unit line at the bottom. The reuse identifier picks the form, since the constructor makes
 * a switch for SwitchIdentifier and otherwise leaves switchView null. Colours are set in
 * viewSwitchTheme and frames in layoutSubviews, and both test switchView before they use it.
 */
#include "usercenter/KXSettingCell.h"

#include "core/BaseLabel.h"
#include "core/KXAppEngine.h"
#include "core/kxconfig.h"

#include "ui/controls/Switch.h"
#include "ui/text/Font.h"
#include "ui/text/ParagraphStyle.h"

namespace {

constexpr double kSettingCellInset = 15;
constexpr double kSettingCellFont = 16;
constexpr double kSettingCellDetailFont = 14;
constexpr double kSettingCellSwitchWidth = 51;
constexpr double kSettingCellSwitchHeight = 31;
const QString kSettingCellTitleKey = QStringLiteral("T3");
const QString kSettingCellDetailKey = QStringLiteral("T1");
const QString kSettingCellLineKey = QStringLiteral("L3");
const QString kSettingCellTintKey = QStringLiteral("B16");
const QString kSettingCellRowKey = QStringLiteral("B2");

} // namespace

KXSettingCell::KXSettingCell(const QString &reuseIdentifier)
    : BaseTableViewCell(ui::TableViewCellStyle::Default, reuseIdentifier)
{
    titleLabel = new BaseLabel();
    titleLabel->setFont(ui::Font::systemFont(kSettingCellFont));
    detailLabel = new BaseLabel();
    detailLabel->setFont(ui::Font::systemFont(kSettingCellDetailFont));
    detailLabel->setTextAlignment(ui::TextAlignment::Right);
    lineView = new ui::View();
    contentView()->addSubview(titleLabel);
    contentView()->addSubview(detailLabel);
    contentView()->addSubview(lineView);
    // The form is fixed here for the cell's whole life, so a cell must be requested again under
    // the identifier it was made with.
    if (reuseIdentifier == SwitchIdentifier) {
        switchView = new ui::Switch(ui::Rect(0, 0, kSettingCellSwitchWidth, kSettingCellSwitchHeight));
        contentView()->addSubview(switchView);
    }
    // Comes last because it colours the labels, the line and the switch, which must exist by then.
    viewSwitchTheme();
}

void KXSettingCell::viewSwitchTheme()
{
    BaseTableViewCell::viewSwitchTheme();
    kxconfig::setConfigBackground(contentView(), kSettingCellRowKey);
    kxconfig::setConfigText(titleLabel, kSettingCellTitleKey);
    kxconfig::setConfigText(detailLabel, kSettingCellDetailKey);
    kxconfig::setConfigBackground(lineView, kSettingCellLineKey);
    if (switchView)
        switchView->setOnTintColor(KXAppEngine::colorForColorKey(kSettingCellTintKey));
}

// Frames follow the content view's current size. At 320 by 44 the detail text ends at 305, the
// line runs from 15 to the right edge at y 43, and the switch sits at x 254, y 6.5.
void KXSettingCell::layoutSubviews()
{
    BaseTableViewCell::layoutSubviews();
    const ui::Rect b = contentView()->bounds();
    titleLabel->setFrame(ui::Rect(kSettingCellInset, 0, b.width() / 2, b.height()));
    detailLabel->setFrame(ui::Rect(b.width() / 2, 0, b.width() / 2 - kSettingCellInset, b.height()));
    lineView->setFrame(ui::Rect(kSettingCellInset, b.height() - 1, b.width() - kSettingCellInset, 1));
    if (switchView)
        switchView->setFrame(ui::Rect(b.width() - kSettingCellInset - kSettingCellSwitchWidth,
                                      (b.height() - kSettingCellSwitchHeight) / 2, kSettingCellSwitchWidth,
                                      kSettingCellSwitchHeight));
}
