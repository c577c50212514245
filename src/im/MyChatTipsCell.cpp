/*
 * Draws one centred tip whose row height follows the wrapped text. heightForModel measures in the
 * same LabelWidth that layoutSubviews gives the label, so both must keep using one width.
 */
#include "im/MyChatTipsCell.h"

#include "im/CenteredRowLabel.h"
#include "im/MyMsgTipsModel.h"

#include "core/BaseLabel.h"

#include "ui/text/Font.h"
#include "ui/text/TextMeasure.h"

namespace {
constexpr double kTipsMeasureFontSize = 16;
constexpr double kTipsFontSize = 12;
constexpr double kTipsRowExtra = 10;
const QString kTipsColorKey = QStringLiteral("T2");
} // namespace

MyChatTipsCell::MyChatTipsCell(const QString &reuseIdentifier)
    : ui::TableViewCell(ui::TableViewCellStyle::Default, reuseIdentifier)
{
    centeredrow::prepare(*this);
}

double MyChatTipsCell::heightForModel(const MyMsgTipsModel &record)
{
    const ui::Size size =
        ui::TextMeasure::size(record.tipsStr, ui::Font::systemFont(kTipsMeasureFontSize), ui::Size(LabelWidth, 0));
    // A text measured at 20 points gets a row of 30.
    return size.height + kTipsRowExtra;
}

void MyChatTipsCell::checkHave()
{
    if (!contentLabel)
        contentLabel = centeredrow::makeLabel(*this, kTipsColorKey, kTipsFontSize, LabelWidth);
}

void MyChatTipsCell::setContent(const MyMsgTipsModel &record)
{
    // The label must exist before its text is set; a reused cell keeps the one it has.
    checkHave();
    contentLabel->setText(record.tipsStr);
    setNeedsLayout();
}

void MyChatTipsCell::layoutSubviews()
{
    centeredrow::placeBefore(contentLabel, LabelWidth);
    ui::TableViewCell::layoutSubviews();
    centeredrow::placeAfter(*this, contentLabel, LabelWidth);
}
