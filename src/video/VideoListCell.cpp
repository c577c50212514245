/*
 * Fills a table row for a video post from either of two record kinds. setData hands the record to
 * the base class and raises a flag; the next layout, outlet accessor, theme switch or change of
 * search text then runs showRecord through showPendingRecord. showRecord reduces the record to a
 * common set of fields, moves the text column and title if their placement differs from the last
 * one, and fills the labels and pictures. The placement flags and the title's two looks are kept
 * between records, so they have to be renewed whenever frames or theme colours change elsewhere.
 */
#include "video/VideoListCell.h"

#include "video/KXVideoListModelData.h"
#include "video/SearchKeyWordData.h"
#include "video/VideoNumberText.h"

#include "core/KXAppEngine.h"
#include "core/kxconfig.h"
#include "core/kxdate.h"
#include "core/kxwebimage.h"

#include "ui/Screen.h"
#include "ui/controls/ImageNamed.h"
#include "ui/controls/ImageView.h"
#include "ui/text/Font.h"
#include "ui/text/Label.h"

namespace {

const QString kCellRowKey = QStringLiteral("B2");
const QString kCellRowHighlightedKey = QStringLiteral("B3");
const QString kCellTitleKey = QStringLiteral("T3");
const QString kCellMarkKey = QStringLiteral("T7");
const QString kCellDetailKey = QStringLiteral("T1");
const QString kCellQuietKey = QStringLiteral("T2");
const QString kCellBadgePicture = QStringLiteral("推荐-视频图标.png");
const QString kCellTagPicture = QStringLiteral("动态-顶.png");
const QString kCellCommentMark = QStringLiteral("评论");
// Compared as text with the record's field: any other value, an empty one included, means not
// sticky.
const QString kCellSticky = QStringLiteral("1");
const QString kCellHasVideo = QStringLiteral("1");
constexpr int kCellThumbnailPlaceholder = 11;

// Ends at x = 10 + 120 = 130, where kCellColumnBesideThumbnail starts the text column. That
// constant is a number of its own, so a change of width here has to be made there too. Vertically
// 10 + 76 = 86 leaves 10 points free below in a row of 96.
const ui::Rect kCellThumbnailFrame(10, 10, 120, 76);
constexpr double kCellBadgeSide = 24;
constexpr double kCellColumnBesideThumbnail = 130;
constexpr double kCellTextLeft = 8;
constexpr double kCellTextRight = 10;
const ui::Rect kCellTagFrame(kCellTextLeft, 13, 15, 15);
// 8 + 15 + 5 = 28: the tag's left edge, its width and a gap of 5.
constexpr double kCellTitleBesideTag = kCellTextLeft + 15 + 5;
constexpr double kCellTitleY = 10;
constexpr double kCellTitleHeight = 20;
constexpr double kCellDetailY = 36;
constexpr double kCellDetailHeight = 16;
constexpr double kCellFootY = 66;
constexpr double kCellFootHeight = 14;
constexpr double kCellCommentMarkWidth = 26;
constexpr double kCellCommentCountWidth = 44;
constexpr double kCellTitleFontSize = 15;
constexpr double kCellDetailFontSize = 13;
constexpr double kCellFootFontSize = 11;
constexpr int kCellTenThousand = 10000;
// Counts below this are shown in ten-thousands from whole numbers: a double
// of them lies far closer to its value than the hundredths' rounding edge.
constexpr qlonglong kCellExactTenThousands = 1000000000000LL;
const QString kCellTenThousandMark = QStringLiteral("万");

// The font set here is also read back from the title label by takeTitleColors, so the marked title
// keeps the label's size.
ui::Label *cellLabel(ui::View *parent, const QString &key, double fontSize)
{
    auto *label = new ui::Label();
    label->setFont(ui::Font::systemFont(fontSize));
    kxconfig::setConfigText(label, key);
    parent->addSubview(label);
    return label;
}

// The keys the row shows, from either record kind, read in place: the
// record stays with the cell while they are used.
struct CellFields {
    // These refer into the record, so a CellFields must not outlive it or be kept across a new
    // setData. The thumbnail is a value because a record without a first video has no string to
    // refer to.
    const QString &title, &content, &publishTime, &commentCount, &hasVideo, &sticky;
    QString thumbnail;
};

// The braces fill the members in the order they are declared. The references are all to QString,
// so two swapped entries would still compile and show the wrong text. The record's members must be
// QString themselves: a converted temporary would be gone once this returns.
template <class Record>
CellFields cellFieldsOf(const Record &record)
{
    CellFields f{record.title,     record.content,     record.publish_time, record.comment_count,
                record.has_video, record.sticky_type, QString()};
    // Without a first video the thumbnail stays empty, which showRecord takes as a row without a
    // picture.
    if (auto video = record.videos.recordAt(0))
        f.thumbnail = video->image_url;
    return f;
}

// The pointer form of any_cast gives null on another type instead of throwing. The type must match
// exactly, so a record has to be bound as a shared_ptr to the plain, non-const class. An empty
// any, a foreign type and a null shared_ptr all end in nullopt.
std::optional<CellFields> cellRowFields(const std::any &record)
{
    if (const auto *post = std::any_cast<std::shared_ptr<KXVideoListModelData>>(&record); post && *post)
        return cellFieldsOf(**post);
    if (const auto *hit = std::any_cast<std::shared_ptr<SearchKeyWordData>>(&record); hit && *hit)
        return cellFieldsOf(**hit);
    return std::nullopt;
}

} // namespace

VideoListCell::VideoListCell(ui::TableViewCellStyle style, const QString &reuseIdentifier)
    : BaseTableViewCell(style, reuseIdentifier)
{
    buildOutlets();
}

VideoListCell::~VideoListCell() = default;

ui::TableView::CellBuilder VideoListCell::nib()
{
    return [](const QString &identifier) { return new VideoListCell(ui::TableViewCellStyle::Default, identifier); };
}

double VideoListCell::cellHeight(const std::any &) { return Height; }

void VideoListCell::buildOutlets()
{
    const double width = ui::Screen::bounds().size.width;
    setFrame(ui::Rect(0, 0, width, Height));
    setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    ui::View *content = contentView();
    content->setFrame(ui::Rect(0, 0, width, Height));
    m_contentBgView = new ui::View(ui::Rect(0, 0, width, Height));
    kxconfig::setConfigBackground(m_contentBgView, kCellRowKey);
    content->addSubview(m_contentBgView);
    m_highlightView = new ui::View(ui::Rect(0, 0, width, Height));
    m_highlightView->setBackgroundColor(Qt::transparent);
    content->addSubview(m_highlightView);
    m_avaImageView = new ui::ImageView(kCellThumbnailFrame);
    m_avaImageView->setClipsToBounds(true);
    m_highlightView->addSubview(m_avaImageView);
    // The badge is a child of the thumbnail, so its frame is in the thumbnail's coordinates: (120
    // - 24) / 2 = 48 across and (76 - 24) / 2 = 26 down.
    m_videoImageView = new ui::ImageView(ui::Rect((kCellThumbnailFrame.width() - kCellBadgeSide) / 2,
                                                  (kCellThumbnailFrame.height() - kCellBadgeSide) / 2, kCellBadgeSide, kCellBadgeSide));
    m_avaImageView->addSubview(m_videoImageView);
    m_rightContent = new ui::View();
    m_rightContent->setBackgroundColor(Qt::transparent);
    m_highlightView->addSubview(m_rightContent);
    m_tagImageView = new ui::ImageView(kCellTagFrame);
    m_rightContent->addSubview(m_tagImageView);
    m_titleLabel = cellLabel(m_rightContent, kCellTitleKey, kCellTitleFontSize);
    m_detailContentLabel = cellLabel(m_rightContent, kCellDetailKey, kCellDetailFontSize);
    m_timeLabel = cellLabel(m_rightContent, kCellQuietKey, kCellFootFontSize);
    m_commentLabel = cellLabel(m_rightContent, kCellQuietKey, kCellFootFontSize);
    m_commentLabel->setText(kCellCommentMark);
    m_commentCountLabel = cellLabel(m_rightContent, kCellQuietKey, kCellFootFontSize);
    m_commentCountLabel->setTextAlignment(ui::TextAlignment::Right);
    applyPictures();
    // Has to follow the making of the title label, whose font it reads.
    takeTitleColors();
    // The column goes first because placeTitle takes its width from the column's frame. Both calls
    // also record the placement, so a first record with a thumbnail and no sticky tag moves
    // nothing.
    placeTextColumn(true);
    placeTitle(false);
}

void VideoListCell::takeTitleColors()
{
    // Asked once per theme rather than for every bound title.
    m_plainTitle = ui::TextAttributes{.font = m_titleLabel->font(),
                                      .foregroundColor = KXAppEngine::colorForColorKey(kCellTitleKey)};
    // Copied once the plain look is complete, so the two differ in colour alone.
    m_markedTitle = m_plainTitle;
    m_markedTitle.foregroundColor = KXAppEngine::colorForColorKey(kCellMarkKey);
}

void VideoListCell::applyPictures()
{
    m_videoImageView->setImage(ui::imageNamed(kCellBadgePicture));
    m_tagImageView->setImage(ui::imageNamed(kCellTagPicture));
}

// Lays out everything in the column but the title, so a placeTitle call must follow. On a screen
// 375 wide, beside a thumbnail the column is 245 wide and its text 227; the count starts at 245 -
// 10 - 44 = 191 and its mark at 165. Without a thumbnail the column takes all 375 and the count
// starts at 321.
void VideoListCell::placeTextColumn(bool besideThumbnail)
{
    const double width = ui::Screen::bounds().size.width;
    m_placedBesideThumbnail = besideThumbnail;
    const double x = besideThumbnail ? kCellColumnBesideThumbnail : 0;
    const double columnWidth = width - x;
    m_rightContent->setFrame(ui::Rect(x, 0, columnWidth, Height));
    const double textWidth = columnWidth - kCellTextLeft - kCellTextRight;
    m_detailContentLabel->setFrame(ui::Rect(kCellTextLeft, kCellDetailY, textWidth, kCellDetailHeight));
    m_timeLabel->setFrame(ui::Rect(kCellTextLeft, kCellFootY, textWidth / 2, kCellFootHeight));
    const double countX = columnWidth - kCellTextRight - kCellCommentCountWidth;
    m_commentCountLabel->setFrame(ui::Rect(countX, kCellFootY, kCellCommentCountWidth, kCellFootHeight));
    m_commentLabel->setFrame(ui::Rect(countX - kCellCommentMarkWidth, kCellFootY, kCellCommentMarkWidth, kCellFootHeight));
}

// Needs the column's frame to be set already. In a column 245 wide the title gets 245 - 28 - 10 =
// 207 beside the tag and 227 without it.
void VideoListCell::placeTitle(bool besideTag)
{
    m_placedBesideTag = besideTag;
    const double x = besideTag ? kCellTitleBesideTag : kCellTextLeft;
    m_titleLabel->setFrame(ui::Rect(x, kCellTitleY, m_rightContent->frame().width() - x - kCellTextRight, kCellTitleHeight));
}

void VideoListCell::recoverCell()
{
    // A record still waiting is shown before the row is cleared; otherwise the next layout would
    // fill the row again. When showRecord calls this method the flag is already down, so nothing
    // happens here.
    showPendingRecord();
    m_tagImageView->setHidden(true);
    m_titleLabel->setText(QString());
    m_detailContentLabel->setText(QString());
    m_commentLabel->setHidden(false);
    m_commentCountLabel->setText(QString());
    m_commentCountLabel->setHidden(false);
}

// The base class holds the record and showRecord reads it back through data(). A newer record
// simply replaces one still waiting, with the flag left up.
void VideoListCell::setData(std::any record)
{
    BaseTableViewCell::setData(std::move(record));
    // Asked once: the row stays marked until its layout shows the record.
    if (!m_recordPending) {
        m_recordPending = true;
        setNeedsLayout();
    }
}

void VideoListCell::layoutSubviews()
{
    // Shown before the base class lays out, so that it works with the texts and frames of the
    // bound record.
    showPendingRecord();
    BaseTableViewCell::layoutSubviews();
}

// Const because the outlet accessors are, though it may change the whole row. The cast is valid as
// long as no cell is itself created as a const object.
void VideoListCell::showPendingRecord() const
{
    if (m_recordPending)
        const_cast<VideoListCell *>(this)->showRecord();
}

void VideoListCell::showRecord()
{
    // Lowered before anything else: recoverCell below calls showPendingRecord, which would come
    // back here without end if the flag were still up.
    m_recordPending = false;
    const std::any *record = data();
    const std::optional<CellFields> fields = record ? cellRowFields(*record) : std::nullopt;
    m_videoImageView->setHidden(false);
    // A record sets everything recoverCell clears; clearing first would lay
    // each text out twice.
    if (!fields) {
        recoverCell();
        return;
    }
    // Both conditions count: a post marked as having a video but lacking a picture address gets
    // the full-width text column.
    const bool thumbnail = fields->hasVideo == kCellHasVideo && !fields->thumbnail.isEmpty();
    m_avaImageView->setHidden(!thumbnail);
    if (thumbnail)
        kxwebimage::kx_setImageWithURL(m_avaImageView, fields->thumbnail, kCellThumbnailPlaceholder);
    const bool sticky = fields->sticky == kCellSticky;
    // Rows of the same kind follow each other: the frames change only with
    // it, and a sticky row among plain ones moves its title alone.
    if (m_placedBesideThumbnail != thumbnail) {
        // A new column width changes the title's width even when the tag stays as it was, so the
        // title is placed again in this case whatever m_placedBesideTag says.
        placeTextColumn(thumbnail);
        placeTitle(sticky);
    } else if (m_placedBesideTag != sticky) {
        placeTitle(sticky);
    }
    showTitle(fields->title);
    m_tagImageView->setHidden(!sticky);
    m_detailContentLabel->setText(fields->content);
    m_timeLabel->setText(kxdate::formatteStringSince1970(VideoNumberText::integerOf(fields->publishTime)));
    // Empty for a count below 1, which hides the number together with its mark.
    const QString count = commentCountText(fields->commentCount);
    m_commentCountLabel->setText(count);
    m_commentCountLabel->setHidden(count.isEmpty());
    m_commentLabel->setHidden(count.isEmpty());
}

// Searching "video" in "Qt Video" gives start 3 and length 5. Without a match the default range is
// passed and the title is set in its plain look.
void VideoListCell::showTitle(const QString &title)
{
    const int start = highlightStart(title, m_searchString);
    const ui::TextRange marked = start < 0 ? ui::TextRange() : ui::TextRange(start, int(m_searchString.size()));
    m_titleLabel->setMarkedText(title, m_plainTitle, marked, m_markedTitle);
}

int VideoListCell::highlightStart(const QString &title, const QString &searchString)
{
    // indexOf finds an empty text at position 0, so it is turned away here to count as no match.
    if (searchString.isEmpty())
        return -1;
    // Searched in the title itself: lower-casing may change a title's
    // length ("İ" becomes two units), so a place found in a lowered copy
    // would mark the wrong letters.
    return int(title.indexOf(searchString, 0, Qt::CaseInsensitive));
}

// For 12360 the hundredths are 123 and the rest 60, which rounds up to 124 and gives "1.24万";
// 12345 stays at 123 and gives "1.23万". Rounding comes before the split into whole and cents so
// that it carries: 19960 becomes 200 hundredths, hence "2.00万".
QString VideoListCell::commentCountText(const QString &commentCount)
{
    const qlonglong count = VideoNumberText::integerOf(commentCount);
    if (count < 1)
        return QString();
    if (count < kCellTenThousand)
        return commentCount;
    // Hundredths of ten thousand, rounded as the double of the count would
    // be; a count ending in exactly half a hundredth is left to that double.
    const qlonglong hundredths = count / 100, rest = count % 100;
    if (count >= kCellExactTenThousands || rest == 50)
        return QString::number(double(count) / kCellTenThousand, 'f', 2) + kCellTenThousandMark;
    const qlonglong rounded = hundredths + (rest > 50 ? 1 : 0);
    const qlonglong cents = rounded % 100;
    QString text;
    text.reserve(16);
    VideoNumberText::appendInteger(text, rounded / 100);
    text.append(QLatin1Char('.'));
    // Written digit by digit to keep the leading zero: 10500 leaves 5 cents and must read "1.05万".
    text.append(QChar(char16_t(u'0' + cents / 10)));
    text.append(QChar(char16_t(u'0' + cents % 10)));
    text.append(kCellTenThousandMark);
    return text;
}

// Rows already shown are not marked anew, so the text has to be given before the record it belongs
// to is bound.
void VideoListCell::setSearchString(const QString &searchString)
{
    // Qt treats a null and an empty string as equal, so the null state is compared separately;
    // otherwise a change from one to the other would be dropped.
    if (searchString == m_givenSearchString && searchString.isNull() == m_givenSearchString.isNull())
        return;
    // The record bound before is shown with the text it was bound with.
    showPendingRecord();
    m_givenSearchString = searchString;
    m_searchString = searchString.toLower();
}

void VideoListCell::setHighlighted(bool highlighted, bool animated)
{
    BaseTableViewCell::setHighlighted(highlighted, animated);
    kxconfig::setConfigBackground(m_contentBgView, highlighted ? kCellRowHighlightedKey : kCellRowKey);
}

// The marked title carries colours of its own, so it is set again at the end, after
// takeTitleColors has fetched the new theme's. Showing a waiting record first means that the
// labels recoloured below already hold its texts.
void VideoListCell::viewSwitchTheme()
{
    showPendingRecord();
    BaseTableViewCell::viewSwitchTheme();
    applyPictures();
    takeTitleColors();
    kxconfig::setConfigText(m_titleLabel, kCellTitleKey);
    kxconfig::setConfigText(m_detailContentLabel, kCellDetailKey);
    kxconfig::setConfigText(m_timeLabel, kCellQuietKey);
    kxconfig::setConfigText(m_commentLabel, kCellQuietKey);
    kxconfig::setConfigText(m_commentCountLabel, kCellQuietKey);
    if (const std::any *record = data(); record && cellRowFields(*record))
        showTitle(cellRowFields(*record)->title);
}

// As with the other accessors, a pointer kept across a later setData shows the earlier record
// until the next layout or accessor call.
ui::View *VideoListCell::contentBgView() const
{
    showPendingRecord();
    return m_contentBgView;
}

ui::View *VideoListCell::highlightView() const
{
    showPendingRecord();
    return m_highlightView;
}

ui::ImageView *VideoListCell::avaImageView() const
{
    showPendingRecord();
    return m_avaImageView;
}

ui::ImageView *VideoListCell::videoImageView() const
{
    showPendingRecord();
    return m_videoImageView;
}

ui::ImageView *VideoListCell::tagImageView() const
{
    showPendingRecord();
    return m_tagImageView;
}

ui::Label *VideoListCell::titleLabel() const
{
    showPendingRecord();
    return m_titleLabel;
}

ui::Label *VideoListCell::detailContentLabel() const
{
    showPendingRecord();
    return m_detailContentLabel;
}

ui::Label *VideoListCell::timeLabel() const
{
    showPendingRecord();
    return m_timeLabel;
}

ui::Label *VideoListCell::commentLabel() const
{
    showPendingRecord();
    return m_commentLabel;
}

ui::Label *VideoListCell::commentCountLabel() const
{
    showPendingRecord();
    return m_commentCountLabel;
}

// Its frame depends on the record: it starts at x = 130 beside a thumbnail and at 0 without one.
ui::View *VideoListCell::rightContent() const
{
    showPendingRecord();
    return m_rightContent;
}
