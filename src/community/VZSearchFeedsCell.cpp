/*
 * Draws a search result row: a title of variable height with the keyword coloured, then author,
 * time and comment count, and a dividing line. The constructor creates the views once, and fill()
 * positions them from the top down, because everything below the title depends on its measured
 * height. Setting a record and switching the theme both end in fill(). cellHeight() measures the
 * title with the same helper as fill(), and the two must stay in step or the content will not fit
 * the row.
 */
#include "community/VZSearchFeedsCell.h"

#include "community/model/VZFeedListData.h"

#include "core/BaseLabel.h"
#include "core/KXAppEngine.h"
#include "core/LineView.h"
#include "core/kxconfig.h"
#include "core/kxdate.h"
#include "core/kxscan.h"
#include "core/kxstring.h"

#include "ui/Screen.h"
#include "ui/controls/Button.h"
#include "ui/controls/ImageNamed.h"
#include "ui/text/AttributedString.h"
#include "ui/text/Font.h"

#include <cmath>
#include <limits>

namespace {

// The layout the designer gave the row; setData() moves what depends on the record.
constexpr double kSearchCellInset = 15;
constexpr double kSearchCellTitleTop = 20;
constexpr double kSearchCellAuthorGap = 15;
constexpr double kSearchCellAuthorHeight = 16;
constexpr double kSearchCellAuthorMaxWidth = 200;
constexpr double kSearchCellAuthorPadding = 15;
constexpr double kSearchCellTimeGap = 10;
constexpr double kSearchCellTimeWidth = 120;
constexpr double kSearchCellSmallFont = 12;
constexpr double kSearchCellCommentWidth = 60;
constexpr double kSearchCellCommentHeight = 20;
constexpr double kSearchCellCommentImageGap = 4;
constexpr double kSearchCellLineHeight = 1;

const QString kSearchCellTitleKey = QStringLiteral("T3");
const QString kSearchCellKeywordKey = QStringLiteral("T7");
const QString kSearchCellAuthorKey = QStringLiteral("T1");
const QString kSearchCellTimeKey = QStringLiteral("T2");
const QString kSearchCellCommentKey = QStringLiteral("T2");
const QString kSearchCellLineKey = QStringLiteral("L3");
const QString kSearchCellCommentImage = QStringLiteral("动态-评论");
const QString kSearchCellZero = QStringLiteral("0");

// Used for both measuring and drawing the title; with different fonts the measured height would no
// longer fit the text.
QFont searchCellTitleFont()
{
    return ui::Font::boldSystemFont(VZSearchFeedsCell::TitleFontSize);
}

// Taken from the screen rather than a cell's frame, so the measured height does not depend on the
// state of a particular row.
double searchCellTitleWidth()
{
    return ui::Screen::bounds().width() - VZSearchFeedsCell::SideInsets;
}

double searchCellTitleHeight(const QString &title)
{
    // The height is practically unlimited (536870911), so the title wraps over as many lines as it
    // needs. This matches the label's line count of 0, which means no limit.
    const QSizeF box(searchCellTitleWidth(), std::numeric_limits<int>::max() / 4);
    return kxstring::boundingRectWithSize(title, box, searchCellTitleFont()).height();
}

} // namespace

VZSearchFeedsCell::VZSearchFeedsCell(ui::TableViewCellStyle style, const QString &reuseIdentifier)
    : BaseTableViewCell(style, reuseIdentifier)
{
    const double width = ui::Screen::bounds().width();
    setFrame(ui::Rect(0, 0, width, FixedHeight));
    m_titleLabel = new BaseLabel(ui::Rect(kSearchCellInset, kSearchCellTitleTop, searchCellTitleWidth(), 0));
    m_titleLabel->setFont(searchCellTitleFont());
    m_titleLabel->setNumberOfLines(0);
    contentView()->addSubview(m_titleLabel);
    m_authorLabel = new BaseLabel(ui::Rect(kSearchCellInset, 0, 0, kSearchCellAuthorHeight));
    m_authorLabel->setFont(ui::Font::systemFont(kSearchCellSmallFont));
    contentView()->addSubview(m_authorLabel);
    m_timeLabel = new BaseLabel(ui::Rect(0, 0, kSearchCellTimeWidth, kSearchCellAuthorHeight));
    m_timeLabel->setFont(ui::Font::systemFont(kSearchCellSmallFont));
    contentView()->addSubview(m_timeLabel);
    // The horizontal place is final here: on a screen 375 wide the button starts at 375 - 15 - 60
    // = 300. fill() changes only its vertical centre.
    m_commentButton = new ui::Button(ui::Rect(width - kSearchCellInset - kSearchCellCommentWidth, 0,
                                              kSearchCellCommentWidth, kSearchCellCommentHeight));
    m_commentButton->titleLabel()->setFont(ui::Font::systemFont(kSearchCellSmallFont));
    m_commentButton->setContentHorizontalAlignment(ui::ContentHorizontalAlignment::Right);
    m_commentButton->setTitleEdgeInsets(ui::EdgeInsets(0, kSearchCellCommentImageGap, 0, 0));
    m_commentButton->addTarget(ui::TouchUpInside, this, [this] { onComment(); });
    contentView()->addSubview(m_commentButton);
    m_bottomLine = new LineView(ui::Rect(0, FixedHeight - kSearchCellLineHeight, width, kSearchCellLineHeight));
    contentView()->addSubview(m_bottomLine);
    // Called by hand because the row is built in code. It has to come last, since it runs
    // viewSwitchTheme(), which styles the views created above.
    awakeFromNib();
}

VZSearchFeedsCell::~VZSearchFeedsCell() = default;

void VZSearchFeedsCell::awakeFromNib()
{
    BaseTableViewCell::awakeFromNib();
    setAutoHighlightedView(this);
    viewSwitchTheme();
}

double VZSearchFeedsCell::cellHeight(const std::any &record)
{
    const auto post = VZFeedListData::fromItem(record);
    return post ? cellHeight(*post) : FixedHeight;
}

// FixedHeight covers everything except the title, so a title 40 high makes the row FixedHeight +
// 40.
double VZSearchFeedsCell::cellHeight(const VZFeedListData &record)
{
    return searchCellTitleHeight(record.title) + FixedHeight;
}

ui::AttributedString VZSearchFeedsCell::highlightedTitle(const QString &title, const QString &keyword)
{
    ui::TextAttributes plain;
    plain.font = searchCellTitleFont();
    plain.foregroundColor = KXAppEngine::colorForColorKey(kSearchCellTitleKey);
    ui::AttributedString text(title, plain);
    // indexOf() finds an empty keyword at 0, which would lead to an empty range, so it returns
    // early.
    if (keyword.isEmpty())
        return text;
    // Only the first match is coloured, in either case: "news" in "Big News, news" gives position
    // 4 and length 4, and the second word stays plain.
    const qsizetype at = title.indexOf(keyword, 0, Qt::CaseInsensitive);
    if (at < 0)
        return text;
    ui::TextAttributes keyed;
    keyed.foregroundColor = KXAppEngine::colorForColorKey(kSearchCellKeywordKey);
    text.addAttributes(keyed, {int(at), int(keyword.size())});
    return text;
}

void VZSearchFeedsCell::setData(std::any record)
{
    BaseTableViewCell::setData(record);
    m_record = VZFeedListData::fromItem(record);
    fill();
}

void VZSearchFeedsCell::setData(const Record &record)
{
    // The explicit std::any selects the other overload; passing record itself would call this
    // function again without end.
    setData(std::any(record));
}

void VZSearchFeedsCell::fill()
{
    // The theme pass in the constructor gets here before a record has been set.
    if (!m_record)
        return;
    VZFeedListData &r = *m_record;
    m_titleLabel->setAttributedText(highlightedTitle(r.title, m_searchString));
    ui::Rect title = m_titleLabel->frame();
    const double titleHeight = searchCellTitleHeight(r.title);
    title.size.height = titleHeight;
    m_titleLabel->setFrame(title);

    // Comes before the measurement below, which reads the label's font, so the width fits the font
    // in use at that point.
    kxconfig::setConfigText(m_authorLabel, kSearchCellAuthorKey);
    m_authorLabel->setText(r.author);
    const QSizeF authorBox(kSearchCellAuthorMaxWidth, kSearchCellAuthorHeight);
    const double authorWidth =
        kxstring::boundingRectWithSize(r.author, authorBox, m_authorLabel->font()).width() + kSearchCellAuthorPadding;
    // With the title at 20 and 40 high, its bottom is 60 and the author starts at 75. A name
    // measuring 80 gets a label 95 wide, so the time starts at 15 + 95 + 10 = 120.
    const double authorY = title.maxY() + kSearchCellAuthorGap;
    m_authorLabel->setFrame(ui::Rect(title.x(), authorY, authorWidth, kSearchCellAuthorHeight));

    // The time arrives as text. Parsing it as 64 bits keeps values above 2147483647, which a
    // 32-bit integer cannot hold.
    m_timeLabel->setText(kxdate::formatteStringSince1970(double(kxscan::leadingInteger<qint64>(r.reply_time))));
    ui::Rect time = m_timeLabel->frame();
    time.origin = ui::Point(m_authorLabel->frame().maxX() + kSearchCellTimeGap, authorY);
    m_timeLabel->setFrame(time);

    // r refers to the stored record, not a copy, so the "0" written for an empty count remains in
    // it after the row is filled.
    if (r.good_count.isEmpty())
        r.good_count = kSearchCellZero;
    if (r.comment_count.isEmpty())
        r.comment_count = kSearchCellZero;
    m_commentButton->setCenter(ui::Point(m_commentButton->center().x, m_authorLabel->center().y));
    m_commentButton->setTitle(r.comment_count, ui::ControlStateNormal);

    ui::Rect line = m_bottomLine->frame();
    // Puts the top of the line one device pixel above the bottom given by cellHeight(): 0.5 at
    // scale 2.
    line.origin.y = titleHeight + FixedHeight - 1 / ui::Screen::scale();
    m_bottomLine->setFrame(line);
}

void VZSearchFeedsCell::onGood() {}

void VZSearchFeedsCell::onComment() {}

void VZSearchFeedsCell::viewSwitchTheme()
{
    BaseTableViewCell::viewSwitchTheme();
    // The button stands in for all the subviews: the time label and the line are used below
    // without their own check, so they must be created along with it.
    if (!m_commentButton)
        return;
    m_commentButton->setImage(ui::imageNamed(kSearchCellCommentImage), ui::ControlStateNormal);
    m_commentButton->setTitleColor(KXAppEngine::colorForColorKey(kSearchCellCommentKey), ui::ControlStateNormal);
    kxconfig::setConfigText(m_timeLabel, kSearchCellTimeKey);
    m_bottomLine->setConfigBackground(kSearchCellLineKey);
    // The title's colours are fixed inside its attributed text and the author is styled in fill(),
    // so both need a refill to take on the new theme.
    fill();
}
