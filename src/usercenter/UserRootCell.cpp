/*
 * Builds one menu row once in the constructor, then refills and lays it out as the table reuses
 * it. setData copies icon, title and counter text from the row record into the child views and
 * asks for a new layout; layoutSubviews places everything from the content view's current size.
 * Colours are given as kxconfig keys, not as fixed values.
 */
#include "usercenter/UserRootCell.h"

#include "usercenter/UserCenterData.h"

#include "core/BaseLabel.h"
#include "core/kxconfig.h"

#include "ui/controls/ImageNamed.h"
#include "ui/controls/ImageView.h"
#include "ui/text/Font.h"

#include <memory>

namespace {

const QString kRootCellBackgroundKey = QStringLiteral("B2");
const QString kRootCellSelectedKey = QStringLiteral("B8");
const QString kRootCellTitleKey = QStringLiteral("T3");
const QString kRootCellNumberKey = QStringLiteral("T2");
const QString kRootCellLineKey = QStringLiteral("L3");
const QString kRootCellArrow = QStringLiteral("个人中心_右箭头");

constexpr double kRootCellInset = 15;
constexpr double kRootCellIconSize = 22;
constexpr double kRootCellTitleGap = 12;
constexpr double kRootCellFont = 15;
constexpr double kRootCellNumberFont = 13;
constexpr double kRootCellNumberWidth = 80;
constexpr double kRootCellArrowWidth = 8;
constexpr double kRootCellArrowHeight = 13;
constexpr double kRootCellLineHeight = 0.5;

} // namespace

UserRootCell::UserRootCell(ui::TableViewCellStyle style, const QString &reuseIdentifier)
    : BaseTableViewCell(style, reuseIdentifier)
{
    kxconfig::setConfigBackground(this, kRootCellBackgroundKey);
    kxconfig::setConfigBackground(contentView(), kRootCellBackgroundKey);
    auto *selected = new ui::View();
    kxconfig::setConfigBackground(selected, kRootCellSelectedKey);
    setSelectedBackgroundView(selected);
    m_iconView = new ui::ImageView();
    m_titleLabel = new BaseLabel();
    m_titleLabel->setFont(ui::Font::systemFont(kRootCellFont));
    kxconfig::setConfigText(m_titleLabel, kRootCellTitleKey);
    m_numberLabel = new BaseLabel();
    m_numberLabel->setFont(ui::Font::systemFont(kRootCellNumberFont));
    m_numberLabel->setTextAlignment(ui::TextAlignment::Right);
    kxconfig::setConfigText(m_numberLabel, kRootCellNumberKey);
    auto *arrow = new ui::ImageView();
    arrow->setImage(ui::imageNamed(kRootCellArrow));
    // The arrow has no member of its own; layoutSubviews finds it again through this tag, so the
    // two numbers must stay equal.
    arrow->setTag(1);
    m_line = new ui::View();
    kxconfig::setConfigBackground(m_line, kRootCellLineKey);
    for (ui::View *view : {static_cast<ui::View *>(m_iconView), static_cast<ui::View *>(m_titleLabel),
                           static_cast<ui::View *>(m_numberLabel), static_cast<ui::View *>(arrow), m_line})
        contentView()->addSubview(view);
}

UserRootCell::~UserRootCell() = default;

void UserRootCell::setData(std::any record)
{
    // The pointer form of any_cast yields null on a wrong type instead of throwing. With the
    // second test, a foreign record or an empty shared_ptr leaves the previous contents in place.
    const auto *row = std::any_cast<std::shared_ptr<UserCenterData>>(&record);
    if (!row || !*row)
        return;
    m_iconView->setImage(ui::imageNamed((*row)->imageName));
    m_titleLabel->setText((*row)->cellName);
    m_numberLabel->setText((*row)->cellInfoNumbers);
    // This comes after the reads because row points into record, and the move would empty what it
    // points at.
    BaseTableViewCell::setData(std::move(record));
    setNeedsLayout();
}

void UserRootCell::layoutSubviews()
{
    BaseTableViewCell::layoutSubviews();
    const ui::Rect content = contentView()->bounds();
    const double midY = content.height() / 2;
    m_iconView->setFrame(ui::Rect(kRootCellInset, midY - kRootCellIconSize / 2, kRootCellIconSize, kRootCellIconSize));
    const double titleX = kRootCellInset + kRootCellIconSize + kRootCellTitleGap;
    const double arrowX = content.width() - kRootCellInset - kRootCellArrowWidth;
    if (ui::View *arrow = contentView()->viewWithTag(1))
        arrow->setFrame(ui::Rect(arrowX, midY - kRootCellArrowHeight / 2, kRootCellArrowWidth, kRootCellArrowHeight));
    // The right side is placed from the edge inwards. In a content width of 375 the arrow starts
    // at 352 and the counter at 260, which leaves the title 211 from its start at 49.
    const double numberX = arrowX - kRootCellTitleGap - kRootCellNumberWidth;
    m_numberLabel->setFrame(ui::Rect(numberX, 0, kRootCellNumberWidth, content.height()));
    // Below a width of 164 the counter would start left of the title, so the width is held at 0
    // instead of going negative.
    m_titleLabel->setFrame(ui::Rect(titleX, 0, std::max(0.0, numberX - titleX), content.height()));
    m_line->setFrame(ui::Rect(0, content.height() - kRootCellLineHeight, content.width(), kRootCellLineHeight));
}
