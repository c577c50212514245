#include "widgets/kxcellinfo.h"

#include "core/KXAppEngine.h"
#include "core/kxviewlayout.h"
#include "core/BaseLabel.h"

#include "ui/Screen.h"
#include "ui/controls/ImageNamed.h"
#include "ui/controls/ImageView.h"
#include "ui/table/TableViewCell.h"
#include "ui/text/Font.h"

#include <QPointer>

namespace {

constexpr double kLabelWidth = 140;
constexpr double kCellInfoLabelHeight = 30;
constexpr double kLabelTop = 8;
constexpr double kPlainRightInset = 15;
constexpr double kArrowRightInset = 32;
constexpr double kPlainFontSize = 15;
constexpr double kArrowFontSize = 14;
constexpr double kArrowGap = 10;
constexpr double kArrowTop = 16;
constexpr double kArrowWidth = 8;
constexpr double kArrowHeight = 13;
const QString kInfoColorKey = QStringLiteral("T2");
const QString kArrowPicture = QStringLiteral("个人中心_右箭头");

BaseLabel *makeInfoLabel(ui::TableViewCell *cell, double rightInset, double fontSize)
{
    const double x = ui::Screen::bounds().width() - kLabelWidth - rightInset;
    auto *label = new BaseLabel(ui::Rect(x, kLabelTop, kLabelWidth, kCellInfoLabelHeight));
    label->setTextAlignment(ui::TextAlignment::Right);
    label->setTextColor(KXAppEngine::colorForColorKey(kInfoColorKey));
    label->setFont(ui::Font::systemFont(fontSize));
    kxviewlayout::setCustomObj(cell, QPointer<ui::Label>(label));
    return label;
}

ui::Label *infoLabel(const ui::TableViewCell *cell)
{
    const std::any *object = kxviewlayout::customObj(cell);
    const auto *label = object ? std::any_cast<QPointer<ui::Label>>(object) : nullptr;
    return label ? label->data() : nullptr;
}

} // namespace

namespace kxcellinfo {

void addInfoLable(ui::TableViewCell *cell)
{
    if (!cell)
        return;
    cell->contentView()->addSubview(makeInfoLabel(cell, kPlainRightInset, kPlainFontSize));
}

void addInfoLableWithRightArrow(ui::TableViewCell *cell)
{
    if (!cell)
        return;
    BaseLabel *label = makeInfoLabel(cell, kArrowRightInset, kArrowFontSize);
    const double arrowX = label->frame().x() + label->frame().width() + kArrowGap;
    auto *arrow = new ui::ImageView(ui::Rect(arrowX, kArrowTop, kArrowWidth, kArrowHeight));
    arrow->setImage(ui::imageNamed(kArrowPicture));
    cell->contentView()->addSubview(arrow);
    cell->contentView()->addSubview(label);
}

void setInfoLableString(ui::TableViewCell *cell, const QString &text)
{
    if (ui::Label *label = infoLabel(cell)) {
        label->setBackgroundColor(Qt::transparent);
        label->setText(text);
    }
}

QString infoLabelString(const ui::TableViewCell *cell)
{
    const ui::Label *label = infoLabel(cell);
    return label ? label->text() : QString("");
}

} // namespace kxcellinfo
