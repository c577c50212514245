/*
 * Lays out one post as a table row and works out how tall that row is, with or without a row on
 * screen. A row is built once with its views in place, then filled per post: the avatar fixes the
 * name, the name fixes the time and counts, and title, text, media and separator stack downward,
 * each from the frame before it. The final bottom edge is written into the record, where the
 * static height function finds it later. Before that, the static function adds up the same lengths
 * through the same helpers, so the two paths have to change together. Taps on author and delete
 * control go out through blocks that receive the shown record.
 */
#include "community/VZFeedsListCell.h"

#include "community/model/VZFeedListData.h"

#include "account/KXUser+Brel.h"
#include "account/KXUser.h"
#include "comment/model/KXEmoji.h"
#include "post/model/VZFeedHtmlParse.h"
#include "widgets/AvatarButton.h"

#include "core/BaseLabel.h"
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
#include "ui/richtext/HtmlAttachment.h"
#include "ui/richtext/RichTextView.h"
#include "ui/text/AttributedString.h"
#include "ui/text/Font.h"
#include "ui/text/TextMeasure.h"

#include <QRawFont>
#include <QSizeF>
#include <QStringView>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Lengths as shares of the screen width W.
constexpr double kFeedsCellMargin = 0.04;        // the author picture's x, the title's x
constexpr double kFeedsCellTopGap = 0.0267;      // above the picture, below it, beside the name, under the media
constexpr double kFeedsCellTitleGap = 0.0053;    // below the hidden head line
constexpr double kFeedsCellTitleWidth = 0.928;
// Added only when the post has text; without text the media gap starts at the title's bottom edge.
constexpr double kFeedsCellTextGap = 0.016;      // between the title and the text
constexpr double kFeedsCellTextWidth = 0.9375;
constexpr double kFeedsCellMediaGap = 0.032;     // above the media, and the cover's x
constexpr double kFeedsCellCoverWidth = 0.5067;
constexpr double kFeedsCellGridWidth = 0.92;
constexpr double kFeedsCellCountRight = 0.96;
constexpr double kFeedsCellCountPairGap = 0.0187;
constexpr double kFeedsCellCountGroupGap = 0.0453;
constexpr double kFeedsCellNameWidth = 0.9;
constexpr double kFeedsCellSeparatorHeight = 0.00267;
constexpr double kFeedsCellCountLabelWidth = 0.16;
constexpr double kFeedsCellCountLabelHeight = 0.07;
// Measured from the third picture's bottom up to the label's top, so it is slightly less than the
// label's height and the label reaches just past the picture's edge.
constexpr double kFeedsCellCountLabelBottom = 0.067;
constexpr double kFeedsCellGarbageWidth = 0.2;
// Points.
constexpr double kFeedsCellAvatarSide = 30;
// The line is hidden but its frame still takes this point, because the title is placed from its
// bottom edge.
constexpr double kFeedsCellHeadLineHeight = 1;
constexpr double kFeedsCellTimeGap = 3;
constexpr double kFeedsCellTimeHeight = 12;
constexpr double kFeedsCellTimeRightInset = 20;
// The height limit handed to text layout; how many lines fit depends on the font's line height,
// see feedsCellTextHeight.
constexpr double kFeedsCellTextBoxHeight = 45;
constexpr double kFeedsCellTextLineSpacing = 5;
constexpr double kFeedsCellBackLineHeight = 0.5;
constexpr double kFeedsCellEmojiDrop = 1;
constexpr double kFeedsCellCountLabelAlpha = 0.7;
constexpr double kFeedsCellNameFontSize = 14;
constexpr double kFeedsCellTimeFontSize = 11;
constexpr double kFeedsCellCountFontSize = 12;
constexpr double kFeedsCellTextFontSize = 15;
constexpr int kFeedsCellTextLines = 2;
// How far a line may reach past the box and still count as inside it.
constexpr double kFeedsCellSlack = 0.01;

const QString kFeedsCellNameKey = QStringLiteral("T1");
const QString kFeedsCellTimeKey = QStringLiteral("T2");
const QString kFeedsCellCountKey = QStringLiteral("T2");
const QString kFeedsCellTextKey = QStringLiteral("T1");
const QString kFeedsCellImageCountKey = QStringLiteral("T4");
const QString kFeedsCellHeadLineKey = QStringLiteral("L1");
const QString kFeedsCellBackLineKey = QStringLiteral("L2");
const QString kFeedsCellHighlightKey = QStringLiteral("B8");
const QString kFeedsCellBackgroundKey = QStringLiteral("B2");
const QString kFeedsCellGarbagePicture = QStringLiteral("删除");

const QString kFeedsCellNameAttribute = QStringLiteral("name");
const QString kFeedsCellLocalName = QStringLiteral("local");
const QString kFeedsCellEmojiName = QStringLiteral("emoji");
const QString kFeedsCellEssenceMark = QStringLiteral("动态-精");
const QString kFeedsCellPinnedMark = QStringLiteral("动态-顶");
// Compared as text in canDelete: this value allows deleting one's own posts, the next one allows
// deleting anyone's.
const QString kFeedsCellAuthorPrivilege = QStringLiteral("0");
const QString kFeedsCellModeratorPrivilege = QStringLiteral("1");

// Layout goes by the screen and not by the row's own frame, so the static height functions can
// reach the same numbers without a row.
double feedsCellScreenW() { return ui::Screen::bounds().width(); }

QFont feedsCellSystemFontOf(double size) { return ui::Font::systemFont(size); }

// Shared by the label and both measuring paths. Font and line spacing must stay the same for all
// of them, or the measured height no longer fits the text shown.
ui::AttributedString feedsCellTextOf(const QString &content)
{
    ui::ParagraphStyle style;
    style.lineSpacing = kFeedsCellTextLineSpacing;
    return ui::AttributedString(content, {.font = feedsCellSystemFontOf(kFeedsCellTextFontSize), .paragraphStyle = style});
}

// Measures inside a box 0.9375 W wide and 45 points tall, with the last visible line shortened as
// the label shortens it. The row uses the returned width and height as the label's frame.
ui::Size feedsCellMeasureText(const QString &content, double w)
{
    ui::TextMeasureOptions options;
    options.usesLineFragmentOrigin = true;
    options.usesFontLeading = true;
    options.truncatesLastVisibleLine = true;
    return ui::TextMeasure::size(feedsCellTextOf(content), ui::Size(w * kFeedsCellTextWidth, kFeedsCellTextBoxHeight), options);
}

// Whether the text's own font draws every character of it and the "…" that
// may end its last line: then every line has that one font's height.
bool feedsCellOneFontDraws(const QString &content)
{
    // Built on the first call and kept, since this check runs for each text whose height is
    // estimated.
    static const QRawFont font = QRawFont::fromFont(feedsCellSystemFontOf(kFeedsCellTextFontSize));
    static const bool ellipsis = font.isValid() && font.supportsCharacter(QChar(0x2026));
    // Without a usable font, or one lacking the "…", each text is reported as mixed and so takes
    // the full measure.
    if (!ellipsis)
        return false;
    // Going through UCS-4 joins surrogate pairs, so a character outside the basic plane is looked
    // up once as a whole and not as two halves.
    for (const char32_t c : QStringView(content).toUcs4())
        if (!font.supportsCharacter(uint(c)))
            return false;
    return true;
}

// The text's height as feedsCellMeasureText lays it out. Shortening the
// last line with "…" changes its width, never its height, when one font
// draws it all, so the cheaper layout without the shortening gives the same
// number; text that needs other fonts takes the full measure.
double feedsCellTextHeight(const QString &content, double w)
{
    if (!feedsCellOneFontDraws(content))
        return feedsCellMeasureText(content, w).height;
    // A box too short for a second line shows the first alone, one line of
    // the font tall, whatever its words; a line of blanks or a line break
    // still takes the layout.
    static const double line = ui::Font::lineHeight(feedsCellSystemFontOf(kFeedsCellTextFontSize), true);
    // Two lines need 2 * line + 5 points. At a line height of 21 that is 47, over 45.01, so one
    // line shows; at 18 it is 41, so two fit and the real layout has to decide. The slack keeps
    // rounding from turning an exact fit into a miss.
    const bool oneLine = 2 * line + kFeedsCellTextLineSpacing > kFeedsCellTextBoxHeight + kFeedsCellSlack;
    // Needs at least one visible character and no line break of any of the four kinds; only then
    // is the single line's height known without a layout.
    const bool plain = std::any_of(content.begin(), content.end(), [](QChar c) { return !c.isSpace(); })
                       && std::none_of(content.begin(), content.end(), [](QChar c) {
                              return c == u'\n' || c == u'\r' || c == QChar::ParagraphSeparator || c == QChar::LineSeparator;
                          });
    if (oneLine && plain)
        return line;
    // Reached when a second line may show or the text is blank or broken into lines. The options
    // match feedsCellMeasureText except for the shortening.
    ui::TextMeasureOptions options;
    options.usesLineFragmentOrigin = true;
    options.usesFontLeading = true;
    return ui::TextMeasure::size(feedsCellTextOf(content), ui::Size(w * kFeedsCellTextWidth, kFeedsCellTextBoxHeight), options).height;
}

// The cover's height: the video's shape at the cover's width, 0 for a
// video without a usable size.
double feedsCellCoverHeight(const KXVideoDatas &video, double w)
{
    // Both sizes are read as numbers from the record's fields. At W = 375 the cover is 190.01
    // wide, so a 1280 by 720 video gives 190.01 * 720 / 1280, about 106.9.
    const double width = kxscan::leadingDouble(video.width);
    const double height = kxscan::leadingDouble(video.height);
    // A width that reads as 0 would divide by zero; the finite check below catches what is left,
    // such as an infinite or undefined quotient, so no such value reaches a frame.
    if (width == 0)
        return 0;
    const double h = w * kFeedsCellCoverWidth * height / width;
    return std::isfinite(h) ? h : 0;
}

// A third of the grid less 3 points. At W = 375 that is 115 - 3 = 112, and as pictures start every
// 115 points, 3 points stay free between them.
double feedsCellPictureSide(double w) { return w * kFeedsCellGridWidth / 3 - 3; }

// The media height a record shows, 0 without media.
double feedsCellMediaHeight(const VZFeedListData &record, double w, bool *hasMedia)
{
    *hasMedia = true;
    // Video is asked for before pictures, the same precedence as addDataToImages, so a post with
    // both counts only its cover. hasMedia is separate from the height because a cover of height 0
    // still brings the gap above it.
    if (const auto video = record.videos.recordAt(0))
        return feedsCellCoverHeight(*video, w);
    if (!record.videos.isEmpty()) // a video entry that is no record still shows an empty cover
        return 0;
    if (!record.image_urls.isEmpty())
        return feedsCellPictureSide(w);
    *hasMedia = false;
    return 0;
}

} // namespace

VZFeedsListCell::VZFeedsListCell(ui::TableViewCellStyle style, const QString &reuseIdentifier)
    : BaseTableViewCell(style, reuseIdentifier)
{
    const double w = feedsCellScreenW();
    setFrame(ui::Rect(0, 0, w, frame().height()));
    contentView()->setFrame(ui::Rect(0, 0, w, frame().height()));
    contentView()->setClipsToBounds(true);
    setBackgroundColor(Qt::transparent);

    // Added before the other views so that it lies behind them; its height stays 0 until setData
    // knows where the separator goes.
    m_highlightView = new ui::View(ui::Rect(0, 0, w, 0));
    m_highlightView->setHidden(true);
    contentView()->addSubview(m_highlightView);

    m_avatarButton = new AvatarButton(ui::Rect(w * kFeedsCellMargin, w * kFeedsCellTopGap, kFeedsCellAvatarSide, kFeedsCellAvatarSide));
    m_avatarButton->addTarget(ui::TouchUpInside, this, [this] { headAction(); });
    contentView()->addSubview(m_avatarButton);

    m_nameLbl = new ui::Button();
    m_nameLbl->titleLabel()->setFont(feedsCellSystemFontOf(kFeedsCellNameFontSize));
    m_nameLbl->setBackgroundColor(Qt::transparent);
    m_nameLbl->addTarget(ui::TouchUpInside, this, [this] { headAction(); });
    contentView()->addSubview(m_nameLbl);

    const auto label = [this](double size, ui::TextAlignment alignment) {
        auto *l = new BaseLabel();
        l->setFont(feedsCellSystemFontOf(size));
        l->setBackgroundColor(Qt::transparent);
        l->setTextAlignment(alignment);
        contentView()->addSubview(l);
        return l;
    };
    m_timeLbl = label(kFeedsCellTimeFontSize, ui::TextAlignment::Natural);
    m_goodsLabel = label(kFeedsCellCountFontSize, ui::TextAlignment::Right);
    m_goodsLabel->setText(GoodText);
    m_goodsCountLabel = label(kFeedsCellCountFontSize, ui::TextAlignment::Right);
    m_commentLabel = label(kFeedsCellCountFontSize, ui::TextAlignment::Right);
    m_commentLabel->setText(CommentText);
    m_commentsCountLabel = label(kFeedsCellCountFontSize, ui::TextAlignment::Right);

    m_headLine = new LineView(ui::Rect(0, 0, w, kFeedsCellHeadLineHeight));
    m_headLine->setHidden(true);
    contentView()->addSubview(m_headLine);

    m_titleLbl = new ui::RichTextView(ui::Rect(w * kFeedsCellMargin, 0, w * kFeedsCellTitleWidth, 0));
    m_titleLbl->setDelegate(this);
    m_titleLbl->setBackgroundColor(Qt::transparent);
    m_titleLbl->setScrollEnabled(false);
    m_titleLbl->setScrollsToTop(false);
    // The title takes no touches itself, so a tap on it is left to the row.
    m_titleLbl->setUserInteractionEnabled(false);
    contentView()->addSubview(m_titleLbl);

    m_contentLbl = label(kFeedsCellTextFontSize, ui::TextAlignment::Natural);
    m_contentLbl->setNumberOfLines(kFeedsCellTextLines);
    m_contentLbl->setLineBreakMode(ui::LineBreakMode::TruncateTail);

    // The three views are reused for covers and pictures alike. Each fills its frame and clips
    // what hangs over, which is needed because pictures of any shape go into squares.
    for (auto &view : m_imageArr) {
        view = new ui::ImageView();
        view->setClipsToBounds(true);
        view->setContentMode(ui::ContentMode::ScaleAspectFill);
        view->setHidden(true);
        contentView()->addSubview(view);
    }
    m_imageCountLbl = new BaseLabel();
    m_imageCountLbl->setFont(feedsCellSystemFontOf(kFeedsCellTextFontSize));
    m_imageCountLbl->setTextAlignment(ui::TextAlignment::Center);
    m_imageCountLbl->setUserInteractionEnabled(false);
    m_imageCountLbl->setClipsToBounds(true);
    m_imageCountLbl->setHidden(true);
    // A subview of the third picture, so its frame is in that picture's coordinates and it is seen
    // only while that picture is.
    m_imageArr[2]->addSubview(m_imageCountLbl);

    m_backView = new ui::View(ui::Rect(0, 0, w, w * kFeedsCellSeparatorHeight));
    m_backView->setBackgroundColor(Qt::transparent);
    m_backLine = new LineView(ui::Rect(0, 0, w, kFeedsCellBackLineHeight));
    m_backView->addSubview(m_backLine);
    contentView()->addSubview(m_backView);

    m_garbage = new ui::Button(ui::Rect(w - w * kFeedsCellGarbageWidth, 0, w * kFeedsCellGarbageWidth, w * kFeedsCellTopGap * 2 + kFeedsCellAvatarSide));
    m_garbage->setHidden(true);
    m_garbage->addTarget(ui::TouchUpInside, this, [this] { garbageAction(); });
    contentView()->addSubview(m_garbage);

    // Comes last because it colours nearly all the views made above and uses their pointers
    // without checks. The play mark is the exception: it is still null here.
    viewSwitchTheme();
}

// The title view is not deleted here and so is still alive while the rest of the cell is taken
// down. Clearing its delegate keeps it from calling viewForAttachment on a half-destroyed cell.
VZFeedsListCell::~VZFeedsListCell()
{
    if (m_titleLbl)
        m_titleLbl->setDelegate(nullptr);
}

ui::ImageView *VZFeedsListCell::imageView(int index) const
{
    return index >= 0 && index < ImageCount ? m_imageArr[size_t(index)] : nullptr;
}

// Unwraps the item into a shared record. That type matches the other overload exactly, so the call
// goes there and does not come back here.
void VZFeedsListCell::setData(std::any record)
{
    setData(VZFeedListData::fromItem(record));
}

void VZFeedsListCell::setData(const Record &record)
{
    if (!record)
        return;
    BaseTableViewCell::setData(std::any(record));
    // Stored before the media is requested, since the cover's callback compares its own record
    // with this one.
    m_saveData = record;
    VZFeedListData &r = *record;
    const double w = feedsCellScreenW();
    // For a post already read, the flag is set and the record parsed again before attString and
    // contentSize are used below, so the title and its height come from the state after parsing.
    if (KXCommons::checkHaveRead(r.id)) {
        r.isRead = true;
        VZFeedHtmlParse::VZFeedListDataParse(r);
    }
    // A reused row may still show the count from its last post; addDataToImages turns it on again
    // only for more than one picture.
    m_imageCountLbl->setHidden(true);

    m_avatarButton->setAvatarUrl(r.avatar_url, kxplaceholder::imageWithType(KXPlaceholderTypeSmallAvatar));
    m_avatarButton->setAvatarCover(kxscan::leadingInteger<qint64>(r.userLogoFrameId));
    const ui::Rect avatar = m_avatarButton->frame();

    if (r.user_name.isEmpty())
        r.user_name = EmptyName;
    m_nameLbl->setTitle(r.user_name, ui::ControlStateNormal);
    // The button is made exactly as large as the text, so only the name itself answers a tap. At W
    // = 375 the avatar ends at 45 and the name starts at 45 + 10.01 = 55.01.
    const QRectF nameBox = kxstring::boundingRectWithSize(
        r.user_name, QSizeF(w * kFeedsCellNameWidth, std::numeric_limits<double>::max()), feedsCellSystemFontOf(kFeedsCellNameFontSize));
    m_nameLbl->setFrame(ui::Rect(avatar.maxX() + w * kFeedsCellTopGap, avatar.y(), nameBox.width(), nameBox.height()));
    const ui::Rect name = m_nameLbl->frame();

    m_timeLbl->setFrame(ui::Rect(name.x(), name.maxY() + kFeedsCellTimeGap, w - avatar.maxX() - kFeedsCellTimeRightInset, kFeedsCellTimeHeight));
    m_timeLbl->setText(kxdate::formatteStringSince1970(double(kxscan::leadingInteger<qint64>(r.reply_time))));

    // Needs the name's frame, as the counts take their y from it, so it has to stay after the name
    // is placed.
    layoutCounts(r);

    // With W = 375 the avatar ends at 40.01, the line sits at 50.03 and the title starts at 50.03
    // + 1 + 1.99, about 53.01.
    m_headLine->setFrame(ui::Rect(0, avatar.maxY() + w * kFeedsCellTopGap, w, kFeedsCellHeadLineHeight));
    m_titleLbl->setRichText(r.attString);
    // The height is the one the record carries, not one asked of the view, so cellHeight can use
    // the same number.
    m_titleLbl->setFrame(
        ui::Rect(w * kFeedsCellMargin, m_headLine->frame().maxY() + w * kFeedsCellTitleGap, w * kFeedsCellTitleWidth, r.contentSize.height));
    const ui::Rect title = m_titleLbl->frame();

    if (r.content.isNull())
        r.content = QStringLiteral("");
    m_contentLbl->setAttributedText(feedsCellTextOf(r.content));
    if (!r.content.isEmpty()) {
        const ui::Size size = feedsCellMeasureText(r.content, w);
        m_contentLbl->setFrame(ui::Rect(avatar.x(), title.maxY() + w * kFeedsCellTextGap, size.width, size.height));
    } else {
        // Placed with no size at the title's bottom, so a reused label does not keep the last
        // post's frame.
        m_contentLbl->setFrame(ui::Rect(avatar.x(), title.maxY(), 0, 0));
    }
    const double bottom = r.content.isEmpty() ? title.maxY() : m_contentLbl->frame().maxY();
    // Has to run before the separator is worked out, because the loop below reads the picture
    // frames and hidden flags it sets.
    addDataToImages(r, bottom);

    if (r.good_count.isEmpty())
        r.good_count = QStringLiteral("0");

    // Starts at the end of title or text and moves down to the lowest visible picture. Hidden
    // views may still hold frames from an earlier post, which is why they are skipped.
    double separator = bottom;
    for (const auto &view : m_imageArr)
        if (!view->isHidden())
            separator = std::max(separator, view->frame().maxY());
    separator += w * kFeedsCellTopGap;
    m_highlightView->setFrame(ui::Rect(0, 0, w, separator));
    m_backView->setFrame(ui::Rect(0, separator, w, w * kFeedsCellSeparatorHeight));
    // From here on cellHeight returns this value without measuring. Whoever changes the title,
    // text or media of a record already shown must set it back to 0, or the old height stays in
    // use until a row lays the record out again.
    r.cellHeight = m_backView->frame().maxY();
    // Only the size changes; the origin belongs to whoever placed the row.
    setFrame(ui::Rect(frame().origin, ui::Size(w, r.cellHeight)));
    contentView()->setFrame(ui::Rect(0, 0, w, r.cellHeight));
    m_garbage->setHidden(true);
}

// Places likes and comments from the right edge inward on the name's line. All four labels are
// hidden and both counts emptied first, so a reused row drops the old numbers; a count below 1
// then simply stays hidden along with its word.
void VZFeedsListCell::layoutCounts(const VZFeedListData &r)
{
    const double w = feedsCellScreenW();
    const double y = m_nameLbl->frame().y();
    const double infinite = std::numeric_limits<double>::infinity();
    for (BaseLabel *label : {m_goodsLabel, m_goodsCountLabel, m_commentLabel,
                             m_commentsCountLabel}) {
        label->setHidden(true);
    }
    m_goodsCountLabel->setText(QString());
    m_commentsCountLabel->setText(QString());
    // Right to left: the count, 0.0187 W, its word.
    const auto place = [&](BaseLabel *count, BaseLabel *word, const QString &value, double right) {
        count->setText(value);
        // Unlimited space gives the label's natural size on each call, so the pair grows to the
        // left as the number gets longer.
        const ui::Size countSize = count->sizeThatFits(ui::Size(infinite, infinite));
        count->setFrame(ui::Rect(right - countSize.width, y, countSize.width, countSize.height));
        const ui::Size wordSize = word->sizeThatFits(ui::Size(infinite, infinite));
        word->setFrame(ui::Rect(count->frame().x() - w * kFeedsCellCountPairGap - wordSize.width, y, wordSize.width,
                                wordSize.height));
        count->setHidden(false);
        word->setHidden(false);
        return word->frame().x();
    };
    // At W = 375 this is 360. A comment count 14 wide starts at 346, a word 24 wide at 346 - 7.01
    // - 24 = 314.99, and the likes then end at 314.99 - 16.99 = 298. Without comments the likes
    // end at 360 themselves.
    double right = w * kFeedsCellCountRight;
    if (kxscan::leadingInteger<qint64>(r.comment_count) >= 1)
        right = place(m_commentsCountLabel, m_commentLabel, r.comment_count, right) - w * kFeedsCellCountGroupGap;
    if (kxscan::leadingInteger<qint64>(r.good_count) >= 1)
        place(m_goodsCountLabel, m_goodsLabel, r.good_count, right);
}

// Shows the first video's cover, or one picture, or up to three, starting 0.032 W under the given
// bottom edge. Everything is hidden first, so each branch only turns on what it needs.
void VZFeedsListCell::addDataToImages(const VZFeedListData &r, double bottom)
{
    const double w = feedsCellScreenW();
    for (const auto &view : m_imageArr)
        view->setHidden(true);
    showPlayImage(false);
    const double top = bottom + w * kFeedsCellMediaGap;
    if (!r.videos.isEmpty()) {
        const auto video = r.videos.recordAt(0);
        ui::ImageView *cover = m_imageArr[0];
        // An entry without a usable record gets height 0 but is still made visible, so the
        // separator moves down by the media gap, just as feedsCellMediaHeight and cellHeight count
        // it.
        cover->setFrame(ui::Rect(w * kFeedsCellMediaGap, top, w * kFeedsCellCoverWidth, video ? feedsCellCoverHeight(*video, w) : 0));
        cover->setHidden(false);
        // The load may finish after the row is gone, in which case this pointer reads null. The
        // captured record is a shared pointer, which keeps the post alive until then and makes the
        // comparison one of identity, not of content.
        const QPointer<VZFeedsListCell> self(this);
        const Record shown = m_saveData;
        kxwebimage::kx_setImageWithURL(cover, video ? video->image_url : QString(), KXPlaceholderTypeVideoSmall,
                                       [self, shown](const img::LoadResult &result) {
                                           // A row reused for another post leaves the mark to that post.
                                           if (self && self->m_saveData == shown)
                                               self->showPlayImage(!result.image.isNull());
                                       });
        return;
    }
    const QStringList addresses = r.newimage_urls.texts();
    // The number of pictures comes from one list and the addresses from another. Where the second
    // is shorter, the picture is requested with a null address and its view still takes its place
    // in the row.
    const qsizetype n = r.image_urls.size();
    if (n == 0)
        return;
    const double side = feedsCellPictureSide(w);
    const auto address = [&](qsizetype i) { return i < addresses.size() ? addresses[i] : QString(); };
    if (n == 1) {
        m_imageArr[0]->setFrame(ui::Rect(w * kFeedsCellMargin, top, side, side));
        m_imageArr[0]->setHidden(false);
        kxwebimage::kx_setImageWithURL(m_imageArr[0], address(0), KXPlaceholderTypeTextSmall);
        return;
    }
    // At W = 375 the pictures start at 15, 130 and 245. All three get a frame, but with two
    // pictures the third view stays hidden, and the count label inside it stays out of sight too.
    for (int i = 0; i < ImageCount; ++i) {
        ui::ImageView *view = m_imageArr[size_t(i)];
        view->setFrame(ui::Rect(w * kFeedsCellMargin + i * w * kFeedsCellGridWidth / 3, top, side, side));
        if (i < n) {
            view->setHidden(false);
            kxwebimage::kx_setImageWithURL(view, address(i), KXPlaceholderTypeTextSmall);
        }
    }
    // The number shown is the record's own image_count, not the length of the list, so it can be
    // larger than the pictures at hand.
    m_imageCountLbl->setText(ImageCountFormat.arg(kxscan::leadingInteger<qint64>(r.image_count)));
    m_imageCountLbl->setHidden(false);
    const ui::Rect third = m_imageArr[2]->frame();
    // At W = 375 the label is 60 by 26.25 at (52, 86.88) inside a 112 point square. Its bottom at
    // 113.13 passes the picture's edge and is cut off by the picture's clipping.
    m_imageCountLbl->setFrame(ui::Rect(third.width() - w * kFeedsCellCountLabelWidth, third.height() - w * kFeedsCellCountLabelBottom,
                                       w * kFeedsCellCountLabelWidth, w * kFeedsCellCountLabelHeight));
}

// The mark is made the first time a cover loads and added last, so it lies over the cover. It
// copies the cover's frame at the moment of the call, so the cover must be framed before.
void VZFeedsListCell::showPlayImage(bool show)
{
    if (!show) {
        if (m_playImage)
            m_playImage->setHidden(true);
        return;
    }
    if (!m_playImage) {
        m_playImage = new ui::ImageView();
        m_playImage->setImage(ui::imageNamed(PlayPicture));
        m_playImage->setContentMode(ui::ContentMode::Center);
        m_playImage->setBackgroundColor(Qt::transparent);
        contentView()->addSubview(m_playImage);
    }
    m_playImage->setFrame(m_imageArr[0]->frame());
    m_playImage->setHidden(false);
}

// An item that does not unwrap to a post gets height 0.
double VZFeedsListCell::cellHeight(const std::any &record)
{
    const std::shared_ptr<VZFeedListData> post = VZFeedListData::fromItem(record);
    return post ? cellHeight(*post) : 0;
}

// Returns the laid-out height if a row has stored one, else adds up what setData would lay out.
// The sum is not stored, so it is worked out again on each call until a row shows the post. At W =
// 375 a title 20 high without text or media gives 53.01 + 20 + 10.01 + 1, about 84.03.
double VZFeedsListCell::cellHeight(VZFeedListData &record)
{
    if (record.cellHeight > 0)
        return record.cellHeight;
    const double w = feedsCellScreenW();
    double height = w * kFeedsCellTopGap + kFeedsCellAvatarSide + w * kFeedsCellTopGap + kFeedsCellHeadLineHeight + w * kFeedsCellTitleGap + record.contentSize.height;
    // Uses the shorter measuring path where it can, while setData takes the full one because it
    // needs the width as well.
    if (!record.content.isEmpty())
        height += w * kFeedsCellTextGap + feedsCellTextHeight(record.content, w);
    bool hasMedia = false;
    const double media = feedsCellMediaHeight(record, w, &hasMedia);
    if (hasMedia)
        height += w * kFeedsCellMediaGap + media;
    return height + w * kFeedsCellTopGap + w * kFeedsCellSeparatorHeight;
}

// False without a shown post or a current user. Otherwise one privilege value needs the user's id
// to match the post's, the other allows any post, and a user with neither value gets false even
// for their own.
bool VZFeedsListCell::canDelete() const
{
    const std::shared_ptr<KXUser> me = KXUser::me();
    if (!m_saveData || !me)
        return false;
    return (me->user_id == m_saveData->user_id && me->privilege == kFeedsCellAuthorPrivilege)
           || me->privilege == kFeedsCellModeratorPrivilege;
}

// Signed out, a tap only starts the login. Its result is ignored, so the deletion does not carry
// on afterwards and the control has to be tapped again.
void VZFeedsListCell::garbageAction()
{
    if (!KXUser::isLogin())
        KXUserBrel::doLoginWithResult([](bool) {});
    else if (m_deleteBlock && m_saveData)
        m_deleteBlock(m_saveData);
}

void VZFeedsListCell::headAction()
{
    if (m_gotoHeadBlock && m_saveData)
        m_gotoHeadBlock(m_saveData);
}

// Calls the ui base directly, past BaseTableViewCell, and drops the animation. The visible effect
// is the row's own highlight view, which setData ends where the separator begins.
void VZFeedsListCell::setHighlighted(bool highlighted, bool)
{
    ui::TableViewCell::setHighlighted(highlighted, false);
    m_highlightView->setHidden(!highlighted);
}

// Left empty on purpose of effect: neither base version runs, so selecting a row does not change
// how it looks.
void VZFeedsListCell::setSelected(bool, bool) {}

void VZFeedsListCell::viewSwitchTheme()
{
    BaseTableViewCell::viewSwitchTheme();
    // Set again after the base call so that the row itself stays clear whatever the base applied;
    // the themed colour goes on the content view.
    setBackgroundColor(Qt::transparent);
    kxconfig::setConfigBackground(contentView(), kFeedsCellBackgroundKey);
    kxconfig::setConfigBackground(m_highlightView, kFeedsCellHighlightKey);
    kxconfig::setConfigNText(m_nameLbl, kFeedsCellNameKey);
    kxconfig::setConfigText(m_timeLbl, kFeedsCellTimeKey);
    for (BaseLabel *label : {m_goodsLabel, m_goodsCountLabel, m_commentLabel,
                             m_commentsCountLabel}) {
        kxconfig::setConfigText(label, kFeedsCellCountKey);
    }
    kxconfig::setConfigText(m_contentLbl, kFeedsCellTextKey);
    kxconfig::setConfigText(m_imageCountLbl, kFeedsCellImageCountKey);
    // A fixed black at 0.7 opacity, not a theme colour, because the label lies on a picture.
    m_imageCountLbl->setBackgroundColor(QColor::fromRgbF(0, 0, 0, float(kFeedsCellCountLabelAlpha)));
    m_headLine->setConfigBackground(kFeedsCellHeadLineKey);
    m_backLine->setConfigBackground(kFeedsCellBackLineKey);
    // Pictures are looked up by name again at each switch; the play mark joins in only once a
    // cover has created it.
    m_garbage->setImage(ui::imageNamed(kFeedsCellGarbagePicture), ui::ControlStateNormal);
    if (m_playImage)
        m_playImage->setImage(ui::imageNamed(PlayPicture));
}

// Supplies the views for images inside the title. Anything but an image gets null. An image gets a
// new view that is handed to the caller, and it stays blank unless one of the two name cases below
// matches.
ui::View *VZFeedsListCell::viewForAttachment(ui::RichTextContentView &, const std::shared_ptr<ui::HtmlAttachment> &attachment,
                                             const ui::Rect &frame)
{
    if (!attachment || attachment->kind() != ui::HtmlAttachment::Kind::Image)
        return nullptr;
    auto *view = new ui::ImageView(frame);
    const QString name = attachment->attribute(kFeedsCellNameAttribute);
    const QString src = attachment->contentUrl();
    if (name == kFeedsCellLocalName) {
        // For this name the source is the name of a bundled picture, not an address to load.
        view->setImage(ui::imageNamed(src));
    } else if (name == kFeedsCellEmojiName && (src.contains(kFeedsCellEssenceMark) || src.contains(kFeedsCellPinnedMark))) {
        // Only sources containing one of the two marks are looked up in the emoji table, by the
        // whole source text. The view is then moved down one point within the line, with its size
        // unchanged.
        view->setImage(KXEmoji::getEmoji().value(src));
        view->setFrame(ui::Rect(frame.x(), frame.y() + kFeedsCellEmojiDrop, frame.width(), frame.height()));
    }
    return view;
}
