/*
 * Shows one feed record as a table row: a title with picture and video marks, the author and time
 * below it, and up to two counts at the right. The constructor makes the views once through
 * build(); setData() then refills them for each record, so a reused cell keeps whatever a step
 * doesn't overwrite. Its steps run in a fixed order, since the lower line is placed from frames
 * set earlier. layoutSubviews() adjusts just the highlight and the separator.
 */
#include "usercenter/MyCollectionCell.h"

#include "community/model/VZFeedListData.h"
#include "widgets/RichTextLabel.h"

#include "core/BaseLabel.h"
#include "core/KXAppEngine.h"
#include "core/kxconfig.h"
#include "core/kxdate.h"
#include "core/kxscan.h"

#include "ui/Screen.h"
#include "ui/controls/ImageNamed.h"
#include "ui/text/Font.h"

namespace {

const QString kCollectionContentKey = QStringLiteral("B2");
const QString kCollectionHighlightKey = QStringLiteral("B2");
const QString kCollectionTitleKey = QStringLiteral("T3");
const QString kCollectionDetailKey = QStringLiteral("T2");
const QString kCollectionSeparatorKey = QStringLiteral("L3");
const QString kCollectionNewsType = QStringLiteral("2");
const QString kCollectionCommentsFormat = QStringLiteral("评论 %1");
const QString kCollectionLikesFormat = QStringLiteral("赞 %1");

// Design sizes of a 375-point screen, as fractions of the width.
constexpr double kCollectionMarginRatio = 0.032;
// At a width of 375 the margin comes to 12, this gap to 10 and the right inset to 8.
constexpr double kCollectionGapRatio = 0.02666666666666667;
constexpr double kCollectionRightRatio = 0.021333333333333333;
constexpr double kCollectionTitleHeight = 20;
constexpr double kCollectionTitleFont = 14;
constexpr double kCollectionBelowTitle = 12;
constexpr double kCollectionAuthorWidth = 100;
constexpr double kCollectionTimeWidth = 60;
constexpr double kCollectionCountWidth = 50;
constexpr double kCollectionLabelHeight = 20;
constexpr double kCollectionDetailFont = 11;
constexpr double kCollectionCountFont = 12;
constexpr double kCollectionSeparatorHeight = 0.5;

double screenWidth() { return ui::Screen::bounds().width(); }
double margin() { return screenWidth() * kCollectionMarginRatio; }
double gap() { return screenWidth() * kCollectionGapRatio; }

// An empty string and a number of zero both mean that there is no count to show.
bool hasCount(const QString &count) { return !count.isEmpty() && kxscan::leadingInteger<qint64>(count) != 0; }

} // namespace

MyCollectionCell::MyCollectionCell(ui::TableViewCellStyle style, const QString &reuseIdentifier)
    : BaseTableViewCell(style, reuseIdentifier)
{
    build();
}

MyCollectionCell::~MyCollectionCell() = default;

void MyCollectionCell::build()
{
    const double s = screenWidth();
    setFrame(ui::Rect(0, 0, s, Height));
    setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    setBackgroundColor(Qt::transparent);
    setClipsToBounds(true);
    kxconfig::setConfigBackground(contentView(), kCollectionContentKey);

    // Added before the labels so that it lies behind them, and one point short of the row so that
    // it leaves the separator uncovered.
    m_highlightView = new ui::View(ui::Rect(0, 0, s, Height - 1));
    kxconfig::setConfigBackground(m_highlightView, kCollectionHighlightKey);
    m_highlightView->setHidden(true);
    contentView()->addSubview(m_highlightView);

    m_titleLabel = new RichTextLabel(ui::Rect(margin(), gap(), s - margin(), kCollectionTitleHeight));
    m_titleLabel->setBackgroundColor(Qt::transparent);
    m_titleLabel->setFont(ui::Font::systemFont(kCollectionTitleFont));
    m_titleLabel->setTextColor(KXAppEngine::colorForColorKey(kCollectionTitleKey));
    contentView()->addSubview(m_titleLabel);

    const double detailY = m_titleLabel->frame().maxY() + kCollectionBelowTitle;
    m_authorLabel = new BaseLabel(ui::Rect(margin(), detailY, kCollectionAuthorWidth, kCollectionLabelHeight));
    m_timeLabel = new BaseLabel(ui::Rect(margin(), detailY, kCollectionTimeWidth, kCollectionLabelHeight));
    for (BaseLabel *label : {m_authorLabel, m_timeLabel}) {
        label->setFont(ui::Font::systemFont(kCollectionDetailFont));
        kxconfig::setConfigText(label, kCollectionDetailKey);
        contentView()->addSubview(label);
    }
    // A starting place, x 317 at a width of 375; showCounts() moves both labels once their texts
    // are known.
    const double rightX = s - s * kCollectionRightRatio - kCollectionCountWidth;
    m_rightCountLabel = new BaseLabel(ui::Rect(rightX, detailY, kCollectionCountWidth, kCollectionLabelHeight));
    m_rightCountLabel->setTextAlignment(ui::TextAlignment::Right);
    m_leftCountLabel = new BaseLabel(ui::Rect(rightX, detailY, kCollectionCountWidth, kCollectionLabelHeight));
    for (BaseLabel *label : {m_rightCountLabel, m_leftCountLabel}) {
        label->setFont(ui::Font::systemFont(kCollectionCountFont));
        kxconfig::setConfigText(label, kCollectionDetailKey);
        label->setHidden(true);
        contentView()->addSubview(label);
    }

    m_separator = new ui::View(ui::Rect(0, Height - 1, s, kCollectionSeparatorHeight));
    kxconfig::setConfigBackground(m_separator, kCollectionSeparatorKey);
    contentView()->addSubview(m_separator);
}

double MyCollectionCell::cellHeight(const std::any &)
{
    return Height;
}

// Follows the row's actual height: at 70 the highlight covers 0 to 69 and the separator sits at y
// 69. The labels are left alone, as their places depend on the record and are set in setData().
void MyCollectionCell::layoutSubviews()
{
    BaseTableViewCell::layoutSubviews();
    const double h = bounds().height();
    const double w = screenWidth();
    m_highlightView->setFrame(ui::Rect(0, 0, w, h - 1));
    m_separator->setFrame(ui::Rect(0, h - 1, w, kCollectionSeparatorHeight));
}

void MyCollectionCell::setData(std::any record)
{
    // The pointer form of any_cast gives null for another type instead of throwing; such a record,
    // or a null one, leaves the cell as it was.
    const auto *feed = std::any_cast<std::shared_ptr<VZFeedListData>>(&record);
    if (!feed || !*feed)
        return;
    // Copied before the move below, because feed points into record and must not be read
    // afterwards.
    m_record = *feed;
    BaseTableViewCell::setData(std::move(record));
    // Keep this order: the title is fitted after its marks are set, the author's y comes from the
    // title's frame, the time's x from the author's, and the counts take their y from the time.
    showMarks();
    showTitle();
    showAuthorAndTime();
    showCounts();
}

// A mark needs both the address and its count or flag: picture addresses with a count of 0 give no
// mark. With both kinds present the picture mark comes first.
void MyCollectionCell::showMarks()
{
    const bool pictures = !m_record->image_urls.isEmpty() && kxscan::leadingInteger<qint64>(m_record->image_count) > 0;
    const bool video = !m_record->video_image_url.isEmpty() && kxscan::leadingBool(m_record->has_video);
    std::vector<ui::Image> marks;
    if (pictures)
        marks.push_back(ui::imageNamed(PicturesMark));
    if (video)
        marks.push_back(ui::imageNamed(VideoMark));
    // Set even when empty, so that a reused cell drops the marks of its previous record.
    m_titleLabel->setImagesArray(std::move(marks));
}

void MyCollectionCell::showTitle()
{
    // An empty title leaves the label as the row's previous record left it.
    if (m_record->title.isEmpty())
        return;
    m_titleLabel->setText(ui::AttributedString(m_record->title));
    m_titleLabel->sizeToFit();
}

void MyCollectionCell::showAuthorAndTime()
{
    const double m = margin();
    // News hides the author, and the time then starts at the margin in its place.
    const bool news = m_record->type == kCollectionNewsType;
    m_authorLabel->setHidden(news);
    if (!news) {
        m_authorLabel->setFrame(ui::Rect(m, m_titleLabel->frame().maxY() + kCollectionBelowTitle,
                                         kCollectionAuthorWidth, kCollectionLabelHeight));
        m_authorLabel->setText(m_record->user_name);
        m_authorLabel->sizeToFit();
        ui::Rect frame = m_authorLabel->frame();
        frame.origin.x = m;
        m_authorLabel->setFrame(frame);
    }
    // An empty time leaves the label as the row's previous record left it.
    if (m_record->create_time.isEmpty())
        return;
    m_timeLabel->setText(kxdate::formatteStringSince1970(double(kxscan::leadingInteger<qint64>(m_record->create_time))));
    // At a width of 375, an author fitted to 40 wide puts the time at 12 + 40 + 12 = 64.
    const double x = news ? m : m_authorLabel->frame().maxX() + m;
    m_timeLabel->setFrame(ui::Rect(x, m_authorLabel->frame().y(), kCollectionTimeWidth, kCollectionLabelHeight));
    m_timeLabel->sizeToFit();
}

// The right label takes the comments, or the likes when there are no comments; the left one is
// used when both exist. With 3 comments and 5 likes the row ends in "赞 5", "评论 3"; with 5 likes
// alone "赞 5" moves to the right label.
void MyCollectionCell::showCounts()
{
    const bool comments = hasCount(m_record->comment_count);
    const bool likes = hasCount(m_record->good_count);
    m_rightCountLabel->setHidden(!comments && !likes);
    m_leftCountLabel->setHidden(!(comments && likes));
    if (comments)
        m_rightCountLabel->setText(kCollectionCommentsFormat.arg(m_record->comment_count));
    else if (likes)
        m_rightCountLabel->setText(kCollectionLikesFormat.arg(m_record->good_count));
    if (comments && likes)
        m_leftCountLabel->setText(kCollectionLikesFormat.arg(m_record->good_count));

    // Placed from the right edge inwards, so the right label goes first. At a width of 375 the
    // edge is 363: a right text 40 wide starts at 323, and a left text 30 wide at 323 - 10 - 30 =
    // 283.
    const double y = m_timeLabel->frame().y();
    const double right = screenWidth() - margin();
    m_rightCountLabel->sizeToFit();
    const double rightWidth = m_rightCountLabel->frame().width();
    m_rightCountLabel->setFrame(ui::Rect(right - rightWidth, y, rightWidth, kCollectionLabelHeight));
    m_leftCountLabel->sizeToFit();
    const double leftWidth = m_leftCountLabel->frame().width();
    m_leftCountLabel->setFrame(
        ui::Rect(m_rightCountLabel->frame().x() - gap() - leftWidth, y, leftWidth, kCollectionLabelHeight));
}

// The highlight view switches at once; `animated` matters to the base class alone.
void MyCollectionCell::setHighlighted(bool highlighted, bool animated)
{
    BaseTableViewCell::setHighlighted(highlighted, animated);
    if (m_highlightView)
        m_highlightView->setHidden(!highlighted);
}

void MyCollectionCell::viewSwitchTheme()
{
    BaseTableViewCell::viewSwitchTheme();
    kxconfig::setConfigBackground(contentView(), kCollectionContentKey);
    kxconfig::setConfigBackground(m_highlightView, kCollectionHighlightKey);
    kxconfig::setConfigBackground(m_separator, kCollectionSeparatorKey);
    // The title holds a colour resolved when it was built, not a key, so it has to be looked up
    // again here.
    m_titleLabel->setTextColor(KXAppEngine::colorForColorKey(kCollectionTitleKey));
}
