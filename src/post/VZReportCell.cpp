/*
 * Lays out a check button, a reason label and a hairline in the cell's content view and keeps the
 * button's selected state as the row's only record of being checked. A tap flips that state before
 * btnValueChange hears of it. selectBtn and unselectBtn set it without calling btnValueChange, so
 * an owner can call them from inside that callback without starting a loop.
 */
#include "post/VZReportCell.h"

#include "core/BaseLabel.h"
#include "core/kxconfig.h"

#include "ui/controls/Button.h"
#include "ui/controls/ImageNamed.h"
#include "ui/text/Font.h"

namespace {

constexpr double kReportCellSide = 40;
constexpr double kReportCellInset = 12;
constexpr double kReportCellFontSize = 16;

} // namespace

VZReportCell::VZReportCell(const QString &reuseIdentifier)
    : BaseTableViewCell(ui::TableViewCellStyle::Default, reuseIdentifier)
{
    setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    kxconfig::setConfigBackground(contentView(), QStringLiteral("B2"));
    m_check = new ui::Button();
    m_check->setImage(ui::imageNamed(UncheckedImage), ui::ControlStateNormal);
    m_check->setImage(ui::imageNamed(CheckedImage), ui::ControlStateSelected);
    m_check->addTarget(ui::TouchUpInside, this, [this] {
        m_check->setSelected(!m_check->isSelected());
        if (btnValueChange)
            btnValueChange(m_check->isSelected());
    });
    contentView()->addSubview(m_check);
    m_label = new BaseLabel();
    m_label->setFont(ui::Font::systemFont(kReportCellFontSize));
    kxconfig::setConfigText(m_label, QStringLiteral("T3"));
    contentView()->addSubview(m_label);
    m_separator = new ui::View();
    kxconfig::setConfigBackground(m_separator, QStringLiteral("L2"));
    contentView()->addSubview(m_separator);
}

VZReportCell::~VZReportCell() = default;

void VZReportCell::setData(std::any record)
{
    // The pointer form of any_cast gives null instead of throwing, so a record that holds no
    // QString leaves the label's text as it was. The text is read first because the record is
    // moved away below.
    if (const auto *reason = std::any_cast<QString>(&record))
        m_label->setText(*reason);
    BaseTableViewCell::setData(std::move(record));
}

void VZReportCell::selectBtn() { m_check->setSelected(true); }

void VZReportCell::unselectBtn() { m_check->setSelected(false); }

bool VZReportCell::getBtnStatus() const { return m_check->isSelected(); }

void VZReportCell::layoutSubviews()
{
    BaseTableViewCell::layoutSubviews();
    const ui::Rect bounds = contentView()->bounds();
    m_check->setFrame(ui::Rect(0, 0, kReportCellSide, bounds.height()));
    // In a row 320 wide the label starts at 40 and is 268 wide, ending 12 short of the right edge.
    m_label->setFrame(ui::Rect(kReportCellSide, 0, bounds.width() - kReportCellSide - kReportCellInset,
                               bounds.height()));
    const double hairline = 0.5;
    m_separator->setFrame(
        ui::Rect(kReportCellInset, bounds.height() - hairline, bounds.width() - kReportCellInset, hairline));
}
