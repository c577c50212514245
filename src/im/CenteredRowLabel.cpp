/*
 * Lays out one multi-line label centred in a transparent table row. The row makes the label once,
 * then wraps each layout pass: placeBefore() gives it the full text width, and placeAfter()
 * measures the text and centres it.
 */
#include "im/CenteredRowLabel.h"

#include "core/BaseLabel.h"
#include "core/KXAppEngine.h"

#include "ui/Screen.h"
#include "ui/table/TableViewCell.h"
#include "ui/text/Font.h"

namespace {
constexpr double kCenteredLabelTop = 20;
}

namespace centeredrow {

BaseLabel *makeLabel(ui::TableViewCell &cell, const QString &colorKey, double fontSize, double width)
{
    auto *label = new BaseLabel();
    label->setBackgroundColor(Qt::transparent);
    label->setTextColor(KXAppEngine::colorForColorKey(colorKey));
    label->setFont(ui::Font::systemFont(fontSize));
    label->setPreferredMaxLayoutWidth(width);
    label->setTextAlignment(ui::TextAlignment::Center);
    label->setNumberOfLines(0);
    cell.contentView()->addSubview(label);
    return label;
}

void prepare(ui::TableViewCell &cell)
{
    cell.setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    cell.setBackgroundColor(Qt::transparent);
    cell.contentView()->setBackgroundColor(Qt::transparent);
}

void placeBefore(BaseLabel *label, double width)
{
    // The zero height is provisional; placeAfter() sets the measured one.
    if (label)
        label->setFrame(ui::Rect(0, kCenteredLabelTop, width, 0));
}

void placeAfter(ui::TableViewCell &cell, BaseLabel *label, double width)
{
    // Must come before the centring below, which reads the content view's width.
    cell.contentView()->setFrame(ui::Rect(0, 0, ui::Screen::bounds().width(), cell.frame().height()));
    if (!label)
        return;
    const ui::Size fit = label->sizeThatFits(ui::Size(width, 0));
    // Capped at the given width: with a 320 wide content view and width 300, text measuring 200
    // starts at x 60.
    const double w = std::min(fit.width, width);
    label->setFrame(ui::Rect((cell.contentView()->bounds().width() - w) / 2, kCenteredLabelTop, w, fit.height));
}

} // namespace centeredrow
