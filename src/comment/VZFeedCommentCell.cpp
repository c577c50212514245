/*
 * Shows one floor of a post's comment thread as a table row: avatar, name, time, rich text, a
 * picture grid and the floor's sub-comments. setData stores the record in m_saveData, has it parse
 * its HTML, hands the result to a rich text view and then places the head and the bottom line
 * around it. While the text is laid out, the view comes back through viewForAttachment and
 * viewForLink for the views inside it, which are partly drawn from pools that last from floor to
 * floor. Touches are mapped back to the floor or to one of its sub-comments and passed to
 * whichever optional delegate interfaces the owner implements. A timer animates the "more" line
 * while further comments load, and a theme switch rebuilds the text view and shows the same floor
 * again.
 */
#include "comment/VZFeedCommentCell.h"

#include "comment/ImageViewZKFacebookImageViewer.h"
#include "comment/KXCommentPictures.h"
#include "comment/model/KXEmoji.h"
#include "comment/KXFrameView.h"
#include "comment/VZFeedCommentCellDelegate.h"

#include "core/kxscan.h"
#include "core/kxconfig.h"
#include "core/kxdate.h"
#include "core/kxplaceholder.h"
#include "core/kxwebimage.h"
#include "post/model/VZFeedDetailData.h"
#include "post/model/VZFeedDetailDataComments.h"
#include "widgets/AvatarButton.h"
#include "core/BaseLabel.h"
#include "widgets/KXAlertView.h"
#include "core/LineView.h"

#include "foundation/Timer.h"
#include "ui/LongPressGestureRecognizer.h"
#include "ui/Screen.h"
#include "ui/TapGestureRecognizer.h"
#include "ui/Touch.h"
#include "ui/controls/Button.h"
#include "ui/controls/Control.h"
#include "ui/controls/ImageNamed.h"
#include "ui/controls/ImageView.h"
#include "ui/richtext/HtmlAttachment.h"
#include "ui/richtext/LinkButton.h"
#include "ui/richtext/RichTextContentView.h"
#include "ui/richtext/RichTextLayout.h"
#include "ui/richtext/RichTextView.h"
#include "ui/text/Font.h"
#include "ui/text/TextMeasure.h"

#include <QColor>
#include <QHash>
#include <QUrl>

#include <algorithm>
#include <functional>
#include <limits>

namespace {

constexpr double kVZFeedCommentCellAvatarLeft = 15;
constexpr double kVZFeedCommentCellAvatarTop = 15;
constexpr double kVZFeedCommentCellAvatarSide = 30;
constexpr double kVZFeedCommentCellNameTop = 15;
constexpr double kVZFeedCommentCellNameFontSize = 14;
// Names "Fraction" are shares of the screen width W, so they scale with the device: at W = 375
// this one lets a name take up to 337.5 points. The plain constants are points and stay the same
// on every width.
constexpr double kVZFeedCommentCellNameMaxWidthFraction = 0.9;
constexpr double kVZFeedCommentCellNameMaxHeight = 500;
const ui::Size kVZFeedCommentCellMarkSize(25, 15);
constexpr double kVZFeedCommentCellMarkGap = 5;
constexpr double kVZFeedCommentCellTimeGap = 3;
constexpr double kVZFeedCommentCellTimeRightInset = 65;
constexpr double kVZFeedCommentCellTimeHeight = 12;
constexpr double kVZFeedCommentCellTimeFontSize = 12;
constexpr double kVZFeedCommentCellReplyRightInset = 33;
const ui::Size kVZFeedCommentCellReplySize(20, 20);
constexpr double kVZFeedCommentCellDeleteLeftFraction = 0.8;
constexpr double kVZFeedCommentCellDeleteWidthFraction = 0.2;
constexpr double kVZFeedCommentCellDeleteHeightFraction = 0.047;
constexpr double kVZFeedCommentCellDeleteImageInsetFraction = 0.1;
constexpr double kVZFeedCommentCellHeadLineTop = 45;
constexpr double kVZFeedCommentCellHeadLineFraction = 0.03;
constexpr double kVZFeedCommentCellHairline = 0.5;
constexpr double kVZFeedCommentCellNameRowHeight = 50;
// Contentdele takes the tag modulo this number, so non-negative tags that differ by a multiple of
// 250 are treated alike.
constexpr int kVZFeedCommentCellDeleteTagModulo = 250;

// The picture band's right margin: fixed on wide screens, a share of W below.
constexpr double kVZFeedCommentCellBandWideMargin = 18;
// Scaled by W / 375 in sizePictureBand: 10 points at W = 375, about 8.5 at W = 320.
constexpr double kVZFeedCommentCellBandMarginPer375 = 10;
constexpr double kVZFeedCommentCellPictureGap = 5;
// Both paddings are built from the picture gap of 5: one row has a gap above and one below (10),
// two rows have a third gap between them (15). Changing the gap means changing these two as well.
constexpr double kVZFeedCommentCellBandPadding = 10;
constexpr double kVZFeedCommentCellBandTwoRowPadding = 15;
constexpr int kVZFeedCommentCellPicturesPerRow = 3;

constexpr double kVZFeedCommentCellEmojiDrop = 3;
constexpr double kVZFeedCommentCellPosterMarkDrop = 2;
// Used in both directions: viewForAttachment moves the divider down by this much from its
// placeholder, and longPressAtPoint subtracts it again to recognise the placeholder's row.
constexpr double kVZFeedCommentCellDividerGap = 10;
constexpr double kVZFeedCommentCellMoreRaise = 14;
constexpr double kVZFeedCommentCellMoreHeight = 25;
constexpr double kVZFeedCommentCellMoreFontSize = 13;
const ui::Size kVZFeedCommentCellMoreMeasure(300, 15);
const ui::Size kVZFeedCommentCellArrowSize(7, 10);
constexpr double kVZFeedCommentCellArrowGap = 5;
constexpr double kVZFeedCommentCellArrowRaise = 12;
const ui::Size kVZFeedCommentCellLinkHitSize(25, 25);
constexpr int kVZFeedCommentCellTimerMs = 330;
// How many sub-comments a collapsed floor shows. The "more" count, the bottom line's gap and the
// paragraph arithmetic in tapAtPoint depend on it, so it has to agree with the number of comments
// put into the parsed text.
constexpr int kVZFeedCommentCellCollapsedShown = 4;

// The bottom line's gap below the rich text.
constexpr double kVZFeedCommentCellGapCollapsedFour = 6;
constexpr double kVZFeedCommentCellGapComments = 9.5;
constexpr double kVZFeedCommentCellGapPictures = 6;
constexpr double kVZFeedCommentCellGapPlain = 10;

const QString kVZFeedCommentCellBackgroundKey = QStringLiteral("B2");
const QString kVZFeedCommentCellHighlightKey = QStringLiteral("B8");
const QString kVZFeedCommentCellNameKey = QStringLiteral("T1");
const QString kVZFeedCommentCellTimeKey = QStringLiteral("T2");
const QString kVZFeedCommentCellLoadingKey = QStringLiteral("T2");
const QString kVZFeedCommentCellMoreKey = QStringLiteral("T5");
const QString kVZFeedCommentCellLineKey = QStringLiteral("L3");

const QString kVZFeedCommentCellPosterMark = QStringLiteral("内容po");
const QString kVZFeedCommentCellReplyImage = QStringLiteral("动态-评论");
const QString kVZFeedCommentCellArrowImage = QStringLiteral("个人中心_右箭头");
const QString kVZFeedCommentCellEmptyName = QStringLiteral("空");
const QString kVZFeedCommentCellMoreTitle = QStringLiteral("更多%1条评论");
const QString kVZFeedCommentCellDeleteTitle = QStringLiteral("确定删除此楼？");
const QString kVZFeedCommentCellCancel = QStringLiteral("取消");
const QString kVZFeedCommentCellConfirm = QStringLiteral("确定");
// A link with this address acts as the "more" button; linkPushed treats other addresses as user
// ids.
const QString kVZFeedCommentCellMoreAddress = QStringLiteral("more");

const QString kVZFeedCommentCellLocalName = QStringLiteral("local");
const QString kVZFeedCommentCellEmojiName = QStringLiteral("emoji");
// The "type" values of the object placeholders in the parsed HTML. They must match the markup that
// htmlParse works on, because viewForAttachment returns no view for a type it does not know.
const QString kVZFeedCommentCellDividerType = QStringLiteral("good");
const QString kVZFeedCommentCellMoreType = QStringLiteral("moreInfomation");
const QString kVZFeedCommentCellPicturesType = QStringLiteral("imageView");
// The record carries its flags as text, so they are compared with "1" and "0" as strings; an empty
// flag equals neither.
const QString kVZFeedCommentCellOne = QStringLiteral("1");
const QString kVZFeedCommentCellZero = QStringLiteral("0");

double vzFeedCommentCellW()
{
    // The screen's width, not the cell's own, and read anew on each call. Frames that initUI
    // derives from it and setData does not compute again keep the width the screen had when the
    // cell was made.
    return ui::Screen::bounds().width();
}

// Few titles ("更多N条评论"), asked on every layout of a floor: each is
// measured once (rows are laid out on the main thread only).
ui::Size vzFeedCommentCellMoreTitleSize(const QString &title)
{
    static QHash<QString, ui::Size> measured;
    const auto it = measured.constFind(title);
    if (it != measured.constEnd())
        return *it;
    // The check comes before the insert, so the table holds at most 257 titles. The next new title
    // then empties it, and titles seen before are measured once more when asked for.
    if (measured.size() > 256)
        measured.clear();
    const ui::Size size = ui::TextMeasure::size(title, ui::Font::systemFont(kVZFeedCommentCellMoreFontSize),
                                                kVZFeedCommentCellMoreMeasure);
    measured.insert(title, size);
    return size;
}

} // namespace

VZFeedCommentCell::VZFeedCommentCell(ui::TableViewCellStyle style, const QString &reuseIdentifier)
    : BaseTableViewCell(style, reuseIdentifier)
{
    // The titles that updateInfomationButton cycles through while comments load.
    m_infomationName = {QStringLiteral("加载中."), QStringLiteral("加载中.."), QStringLiteral("加载中...")};
    initUI();
}

VZFeedCommentCell::~VZFeedCommentCell()
{
    // The text view may outlive this body by a moment: it must not ask a
    // delegate that is being destroyed.
    if (m_coreTextView)
        m_coreTextView->setDelegate(nullptr);
    // The timer's callback captures this cell, so it must not fire once destruction has begun.
    if (m_infoTimer)
        m_infoTimer->stop();
}

double VZFeedCommentCell::pictureSide()
{
    // 94 points on a screen 375 wide, about 103.8 on one 414 wide. Three pictures with their gaps
    // take 3 * 94 + 2 * 5 = 292 points at 375.
    return vzFeedCommentCellW() * 94 / 375;
}

// Builds the views that stay with the cell for its whole life. The order of the addSubview calls
// is the stacking order, later ones in front. The text view, the name row strip and the tap
// recogniser are missing here because setData creates them with the first floor.
void VZFeedCommentCell::initUI()
{
    const double w = vzFeedCommentCellW();
    ui::Rect cellFrame = frame();
    cellFrame.size.width = w;
    setFrame(cellFrame);
    ui::Rect contentFrame = contentView()->frame();
    contentFrame.size.width = w;
    contentView()->setFrame(contentFrame);

    // At W = 375 the line lies at 45 + 0.03 * 375 = 56.25 and ends at 56.75. The head view and the
    // delete control take their heights from that lower edge, so the line has to be made first.
    m_headline = new LineView(ui::Rect(0, kVZFeedCommentCellHeadLineTop + kVZFeedCommentCellHeadLineFraction * w, w,
                                       kVZFeedCommentCellHairline));
    m_headView = new ui::View(ui::Rect(0, 0, w, m_headline->frame().maxY()));
    m_headView->setBackgroundColor(Qt::transparent);
    m_headView->setUserInteractionEnabled(false);
    contentView()->addSubview(m_headView);
    contentView()->addSubview(m_headline);

    // Behind the grid: the band lights up with the floor on a long press.
    m_imageSubView = new ui::View(ui::Rect(contentOriginX, 0, 0, 0));
    m_imageSubView->setUserInteractionEnabled(false);
    m_imageSubView->setBackgroundColor(Qt::transparent);
    contentView()->addSubview(m_imageSubView);
    // Gives the band a one-row size for now; its y is set when the grid is laid out.
    sizePictureBand(0);

    m_avatarButton = new AvatarButton(ui::Rect(kVZFeedCommentCellAvatarLeft, kVZFeedCommentCellAvatarTop,
                                               kVZFeedCommentCellAvatarSide, kVZFeedCommentCellAvatarSide));
    m_avatarButton->addTarget(ui::TouchUpInside, this, [this] { headFunc(); });
    contentView()->addSubview(m_avatarButton);

    m_nameLbl = new BaseLabel(ui::Rect(contentOriginX, kVZFeedCommentCellNameTop, 0, 0));
    m_nameLbl->setFont(ui::Font::systemFont(kVZFeedCommentCellNameFontSize));
    m_nameLbl->setBackgroundColor(Qt::transparent);
    m_nameLbl->setUserInteractionEnabled(true);
    m_nameLbl->addGestureRecognizer(new ui::TapGestureRecognizer([this](ui::GestureRecognizer &g) {
        if (g.state() == ui::GestureRecognizer::State::Ended)
            headFunc();
    }));
    contentView()->addSubview(m_nameLbl);

    m_lzImageView = new ui::ImageView(ui::Rect(ui::Point(), kVZFeedCommentCellMarkSize));
    m_lzImageView->setHidden(true);
    contentView()->addSubview(m_lzImageView);

    // The y of 0 is provisional: layoutHead places the label under the name once the name has been
    // measured.
    m_timeLbl = new BaseLabel(ui::Rect(contentOriginX, 0, w - kVZFeedCommentCellTimeRightInset,
                                       kVZFeedCommentCellTimeHeight));
    m_timeLbl->setFont(ui::Font::systemFont(kVZFeedCommentCellTimeFontSize));
    contentView()->addSubview(m_timeLbl);

    // The delete control stays hidden until the owner shows it for a floor
    // the user may delete; it lies behind the reply icon.
    m_garbage = new ui::Button(ui::Rect(kVZFeedCommentCellDeleteLeftFraction * w, 0,
                                        kVZFeedCommentCellDeleteWidthFraction * w,
                                        kVZFeedCommentCellDeleteHeightFraction * w));
    m_garbage->setTag(DeleteTag);
    m_garbage->setImageEdgeInsets(ui::EdgeInsets(0, kVZFeedCommentCellDeleteImageInsetFraction * w, 0, 0));
    // Replaces the height given above, which would be 17.625 at W = 375, with one that ends a
    // point above the head line's lower edge: 56.75 - 1 = 55.75. The max keeps the height from
    // going negative.
    ui::Rect garbageFrame = m_garbage->frame();
    garbageFrame.size.height = std::max(0.0, m_headline->frame().maxY() - 1);
    m_garbage->setFrame(garbageFrame);
    m_garbage->setHidden(true);
    // The tag is read at the time of the tap, so a tag the owner changes later is the one that
    // Contentdele checks.
    m_garbage->addTarget(ui::TouchUpInside, this, [this] { Contentdele(m_garbage->tag()); });
    contentView()->addSubview(m_garbage);

    m_commentsImage = new ui::ImageView(
        ui::Rect(ui::Point(w - kVZFeedCommentCellReplyRightInset, kVZFeedCommentCellAvatarTop), kVZFeedCommentCellReplySize));
    m_commentsImage->setUserInteractionEnabled(true);
    m_commentsImage->addGestureRecognizer(new ui::TapGestureRecognizer([this](ui::GestureRecognizer &g) {
        if (g.state() == ui::GestureRecognizer::State::Ended)
            replyTapped();
    }));
    contentView()->addSubview(m_commentsImage);

    m_hline = new LineView(ui::Rect(0, 0, w, kVZFeedCommentCellHairline));
    contentView()->addSubview(m_hline);

    // The grid's views belong to the content view and not to the text, so they survive when the
    // text view is dropped. They start hidden; layoutPictureGrid positions and shows as many as
    // the floor has pictures.
    const double side = pictureSide();
    for (int i = 0; i < PictureCount; ++i) {
        auto *picture = new ui::ImageView(ui::Rect(0, 0, side, side));
        picture->setTag(PictureFirstTag + i);
        picture->setClipsToBounds(true);
        picture->setContentMode(ui::ContentMode::ScaleAspectFill);
        picture->setHidden(true);
        contentView()->addSubview(picture);
        m_pictureViews[size_t(i)] = picture;
    }

    // Has to come last: it sets colours and images on labels, lines and icons that must exist by
    // now.
    applyTheme();
}

// --- Delegate ---------------------------------------------------------------------------------

VZFeedCommentCellDelegate *VZFeedCommentCell::delegate() const
{
    return m_delegate.get();
}

void VZFeedCommentCell::setDelegate(VZFeedCommentCellDelegate *delegate)
{
    m_delegate.set(delegate);
}

// Each callback is an interface of its own that the owner may or may not implement. The cast
// yields null both when there is no delegate and when the delegate lacks that interface, so
// callers test the one pointer before using it.
template <class Interface>
Interface *VZFeedCommentCell::answering() const
{
    return dynamic_cast<Interface *>(delegate());
}

ui::ImageView *VZFeedCommentCell::pictureView(int index) const
{
    return index >= 0 && index < PictureCount ? m_pictureViews[size_t(index)] : nullptr;
}

ui::RichTextView *VZFeedCommentCell::coreTextView() const
{
    return m_coreTextView;
}

ui::Button *VZFeedCommentCell::moreLink() const
{
    return m_moreLink;
}

ui::ImageView *VZFeedCommentCell::infoArrow() const
{
    return m_infoArrow;
}

// --- Showing a floor ----------------------------------------------------------------------------

void VZFeedCommentCell::setData(std::any record)
{
    // A record of another type or a null floor is ignored, and the cell goes on showing what it
    // had.
    if (const auto *floor = std::any_cast<Floor>(&record); floor && *floor)
        setData(*floor);
}

// Shows a floor, and may be called again for the same one. The steps depend on each other: the
// parse supplies the text and its size, the text view's frame places the bottom line, and the
// measured name decides where the long-press strip begins.
void VZFeedCommentCell::setData(const Floor &floor)
{
    if (!floor)
        return;
    // The floor may be the one shown now (a theme switch): keep it alive.
    const Floor keep = floor;
    const double w = vzFeedCommentCellW();
    BaseTableViewCell::setData(std::any(keep));
    // Both are filled again during the layout below, but only if the new text has a divider or a
    // "more" line. Left alone, they would let long presses and the loading animation work with the
    // previous floor's views.
    m_dtLineFrame = ui::Rect();
    m_moreLink = nullptr;
    m_saveData = keep;

    // Runs before contentSize, attString and attLayout are read from the record further down.
    keep->htmlParse();

    // The text view and its attachment views stay with the cell from row to
    // row; only the text, the frames and the pictures change.
    if (m_infoArrow) {
        // The arrow is put on the text view by moreButton and is not one of the views returned to
        // the text, so it is taken off here. Otherwise a floor without a "more" line would keep
        // the arrow of the floor before it.
        m_infoArrow->removeFromSuperview();
        m_infoArrow = nullptr;
    }
    if (!m_coreTextView)
        makeTextView();
    // The recogniser sits on the content view, which outlives the text view, so a flag guards it.
    // A second one would report each tap twice. Making the cell its delegate is what brings
    // gestureRecognizerShouldReceiveTouch into play.
    if (!m_tapInstalled) {
        auto *tap = new ui::TapGestureRecognizer([this](ui::GestureRecognizer &g) {
            if (g.state() == ui::GestureRecognizer::State::Ended)
                tapAtPoint(g.locationInView(contentView()));
        });
        tap->setDelegate(this);
        contentView()->addGestureRecognizer(tap);
        m_tapInstalled = true;
    }
    const int pictures = int(keep->images.size());
    if (pictures > 0 && kxscan::leadingInteger<qint64>(keep->image_count) != 0) {
        sizePictureBand(pictures);
    } else {
        // layoutPictureGrid hides leftover views too, but it runs only when the text contains a
        // picture placeholder. This loop covers floors without pictures, whose row may still show
        // those of the floor before.
        for (int i = 0; i < PictureCount; ++i) {
            if (i >= pictures)
                m_pictureViews[size_t(i)]->setHidden(true);
        }
    }

    // Must be emptied before the text is laid out: the layout appends the addresses of its
    // pictures, and the index given to each viewer is a position in this list.
    m_imgsArray.clear();
    kxconfig::setConfigBackground(this, kVZFeedCommentCellBackgroundKey);
    kxconfig::setConfigBackground(contentView(), kVZFeedCommentCellBackgroundKey);
    // Reaches from the text's left edge to the right edge of the screen. placeHline reads this
    // frame, so it is set before that call.
    m_coreTextView->setFrame(ui::Rect(contentOriginX, contentOriginY, w - contentOriginX, keep->contentSize.height));
    m_coreTextView->setRichText(keep->attString, keep->attLayout);
    m_coreTextView->layoutIfNeeded();

    m_avatarButton->setAvatarUrl(keep->avatar_url, kxplaceholder::imageWithType(KXPlaceholderTypeSmallAvatar));
    m_avatarButton->setAvatarCover(kxscan::leadingInteger<qint64>(keep->userLogoFrameId));

    m_headline->setHidden(true);
    placeHline();
    layoutHead();

    // A transparent strip over the head's empty part, made once, that turns a long press beside
    // the name into one on the whole floor.
    if (!m_showOperationBtn) {
        m_showOperationBtn = new ui::View();
        m_showOperationBtn->setBackgroundColor(Qt::transparent);
        m_showOperationBtn->setUserInteractionEnabled(true);
        auto *nameRow = new ui::LongPressGestureRecognizer([this](ui::GestureRecognizer &g) {
            if (g.state() == ui::GestureRecognizer::State::Began)
                nameRowLongPress();
        });
        m_showOperationBtn->addGestureRecognizer(nameRow);
        contentView()->addSubview(m_showOperationBtn);
    }
    // Repeated for each floor, because a text view made after a theme switch is added on top of
    // everything already there.
    contentView()->bringSubviewToFront(m_showOperationBtn);
    // A shown delete control and the reply icon stay reachable over the band.
    contentView()->bringSubviewToFront(m_garbage);
    contentView()->bringSubviewToFront(m_commentsImage);
    // Needs the name frame that layoutHead has just set. At W = 375 the reply icon starts at 342,
    // so a name ending at 120 leaves a strip 222 points wide.
    const double left = m_nameLbl->frame().maxX();
    m_showOperationBtn->setFrame(
        ui::Rect(left, 0, m_commentsImage->frame().x() - left, kVZFeedCommentCellNameRowHeight));
}

// Makes the text view with a provisional height of 1; setData gives it the real one. Its
// long-press recogniser belongs to the view and goes with it, unlike the tap recogniser on the
// content view, so it has to be made anew here each time.
void VZFeedCommentCell::makeTextView()
{
    m_coreTextView = new ui::RichTextView(ui::Rect(contentOriginX, contentOriginY, vzFeedCommentCellW() - contentOriginX, 1));
    m_coreTextView->setScrollEnabled(false);
    m_coreTextView->setDelegate(this);
    m_coreTextView->setBackgroundColor(Qt::transparent);
    auto *longPress = new ui::LongPressGestureRecognizer([this](ui::GestureRecognizer &g) {
        if (g.state() == ui::GestureRecognizer::State::Began)
            longPressAtPoint(g.locationInView(contentView()));
    });
    m_coreTextView->addGestureRecognizer(longPress);
    contentView()->addSubview(m_coreTextView);
}

// Takes the delegate away first, so that the view cannot ask the cell for attachments while it is
// being removed. Clearing the pointer makes the next setData build a new one.
void VZFeedCommentCell::dropTextView()
{
    if (!m_coreTextView)
        return;
    m_coreTextView->setDelegate(nullptr);
    m_coreTextView->removeFromSuperview();
    m_coreTextView = nullptr;
}

// Hands out a pooled view that has no parent at the moment, or makes one. Dead pointers are
// removed first because the search uses each entry without testing it. The make function runs only
// for a new view, so tap handlers are attached there once, while frame, title and image must be
// set by the caller after every call, since a reused view still carries its old ones.
template <class V>
V *VZFeedCommentCell::reusable(std::vector<QPointer<V>> &pool, ui::View *parent, const std::function<V *()> &make)
{
    // A layout first takes every view of the last one off the text; views
    // that went with an old text view are gone. A view taken goes on the
    // text at once, so the same layout cannot take it twice.
    std::erase_if(pool, [](const QPointer<V> &view) { return !view; });
    V *view = nullptr;
    for (const QPointer<V> &free : pool)
        if (!free->superview()) {
            view = free;
            break;
        }
    if (!view) {
        view = make();
        // Ties the new view to the cell, as the pool itself holds only weak pointers and the view
        // is without a parent between layouts.
        view->setOwner(this);
        pool.emplace_back(view);
    }
    parent->addSubview(view);
    return view;
}

// Puts the bottom line below the text, whose frame must be final. With the text ending at 200, the
// line goes to 206 for a collapsed floor showing four comments, 209.5 for other floors with
// comments, 206 with pictures alone and 210 for plain text. Comments take precedence over
// pictures.
void VZFeedCommentCell::placeHline()
{
    const Floor &floor = m_saveData;
    const qsizetype shown = floor->comments.size();
    double gap = kVZFeedCommentCellGapPlain;
    if (shown > 0)
        gap = shown == kVZFeedCommentCellCollapsedShown && floor->isexPand == kVZFeedCommentCellZero
                  ? kVZFeedCommentCellGapCollapsedFour
                  : kVZFeedCommentCellGapComments;
    else if (!floor->images.isEmpty())
        gap = kVZFeedCommentCellGapPictures;
    const ui::Rect text = m_coreTextView->frame();
    ui::Rect line = m_hline->frame();
    line.origin.y = text.maxY() + gap;
    // For these floors the line is indented to the text's left edge and takes its width; for
    // others it spans the screen.
    if (floor->issecond == kVZFeedCommentCellOne) {
        line.origin.x = text.x();
        line.size.width = text.width();
    } else {
        line.origin.x = 0;
        line.size.width = vzFeedCommentCellW();
    }
    m_hline->setFrame(line);
}

// Lays the head out from the measured name: the mark stands 5 points to its right and the time 3
// points below it. A name 60 by 17 at y = 15 ends at 32, so the time goes to y = 35 and the mark
// starts 65 points right of contentOriginX. A name that wraps pushes the time down.
void VZFeedCommentCell::layoutHead()
{
    const Floor &floor = m_saveData;
    const double w = vzFeedCommentCellW();
    // An empty name is replaced by a visible one, so there is still something to tap and a width
    // to place the mark by.
    const QString name = floor->user_name.isEmpty() ? kVZFeedCommentCellEmptyName : floor->user_name;
    m_nameLbl->setText(name);
    const ui::Size nameSize =
        ui::TextMeasure::size(name, ui::Font::systemFont(kVZFeedCommentCellNameFontSize),
                              ui::Size(kVZFeedCommentCellNameMaxWidthFraction * w, kVZFeedCommentCellNameMaxHeight));
    m_nameLbl->setFrame(ui::Rect(ui::Point(contentOriginX, kVZFeedCommentCellNameTop), nameSize));
    const ui::Rect nameFrame = m_nameLbl->frame();
    m_lzImageView->setFrame(ui::Rect(ui::Point(nameFrame.maxX() + kVZFeedCommentCellMarkGap, nameFrame.y()),
                                     kVZFeedCommentCellMarkSize));
    m_lzImageView->setHidden(floor->is_lz != kVZFeedCommentCellOne);
    m_timeLbl->setFrame(ui::Rect(contentOriginX, nameFrame.maxY() + kVZFeedCommentCellTimeGap,
                                 w - kVZFeedCommentCellTimeRightInset, kVZFeedCommentCellTimeHeight));
    m_timeLbl->setText(kxdate::formatteStringSince1970(kxscan::leadingDouble(floor->publish_time)));
}

// Works from the record alone, so a row's height can be asked for without a cell. It reads
// contentSize as it stands and does not parse, so the record must have its size by then. A plain
// floor 100 points high on a 2x screen gives 0.5 + contentOriginY + 100 + 10.
double VZFeedCommentCell::cellHeight(const VZFeedDetailData &floor)
{
    double gap = kVZFeedCommentCellGapPlain;
    if (!floor.comments.isEmpty())
        gap = kVZFeedCommentCellGapComments;
    else if (!floor.images.isEmpty())
        gap = kVZFeedCommentCellGapPictures;
    return 1 / ui::Screen::scale() + contentOriginY + floor.contentSize.height + gap;
}

double VZFeedCommentCell::cellHeight(const std::any &record)
{
    if (const auto *floor = std::any_cast<Floor>(&record); floor && *floor)
        return cellHeight(**floor);
    // A record that is no floor, or a null one, takes no height.
    return 0;
}

// --- Pictures ------------------------------------------------------------------------------------

void VZFeedCommentCell::sizePictureBand(int pictures)
{
    const double w = vzFeedCommentCellW();
    const double side = pictureSide();
    // Widths above 375 get the fixed 18 points, while 375 itself still uses the share and gets 10.
    const double margin = w > 375 ? kVZFeedCommentCellBandWideMargin : w * kVZFeedCommentCellBandMarginPer375 / 375;
    ui::Rect band = m_imageSubView->frame();
    band.origin.x = contentOriginX;
    band.size.width = w - contentOriginX - margin;
    // At W = 375 up to three pictures give 94 + 10 = 104, and more give 2 * 94 + 15 = 203. The y
    // is left as it was, for layoutPictureGrid to set.
    band.size.height = pictures <= kVZFeedCommentCellPicturesPerRow ? side + kVZFeedCommentCellBandPadding
                                                                   : 2 * side + kVZFeedCommentCellBandTwoRowPadding;
    m_imageSubView->setFrame(band);
}

// Places the pictures at the spot the text keeps free for them. The y is that of the placeholder
// inside the text view, and textY turns it into the content view's coordinates, where the pictures
// live.
void VZFeedCommentCell::layoutPictureGrid(double y)
{
    m_imgsArray.clear();
    const double textY = m_coreTextView ? m_coreTextView->frame().y() : contentOriginY;
    const double side = pictureSide();
    ui::Rect band = m_imageSubView->frame();
    // Starts one gap above the first row, so that the band shows as an even border around the
    // pictures when it is highlighted.
    band.origin.y = y + textY - kVZFeedCommentCellPictureGap;
    m_imageSubView->setFrame(band);
    const std::vector<std::shared_ptr<VZFeedDetailDataImages>> images =
        m_saveData ? m_saveData->images.records() : std::vector<std::shared_ptr<VZFeedDetailDataImages>>();
    for (int i = 0; i < PictureCount; ++i) {
        ui::ImageView *picture = m_pictureViews[size_t(i)];
        // Removes the previous floor's picture, also from views that are about to be hidden, so it
        // does not linger in a reused row.
        picture->setImage(ui::Image());
        if (i >= int(images.size())) {
            picture->setHidden(true);
            continue;
        }
        // Fills rows of three from the left. At W = 375 index 4 is column 1, row 1, which is 99
        // points right of and 99 below the first picture. There are just two rows: every index
        // from 3 on lands in the second.
        const int column = i % kVZFeedCommentCellPicturesPerRow;
        const int row = i < kVZFeedCommentCellPicturesPerRow ? 0 : 1;
        picture->setFrame(ui::Rect(contentOriginX + kVZFeedCommentCellPictureGap * column + side * column,
                                   y + textY + row * (side + kVZFeedCommentCellPictureGap), side, side));
        m_imgsArray.append(images[size_t(i)]->url);
        kxwebimage::kx_setImageWithURL(picture, images[size_t(i)]->small_url, KXPlaceholderTypePictureMedium);
        // The index is that of the address just appended. The list was emptied at the top of this
        // method, so it equals i.
        ImageViewZKFacebookImageViewer::setupImageViewerWithDatasource(picture, this, int(m_imgsArray.size()) - 1);
        picture->setHidden(false);
        // The text view is added to the content view after the pictures were, so without this it
        // would cover them and take their touches.
        contentView()->bringSubviewToFront(picture);
    }
}

// --- Views of the rich text --------------------------------------------------------------------------

ui::View *VZFeedCommentCell::viewForAttachment(ui::RichTextContentView &view, const std::shared_ptr<ui::HtmlAttachment> &attachment,
                                               const ui::Rect &frame)
{
    if (!attachment)
        return nullptr;
    // Frames arrive in the text's coordinates. Images and frames return a view of their own; an
    // object is a placeholder whose "type" attribute decides what is put in its place.
    switch (attachment->kind()) {
    case ui::HtmlAttachment::Kind::Image:
        return imageAttachmentView(view, *attachment, frame);
    case ui::HtmlAttachment::Kind::Frame:
        return frameAttachmentView(*attachment, frame);
    case ui::HtmlAttachment::Kind::Object: {
        const QString type = attachment->attribute(QStringLiteral("type"));
        if (type == kVZFeedCommentCellDividerType) {
            auto *divider = reusable<LineView>(m_dividers, &view, [] { return new LineView(); });
            divider->setFrame(ui::Rect(0, frame.y() + kVZFeedCommentCellDividerGap,
                                       m_coreTextView ? m_coreTextView->frame().width() : frame.width(),
                                       kVZFeedCommentCellHairline));
            kxconfig::setConfigBackground(divider, kVZFeedCommentCellLineKey);
            // Kept for longPressAtPoint, which recognises the divider's row by this position.
            m_dtLineFrame = divider->frame();
            return divider;
        }
        if (type == kVZFeedCommentCellMoreType)
            return moreButton(view, frame);
        // Returns no view on purpose: the grid's pictures are placed on the content view, and the
        // text only reserves their room.
        if (type == kVZFeedCommentCellPicturesType)
            layoutPictureGrid(frame.y());
        return nullptr;
    }
    }
    return nullptr;
}

ui::View *VZFeedCommentCell::imageAttachmentView(ui::View &parent, const ui::HtmlAttachment &attachment,
                                                 const ui::Rect &frame)
{
    const QString name = attachment.attribute(QStringLiteral("name"));
    const QString src = attachment.contentUrl();
    if (name == kVZFeedCommentCellLocalName || name == kVZFeedCommentCellEmojiName) {
        // Pictures of the bundle: plain views, the same for every row.
        auto *image = reusable<ui::ImageView>(m_bundlePictures, &parent, [] {
            auto *view = new ui::ImageView();
            view->setClipsToBounds(true);
            return view;
        });
        if (name == kVZFeedCommentCellLocalName) {
            image->setImage(ui::imageNamed(src));
            image->setFrame(frame);
        } else {
            // The source text is the key into the emoji table. The picture is then moved down from
            // the frame the text gave it, by 2 points for the poster's mark and by 3 for the rest.
            image->setImage(KXEmoji::getEmoji().value(src));
            const double drop = src.contains(kVZFeedCommentCellPosterMark) ? kVZFeedCommentCellPosterMarkDrop
                                                                           : kVZFeedCommentCellEmojiDrop;
            image->setFrame(frame.offsetBy(0, drop));
        }
        return image;
    }
    // Pictures from the web are not pooled; each layout makes a new view and starts its load.
    auto *image = new ui::ImageView(frame);
    image->setClipsToBounds(true);
    kxwebimage::kx_setImageWithURL(image, src, KXPlaceholderTypePictureMedium);
    // A picture without an address shows its placeholder but gets no viewer and no place in the
    // list, so the indexes of the others still match.
    if (!src.isEmpty()) {
        m_imgsArray.append(src);
        ImageViewZKFacebookImageViewer::setupImageViewerWithDatasource(image, this, int(m_imgsArray.size()) - 1);
    }
    return image;
}

// The page goes through KXFramePage: attribute values are the poster's
// text and are escaped there, so a value cannot close its quote and add
// markup or script to the page.
ui::View *VZFeedCommentCell::frameAttachmentView(const ui::HtmlAttachment &attachment, const ui::Rect &frame)
{
    auto *player = new KXFrameView(frame);
    // The page may finish loading after the cell is gone. The weak pointer lets the callback
    // notice that and clear the placeholder itself.
    const QPointer<VZFeedCommentCell> cell(this);
    player->setLoadFinished([cell](KXFrameView *loaded) {
        if (cell)
            cell->webViewDidFinishLoad(loaded);
        else if (loaded)
            loaded->removePlaceholder();
    });
    player->loadAttachment(attachment);
    player->addPlaceholder();
    return player;
}

// The number shown in the "more" title. With a total of "12", a collapsed floor gives 12 - 4 = 8,
// and an opened one showing 10 gives 2. Just the opened case is held at zero or above, for when
// more comments are shown than the total says.
qint64 VZFeedCommentCell::moreCount() const
{
    if (!m_saveData)
        return 0;
    const qint64 all = kxscan::leadingInteger<qint64>(m_saveData->comment_count);
    if (m_saveData->isexPand == kVZFeedCommentCellZero)
        return all - kVZFeedCommentCellCollapsedShown;
    return std::max<qint64>(0, all - qint64(m_saveData->comments.size()));
}

// Builds the "more" line: a button as wide as the text and an arrow right behind its title. For a
// placeholder at y = 100 the button covers 86 to 111 and the arrow 88 to 98. Both are remembered,
// since the loading animation changes them later.
ui::View *VZFeedCommentCell::moreButton(ui::View &parent, const ui::Rect &frame)
{
    const double width = m_coreTextView ? m_coreTextView->frame().width() : frame.width();
    auto *button = reusable<ui::Button>(m_moreButtons, &parent, [this] {
        auto *made = new ui::Button();
        made->setBackgroundColor(Qt::transparent);
        made->titleLabel()->setFont(ui::Font::systemFont(kVZFeedCommentCellMoreFontSize));
        made->setContentHorizontalAlignment(ui::ContentHorizontalAlignment::Left);
        made->setContentVerticalAlignment(ui::ContentVerticalAlignment::Top);
        // moreTapped reads the floor at the time of the tap, so a button reused for another floor
        // needs no new handler.
        made->addTarget(ui::TouchUpInside, this, [this] { moreTapped(); });
        return made;
    });
    button->setFrame(ui::Rect(frame.x(), frame.y() - kVZFeedCommentCellMoreRaise, width, kVZFeedCommentCellMoreHeight));
    const QString title = kVZFeedCommentCellMoreTitle.arg(moreCount());
    // A reused button may show it already: setting it measures it again.
    if (button->title(ui::ControlStateNormal) != title)
        button->setTitle(title, ui::ControlStateNormal);
    kxconfig::setConfigNText(button, kVZFeedCommentCellMoreKey);
    m_moreLink = button;

    // Taking the old arrow off first makes it free again, so the pool can return the same view
    // instead of making a second one.
    if (m_infoArrow)
        m_infoArrow->removeFromSuperview();
    auto *arrow = reusable<ui::ImageView>(m_arrows, m_coreTextView, [] { return new ui::ImageView(); });
    // Measured with the same font size as the button's title, so the arrow stands 5 points behind
    // the last character.
    const double titleWidth = vzFeedCommentCellMoreTitleSize(title).width;
    arrow->setFrame(ui::Rect(ui::Point(titleWidth + kVZFeedCommentCellArrowGap, frame.y() - kVZFeedCommentCellArrowRaise),
                             kVZFeedCommentCellArrowSize));
    arrow->setImage(ui::imageNamed(kVZFeedCommentCellArrowImage));
    arrow->setHidden(false);
    if (m_coreTextView)
        m_coreTextView->addSubview(arrow);
    m_infoArrow = arrow;
    return button;
}

// Lays a button over a link in the text. The tap handler reads the address from the button when
// tapped, so a reused button follows the address set below.
ui::View *VZFeedCommentCell::viewForLink(ui::RichTextContentView &view, const ui::RichTextLinkRun &run)
{
    auto *button = reusable<ui::LinkButton>(m_linkButtons, &view, [this] {
        auto *made = new ui::LinkButton();
        made->setMinimumHitSize(kVZFeedCommentCellLinkHitSize);
        const QPointer<ui::LinkButton> tapped(made);
        made->addTarget(ui::TouchUpInside, this, [this, tapped] {
            if (tapped)
                linkPushed(tapped->url());
        });
        return made;
    });
    button->setFrame(run.frame);
    button->setUrl(run.url);
    button->setIdentifier(run.identifier);
    button->setImage(view.imageForFrame(run.frame), ui::ControlStateNormal);
    return button;
}

void VZFeedCommentCell::webViewDidFinishLoad(KXFrameView *webView)
{
    if (webView)
        webView->removePlaceholder();
}

// --- Picture viewer ---------------------------------------------------------------------------------

int VZFeedCommentCell::numberImagesForImageViewer(ZKFacebookImageViewer &)
{
    return int(m_imgsArray.size());
}

QUrl VZFeedCommentCell::imageURLAtIndex(int index, ZKFacebookImageViewer &)
{
    // Out-of-range indexes give an empty address, which imageDefaultAtIndex then passes on as
    // well.
    if (index < 0 || index >= m_imgsArray.size())
        return QUrl();
    return kxwebimage::urlWithString(m_imgsArray.at(index));
}

ui::Image VZFeedCommentCell::imageDefaultAtIndex(int index, ZKFacebookImageViewer &viewer)
{
    return KXCommentPictures::placeholderFor(imageURLAtIndex(index, viewer));
}

bool VZFeedCommentCell::gestureRecognizerShouldReceiveTouch(ui::GestureRecognizer &, const ui::Touch &touch)
{
    // Walks from the touched view up to the content view and refuses the touch if it meets a
    // control or a view with a gesture of its own. Without this, a tap on a link, the avatar or
    // the reply icon would also be reported as a tap on the floor.
    for (ui::View *view = touch.view(); view && view != contentView(); view = view->superview()) {
        if (dynamic_cast<ui::Control *>(view) || view == m_nameLbl || view == m_commentsImage ||
            view == m_showOperationBtn)
            return false;
    }
    return true;
}

// --- Touches ---------------------------------------------------------------------------------------------

void VZFeedCommentCell::headFunc()
{
    if (!m_saveData)
        return;
    if (auto *target = answering<VZFeedCommentCellUserFunc>())
        target->userFunc(m_saveData->user_id);
}

void VZFeedCommentCell::replyTapped()
{
    if (!m_saveData)
        return;
    if (auto *target = answering<VZFeedCommentCellReplySecondAnswer>())
        target->replySecondAnswer(m_saveData);
}

void VZFeedCommentCell::moreTapped()
{
    if (!m_saveData)
        return;
    if (auto *target = answering<VZFeedCommentCellMoreFunc>())
        target->moreFunc(m_saveData, this);
}

void VZFeedCommentCell::linkPushed(const QString &address)
{
    if (address == kVZFeedCommentCellMoreAddress) {
        moreTapped();
        return;
    }
    // Other links carry a user id as their address, so they end in the same callback as the avatar
    // and the name.
    if (auto *target = answering<VZFeedCommentCellUserFunc>())
        target->userFunc(QStringLiteral("%1").arg(address));
}

// Finds the sub-comment under a tap by counting paragraphs from the end of the text, where the n
// shown comments stand, followed by a "more" line (e = 1) if the total exceeds four. With 6
// paragraphs, 4 comments and a total of 12, first is 6 - 5 = 1, so a tap in paragraph 3 gives k =
// 2, the third comment. A tap above them or on the "more" paragraph reports the floor with a null
// comment.
void VZFeedCommentCell::tapAtPoint(ui::Point point)
{
    if (!m_saveData || !m_coreTextView)
        return;
    auto *target = answering<VZFeedCommentCellCallBack>();
    if (!target)
        return;
    // The callback may give this cell another floor; the copy keeps the reported one alive until
    // it returns.
    const Floor floor = m_saveData;
    const ui::Point inText = m_coreTextView->convertPointFromView(point, contentView());
    const int index = m_coreTextView->closestCursorIndexToPoint(inText);
    const auto shown = floor->comments.records();
    const int n = int(shown.size());
    const int e = kxscan::leadingInteger<qint64>(floor->comment_count) > kVZFeedCommentCellCollapsedShown ? 1 : 0;
    const std::vector<ui::TextRange> ranges = m_coreTextView->layoutFrame().paragraphRanges();
    int k = -1;
    // If there are fewer paragraphs than expected, the subtraction below would wrap around. The
    // tap then counts as one on the floor.
    if (int(ranges.size()) >= n + e && n + e > 0) {
        const size_t first = ranges.size() - size_t(n + e);
        if (index >= ranges[first].location) {
            for (size_t i = first; i < ranges.size(); ++i) {
                if (ranges[i].contains(index)) {
                    k = int(i - first);
                    break;
                }
            }
        }
    }
    if (n > 0 && k >= 0 && k < n)
        target->callBack(shown[size_t(k)], floor);
    else
        target->callBack(nullptr, floor);
}

// Reports a long press on the floor or on one of its sub-comments. longPressIndex is set before
// each call to the delegate, because setIshighlighted reads it to decide what lights up, and the
// delegate may call that at once.
void VZFeedCommentCell::longPressAtPoint(ui::Point point)
{
    if (!m_saveData || !m_coreTextView)
        return;
    auto *target = answering<VZFeedCommentCellContentLongPress>();
    if (!target)
        return;
    const Floor floor = m_saveData;
    if (!m_coreTextView->frame().contains(point)) {
        floor->longPressIndex = VZFeedDetailData::FloorLongPress;
        target->contentLongPress(floor, nullptr, this, point);
        return;
    }
    const ui::Point inText = m_coreTextView->convertPointFromView(point, contentView());
    // A long press on the "more" button is dropped without a report.
    if (m_moreLink && !m_moreLink->isHidden() && m_moreLink->superview()) {
        const ui::Point inMore = m_moreLink->convertPointFromView(point, contentView());
        if (m_moreLink->bounds().contains(inMore))
            return;
    }
    const int index = m_coreTextView->closestCursorIndexToPoint(inText);
    double y = m_coreTextView->caretRectForIndex(index).y();
    // The divider placeholder's own line: the point sits at the row's top.
    if (y == m_dtLineFrame.y() - kVZFeedCommentCellDividerGap)
        y = 1;

    // Placeholder paragraphs (pictures, divider, "more") are two characters
    // long; what is left is the floor's own text and its sub-comments.
    bool floorCounts = true;
    std::vector<ui::TextRange> kept;
    for (const ui::TextRange &range : m_coreTextView->layoutFrame().paragraphRanges()) {
        if (range.length == 2) {
            // A floor whose own text has less than two characters has no paragraph left after this
            // filter: a single character and its line break are two long as well. The first
            // paragraph kept is then already a sub-comment.
            if (range.location == 0 && floor->content.size() < 2)
                floorCounts = false;
            continue;
        }
        kept.push_back(range);
    }
    int k = -1;
    if (!kept.empty() && index >= kept.front().location) {
        for (size_t i = 0; i < kept.size(); ++i) {
            if (kept[i].contains(index)) {
                k = int(i);
                break;
            }
        }
    }
    // Skips the floor's own paragraph when there is one. The third kept paragraph (k = 2) is
    // sub-comment 1 below a floor with text, and sub-comment 2 below one without. A press on the
    // floor's text gives -1 and so falls into the floor case.
    const int sub = floorCounts && k >= 0 ? k - 1 : k;
    const auto shown = floor->comments.records();
    // The x is the finger's in the content view, while the y is the top of the pressed text row in
    // the text view.
    const ui::Point reported(point.x, y);
    if (shown.empty() || sub < 0 || sub >= int(shown.size())) {
        floor->longPressIndex = VZFeedDetailData::FloorLongPress;
        target->contentLongPress(floor, nullptr, this, reported);
        return;
    }
    floor->longPressIndex = sub;
    target->contentLongPress(floor, shown[size_t(sub)], this, reported);
}

// A press beside the name stands for the whole floor. No text row was hit, so a fixed point at the
// text's left edge and y = 1 is reported.
void VZFeedCommentCell::nameRowLongPress()
{
    if (!m_saveData)
        return;
    auto *target = answering<VZFeedCommentCellContentLongPress>();
    if (!target)
        return;
    const Floor floor = m_saveData;
    floor->longPressIndex = VZFeedDetailData::FloorLongPress;
    const double x = m_coreTextView ? m_coreTextView->frame().x() : contentOriginX;
    target->contentLongPress(floor, nullptr, this, ui::Point(x, 1));
}

// --- Highlight ----------------------------------------------------------------------------------------

void VZFeedCommentCell::setIshighlighted(bool highlighted)
{
    // The flag is kept even if there is no floor to redraw yet.
    m_ishighlighted = highlighted;
    if (!m_saveData || !m_coreTextView)
        return;
    if (highlighted) {
        m_imageSubView->setHidden(m_saveData->images.isEmpty());
        // The band behind the pictures lights up just when the floor itself was pressed; with a
        // sub-comment pressed it takes the normal background.
        kxconfig::setConfigBackground(m_imageSubView, m_saveData->longPressIndex == VZFeedDetailData::FloorLongPress
                                                          ? kVZFeedCommentCellHighlightKey
                                                          : kVZFeedCommentCellBackgroundKey);
    } else {
        kxconfig::setConfigBackground(m_imageSubView, QString());
        m_imageSubView->setBackgroundColor(Qt::transparent);
        // Reset before the parse below, so the text is rebuilt from a record without a pressed
        // part.
        m_saveData->longPressIndex = VZFeedDetailData::NoLongPress;
    }
    m_saveData->htmlParse();
    m_coreTextView->setRichText(m_saveData->attString, m_saveData->attLayout);
    m_coreTextView->layoutIfNeeded();
}

// --- Loading animation of the "more" line ------------------------------------------------------------

void VZFeedCommentCell::timerStart()
{
    // stopTimer only pauses, so a timer from an earlier load is still valid and goes on. A new
    // start fires once by hand, which shows the first loading title at once instead of after 330
    // ms.
    if (m_infoTimer && m_infoTimer->isValid()) {
        m_infoTimer->resume();
    } else {
        if (!m_infoTimer)
            m_infoTimer = new fnd::Timer(this);
        m_infoTimer->start(kVZFeedCommentCellTimerMs, true, [this] { updateInfomationButton(); });
        m_infoTimer->fire();
    }
    if (m_infoArrow)
        m_infoArrow->setHidden(true);
}

void VZFeedCommentCell::updateInfomationButton()
{
    // Wraps before the title is read, so the lookup stays in range: with three titles the index
    // runs 0, 1, 2, 0. It advances even without a button and is kept over a pause, so the cycle
    // continues where it stood.
    if (m_infomationNameIndex >= int(m_infomationName.size()))
        m_infomationNameIndex = 0;
    if (m_moreLink) {
        m_moreLink->setTitle(m_infomationName.at(m_infomationNameIndex), ui::ControlStateNormal);
        kxconfig::setConfigNText(m_moreLink, kVZFeedCommentCellLoadingKey);
    }
    ++m_infomationNameIndex;
}

// Ends the loading animation and puts the "more" title back. The timer is paused rather than
// stopped, so that timerStart can resume it.
void VZFeedCommentCell::stopTimer()
{
    if (m_infoTimer)
        m_infoTimer->pause();
    if (!m_saveData || !m_moreLink)
        return;
    const qint64 all = kxscan::leadingInteger<qint64>(m_saveData->comment_count);
    const QString title = kVZFeedCommentCellMoreTitle.arg(all - kVZFeedCommentCellCollapsedShown);
    m_moreLink->setTitle(title, ui::ControlStateNormal);
    // The button shrinks from the text's full width to the measured title; the next layout through
    // moreButton widens it again.
    ui::Rect frame = m_moreLink->frame();
    frame.size = vzFeedCommentCellMoreTitleSize(title);
    m_moreLink->setFrame(frame);
    kxconfig::setConfigNText(m_moreLink, kVZFeedCommentCellMoreKey);
    // The arrow returns as long as the total differs from the number of comments held. If they are
    // equal there is nothing more to open, and it is removed.
    if (all != qint64(m_saveData->comments.size())) {
        if (m_infoArrow)
            m_infoArrow->setHidden(false);
    } else if (m_infoArrow) {
        m_infoArrow->removeFromSuperview();
        m_infoArrow = nullptr;
    }
}

// Unlike stopTimer, this leaves the title and the arrow as they are, so the animation can go on
// from the same point with resumeTimer.
void VZFeedCommentCell::pauseTimer()
{
    if (m_infoTimer && m_infoTimer->isValid())
        m_infoTimer->pause();
}

void VZFeedCommentCell::resumeTimer()
{
    if (m_infoTimer && m_infoTimer->isValid())
        m_infoTimer->resume();
}

// --- Deleting the floor -------------------------------------------------------------------------------

void VZFeedCommentCell::Contentdele(int tag)
{
    m_tempTag = tag % kVZFeedCommentCellDeleteTagModulo;
    if (m_tempTag != DeleteTag)
        return;
    confirmDelete();
}

// Asks before deleting; the delegate hears of it only after the confirm button. The alert can
// outlive the cell, so the handler holds a weak pointer and does nothing if the cell is gone or
// has no floor.
void VZFeedCommentCell::confirmDelete()
{
    KXAlertView *alert = KXAlertView::alertTitle(kVZFeedCommentCellDeleteTitle, QString());
    alert->addButton(kVZFeedCommentCellCancel, [](KXAlertView *shown, ui::Button *) { shown->dismiss(); });
    const QPointer<VZFeedCommentCell> self(this);
    alert->addButton(kVZFeedCommentCellConfirm, [self](KXAlertView *shown, ui::Button *) {
        shown->dismiss();
        if (!self || !self->m_saveData)
            return;
        if (auto *target = self->answering<VZFeedCommentCellContentDeleFunc>())
            target->contentDeleFunc(QString::number(DeleteTag), self->m_saveData, nullptr);
    });
    alert->show();
}

// --- Theme ----------------------------------------------------------------------------------------------

void VZFeedCommentCell::applyTheme()
{
    // Called at the end of initUI and on each theme switch. Images are fetched by name again here
    // because they may differ between themes, and views made later, such as the divider and the
    // "more" button, get their colours where they are laid out.
    kxconfig::setConfigText(m_nameLbl, kVZFeedCommentCellNameKey);
    kxconfig::setConfigText(m_timeLbl, kVZFeedCommentCellTimeKey);
    m_lzImageView->setImage(ui::imageNamed(kVZFeedCommentCellPosterMark));
    m_commentsImage->setImage(ui::imageNamed(kVZFeedCommentCellReplyImage));
    kxconfig::setConfigBackground(this, kVZFeedCommentCellBackgroundKey);
    kxconfig::setConfigBackground(contentView(), kVZFeedCommentCellBackgroundKey);
    kxconfig::setConfigBackground(m_hline, kVZFeedCommentCellLineKey);
    kxconfig::setConfigBackground(m_headline, kVZFeedCommentCellLineKey);
}

void VZFeedCommentCell::viewSwitchTheme()
{
    BaseTableViewCell::viewSwitchTheme();
    applyTheme();
    // A fresh text view: nothing of the old theme's drawing stays.
    dropTextView();
    // Runs after the text view has been dropped, so setData builds a new one and asks for its
    // attachment views again. Without a floor there is nothing to show, and the text view is made
    // with the next one.
    if (m_saveData)
        setData(Floor(m_saveData));
}
