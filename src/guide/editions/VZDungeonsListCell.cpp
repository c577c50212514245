/*
 * Lays out a name row with an expandable panel of level buttons, and turns a tap on a button into
 * a call of the click handler. The views are built once; setData then fills them for each row,
 * hiding buttons that have no level. A button's tag, its place in m_dataArray and its level's
 * place in the row's records are the same index, which is how a tap finds its level. The cell
 * keeps no expanded state: its owner sets the arrow through selected and controls the height.
 */
#include "guide/editions/VZDungeonsListCell.h"

#include "core/LineView.h"
#include "core/kxconfig.h"
#include "ui/Screen.h"
#include "ui/controls/Button.h"
#include "ui/controls/ImageNamed.h"
#include "ui/controls/ImageView.h"
#include "ui/text/Font.h"
#include "ui/text/Label.h"

#include <QTimer>

namespace {
double unitDungeonRow(double n) { return ui::Screen::bounds().width() * n / 375; }

constexpr double kDungeonRowRowHeight = 44;
constexpr double kDungeonRowHeadLineY = 43;
constexpr double kDungeonRowNameX = 15;
constexpr double kDungeonRowNameFontSize = 15;
constexpr double kDungeonRowArrowSide = 16;
constexpr double kDungeonRowArrowRightMargin = 15;
constexpr double kDungeonRowButtonFontSize = 14;
constexpr double kDungeonRowButtonCornerRadius = 2;
constexpr int kDungeonRowColumns = 3;
const QString kDungeonRowNameKey = QStringLiteral("T3");
const QString kDungeonRowPanelKey = QStringLiteral("B3");
const QString kDungeonRowButtonKey = QStringLiteral("B2");
const QString kDungeonRowButtonTitleKey = QStringLiteral("T3");
const QString kDungeonRowLineKey = QStringLiteral("L1");
}

VZDungeonsListCell::VZDungeonsListCell(ui::TableViewCellStyle style, const QString &reuseIdentifier)
    : BaseTableViewCell(style, reuseIdentifier)
{
    awakeFromNib();
}

void VZDungeonsListCell::awakeFromNib()
{
    // The constructor calls this method itself, so a later call must do nothing; otherwise a
    // second set of views would be added and m_dataArray would hold twelve buttons.
    if (m_backView)
        return;
    setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    const double w = ui::Screen::bounds().width();

    m_nameLbl = new ui::Label();
    m_nameLbl->setFont(ui::Font::systemFont(kDungeonRowNameFontSize));
    kxconfig::setConfigText(m_nameLbl, kDungeonRowNameKey);
    contentView()->addSubview(m_nameLbl);
    m_arrow = new ui::ImageView(ui::imageNamed(ArrowImage));
    contentView()->addSubview(m_arrow);

    // The height is 15 above, two rows of 49 and 15 more, 128 units in all.
    // VZDungeonsListVC::expandedRowHeight uses the same 128, so the two must change together.
    m_backView = new ui::View(ui::Rect(0, kDungeonRowRowHeight, w, unitDungeonRow(30) + 2 * unitDungeonRow(49)));
    kxconfig::setConfigBackground(m_backView, kDungeonRowPanelKey);
    contentView()->addSubview(m_backView);
    for (int r = 0; r < ButtonCount / kDungeonRowColumns; ++r) {
        for (int c = 0; c < kDungeonRowColumns; ++c) {
            // The width inside the side margins is split into three: at 375 points the buttons
            // start at x 15, 130 and 245, and the two rows at y 15 and 64.
            auto *button = new ui::Button(ui::Button::Type::Custom,
                                          ui::Rect(unitDungeonRow(15) + c * (w - unitDungeonRow(30)) / kDungeonRowColumns, unitDungeonRow(15) + r * unitDungeonRow(49),
                                                   unitDungeonRow(94), unitDungeonRow(34)));
            // Numbers the buttons row by row, in the order they are pushed to m_dataArray: row 1,
            // column 2 gets 500 + 3 + 2 = 505, index 5.
            button->setTag(ButtonTagBase + kDungeonRowColumns * r + c);
            button->setContentHorizontalAlignment(ui::ContentHorizontalAlignment::Center);
            button->titleLabel()->setFont(ui::Font::systemFont(kDungeonRowButtonFontSize));
            kxconfig::setConfigNText(button, kDungeonRowButtonTitleKey);
            button->setTitleColor(QColor(Qt::white), ui::ControlStateHighlighted);
            button->setTitle(PlaceholderTitle, ui::ControlStateNormal);
            button->setCornerRadius(kDungeonRowButtonCornerRadius);
            kxconfig::setConfigBackground(button, kDungeonRowButtonKey);
            button->addTarget(ui::TouchUpInside, this, [this](ui::Control &sender) {
                BtnClick(static_cast<ui::Button &>(sender));
            });
            m_backView->addSubview(button);
            m_dataArray.push_back(button);
        }
    }

    m_headLIne = new LineView();
    kxconfig::setConfigBackground(m_headLIne, kDungeonRowLineKey);
    contentView()->addSubview(m_headLIne);
    m_backLine = new LineView();
    kxconfig::setConfigBackground(m_backLine, kDungeonRowLineKey);
    contentView()->addSubview(m_backLine);
    contentView()->bringSubviewToFront(m_backLine);
}

void VZDungeonsListCell::layoutSubviews()
{
    BaseTableViewCell::layoutSubviews();
    const double w = ui::Screen::bounds().width();
    // Leaves room for the arrow: at 375 points the name runs from 15 to 329 and the arrow starts
    // at 344.
    m_nameLbl->setFrame(ui::Rect(kDungeonRowNameX, 0, w - 2 * kDungeonRowNameX - kDungeonRowArrowSide - kDungeonRowArrowRightMargin, kDungeonRowRowHeight));
    m_arrow->setFrame(ui::Rect(w - kDungeonRowArrowRightMargin - kDungeonRowArrowSide, (kDungeonRowRowHeight - kDungeonRowArrowSide) / 2, kDungeonRowArrowSide,
                               kDungeonRowArrowSide));
    m_headLIne->setFrame(ui::Rect(0, kDungeonRowHeadLineY, w, 1));
    // Sits on the last point of the expanded row: at 375 points, 44 + 128 - 1 = 171 in a row 172
    // high. In a collapsed row this falls below the 44 points.
    m_backLine->setFrame(ui::Rect(0, m_headLIne->frame().maxY() + m_backView->frame().height() - 1, w, 1));
}

void VZDungeonsListCell::setData(std::any record)
{
    BaseTableViewCell::setData(record);
    const auto *item = std::any_cast<std::shared_ptr<KBaseContent>>(&record);
    // A record of another type leaves m_row null, which clears the name, hides all the buttons and
    // makes btnDelay do nothing.
    m_row = item ? std::dynamic_pointer_cast<VZInstanceListDataListData>(*item) : nullptr;
    m_nameLbl->setText(m_row ? m_row->name : QString());
    const auto levels = m_row ? m_row->gridData.records() : std::vector<Level>();
    // The loop runs over buttons, not levels, so leftover buttons are hidden and levels past the
    // sixth are not shown.
    for (size_t i = 0; i < m_dataArray.size(); ++i) {
        ui::Button *button = m_dataArray[i];
        const bool shown = i < levels.size();
        button->setHidden(!shown);
        // A reused row's tapped button turned white; its title colour comes back.
        kxconfig::setConfigNText(button, kDungeonRowButtonTitleKey);
        if (shown)
            button->setTitle(levels[i]->expand_name, ui::ControlStateNormal);
    }
}

void VZDungeonsListCell::selected(bool expanded)
{
    m_arrow->setImage(ui::imageNamed(expanded ? ExpandedArrowImage : ArrowImage));
}

// The white title is set for the normal state too, so it stays after the finger lifts, until
// setData restores the colour. The timer has the cell as its context, so it does not fire once the
// cell is destroyed; the QPointer covers the button.
void VZDungeonsListCell::BtnClick(ui::Button &button)
{
    button.setTitleColor(QColor(Qt::white), ui::ControlStateNormal);
    QPointer<ui::Button> tapped(&button);
    QTimer::singleShot(ClickDelayMs, this, [this, tapped] {
        if (tapped)
            btnDelay(tapped);
    });
}

void VZDungeonsListCell::btnDelay(ui::Button *button)
{
    if (!m_click || !button || !m_row)
        return;
    const int index = button->tag() - ButtonTagBase;
    // Reads the records again in the order setData used, so tag 503 gives index 3, the fourth
    // level. The lookup uses the row held when the delay ends.
    const auto levels = m_row->gridData.records();
    // A hidden button has no level behind it.
    if (index < 0 || index >= int(m_dataArray.size()) || index >= int(levels.size()))
        return;
    m_click(levels[size_t(index)]);
}
