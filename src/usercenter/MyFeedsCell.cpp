/*
 * Draws one post row: author, counters, title, text, then a video or pictures, with the action
 * buttons in a bar outside the row. The constructor makes the views apart from the play icon, and
 * setData fills them from top to bottom, since the later steps read frames set by the earlier
 * ones. It also writes into the shared record: fallback texts, the read flag and the final height,
 * which cellHeight returns from then on. Taps leave through blocks, and likeSuccess and its
 * siblings afterwards redraw the bar's counts from the record.
 */
#include "usercenter/MyFeedsCell.h"

#include "community/model/VZFeedListData.h"

#include "account/KXUser+Brel.h"
#include "account/KXUser.h"
#include "widgets/AvatarButton.h"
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

#include "analytics/AnalyticsClient.h"
#include "ui/Screen.h"
#include "ui/controls/Button.h"
#include "ui/controls/ImageNamed.h"
#include "ui/controls/ImageView.h"
#include "ui/text/AttributedString.h"
#include "ui/text/Font.h"
#include "ui/text/TextMeasure.h"

#include <QPointer>
#include <QSizeF>

#include <cmath>
#include <limits>

namespace {

// Design sizes of a 375-point screen, scaled by the width W.
constexpr double kFeedsDesignWidth = 375;
constexpr double kFeedsSide = 15;        // avatar x, title x, counter right inset
constexpr double kFeedsGap = 10;         // avatar y, beside and below the avatar, above the bar
constexpr double kFeedsTitleTop = 2;     // below the head line
constexpr double kFeedsTitleRight = 12;  // title width W - 15 - 12
constexpr double kFeedsTextTop = 6;      // between title and text
constexpr double kFeedsMediaTop = 12;    // above the pictures, and the video's x
constexpr double kFeedsVideoWidth = 190;
constexpr double kFeedsGridInset = 30;   // the grid spans W - 30
constexpr double kFeedsCounterPair = 5;  // between a counter and its word
constexpr double kFeedsCounterGroup = 35;
constexpr double kFeedsBarHeight = 35;
constexpr double kFeedsBarButtonTop = 5;
constexpr double kFeedsBarButtonHeight = 30;
// Shares of W.
constexpr double kFeedsTitleInitialWidth = 0.787;
constexpr double kFeedsNameWidth = 0.9;
constexpr double kFeedsTextWidth = 0.9375;
constexpr double kFeedsGarbageX = 0.8;
constexpr double kFeedsGarbageWidth = 0.2;
constexpr double kFeedsGarbageHeight = 0.047;
constexpr double kFeedsGarbageInset = 0.1;
constexpr double kFeedsBackViewInitial = 0.1;
constexpr double kFeedsCountLabelWidth = 0.16;
constexpr double kFeedsCountLabelHeight = 0.07;
constexpr double kFeedsCountLabelBottom = 0.067;
// Points.
constexpr double kFeedsAvatarSide = 30;
constexpr double kFeedsHeadLineHeight = 1;
constexpr double kFeedsTimeGap = 3;
constexpr double kFeedsTimeHeight = 12;
constexpr double kFeedsTimeRightInset = 20;
constexpr double kFeedsCounterHeight = 15;
constexpr double kFeedsCounterWidth = 25;
constexpr double kFeedsWordWidth = 15;
constexpr double kFeedsTitleInitialHeight = 10;
// Limits the measured height of the text; the label also stops at two lines.
constexpr double kFeedsTextBoxHeight = 45;
constexpr double kFeedsTextLineSpacing = 5;
constexpr double kFeedsGridGap = 3;
constexpr double kFeedsBackLine = 0.5;
constexpr double kFeedsBarLine = 1;
constexpr double kFeedsBarTitleInset = 16;
constexpr double kFeedsCountLabelAlpha = 0.7;
// The estimate's line under the header, as the newest systems draw it.
constexpr double kFeedsEstimateLine = 0.5;
constexpr double kFeedsNameFont = 14;
constexpr double kFeedsSmallFont = 11;
constexpr double kFeedsTitleFont = 17;
constexpr double kFeedsContentFont = 14;
constexpr double kFeedsTextFont = 15;
constexpr double kFeedsCountFont = 15;
constexpr double kFeedsBarFont = 12;
constexpr int kFeedsTextLines = 2;

const QString kFeedsBackgroundKey = QStringLiteral("B2");
const QString kFeedsHighlightKey = QStringLiteral("B8");
const QString kFeedsBackViewKey = QStringLiteral("B3");
const QString kFeedsReadKey = QStringLiteral("T1");
const QString kFeedsUnreadKey = QStringLiteral("T3");
const QString kFeedsNameKey = QStringLiteral("T1");
const QString kFeedsSmallKey = QStringLiteral("T2");
const QString kFeedsContentKey = QStringLiteral("T1");
const QString kFeedsCountLabelKey = QStringLiteral("T4");
const QString kFeedsHeadLineKey = QStringLiteral("L1");
const QString kFeedsBackLineKey = QStringLiteral("L2");
const QString kFeedsBarLineKey = QStringLiteral("L3");

const QString kFeedsGarbagePicture = QStringLiteral("删除");
const QString kFeedsGoodPicture = QStringLiteral("动态-赞-常态");
const QString kFeedsGoodSelectedPicture = QStringLiteral("动态-赞-已赞");
const QString kFeedsDownPicture = QStringLiteral("动态-踩-常态");
const QString kFeedsDownSelectedPicture = QStringLiteral("动态-踩-已踩");
const QString kFeedsReplyPicture = QStringLiteral("动态-评论");
const QString kFeedsReplyPressedPicture = QStringLiteral("动态-评论-按下");
const QString kFeedsPlayPicture = QStringLiteral("广场-视频图标");
const QString kFeedsEssenceMark = QStringLiteral("动态-精");
const QString kFeedsStickyMark = QStringLiteral("动态-顶");

const QString kFeedsCommentWord = QStringLiteral("评论");
const QString kFeedsGoodWord = QStringLiteral("赞");
const QString kFeedsDownWord = QStringLiteral("踩");
const QString kFeedsReplyWord = QStringLiteral("回复");
const QString kFeedsEmptyName = QStringLiteral("空");
const QString kFeedsImageCountFormat = QStringLiteral("共%1张");
// What m_dingBlock gets as its second argument: "0" from the like button, "1" from the dislike
// button.
const QString kFeedsLike = QStringLiteral("0");
const QString kFeedsDislike = QStringLiteral("1");
const QString kFeedsOn = QStringLiteral("1");
const QString kFeedsUpEvent = QStringLiteral("square_up");
const QString kFeedsDownEvent = QStringLiteral("square_down");

double screenW() { return ui::Screen::bounds().width(); }
// Scales with the screen width: 15 stays 15 on a 375-point screen and becomes 16.56 on a 414-point
// one. The sizes listed under "Points" and the fonts are used unscaled.
double design(double n) { return screenW() * n / kFeedsDesignWidth; }
QFont systemFont(double size) { return ui::Font::systemFont(size); }
qint64 number(const QString &text) { return kxscan::leadingInteger<qint64>(text); }

// Any value turns a mark on except "0" and what judgeNil takes for nil, so the test is not limited
// to "1".
bool marked(const QString &value) { return !KXCommons::judgeNil(value) && value != QStringLiteral("0"); }

std::vector<ui::Image> marksOf(const VZFeedListData &r)
{
    // Used for the row and, by its count, for the height estimate, so a new mark added here
    // reaches both.
    std::vector<ui::Image> marks;
    if (marked(r.essence_type))
        marks.push_back(ui::imageNamed(kFeedsEssenceMark));
    if (marked(r.square_sticky))
        marks.push_back(ui::imageNamed(kFeedsStickyMark));
    return marks;
}

// 375 - 15 - 12 = 348 on a 375-point screen. The title's frame and its measuring share this width.
double titleWidth() { return screenW() - design(kFeedsSide) - design(kFeedsTitleRight); }

double titleHeight(const VZFeedListData &r, size_t marks)
{
    // The number of marks is passed because layoutTitle puts those pictures into the same label.
    // The width loses its fraction: on a 390-point screen 390 - 15.6 - 12.48 = 361.92 is measured
    // as 361, so the text is not measured wider than its frame.
    return RichTextLabel::labelHeightWithText(r.title, systemFont(kFeedsTitleFont), qint64(titleWidth()), qint64(marks));
}

ui::AttributedString contentText(const QString &content)
{
    // contentSize and layoutContent both build their text here, so font and line spacing are the
    // same when measured and when drawn.
    ui::ParagraphStyle style;
    style.lineSpacing = kFeedsTextLineSpacing;
    return ui::AttributedString(content, {.font = systemFont(kFeedsTextFont), .paragraphStyle = style});
}

ui::Size contentSize(const QString &content)
{
    ui::TextMeasureOptions options;
    options.usesLineFragmentOrigin = true;
    options.usesFontLeading = true;
    options.truncatesLastVisibleLine = true;
    // The box is 0.9375 of the screen wide, 351.5625 on a 375-point screen, and 45 high, so a long
    // text does not push the pictures further down than two lines would.
    return ui::TextMeasure::size(contentText(content), ui::Size(screenW() * kFeedsTextWidth, kFeedsTextBoxHeight), options);
}

// The video picture's height at its fixed width. A video without a usable
// width is shown as a 16:9 picture rather than dividing by zero.
double videoHeight(const KXVideoDatas *video)
{
    const double width = video ? kxscan::leadingDouble(video->width) : 0;
    const double height = video ? kxscan::leadingDouble(video->height) : 0;
    const double w = design(kFeedsVideoWidth);
    // !(width > 0) also catches a NaN, which width <= 0 would let through. With 190 points to
    // fill, a 400 by 300 video becomes 190 / 400 * 300 = 142.5 high, and one without a usable size
    // 190 * 9 / 16 = 106.875.
    if (!(width > 0) || !std::isfinite(height) || height < 0)
        return w * 9 / 16;
    return w / width * height;
}

// A step is a third of what the inset leaves, and a picture is 3 points smaller than a step, which
// makes the gap: (375 - 30) / 3 = 115 and 112 on a 375-point screen.
double gridStep() { return (screenW() - design(kFeedsGridInset)) / 3; }
double gridSide() { return gridStep() - kFeedsGridGap; }

QString address(const VZFeedListData &r, qsizetype i)
{
    // The record in image_urls comes first and the text at the same index of newimage_urls second.
    // The second list may be shorter, so the index is checked, and an empty string comes back when
    // neither has an address.
    const auto image = r.image_urls.recordAt(i);
    if (image && !image->url.isEmpty())
        return image->url;
    const QStringList full = r.newimage_urls.texts();
    return i < full.size() ? full[i] : QString();
}

QString countOr(const QString &count, const QString &word)
{
    // A count below 1 gives way to the button's word, so "0" shows the word and "12" shows 12.
    return number(count) >= 1 ? count : word;
}

} // namespace

MyFeedsCell::MyFeedsCell(ui::TableViewCellStyle style, const QString &reuseIdentifier)
    : BaseTableViewCell(style, reuseIdentifier)
{
    // Row and content view take the screen's width at once, because the frames below are worked
    // out from the screen and not from the row.
    const double w = screenW();
    setFrame(ui::Rect(0, 0, w, frame().height()));
    contentView()->setFrame(ui::Rect(0, 0, w, frame().height()));
    setClipsToBounds(true);
    contentView()->setClipsToBounds(true);
    setSelectionStyle(ui::TableViewCellSelectionStyle::None);

    // Added first, so the views added later are drawn over the highlight. Its height stays 0 until
    // setData knows where the content ends.
    m_highlightView = new ui::View(ui::Rect(0, 0, w, 0));
    m_highlightView->setHidden(true);
    contentView()->addSubview(m_highlightView);

    initLbl();
    backButtonInit();
    // Has to follow both init calls, since it uses the views they make without null checks. Called
    // from a constructor, it runs this class's version even when a subclass is being built.
    viewSwitchTheme();
}

MyFeedsCell::~MyFeedsCell() = default;

void MyFeedsCell::initLbl()
{
    const double w = screenW();
    m_avatarButton = new AvatarButton(ui::Rect(design(kFeedsSide), design(kFeedsGap), kFeedsAvatarSide, kFeedsAvatarSide));
    m_avatarButton->addTarget(ui::TouchUpInside, this, [this] { headAction(); });
    contentView()->addSubview(m_avatarButton);

    m_nameLbl = new ui::Button();
    m_nameLbl->titleLabel()->setFont(systemFont(kFeedsNameFont));
    m_nameLbl->setBackgroundColor(Qt::transparent);
    m_nameLbl->addTarget(ui::TouchUpInside, this, [this] { headAction(); });
    contentView()->addSubview(m_nameLbl);

    const auto label = [this](double size, ui::TextAlignment alignment) {
        auto *l = new BaseLabel();
        l->setFont(systemFont(size));
        l->setBackgroundColor(Qt::transparent);
        l->setTextAlignment(alignment);
        contentView()->addSubview(l);
        return l;
    };
    m_timeLbl = label(kFeedsSmallFont, ui::TextAlignment::Natural);
    m_commentsCountLabel = label(kFeedsSmallFont, ui::TextAlignment::Right);
    m_commentLabel = label(kFeedsSmallFont, ui::TextAlignment::Right);
    m_commentLabel->setText(kFeedsCommentWord);
    m_goodsCountLabel = label(kFeedsSmallFont, ui::TextAlignment::Right);
    m_goodsLabel = label(kFeedsSmallFont, ui::TextAlignment::Right);
    m_goodsLabel->setText(kFeedsGoodWord);

    // Hidden, yet the title and the delete button are placed by its frame. On a 375-point screen
    // it starts at 10 + 30 + 10 = 50 and ends at 51, and the title follows 2 lower, at 53.
    m_headLine = new LineView(ui::Rect(0, m_avatarButton->frame().maxY() + design(kFeedsGap), w, kFeedsHeadLineHeight));
    m_headLine->setHidden(true);
    contentView()->addSubview(m_headLine);

    // A first size only; layoutTitle sets the real frame for each record.
    m_titleLbl = new RichTextLabel(ui::Rect(0, 0, w * kFeedsTitleInitialWidth, kFeedsTitleInitialHeight));
    m_titleLbl->setUserInteractionEnabled(false);
    m_titleLbl->setBackgroundColor(Qt::transparent);
    m_titleLbl->setFont(systemFont(kFeedsTitleFont));
    contentView()->addSubview(m_titleLbl);

    m_contentLbl = label(kFeedsContentFont, ui::TextAlignment::Natural);
    m_contentLbl->setNumberOfLines(kFeedsTextLines);
    m_contentLbl->setLineBreakMode(ui::LineBreakMode::TruncateTail);

    for (auto &view : m_imageArr) {
        view = new ui::ImageView();
        view->setClipsToBounds(true);
        // The picture fills its view and may reach past it, so it needs the clipping set above to
        // stay off its neighbour.
        view->setContentMode(ui::ContentMode::ScaleAspectFill);
        view->setHidden(true);
        contentView()->addSubview(view);
    }
    m_imageCountLbl = new BaseLabel();
    m_imageCountLbl->setFont(systemFont(kFeedsCountFont));
    m_imageCountLbl->setTextAlignment(ui::TextAlignment::Center);
    m_imageCountLbl->setUserInteractionEnabled(false);
    m_imageCountLbl->setHidden(true);
    // A child of the third picture: its frame is in that picture's coordinates, and it cannot be
    // seen while that picture is hidden.
    m_imageArr[2]->addSubview(m_imageCountLbl);

    m_garbage = new ui::Button(ui::Rect(w * kFeedsGarbageX, 0, w * kFeedsGarbageWidth, w * kFeedsGarbageHeight));
    m_garbage->setImageEdgeInsets(ui::EdgeInsets{0, w * kFeedsGarbageInset, 0, 0});
    m_garbage->setHidden(true);
    m_garbage->addTarget(ui::TouchUpInside, this, [this] { garbageAction(); });
    ui::Rect g = m_garbage->frame();
    // Makes the tap area as high as the header, down to the top of the head line: 51 - 1 = 50
    // points on a 375-point screen. The height given at creation is replaced here.
    g.size.height = m_headLine->frame().maxY() - 1;
    m_garbage->setFrame(g);
    contentView()->addSubview(m_garbage);

    m_backView = new ui::View(ui::Rect(0, 0, w, w * kFeedsBackViewInitial));
    m_backLine = new LineView(ui::Rect(0, 0, w, kFeedsBackLine));
    m_backView->addSubview(m_backLine);
    contentView()->addSubview(m_backView);
}

void MyFeedsCell::backButtonInit()
{
    const double w = screenW();
    // Owned by the row but not in it: only the owner reaches these buttons.
    m_backBtnView = new ui::View(ui::Rect(0, 0, w, design(kFeedsBarHeight)));
    m_backBtnView->setOwner(this);
    m_backBtnLine = new LineView(ui::Rect(0, 0, w, kFeedsBarLine));
    m_backBtnView->addSubview(m_backBtnLine);
    const auto button = [this](const std::function<void()> &action) {
        auto *b = new ui::Button();
        b->titleLabel()->setFont(systemFont(kFeedsBarFont));
        b->setContentVerticalAlignment(ui::ContentVerticalAlignment::Center);
        // Moves the title to the right, clear of the icon that viewSwitchTheme sets.
        b->setTitleEdgeInsets(ui::EdgeInsets{0, kFeedsBarTitleInset, 0, 0});
        b->addTarget(ui::TouchUpInside, this, action);
        m_backBtnView->addSubview(b);
        return b;
    };
    m_goodBtn = button([this] { goodAction(); });
    m_downBtn = button([this] { downAction(); });
    m_arguments = button([this] { argumentsAction(); });
}

ui::ImageView *MyFeedsCell::imageView(int index) const
{
    // An index out of range gives null, so callers have to test the result.
    return index >= 0 && index < ImageCount ? m_imageArr[size_t(index)] : nullptr;
}

void MyFeedsCell::setData(std::any record)
{
    // fromItem returns a shared pointer, which picks the Record overload below and not this one
    // again.
    setData(VZFeedListData::fromItem(record));
}

void MyFeedsCell::setData(const Record &record)
{
    if (!record)
        return;
    // The qualified call goes straight to the base class. A virtual call would land in the
    // override above, which leads back here without end.
    BaseTableViewCell::setData(std::any(record));
    // Set before the layout steps, because addDataToImages keeps it to compare with when a load
    // finishes. r refers to the shared record itself, so what the steps write into it is seen by
    // its other holders too.
    m_saveData = record;
    VZFeedListData &r = *record;
    const double w = screenW();
    m_imageArray.clear();
    m_imageCountLbl->setHidden(true);

    // The order counts: the counters take their y from the name, the title needs the marks for its
    // height, the text hangs below the title, and the pictures below the text or, without one, the
    // title.
    layoutHeader(r);
    layoutCounts(r);
    m_imageArray = marksOf(r);
    layoutTitle(r);
    layoutContent(r);
    if (r.good_count.isEmpty())
        r.good_count = QStringLiteral("0");
    addDataToImages(r);

    m_goodBtn->setTitle(countOr(r.good_count, kFeedsGoodWord), ui::ControlStateNormal);
    m_arguments->setTitle(countOr(r.comment_count, kFeedsReplyWord), ui::ControlStateNormal);
    m_downBtn->setTitle(countOr(r.down_count, kFeedsDownWord), ui::ControlStateNormal);

    // The action bar is not in the row, so no height is kept for it: the strip m_backView starts
    // at the bar's y. With that y at 187 on a 375-point screen, the highlight is 187 high and the
    // row ends at 197.
    m_highlightView->setFrame(ui::Rect(0, 0, w, m_backBtnView->frame().y()));
    m_backView->setFrame(ui::Rect(0, m_highlightView->frame().maxY(), w, design(kFeedsGap)));
    m_goodBtn->setSelected(r.is_up == kFeedsOn);
    m_downBtn->setSelected(r.is_down == kFeedsOn);
    // Replaces any earlier height in the record, so cellHeight answers with the drawn height from
    // now on.
    r.cellHeight = m_backView->frame().maxY();
    setFrame(ui::Rect(frame().origin, ui::Size(w, r.cellHeight)));
    contentView()->setFrame(ui::Rect(0, 0, w, r.cellHeight));
}

void MyFeedsCell::layoutHeader(VZFeedListData &r)
{
    const double w = screenW();
    m_avatarButton->setAvatarUrl(r.avatar_url, kxplaceholder::imageWithType(KXPlaceholderTypeSmallAvatar));
    const ui::Rect avatar = m_avatarButton->frame();
    // The fallback goes into the record and not just onto the button, so the measuring below and
    // later readers see the same name.
    if (r.user_name.isEmpty())
        r.user_name = kFeedsEmptyName;
    m_nameLbl->setTitle(r.user_name, ui::ControlStateNormal);
    // The button gets exactly the measured size, so the area that reacts to a tap ends with the
    // name.
    const QRectF box = kxstring::boundingRectWithSize(r.user_name, QSizeF(w * kFeedsNameWidth, std::numeric_limits<double>::max()),
                                                      systemFont(kFeedsNameFont));
    m_nameLbl->setFrame(ui::Rect(avatar.maxX() + design(kFeedsGap), avatar.y(), box.width(), box.height()));
    m_garbage->setHidden(true);
    const ui::Rect name = m_nameLbl->frame();
    // Starts 3 points below the name and under its left edge. On a 375-point screen the avatar
    // ends at 45, so the width is 375 - 45 - 20 = 310.
    m_timeLbl->setFrame(ui::Rect(name.x(), name.maxY() + kFeedsTimeGap, w - avatar.maxX() - kFeedsTimeRightInset, kFeedsTimeHeight));
    m_timeLbl->setText(kxdate::formatteStringSince1970(double(number(r.reply_time))));
}

void MyFeedsCell::layoutCounts(const VZFeedListData &r)
{
    const double y = m_nameLbl->frame().y();
    // slot is the x of the rightmost free counter, 375 - 15 - 25 = 335 on a 375-point screen.
    // Comments put their number there and their word at 335 - 5 - 25 = 305, then move slot by 35 +
    // 50 to 250 for the likes. Without comments the likes take 335 themselves.
    double slot = screenW() - design(kFeedsSide) - kFeedsCounterWidth;
    const bool comments = number(r.comment_count) >= 1;
    m_commentsCountLabel->setHidden(!comments);
    m_commentLabel->setHidden(!comments);
    if (comments) {
        m_commentsCountLabel->setText(r.comment_count);
        m_commentsCountLabel->setFrame(ui::Rect(slot, y, kFeedsCounterWidth, kFeedsCounterHeight));
        m_commentLabel->setFrame(
            ui::Rect(slot - design(kFeedsCounterPair) - kFeedsCounterWidth, y, kFeedsCounterWidth, kFeedsCounterHeight));
        slot -= design(kFeedsCounterGroup) + 2 * kFeedsCounterWidth;
    }
    const bool likes = number(r.good_count) >= 1;
    m_goodsCountLabel->setHidden(!likes);
    m_goodsLabel->setHidden(!likes);
    if (likes) {
        m_goodsCountLabel->setText(r.good_count);
        m_goodsCountLabel->setFrame(ui::Rect(slot, y, kFeedsCounterWidth, kFeedsCounterHeight));
        m_goodsLabel->setFrame(ui::Rect(slot - design(kFeedsCounterPair) - kFeedsWordWidth, y, kFeedsWordWidth, kFeedsCounterHeight));
    }
}

void MyFeedsCell::layoutTitle(VZFeedListData &r)
{
    // Needs m_imageArray to hold this record's marks already, as setData arranges.
    const double height = titleHeight(r, m_imageArray.size());
    m_titleLbl->setFrame(ui::Rect(design(kFeedsSide), m_headLine->frame().maxY() + design(kFeedsTitleTop), titleWidth(), height));
    m_titleLbl->setText(ui::AttributedString(r.title));
    m_titleLbl->setImagesArray(m_imageArray);
    const bool read = KXCommons::checkHaveRead(r.id);
    // The flag is only ever raised here, and viewSwitchTheme reads it to colour the title again
    // without another lookup.
    if (read)
        r.isRead = true;
    m_titleLbl->setTextColor(KXAppEngine::colorForColorKey(read ? kFeedsReadKey : kFeedsUnreadKey));
}

void MyFeedsCell::layoutContent(VZFeedListData &r)
{
    if (r.content.isNull())
        r.content = QStringLiteral("");
    m_contentLbl->setAttributedText(contentText(r.content));
    const ui::Rect title = m_titleLbl->frame();
    const double x = m_avatarButton->frame().x();
    if (r.content.isEmpty()) {
        // The empty text has been set above, so a reused row loses its old words. The frame has no
        // size, and addDataToImages measures from the title instead.
        m_contentLbl->setFrame(ui::Rect(x, title.maxY(), 0, 0));
        return;
    }
    const ui::Size size = contentSize(r.content);
    m_contentLbl->setFrame(ui::Rect(x, title.maxY() + design(kFeedsTextTop), size.width, size.height));
}

void MyFeedsCell::addDataToImages(const VZFeedListData &r)
{
    const double w = screenW();
    const ui::Rect anchor = r.content.isEmpty() ? m_titleLbl->frame() : m_contentLbl->frame();
    const double y0 = anchor.maxY() + design(kFeedsMediaTop);
    // A reused row may still show the last post's pictures and play icon, so they are hidden
    // before this record decides which ones return.
    for (auto *view : m_imageArr)
        view->setHidden(true);
    showPlayImage(false);
    bool placed = true;
    // A video comes before pictures: a post with both shows only its first video.
    if (!r.videos.isEmpty()) {
        const auto video = r.videos.recordAt(0);
        ui::ImageView *view = m_imageArr[0];
        view->setFrame(ui::Rect(design(kFeedsMediaTop), y0, design(kFeedsVideoWidth), videoHeight(video.get())));
        view->setHidden(false);
        const QPointer<MyFeedsCell> self(this);
        const Record shown = m_saveData;
        // The play icon waits for the picture, and a load that ends without an image leaves it
        // hidden. The view's frame is set before the load starts because showPlayImage copies it.
        kxwebimage::kx_setImageWithURL(view, video ? video->image_url : QString(), KXPlaceholderTypeVideoSmall,
                                       [self, shown](const img::LoadResult &result) {
                                           // A row reused for another post leaves the icon to that post.
                                           if (self && self->m_saveData == shown)
                                               self->showPlayImage(!result.image.isNull());
                                       });
    } else if (const qsizetype n = r.image_urls.size(); n == 1) {
        // A single picture keeps the size of a grid square, 112 points on a 375-point screen, and
        // is not enlarged.
        m_imageArr[0]->setFrame(ui::Rect(m_avatarButton->frame().x(), y0, gridSide(), gridSide()));
        m_imageArr[0]->setHidden(false);
        kxwebimage::kx_setImageWithURL(m_imageArr[0], address(r, 0), KXPlaceholderTypeTextSmall);
    } else if (n >= 2) {
        for (int i = 0; i < ImageCount; ++i) {
            ui::ImageView *view = m_imageArr[size_t(i)];
            // Each view gets its place, but only the first n are shown. With two pictures the
            // third stays hidden, and the count label inside it as well.
            view->setFrame(ui::Rect(m_avatarButton->frame().x() + i * gridStep(), y0, gridSide(), gridSide()));
            if (i < n) {
                view->setHidden(false);
                kxwebimage::kx_setImageWithURL(view, address(r, i), KXPlaceholderTypeTextSmall);
            }
        }
        // The number comes from the record's image_count and not from n, the number of addresses
        // at hand.
        m_imageCountLbl->setText(kFeedsImageCountFormat.arg(number(r.image_count)));
        m_imageCountLbl->setHidden(false);
        const double s = gridSide();
        // Sits in the lower right corner. On a 375-point screen the square is 112, so the label
        // starts at 112 - 60 = 52 and 112 - 25.125 = 86.875. It is 26.25 high and so reaches 1.125
        // past the bottom, where the picture's clipping cuts it.
        m_imageCountLbl->setFrame(ui::Rect(s - w * kFeedsCountLabelWidth, s - w * kFeedsCountLabelBottom, w * kFeedsCountLabelWidth,
                                           w * kFeedsCountLabelHeight));
    } else {
        placed = false;
    }
    // Without media the first view still has the frame of an earlier record, so placed decides
    // whether its bottom may be used or the text's bottom counts.
    const double bottom = placed ? m_imageArr[0]->frame().maxY() : anchor.maxY();
    m_backBtnView->setFrame(ui::Rect(0, bottom + design(kFeedsGap), w, design(kFeedsBarHeight)));
    const double third = w / 3;
    const double top = design(kFeedsBarButtonTop);
    const double height = design(kFeedsBarButtonHeight);
    m_goodBtn->setFrame(ui::Rect(0, top, third, height));
    m_downBtn->setFrame(ui::Rect(third, top, third, height));
    m_arguments->setFrame(ui::Rect(2 * third, top, third, height));
}

void MyFeedsCell::showPlayImage(bool show)
{
    if (!show) {
        // Hiding does not create the icon, so a row that has shown no video has none.
        if (m_playImage)
            m_playImage->setHidden(true);
        return;
    }
    if (!m_playImage) {
        m_playImage = new ui::ImageView();
        m_playImage->setImage(ui::imageNamed(kFeedsPlayPicture));
        m_playImage->setContentMode(ui::ContentMode::Center);
        m_playImage->setBackgroundColor(Qt::transparent);
        contentView()->addSubview(m_playImage);
    }
    // Taken anew each time, because the video's height differs from post to post. The icon is
    // centred in the picture's frame.
    m_playImage->setFrame(m_imageArr[0]->frame());
    m_playImage->setHidden(false);
}

double MyFeedsCell::cellHeight(const std::any &record)
{
    const std::shared_ptr<VZFeedListData> post = VZFeedListData::fromItem(record);
    // An item that holds no post gets no height at all.
    return post ? cellHeight(*post) : 0;
}

double MyFeedsCell::cellHeight(VZFeedListData &r)
{
    // A stored height wins, also after the record's texts have changed, until setData writes a new
    // one or it is put back to 0.
    if (r.cellHeight > 0)
        return r.cellHeight;
    // An estimate for a record not yet drawn. A post without text but with pictures and a title of
    // height t gives 52.5 + t + 6 + 124 + 20 = 202.5 + t on a 375-point screen. setData stores 197
    // + t for it, so the two need not be equal.
    double e = design(kFeedsTitleTop) + design(kFeedsGap) + design(kFeedsGap) + kFeedsAvatarSide + kFeedsEstimateLine
               + titleHeight(r, marksOf(r).size());
    if (!r.content.isEmpty())
        e += contentSize(r.content).height;
    else
        e += design(kFeedsTextTop);
    if (!r.videos.isEmpty())
        e += videoHeight(r.videos.recordAt(0).get());
    else if (!r.image_urls.isEmpty())
        e += gridStep() + design(kFeedsMediaTop) - kFeedsGridGap;
    return e + design(2 * kFeedsGap);
}

void MyFeedsCell::headAction()
{
    if (m_gotoHeadBlock && m_saveData)
        m_gotoHeadBlock(m_saveData);
}

void MyFeedsCell::goodAction()
{
    // Reported before the checks, so a tap that is then ignored is counted too.
    analytics::AnalyticsClient::shared().event(kFeedsUpEvent);
    // A disliked post cannot be liked until the dislike is gone. A post already liked passes, and
    // m_dingBlock has to tell a second tap from a first by the record's is_up.
    if (!m_saveData || m_saveData->is_down == kFeedsOn)
        return;
    if (m_dingBlock)
        m_dingBlock(m_saveData, kFeedsLike);
}

void MyFeedsCell::downAction()
{
    analytics::AnalyticsClient::shared().event(kFeedsDownEvent);
    // The mirror of goodAction: a liked post cannot be disliked, while one already disliked still
    // reaches m_dingBlock.
    if (!m_saveData || m_saveData->is_up == kFeedsOn)
        return;
    if (m_dingBlock)
        m_dingBlock(m_saveData, kFeedsDislike);
}

void MyFeedsCell::argumentsAction()
{
    // Passes no record, unlike the other blocks, so the receiver has to know which row it belongs
    // to.
    if (m_answer)
        m_answer();
}

void MyFeedsCell::garbageAction()
{
    // Without a login the tap only starts one. Its result is ignored, so the user has to tap again
    // to delete.
    if (!KXUser::isLogin())
        KXUserBrel::doLoginWithResult([](bool) {});
    else if (m_deleBlock && m_saveData)
        m_deleBlock(m_saveData);
}

void MyFeedsCell::likeSuccess()
{
    if (!m_saveData)
        return;
    // Shows the count the record holds now and does not raise it, so the record has to be updated
    // before this call.
    m_goodBtn->setTitle(QString::number(number(m_saveData->good_count)), ui::ControlStateNormal);
    KXCommons::buttonClickAnimation(m_goodBtn, true, {});
}

void MyFeedsCell::unlikeSuccess()
{
    if (!m_saveData)
        return;
    m_goodBtn->setSelected(false);
    // Like likeSuccess it reads an updated record, but a count of 0 turns back into the word.
    const qint64 n = number(m_saveData->good_count);
    m_goodBtn->setTitle(n != 0 ? QString::number(n) : kFeedsGoodWord, ui::ControlStateNormal);
}

void MyFeedsCell::downSuccess()
{
    if (!m_saveData)
        return;
    // As with likes, down_count must already have its new value.
    m_downBtn->setTitle(QString::number(number(m_saveData->down_count)), ui::ControlStateNormal);
    KXCommons::buttonClickAnimation(m_downBtn, true, {});
}

void MyFeedsCell::cancelDownSuccess()
{
    if (!m_saveData)
        return;
    // Cleared here by hand, since setData, which sets it from is_down, does not run again for this
    // change.
    m_downBtn->setSelected(false);
    const qint64 n = number(m_saveData->down_count);
    m_downBtn->setTitle(n != 0 ? QString::number(n) : kFeedsDownWord, ui::ControlStateNormal);
}

void MyFeedsCell::setHighlighted(bool highlighted, bool)
{
    // Passes false whatever the caller asked for, so the highlight view changes at once, in step
    // with the base class.
    ui::TableViewCell::setHighlighted(highlighted, false);
    m_highlightView->setHidden(!highlighted);
}

// Empty on purpose of the override: a selection does not reach the base class, so it changes
// nothing in the row.
void MyFeedsCell::setSelected(bool, bool) {}

void MyFeedsCell::viewSwitchTheme()
{
    BaseTableViewCell::viewSwitchTheme();
    kxconfig::setConfigBackground(this, kFeedsBackgroundKey);
    kxconfig::setConfigBackground(contentView(), kFeedsBackgroundKey);
    kxconfig::setConfigBackground(m_highlightView, kFeedsHighlightKey);
    kxconfig::setConfigNText(m_nameLbl, kFeedsNameKey);
    for (BaseLabel *l : {m_timeLbl, m_commentsCountLabel, m_commentLabel, m_goodsCountLabel, m_goodsLabel})
        kxconfig::setConfigText(l, kFeedsSmallKey);
    kxconfig::setConfigText(m_contentLbl, kFeedsContentKey);
    kxconfig::setConfigText(m_imageCountLbl, kFeedsCountLabelKey);
    m_imageCountLbl->setBackgroundColor(QColor::fromRgbF(0, 0, 0, float(kFeedsCountLabelAlpha)));
    m_headLine->setConfigBackground(kFeedsHeadLineKey);
    kxconfig::setConfigBackground(m_backView, kFeedsBackViewKey);
    m_backLine->setConfigBackground(kFeedsBackLineKey);
    m_backBtnLine->setConfigBackground(kFeedsBarLineKey);
    // The constructor calls this before there is a record, and the title then gets the unread
    // colour.
    if (m_saveData)
        m_titleLbl->setTextColor(KXAppEngine::colorForColorKey(m_saveData->isRead ? kFeedsReadKey : kFeedsUnreadKey));
    else
        m_titleLbl->setTextColor(KXAppEngine::colorForColorKey(kFeedsUnreadKey));
    m_garbage->setImage(ui::imageNamed(kFeedsGarbagePicture), ui::ControlStateNormal);
    for (ui::Button *b : {m_goodBtn, m_downBtn, m_arguments})
        kxconfig::setConfigNText(b, kFeedsSmallKey);
    // The pictures are looked up again by name on each call, as the colours are, so the buttons do
    // not keep those of the earlier theme.
    m_goodBtn->setImage(ui::imageNamed(kFeedsGoodPicture), ui::ControlStateNormal);
    m_goodBtn->setImage(ui::imageNamed(kFeedsGoodSelectedPicture), ui::ControlStateSelected);
    m_downBtn->setImage(ui::imageNamed(kFeedsDownPicture), ui::ControlStateNormal);
    m_downBtn->setImage(ui::imageNamed(kFeedsDownSelectedPicture), ui::ControlStateSelected);
    m_arguments->setImage(ui::imageNamed(kFeedsReplyPicture), ui::ControlStateNormal);
    m_arguments->setImage(ui::imageNamed(kFeedsReplyPressedPicture), ui::ControlStateHighlighted);
    // The play icon is the one view made later, so it may be null here; showPlayImage sets the
    // picture when it creates it.
    if (m_playImage)
        m_playImage->setImage(ui::imageNamed(kFeedsPlayPicture));
}
