/*
 * Builds a fixed three-column row once, in the constructor, then only swaps the three value texts
 * each time a record arrives. The link between the two steps is the view tag: buildColumn stamps
 * each value label with its column's tag, and setData finds the label again through valueLabel.
 * Titles, icons and lines get no member and are not touched after they are built.
 */
#include "guide/editions/VZDungeonsCell.h"

#include "guide/model/VZChapterListData.h"

#include "core/BaseLabel.h"
#include "core/LineView.h"
#include "core/kxconfig.h"
#include "ui/Screen.h"
#include "ui/controls/ImageNamed.h"
#include "ui/controls/ImageView.h"
#include "ui/text/Font.h"

#include <array>

namespace {
double screenWidthStage() { return ui::Screen::bounds().width(); }
// Scales a length drawn for a 375-point-wide screen to the real width: 65 stays 65 at 375 and
// becomes 130 at 750.
double unitStage(double n) { return screenWidthStage() * n / 375; }

// This array and the next two are indexed by column, so their order must match the values array in
// setData.
const std::array<QString, 3> kStageTitles = {QStringLiteral("体力消耗"), QStringLiteral("每日上限"), QStringLiteral("难度")};
const std::array<QString, 3> kStageIcons = {QStringLiteral("攻略-体力"), QStringLiteral("攻击-极限"), QStringLiteral("攻略-难度")};
const std::array<QString, 3> kStagePlaceholders = {QStringLiteral("6"), QStringLiteral("无"), QStringLiteral("1")};
constexpr double kStageValueWidth = 50;
constexpr double kStageValueHeight = 20;
constexpr double kStageValueFontSize = 24;
const QString kStageDividerKey = QStringLiteral("L1");
const QString kStageLineKey = QStringLiteral("L1");
}

VZDungeonsCell::VZDungeonsCell(ui::TableViewCellStyle style, const QString &reuseIdentifier)
    : BaseTableViewCell(style, reuseIdentifier)
{
    for (int b = 0; b < Columns; ++b)
        buildColumn(b);
    auto *line = new LineView(ui::Rect(0, unitStage(65), screenWidthStage(), 1));
    kxconfig::setConfigBackground(line, kStageLineKey);
    contentView()->addSubview(line);
}

void VZDungeonsCell::buildColumn(int b)
{
    // Columns are equal thirds of the screen: at 375 points each is 125 wide, so they start at 0,
    // 125 and 250.
    const double third = screenWidthStage() / 3;
    auto *title = new BaseLabel(ui::Rect(b * third, unitStage(12), third, unitStage(18)));
    title->setTextAlignment(ui::TextAlignment::Center);
    title->setBackgroundColor(QColor(Qt::transparent));
    title->setText(kStageTitles[size_t(b)]);
    contentView()->addSubview(title);

    // The frame starts with no size because the size comes from the image set on the next line;
    // only the origin is kept. At 375 points the icons start at x 45, 170 and 295.
    auto *icon = new ui::ImageView(ui::Rect(third - unitStage(80) + b * third, unitStage(40), 0, 0));
    icon->setImage(ui::imageNamed(kStageIcons[size_t(b)]));
    const ui::Size iconSize = icon->image().size();
    icon->setFrame(ui::Rect(icon->frame().origin, iconSize));
    contentView()->addSubview(icon);

    auto *value = new BaseLabel(ui::Rect(third - unitStage(60) + b * third, unitStage(37), kStageValueWidth, kStageValueHeight));
    value->setTag(ValueTagBase + b);
    value->setBackgroundColor(QColor(Qt::transparent));
    value->setTextColor(QColor(Qt::white));
    value->setFont(ui::Font::systemFont(kStageValueFontSize));
    // Placeholders show only until the first setData, which overwrites them even when it has no
    // stage to show.
    value->setText(kStagePlaceholders[size_t(b)]);
    contentView()->addSubview(value);

    // Column 0 gets no divider, so the two lines fall between the columns and not on the left
    // edge.
    if (b > 0) {
        auto *divider = new ui::View(ui::Rect(b * third, unitStage(14), 0.5, unitStage(40)));
        kxconfig::setConfigBackground(divider, kStageDividerKey);
        contentView()->addSubview(divider);
    }
}

// Gives null when no BaseLabel carries the tag, for example for a column outside 0 to 2, so
// callers check the result.
BaseLabel *VZDungeonsCell::valueLabel(int column) const
{
    return qobject_cast<BaseLabel *>(contentView()->viewWithTag(ValueTagBase + column));
}

void VZDungeonsCell::setData(std::any record)
{
    BaseTableViewCell::setData(record);
    // The pointer form of any_cast gives null on a type mismatch instead of throwing. The match is
    // exact: a record holding a shared_ptr to the derived class is not recognised and blanks all
    // three values.
    const auto *item = std::any_cast<std::shared_ptr<KBaseContent>>(&record);
    const auto stage = item ? std::dynamic_pointer_cast<VZChapterListData>(*item) : nullptr;
    const std::array<QString, 3> values = {stage ? stage->consume_energy : QString(), stage ? stage->limit : QString(),
                                           stage ? stage->difficulty : QString()};
    for (int b = 0; b < Columns; ++b) {
        if (BaseLabel *label = valueLabel(b)) {
            label->setBackgroundColor(QColor(Qt::transparent));
            label->setText(values[size_t(b)]);
        }
    }
}
