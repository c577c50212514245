/*
 * Draws one feed row: picture with an optional play mark, title, a line of text, time and comment
 * count, or an advert variant with wrapped text and a mark in place of the count. setData drives
 * it all: it fills the views, then runs layoutFrames, layoutComments and setAdData in that order,
 * each building on frames set before it. The resulting height is written into the shared record,
 * where the static cellHeight finds it; until then cellHeight estimates. A theme change recolours
 * the views and runs setData again on the saved record.
 */
#include "community/VZRecommendCell.h"

#include "community/model/VZFeedListData.h"

#include "widgets/RichTextLabel.h"

#include "core/BaseLabel.h"
#include "core/KXAppEngine.h"
#include "core/KXCommons.h"
#include "core/LineView.h"
#include "core/kxconfig.h"
#include "core/kxdate.h"
#include "core/kxplaceholder.h"
#include "core/kxscan.h"
#include "core/kxstring.h"
#include "core/kxwebimage.h"

#include "ui/Screen.h"
#include "ui/controls/Button.h"
#include "ui/controls/ImageNamed.h"
#include "ui/controls/ImageView.h"
#include "ui/text/AttributedString.h"
#include "ui/text/Font.h"
#include "ui/text/TextMeasure.h"

#include <QHash>
#include <QPointer>
#include <QSizeF>

#include <cmath>
#include <limits>

namespace {

// Screen width the unit values below are drawn for; recommendCellUnits scales them to the real
// width.
constexpr double kRecommendCellDesign = 375;
// Units of W / 375.
constexpr double kRecommendCellPictureX = 12.5;
constexpr double kRecommendCellPictureY = 12.5;
// Takes the place of the 12.5 above on card rows, whose background starts 7 points down.
constexpr double kRecommendCellPictureYInset = 18.5;
constexpr double kRecommendCellPictureWidth = 94;
constexpr double kRecommendCellPictureHeight = 70;
constexpr double kRecommendCellTitleGap = 10;
constexpr double kRecommendCellRightMargin = 15;
constexpr double kRecommendCellContentGap = 5;
// Distance from the picture's bottom edge up to the top of the time label, used on rows with
// recommend_covers.
constexpr double kRecommendCellTimeLift = 13;
constexpr double kRecommendCellTimeGap = 10;
constexpr double kRecommendCellSeparatorGap = 10;
constexpr double kRecommendCellCountRight = 18;
// Added to the right margin when the advert mark is placed, so the mark starts 27 + 15 = 42 units
// from the right edge.
constexpr double kRecommendCellMarkRight = 27;
constexpr double kRecommendCellMarkWidth = 32;
constexpr double kRecommendCellMarkHeight = 15;
constexpr double kRecommendCellLineSpacing = 5;
constexpr double kRecommendCellLineSpacingShort = 2;
// Points.
constexpr double kRecommendCellPictureCorner = 2;
// A minimum: layoutFrames uses the font's line height when that is larger.
constexpr double kRecommendCellTitleHeight = 24;
constexpr double kRecommendCellContentHeight = 15;
constexpr double kRecommendCellTimeHeight = 12;
constexpr double kRecommendCellCountHeight = 13;
// Slack added to the measured width of the count title.
constexpr double kRecommendCellCountExtra = 2;
constexpr double kRecommendCellCountMeasure = 200;
constexpr double kRecommendCellAdvertMeasureHeight = 40;
constexpr double kRecommendCellMarkCorner = 2;
constexpr double kRecommendCellMarkBorder = 0.5;
constexpr double kRecommendCellLineHeight = 1;
constexpr double kRecommendCellInset = 7;
// Adverts on a screen exactly this tall use the tighter line spacing.
constexpr double kRecommendCellShortScreenHeight = 480;
constexpr double kRecommendCellTitleFontSize = 17;
constexpr double kRecommendCellButtonFontSize = 12;
constexpr double kRecommendCellContentFontSize = 14;
constexpr double kRecommendCellTimeFontSize = 11;
// Count titles whose width is remembered; past that the list starts over.
constexpr int kRecommendCellCountWidthsKept = 256;
const QString kRecommendCellEllipsis = QStringLiteral("...");
const QString kRecommendCellNewsType = QStringLiteral("2");
const QString kRecommendCellVideoMedia = QStringLiteral("2");
const QString kRecommendCellHasVideo = QStringLiteral("1");
const QString kRecommendCellNotPinned = QStringLiteral("0");

const QString kRecommendCellBackgroundKey = QStringLiteral("B2");
const QString kRecommendCellTimeKey = QStringLiteral("T2");
const QString kRecommendCellUnreadKey = QStringLiteral("T3");
const QString kRecommendCellReadKey = QStringLiteral("T1");
const QString kRecommendCellContentKey = QStringLiteral("T1");
const QString kRecommendCellLineKey = QStringLiteral("L1");
const QString kRecommendCellHighlightKey = QStringLiteral("B8");
const QString kRecommendCellButtonKey = QStringLiteral("T2");

double recommendCellScreenW() { return ui::Screen::bounds().width(); }
// On a 414 point screen 94 units become 103.776 points; on a 375 point screen they stay 94.
double recommendCellUnits(double n) { return recommendCellScreenW() * n / kRecommendCellDesign; }
// Rounds up to whole points: 12.5 units give 13 on a 375 point screen and 14 on a 414 point one.
double recommendCellCeilUnits(double n) { return std::ceil(recommendCellUnits(n)); }
// One device pixel in points, for example 0.5 at scale 2.
double recommendCellPixel() { return 1.0 / ui::Screen::scale(); }

// Times and counts by their leading digits, as the server's numbers are read.
qint64 recommendCellInteger(const QString &text) { return kxscan::leadingInteger<qint64>(text); }

// Reads a config value that may be a bool or text. Text counts as true when it starts with Y or T
// in either case, or is a nonzero whole number: "yes", "True" and "1" are true, while "no", "0"
// and a missing value are false.
bool recommendCellFlagText(const QVariant &value)
{
    if (value.typeId() == QMetaType::Bool)
        return value.toBool();
    const QString t = value.toString().trimmed();
    if (t.isEmpty())
        return false;
    const QChar c = t.at(0).toUpper();
    return c == 'Y' || c == 'T' || t.toLongLong() != 0;
}

QString recommendCellFirstCover(const VZFeedListData &record)
{
    const QStringList covers = record.recommend_covers.texts();
    return covers.isEmpty() ? QString() : covers.first();
}

// Decides which time setData shows.
bool recommendCellIsNews(const VZFeedListData &record) { return recommendCellInteger(record.type) == 2; }

// The count titles repeat from row to row ("评论  3" on every row with three
// comments): each is measured once for the font the rows use.
double recommendCellCountWidth(const QString &title, const QFont &font)
{
    // One cache per thread, so it needs no lock.
    thread_local QFont measuredFont;
    thread_local QHash<QString, double> widths;
    // The keys hold only the title, so widths from another font would be wrong and must go. The
    // same step keeps the table bounded.
    if (!(font == measuredFont) || widths.size() >= kRecommendCellCountWidthsKept) {
        widths.clear();
        measuredFont = font;
    }
    const auto known = widths.constFind(title);
    if (known != widths.constEnd())
        return *known;
    const double width =
        kxstring::boundingRectWithSize(title, QSizeF(kRecommendCellCountMeasure, kRecommendCellCountMeasure), font).width();
    widths.insert(title, width);
    return width;
}

// A reused row mostly shows the title it showed before (most counts are
// small); setting it again would measure and lay it out again on every fill.
void recommendCellShowTitle(ui::Button &button, const QString &title)
{
    if (button.title(ui::ControlStateNormal) != title)
        button.setTitle(title, ui::ControlStateNormal);
}

} // namespace

// The width is taken from the screen once, here, and the label frames are later computed from
// m_width.
VZRecommendCell::VZRecommendCell(ui::TableViewCellStyle style, const QString &reuseIdentifier)
    : BaseTableViewCell(style, reuseIdentifier), m_width(recommendCellScreenW()),
      m_contentFont(ui::Font::systemFont(kRecommendCellContentFontSize)), m_buttonFont(ui::Font::systemFont(kRecommendCellButtonFontSize))
{
    setFrame(ui::Rect(0, 0, m_width, frame().height()));
    contentView()->setFrame(ui::Rect(0, 0, m_width, frame().height()));
    setBackgroundColor(Qt::transparent);

    // The card background and the highlight are added first so that they lie beneath the picture
    // and the labels.
    m_backgroundView = new ui::View();
    m_backgroundView->setHidden(true);
    contentView()->addSubview(m_backgroundView);
    m_highlightView = new ui::View();
    m_highlightView->setHidden(true);
    contentView()->addSubview(m_highlightView);

    m_recommendImage = new ui::ImageView();
    m_recommendImage->setClipsToBounds(true);
    m_recommendImage->setCornerRadius(kRecommendCellPictureCorner);
    m_recommendImage->setContentMode(ui::ContentMode::ScaleAspectFill);
    contentView()->addSubview(m_recommendImage);
    m_videoImage = new ui::ImageView();
    m_videoImage->setHidden(true);
    contentView()->addSubview(m_videoImage);

    m_titleLbl = new RichTextLabel();
    m_titleLbl->setFont(ui::Font::systemFont(kRecommendCellTitleFontSize));
    // Read after the font is set and kept, so that layoutFrames need not ask for it on each fill.
    m_titleLineHeight = ui::Font::lineHeight(m_titleLbl->font());
    m_titleLbl->setUserInteractionEnabled(false);
    contentView()->addSubview(m_titleLbl);

    m_contentLbl = new BaseLabel();
    m_contentLbl->setFont(m_contentFont);
    m_contentLbl->setLineBreakMode(ui::LineBreakMode::TruncateTail);
    contentView()->addSubview(m_contentLbl);

    m_timeLbl = new BaseLabel();
    m_timeLbl->setFont(ui::Font::systemFont(kRecommendCellTimeFontSize));
    contentView()->addSubview(m_timeLbl);

    m_argugmentBtn = new ui::Button();
    // The button only displays the count or the advert mark and takes no touches.
    m_argugmentBtn->setUserInteractionEnabled(false);
    m_argugmentBtn->titleLabel()->setFont(m_buttonFont);
    m_argugmentBtn->setHidden(true);
    contentView()->addSubview(m_argugmentBtn);

    m_hline = new LineView(ui::Rect(0, 0, m_width, kRecommendCellLineHeight));
    contentView()->addSubview(m_hline);

    // Has to come last, because it touches the views created above. No record is saved yet, so it
    // only sets colours and the play picture.
    viewSwitchTheme();
}

VZRecommendCell::~VZRecommendCell() = default;

// The title label holds these pictures; setData gives it the pin for a pinned post and none
// otherwise.
const std::vector<ui::Image> &VZRecommendCell::imageArray() const { return m_titleLbl->imagesArray(); }

// Looked up afresh on each call, so a changed setting takes effect the next time a row is filled.
bool VZRecommendCell::inset() const { return recommendCellFlagText(KXAppEngine::systemConfigDic().value(InsetKey)); }

void VZRecommendCell::setData(std::any record)
{
    setData(VZFeedListData::fromItem(record));
}

// Fills the row and also writes to the record: isRead, a default good_count, a non-null title and
// cellHeight. The record is shared, so other holders of it see these values. A null record leaves
// the row as it was.
void VZRecommendCell::setData(const Record &record)
{
    if (!record)
        return;
    BaseTableViewCell::setData(std::any(record));
    // Saved before the pictures are requested, because the load callbacks compare their address
    // with m_saveData to tell whether the picture still belongs to this row.
    m_saveData = record;
    VZFeedListData &r = *record;

    r.isRead = KXCommons::checkHaveRead(r.id);
    m_titleLbl->setTextColor(KXAppEngine::colorForColorKey(r.isRead ? kRecommendCellReadKey : kRecommendCellUnreadKey));
    if (r.good_count.isEmpty())
        r.good_count = QStringLiteral("0");

    // News shows recommend_time, or reply_time when that is empty; other posts show publish_time.
    // The text is read as seconds since 1970.
    const QString time = recommendCellIsNews(r) ? (r.recommend_time.isEmpty() ? r.reply_time : r.recommend_time) : r.publish_time;
    m_timeLbl->setText(kxdate::formatteStringSince1970(double(recommendCellInteger(time))));

    addDataToImages(r);
    // Both an empty sticky_type and "0" mean the post is not pinned.
    const bool pinned = !r.sticky_type.isEmpty() && r.sticky_type != kRecommendCellNotPinned;
    m_titleLbl->setImagesArray(pinned ? std::vector<ui::Image>{ui::imageNamed(PinPicture)} : std::vector<ui::Image>{});
    if (r.title.isNull())
        r.title = QStringLiteral("");
    m_titleLbl->setText(ui::AttributedString(QStringLiteral("%1").arg(r.title)));
    m_contentLbl->setText(r.content);

    // Read once so that the frames and the background below agree on the style.
    const bool card = inset();
    layoutFrames(r, card);
    layoutComments(r);
    // Runs after layoutComments because an advert takes over the count button, showing it even
    // when there are no comments.
    setAdData(r, m_contentLbl->frame());

    // The separator is 1 point tall and the row ends one pixel short of its bottom. With covers on
    // a 375 point screen at scale 2, a plain row gives 13 + 70 + 13 + 1 - 0.5 = 96.5.
    r.cellHeight = m_hline->frame().maxY() - recommendCellPixel();
    m_highlightView->setFrame(ui::Rect(0, 0, recommendCellScreenW(), r.cellHeight));
    setFrame(ui::Rect(frame().origin, ui::Size(m_width, r.cellHeight)));
    contentView()->setFrame(ui::Rect(0, 0, m_width, r.cellHeight));
    // A row has either the card background or the separator, not both.
    m_backgroundView->setHidden(!card);
    m_hline->setHidden(card);
    if (card) {
        // The card keeps 7 points free at the top and sides but reaches the row's bottom edge, so
        // stacked cards are 7 points apart. A 102.5 point row on a 375 point screen gives a card
        // of 361 by 95.5.
        m_backgroundView->setFrame(ui::Rect(kRecommendCellInset, kRecommendCellInset, recommendCellScreenW() - 2 * kRecommendCellInset, r.cellHeight - kRecommendCellInset));
        m_highlightView->setFrame(m_backgroundView->frame());
    }
}

// Places the views from top to bottom, each from the frame before it. Rows with recommend_covers
// hang the time and separator on the picture's bottom edge; other rows, even those with a
// cover_image_url picture, hang them on the text.
void VZRecommendCell::layoutFrames(const VZFeedListData &r, bool card)
{
    const bool covers = !r.recommend_covers.isEmpty();
    const bool picture = covers || !r.cover_image_url.isEmpty();
    const double y = card ? recommendCellCeilUnits(kRecommendCellPictureYInset) : recommendCellCeilUnits(kRecommendCellPictureY);
    const ui::Rect image(recommendCellCeilUnits(kRecommendCellPictureX), y, recommendCellUnits(kRecommendCellPictureWidth), recommendCellUnits(kRecommendCellPictureHeight));
    // Without a picture the view shrinks to nothing, which also hides whatever a reused row loaded
    // earlier, as addDataToImages does not clear it.
    if (picture)
        m_recommendImage->setFrame(image);
    else
        m_recommendImage->setFrame(ui::Rect(image.origin, ui::Size(0, 0)));
    // The mark keeps its picture's own size and is centred on the picture area.
    const ui::Size mark = m_videoImage->image().isNull() ? ui::Size(0, 0) : m_videoImage->image().size();
    m_videoImage->setFrame(ui::Rect(image.x() + (image.width() - mark.width) / 2,
                                    image.y() + (image.height() - mark.height) / 2, mark.width, mark.height));

    // On a 375 point screen the text starts at 13 + 94 + 10 = 117 and is 375 - 117 - 15 = 243
    // wide; without a picture it starts at 13 and is 347 wide.
    const double x = picture ? image.maxX() + recommendCellUnits(kRecommendCellTitleGap) : image.x();
    const double width = m_width - x - recommendCellUnits(kRecommendCellRightMargin);
    // The title's font draws a line taller than 24 points here; a shorter box would drop it.
    const double titleHeight = std::max(kRecommendCellTitleHeight, m_titleLineHeight);
    m_titleLbl->setFrame(ui::Rect(x, image.y(), width, titleHeight));
    m_contentLbl->setFrame(ui::Rect(x, m_titleLbl->frame().maxY() + recommendCellUnits(kRecommendCellContentGap), width, kRecommendCellContentHeight));
    // With covers on a 375 point screen the picture of a plain row ends at 83, so the time starts
    // at 70.
    const double timeY = covers ? image.maxY() - recommendCellUnits(kRecommendCellTimeLift) : m_contentLbl->frame().maxY() + recommendCellUnits(kRecommendCellTimeGap);
    m_timeLbl->setFrame(ui::Rect(x, timeY, width, kRecommendCellTimeHeight));
    const double lineY = covers ? image.maxY() + recommendCellCeilUnits(kRecommendCellPictureY) : m_timeLbl->frame().maxY() + recommendCellCeilUnits(kRecommendCellSeparatorGap);
    m_hline->setFrame(ui::Rect(0, lineY, recommendCellScreenW(), kRecommendCellLineHeight));
}

void VZRecommendCell::layoutComments(const VZFeedListData &r)
{
    // A count that is missing, zero or not a number reads as less than 1 and hides the button.
    if (recommendCellInteger(r.comment_count) < 1) {
        m_argugmentBtn->setHidden(true);
        m_argugmentBtn->setFrame(ui::Rect());
        return;
    }
    const QString title = CommentFormat.arg(r.comment_count);
    recommendCellShowTitle(*m_argugmentBtn, title);
    const double text = recommendCellCountWidth(title, m_buttonFont);
    // Placed from the right by the measured width: a 40 point title on a 375 point screen starts
    // at 375 - 40 - 18 = 317. It shares the time label's top, so layoutFrames must have run.
    m_argugmentBtn->setFrame(
        ui::Rect(m_width - text - recommendCellUnits(kRecommendCellCountRight), m_timeLbl->frame().y(), text + kRecommendCellCountExtra, kRecommendCellCountHeight));
    m_argugmentBtn->setHidden(false);
}

// Lengths are in UTF-16 units. With a limit of 25, shorter text comes back whole and longer text
// keeps 25 units plus the dots, or 24 when the 25th would split a pair.
QString VZRecommendCell::advertText(const QString &content)
{
    if (content.size() < AdvertTextLimit)
        return content;
    qsizetype cut = AdvertTextLimit;
    // The 25th unit may open a pair whose second half lies beyond the cut.
    if (content.at(cut - 1).isHighSurrogate())
        --cut;
    return content.left(cut) + kRecommendCellEllipsis;
}

void VZRecommendCell::setAdData(const VZFeedListData &r, const ui::Rect &contentLblFrame)
{
    // A reused row may have shown an advert, so everything the advert branch changes on the text,
    // time and button is put back here.
    if (!r.isAd) {
        m_contentLbl->setNumberOfLines(1);
        m_contentLbl->setAttributedText(ui::AttributedString(r.content));
        m_contentLbl->setFrame(ui::Rect(contentLblFrame.origin, ui::Size(contentLblFrame.width(), kRecommendCellContentHeight)));
        m_timeLbl->setHidden(false);
        m_argugmentBtn->setContentHorizontalAlignment(ui::ContentHorizontalAlignment::Left);
        m_argugmentBtn->setCornerRadius(0);
        m_argugmentBtn->setBorderWidth(0);
        return;
    }
    const QFont &font = m_contentFont;
    const double measured =
        kxstring::boundingRectWithSize(r.content, QSizeF(contentLblFrame.width(), kRecommendCellAdvertMeasureHeight), font).height();
    ui::ParagraphStyle style;
    style.lineSpacing = ui::Screen::bounds().height() == kRecommendCellShortScreenHeight ? recommendCellUnits(kRecommendCellLineSpacingShort) : recommendCellUnits(kRecommendCellLineSpacing);
    style.lineBreakMode = ui::LineBreakMode::WordWrap;
    // Zero lifts the line limit, so the shortened text can wrap over several lines.
    m_contentLbl->setNumberOfLines(0);
    m_contentLbl->setAttributedText(ui::AttributedString(advertText(r.content), {.font = font, .paragraphStyle = style}));
    m_contentLbl->setFrame(ui::Rect(contentLblFrame.origin, ui::Size(contentLblFrame.width(), measured)));
    // The final size comes from the label itself, at the fixed width and with no limit on height.
    // The separator was placed by layoutFrames, so this size does not change the row's height.
    const ui::Size fit = m_contentLbl->sizeThatFits(ui::Size(contentLblFrame.width(), std::numeric_limits<double>::infinity()));
    m_contentLbl->setFrame(ui::Rect(contentLblFrame.origin, fit));
    m_timeLbl->setHidden(true);

    const double w = recommendCellScreenW();
    m_argugmentBtn->setHidden(false);
    recommendCellShowTitle(*m_argugmentBtn, AdvertMark);
    m_argugmentBtn->setContentHorizontalAlignment(ui::ContentHorizontalAlignment::Center);
    m_argugmentBtn->setCornerRadius(kRecommendCellMarkCorner);
    m_argugmentBtn->setBorderWidth(kRecommendCellMarkBorder);
    m_argugmentBtn->setBorderColor(KXAppEngine::colorForColorKey(kRecommendCellLineKey));
    // On a 375 point screen the mark starts at 375 - 27 - 15 = 333 and is 32 wide, ending 10
    // points from the edge. Its bottom lines up with the picture's.
    m_argugmentBtn->setFrame(ui::Rect(w - recommendCellUnits(kRecommendCellMarkRight) - recommendCellUnits(kRecommendCellRightMargin),
                                      m_recommendImage->frame().maxY() - recommendCellUnits(kRecommendCellMarkHeight), recommendCellUnits(kRecommendCellMarkWidth),
                                      recommendCellUnits(kRecommendCellMarkHeight)));
    // A clicked advert gets the read colour even if setData found its id unread.
    const bool clicked = (r.advert && r.advert->isPosted8) || (r.selfAdvert && r.selfAdvert->isClicked);
    if (clicked)
        m_titleLbl->setTextColor(KXAppEngine::colorForColorKey(kRecommendCellReadKey));
}

// Starts the picture load and decides on the play mark. The mark first follows has_video; a
// finished load can then reveal it but does not hide it again.
void VZRecommendCell::addDataToImages(const VZFeedListData &r)
{
    m_videoImage->setHidden(r.has_video != kRecommendCellHasVideo);
    const QPointer<VZRecommendCell> self(this);
    const QString cover = recommendCellFirstCover(r);
    if (!cover.isEmpty()) {
        // The row may show another record by the time the picture comes.
        kxwebimage::kx_setWiFiImageWithURL(m_recommendImage, cover, KXPlaceholderTypeTextSmall,
                                           [self](const img::LoadResult &result) {
                                               if (!self || result.image.isNull() || !self->m_saveData)
                                                   return;
                                               const VZFeedListData &now = *self->m_saveData;
                                               // The address check drops a late picture that
                                               // belongs to an earlier record of this reused row.
                                               if (!now.videos.isEmpty()
                                                   && result.url == kxwebimage::urlWithString(recommendCellFirstCover(now)))
                                                   self->m_videoImage->setHidden(false);
                                           });
        return;
    }
    // With no picture there is nothing to put the mark on, so it is hidden whatever has_video
    // says.
    if (r.cover_image_url.isEmpty()) {
        m_videoImage->setHidden(true);
        return;
    }
    kxwebimage::kx_setWiFiImageWithURL(m_recommendImage, r.cover_image_url, KXPlaceholderTypeTextSmall,
                                       [self](const img::LoadResult &result) {
                                           if (!self || result.image.isNull() || !self->m_saveData)
                                               return;
                                           const VZFeedListData &now = *self->m_saveData;
                                           // If the row now shows a record with covers, its
                                           // picture comes from the other branch, so
                                           // cover_image_url is not used for the comparison.
                                           const QString cover = now.recommend_covers.isEmpty() ? now.cover_image_url : QString();
                                           if (now.media_type == kRecommendCellVideoMedia
                                               && result.url == kxwebimage::urlWithString(cover))
                                               self->m_videoImage->setHidden(false);
                                       });
}

// An item that holds no post gets a height of 0.
double VZRecommendCell::cellHeight(const std::any &record)
{
    const std::shared_ptr<VZFeedListData> post = VZFeedListData::fromItem(record);
    return post ? cellHeight(*post) : 0;
}

double VZRecommendCell::cellHeight(const VZFeedListData &record)
{
    // A height stored by setData wins over the estimates below, which serve records that have not
    // been shown yet.
    if (record.cellHeight > 0)
        return record.cellHeight;
    // For a plain row with covers on a 375 point screen at scale 2 this gives 13 + 70 + 13 + 0.5 =
    // 96.5, the same as setData.
    if (!record.recommend_covers.isEmpty())
        return recommendCellCeilUnits(kRecommendCellPictureY) + recommendCellUnits(kRecommendCellPictureHeight) + recommendCellCeilUnits(kRecommendCellPictureY) + recommendCellPixel();
    // Estimate from fixed line heights: on a 375 point screen at scale 2 it is 35 + 25 + 22 + 10 +
    // 0.5 = 92.5. setData later stores the height it really laid out.
    return (recommendCellUnits(15) + 20) + (recommendCellUnits(10) + 15) + (recommendCellUnits(10) + 12) + recommendCellCeilUnits(kRecommendCellSeparatorGap) + recommendCellPixel();
}

// Calls ui::TableViewCell directly, passing over BaseTableViewCell, and drops the animation flag.
// The visible effect is m_highlightView.
void VZRecommendCell::setHighlighted(bool highlighted, bool)
{
    ui::TableViewCell::setHighlighted(highlighted, false);
    m_highlightView->setHidden(!highlighted);
}

// Left empty so that selection does not alter the row; press feedback comes from setHighlighted
// alone.
void VZRecommendCell::setSelected(bool, bool) {}

void VZRecommendCell::viewSwitchTheme()
{
    BaseTableViewCell::viewSwitchTheme();
    setBackgroundColor(Qt::transparent);
    kxconfig::setConfigBackground(contentView(), kRecommendCellBackgroundKey);
    kxconfig::setConfigText(m_timeLbl, kRecommendCellTimeKey);
    m_timeLbl->setBackgroundColor(Qt::transparent);
    // Sets the unread colour for every row; the setData call at the end restores the read colour
    // where it applies.
    m_titleLbl->setTextColor(KXAppEngine::colorForColorKey(kRecommendCellUnreadKey));
    m_titleLbl->setBackgroundColor(Qt::transparent);
    kxconfig::setConfigText(m_contentLbl, kRecommendCellContentKey);
    m_contentLbl->setBackgroundColor(Qt::transparent);
    m_hline->setConfigBackground(kRecommendCellLineKey);
    kxconfig::setConfigBackground(m_highlightView, kRecommendCellHighlightKey);
    kxconfig::setConfigBackground(m_backgroundView, kRecommendCellBackgroundKey);
    kxconfig::setConfigNText(m_argugmentBtn, kRecommendCellButtonKey);
    // Must precede setData, since layoutFrames sizes the mark from this picture.
    m_videoImage->setImage(ui::imageNamed(PlayPicture));
    if (m_saveData)
        setData(m_saveData);
}
