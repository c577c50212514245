/*
 * Builds the row's label, arrow and line once, places them by hand from the row's bounds, and
 * changes only the name when a record arrives. The constructor runs the set-up, so
 * layoutSubviews() and setData() can use the subviews without checking for null.
 */
#include "guide/editions/VZChapterListCell.h"

#include "guide/model/KXTempleteItemData.h"

#include "core/LineView.h"
#include "core/kxconfig.h"
#include "ui/controls/ImageNamed.h"
#include "ui/controls/ImageView.h"
#include "ui/text/Font.h"
#include "ui/text/Label.h"

namespace {
const QString kChapterCellBackgroundKey = QStringLiteral("B2");
const QString kChapterSelectedBackgroundKey = QStringLiteral("B3");
const QString kChapterLineKey = QStringLiteral("L1");
const QString kChapterNameKey = QStringLiteral("T3");
const QString kChapterArrowImage = QStringLiteral("攻略-跳转.png");
constexpr double kChapterNameX = 15;
constexpr double kChapterNameFontSize = 15;
constexpr double kChapterArrowWidth = 8;
constexpr double kChapterArrowHeight = 13;
constexpr double kChapterArrowRightMargin = 15;
}

// While the base constructor runs, a virtual call reaches only the base version, so this override
// has to be called from here once the base part is complete.
VZChapterListCell::VZChapterListCell(ui::TableViewCellStyle style, const QString &reuseIdentifier)
    : BaseTableViewCell(style, reuseIdentifier)
{
    // BaseTableViewCell's constructor ran its own set-up; this class's runs here.
    awakeFromNib();
}

void VZChapterListCell::awakeFromNib()
{
    // The label doubles as the mark that set-up is done: a repeated call returns here instead of
    // adding a second set of subviews.
    if (m_nameLBl)
        return;
    kxconfig::setConfigBackground(this, kChapterCellBackgroundKey);
    kxconfig::setConfigBackground(contentView(), kChapterCellBackgroundKey);
    auto *selected = new ui::View();
    kxconfig::setConfigBackground(selected, kChapterSelectedBackgroundKey);
    setSelectedBackgroundView(selected);
    // The selected background is the highlight of a tapped row.
    setSelectionStyle(ui::TableViewCellSelectionStyle::Default);

    m_nameLBl = new ui::Label();
    m_nameLBl->setFont(ui::Font::systemFont(kChapterNameFontSize));
    kxconfig::setConfigText(m_nameLBl, kChapterNameKey);
    contentView()->addSubview(m_nameLBl);

    m_rightArrow = new ui::ImageView(ui::imageNamed(kChapterArrowImage));
    contentView()->addSubview(m_rightArrow);

    m_lineView = new LineView();
    kxconfig::setConfigBackground(m_lineView, kChapterLineKey);
    contentView()->addSubview(m_lineView);
}

void VZChapterListCell::layoutSubviews()
{
    BaseTableViewCell::layoutSubviews();
    const double w = bounds().width();
    const double h = bounds().height();
    // In a row 320 wide the name gets 320 - 30 - 8 - 15 = 267 and ends at 282, while the arrow
    // starts at 297, so a long name cannot run under it.
    m_nameLBl->setFrame(ui::Rect(kChapterNameX, 0, w - 2 * kChapterNameX - kChapterArrowWidth - kChapterArrowRightMargin, h));
    // The arrow is centred vertically: a height of 45 gives a y of (45 - 13) / 2 = 16.
    m_rightArrow->setFrame(ui::Rect(w - kChapterArrowRightMargin - kChapterArrowWidth, (h - kChapterArrowHeight) / 2, kChapterArrowWidth,
                                    kChapterArrowHeight));
    // The line takes the last unit of the row's height, across the full width.
    m_lineView->setFrame(ui::Rect(0, h - 1, w, 1));
}

void VZChapterListCell::setData(std::any record)
{
    BaseTableViewCell::setData(record);
    const auto *item = std::any_cast<std::shared_ptr<KBaseContent>>(&record);
    // The cast to std::any's content matches the exact type only, so a record must be stored as
    // the base pointer and is narrowed afterwards. Anything else empties the name, which keeps a
    // reused row from showing its previous one.
    const auto entry = item ? std::dynamic_pointer_cast<KXTempleteItemData>(*item) : nullptr;
    m_nameLBl->setText(entry ? entry->name : QString());
    m_nameLBl->setBackgroundColor(QColor(Qt::transparent));
}

double VZChapterListCell::cellHeight(const std::any &)
{
    return Height;
}
