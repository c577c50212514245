/*
 * Draws one centred time label in a row of fixed height: setContent makes the label on first use
 * and fills it, and layoutSubviews places it.
 */
#include "im/MyChatTimeCell.h"

#include "im/CenteredRowLabel.h"
#include "im/MyTimeModel.h"

#include "core/BaseLabel.h"

namespace {
constexpr double kTimeRowHeight = 32;
constexpr double kTimeFontSize = 11;
const QString kTimeColorKey = QStringLiteral("T3");
} // namespace

MyChatTimeCell::MyChatTimeCell(const QString &reuseIdentifier)
    : ui::TableViewCell(ui::TableViewCellStyle::Default, reuseIdentifier)
{
    centeredrow::prepare(*this);
}

double MyChatTimeCell::heightForModel(const MyTimeModel &) { return kTimeRowHeight; }

void MyChatTimeCell::checkHave()
{
    if (!contentLabel)
        contentLabel = centeredrow::makeLabel(*this, kTimeColorKey, kTimeFontSize, LabelWidth);
}

void MyChatTimeCell::setContent(const MyTimeModel &record)
{
    checkHave();
    contentLabel->setText(record.text());
    setNeedsLayout();
}

void MyChatTimeCell::layoutSubviews()
{
    // The helpers run on both sides of the base layout; only the second gets the cell, whose
    // geometry that pass may have changed.
    centeredrow::placeBefore(contentLabel, LabelWidth);
    ui::TableViewCell::layoutSubviews();
    centeredrow::placeAfter(*this, contentLabel, LabelWidth);
}
