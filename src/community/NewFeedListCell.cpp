/*
 * Shows one post as a table row and works out how tall that row is. The constructor builds the
 * views once and the text view follows with the first record, so a row can be reused for one post
 * after another. setData() stores the record in m_saveData, then stacks header, text, pictures and
 * bar downwards, each step starting from the bottom edge of the one before. cellHeight() adds up
 * the same parts from the record without touching a view, so a change to the stacking has to be
 * made in both places. Touches pass m_saveData or a link's target to the delegate, the picture
 * viewer's questions are answered from that record, and a theme change renders it again.
 */
#include "community/NewFeedListCell.h"

#include "community/NewFeedListCellDelegate.h"
#include "community/NewFeedListCellGroupView.h"
#include "community/model/NewFeedListData.h"

#include "comment/ImageViewZKFacebookImageViewer.h"
#include "comment/model/KXEmoji.h"
#include "post/model/VZFeedHtmlParse.h"
#include "widgets/AvatarButton.h"

#include "core/KXCommons.h"
#include "core/LineView.h"
#include "core/kxconfig.h"
#include "core/kxdate.h"
#include "core/kxplaceholder.h"
#include "core/kxscan.h"
#include "core/kxstring.h"
#include "core/kxwebimage.h"

#include "foundation/Reachability.h"
#include "image/ImageLoader.h"
#include "ui/Screen.h"
#include "ui/TapGestureRecognizer.h"
#include "ui/controls/Button.h"
#include "ui/controls/ImageNamed.h"
#include "ui/controls/ImageView.h"
#include "ui/overlays/Toast.h"
#include "ui/richtext/HtmlAttachment.h"
#include "ui/richtext/LinkButton.h"
#include "ui/richtext/RichTextContentView.h"
#include "ui/richtext/RichTextView.h"
#include "ui/text/Font.h"
#include "ui/text/Label.h"

#include <QPointer>
#include <QSizeF>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// The layout the row is built with (points; W is the screen width).
constexpr double kNewFeedCellHeaderHeight = 57;
constexpr double kNewFeedCellBarHeight = 30; // header + 10 + bar = 97
constexpr double kNewFeedCellBarGap = 10;
constexpr double kNewFeedCellSpaceHeight = 10;
constexpr double kNewFeedCellTextGapShare = 10.0 / 375; // of W, below the header
constexpr double kNewFeedCellTextX = 12;
constexpr double kNewFeedCellTextInset = 24;
// Only the frame the text view is created with; layoutText() replaces it with the measured size.
constexpr double kNewFeedCellInitialTextHeight = 100;
constexpr int kNewFeedCellTextLines = 4;
constexpr double kNewFeedCellPictureGap = 5;
// Side and pitch differ by 5/375 of W, which is the space between neighbouring grid pictures. It
// grows with the screen, while kNewFeedCellPictureGap above the pictures stays at 5.
constexpr double kNewFeedCellGridSideShare = 94.0 / 375;
constexpr double kNewFeedCellGridPitchShare = 99.0 / 375;
// Side of the frame a single picture gets first; cacImageViewFrame() replaces the size at once and
// keeps the origin.
constexpr double kNewFeedCellSingleFirstShare = 0.512;
// 0.528 is 2 * 99 / 375, the height of two grid rows. newFeedCellPicturesHeight() relies on this
// when it uses the share for a post with four pictures.
constexpr double kNewFeedCellSingleLongShare = 0.528;
constexpr double kNewFeedCellSingleShortShare = 0.264;
// Long side over short side from which a loaded single picture is cropped to fill its frame
// instead of being stretched to it.
constexpr double kNewFeedCellFillRatio = 2.5;
const ui::Rect kNewFeedCellAvatarFrame(12, 11, 35, 35);
constexpr double kNewFeedCellNameX = 58;
constexpr double kNewFeedCellNameY = 12;
constexpr double kNewFeedCellNameHeight = 18;
constexpr double kNewFeedCellGenderGap = 7;
constexpr double kNewFeedCellGenderSide = 12;
constexpr double kNewFeedCellTimeY = 34;
constexpr double kNewFeedCellTimeBoxHeight = 13;
constexpr double kNewFeedCellRegionGap = 10;
const ui::Size kNewFeedCellStickySize(30, 16);
constexpr double kNewFeedCellStickyInset = 30;
constexpr double kNewFeedCellColLineHeight = 16;
constexpr double kNewFeedCellSeparatorWidth = 0.5;
const ui::Size kNewFeedCellLinkHitSize(25, 25);
constexpr double kNewFeedCellEmojiDrop = 3;
constexpr double kNewFeedCellNameFontSize = 14;
constexpr double kNewFeedCellSmallFontSize = 11;
constexpr double kNewFeedCellCountFontSize = 12;
// Also the divisor for the shortened count: 25000 / 10000 gives "2.5W".
constexpr int kNewFeedCellCountLimit = 10000;
constexpr int kNewFeedCellCountCap = 990001;

// Keys handed to kxconfig for the theme's colours; viewSwitchTheme() applies them again whenever
// the theme changes.
const QString kNewFeedCellHighlightKey = QStringLiteral("B8");
const QString kNewFeedCellBackgroundKey = QStringLiteral("B2");
const QString kNewFeedCellNameKey = QStringLiteral("T1");
const QString kNewFeedCellTimeKey = QStringLiteral("T2");
const QString kNewFeedCellSpaceLineKey = QStringLiteral("L2");
const QString kNewFeedCellBarLineKey = QStringLiteral("L1");
const QString kNewFeedCellColLineKey = QStringLiteral("L3");
const QString kNewFeedCellCountKey = QStringLiteral("T2");

const QString kNewFeedCellLikeImage = QStringLiteral("动态-赞-常态");
const QString kNewFeedCellLikedImage = QStringLiteral("动态-赞-已赞");
const QString kNewFeedCellCommentImage = QStringLiteral("动态-评论");
const QString kNewFeedCellCommentPressedImage = QStringLiteral("动态-评论-按下");
const QString kNewFeedCellStickyImage = QStringLiteral("置顶");
const QString kNewFeedCellMaleImage = QStringLiteral("动态-头像-性别-男");
const QString kNewFeedCellFemaleImage = QStringLiteral("动态-头像-性别-女");
const QString kNewFeedCellViewerStandIn = QStringLiteral("default.jpg");

const QString kNewFeedCellOffline = QStringLiteral("网络已断开，请连接后重试");
// The record carries its flags as text, so they are compared with strings, and any other value,
// the empty one included, counts as off.
const QString kNewFeedCellOn = QStringLiteral("1");
const QString kNewFeedCellMale = QStringLiteral("1");
const QString kNewFeedCellFemale = QStringLiteral("2");
const QString kNewFeedCellNameAttribute = QStringLiteral("name");
const QString kNewFeedCellLocalName = QStringLiteral("local");
const QString kNewFeedCellEmojiName = QStringLiteral("emoji");

// Read anew on each use, so layout and height follow the current screen bounds. Both sides must
// use this width, not the cell's own frame, to arrive at the same numbers.
double newFeedCellW() { return ui::Screen::bounds().width(); }

// Only the width changes: origin and height stay, so the caller may set x before or after.
// Whatever stands to the right of the label has to be placed after this call.
void newFeedCellFitWidth(ui::Label *label)
{
    const double infinite = std::numeric_limits<double>::infinity();
    ui::Rect frame = label->frame();
    frame.size.width = label->sizeThatFits(ui::Size(infinite, infinite)).width;
    label->setFrame(frame);
}

// The picture records of the post, in order.
std::vector<std::shared_ptr<NewFeedListDataImages>> newFeedCellPictures(const NewFeedListData &record)
{
    return record.pictures();
}

// The frame of grid picture i among n.
ui::Rect newFeedCellGridFrame(int i, int n, double textBottom)
{
    // Four pictures form a 2 by 2 block, other counts fill rows of three. With n = 4, picture 2
    // lands in column 0 of row 1; with n = 9, picture 5 lands in column 2 of row 1.
    const double w = newFeedCellW();
    const int columns = n == 4 ? 2 : 3;
    const int column = i % columns;
    const int row = i / columns;
    return ui::Rect(kNewFeedCellTextX + column * w * kNewFeedCellGridPitchShare,
                    textBottom + kNewFeedCellPictureGap + row * w * kNewFeedCellGridPitchShare,
                    w * kNewFeedCellGridSideShare, w * kNewFeedCellGridSideShare);
}

// The height the pictures add to a row, gap included.
double newFeedCellPicturesHeight(const NewFeedListData &record)
{
    // Has to match what addImagesToSelf() lays out, as the table gets its height from here. With W
    // = 375 and nine pictures the last one ends at 5 + 2 * 99 + 94 = 297 below the text, the same
    // as 3 rows of 99: the unused space after the last row pays for the gap above the first.
    const auto pictures = newFeedCellPictures(record);
    const int n = int(pictures.size());
    const double w = newFeedCellW();
    if (n == 0)
        return 0;
    if (n == 1)
        return NewFeedListCell::singlePictureSize(*pictures.front()).height + kNewFeedCellPictureGap;
    // Two rows, as newFeedCellGridFrame() puts four pictures in two columns. The formula below
    // happens to give two rows as well, (4 + 2) / 3.
    if (n == 4)
        return w * kNewFeedCellSingleLongShare;
    // Adding 2 before the integer division rounds up: 3 pictures make 1 row, 5 make (5 + 2) / 3 =
    // 2. The count is cut to nine first, because further pictures get no view.
    const int rows = (std::min(n, NewFeedListCell::MaximumPictures) + 2) / 3;
    return rows * w * kNewFeedCellGridPitchShare;
}

} // namespace

// The order of addSubview() is the stacking order: background, highlight, header, pictures, bar
// and pinned mark. The text view is missing here; initTitle() adds it on top with the first
// record.
NewFeedListCell::NewFeedListCell(ui::TableViewCellStyle style, const QString &reuseIdentifier)
    : BaseTableViewCell(style, reuseIdentifier)
{
    const double w = newFeedCellW();
    // An empty record gives the row a plausible starting height; layoutBar() sets the real one for
    // each post.
    setFrame(ui::Rect(0, 0, w, cellHeight(NewFeedListData())));
    contentView()->setFrame(ui::Rect(0, 0, w, frame().height()));
    setClipsToBounds(true);
    contentView()->setClipsToBounds(true);

    // At the back: the row's background, then the pressed highlight.
    m_bgView = new ui::View(ui::Rect(0, 0, w, 0));
    // Zero height until a record is shown: setData() sizes the highlight and layoutBar() the
    // background.
    contentView()->addSubview(m_bgView);
    m_highlightView = new ui::View(ui::Rect(0, 0, w, 0));
    m_highlightView->setHidden(true);
    contentView()->addSubview(m_highlightView);
    setAutoHighlightedView(m_highlightView);

    buildHeader(w);
    // All nine views are made up front and stay hidden until addImagesToSelf() needs them. The
    // index given to the viewer is the one it hands back to imageURLAtIndex() and
    // imageDefaultAtIndex(), so it has to stay the picture's position in the post.
    for (int i = 0; i < MaximumPictures; ++i) {
        auto *picture = new ui::ImageView();
        picture->setTag(FirstPictureTag + i);
        picture->setClipsToBounds(true);
        picture->setHidden(true);
        ImageViewZKFacebookImageViewer::setupImageViewerWithDatasource(picture, this, i);
        contentView()->addSubview(picture);
        m_pictures[size_t(i)] = picture;
    }
    buildBar(w);

    // Width and inset are both 30, so the mark ends flush with the right edge of the screen.
    m_upImage = new ui::Button(ui::Rect(ui::Point(w - kNewFeedCellStickyInset, 0), kNewFeedCellStickySize));
    // The mark is a button used only to show an image; with interaction off it does not take the
    // tap meant for the row.
    m_upImage->setUserInteractionEnabled(false);
    m_upImage->setHidden(true);
    contentView()->addSubview(m_upImage);

    auto *rowTap = new ui::TapGestureRecognizer();
    rowTap->addTarget(this, [this](ui::GestureRecognizer &) { pushFunc(); });
    contentView()->addGestureRecognizer(rowTap);

    // Must stay last: it dereferences the views built above. No record is stored yet, so nothing
    // is rendered.
    viewSwitchTheme();
}

// m_titleLbl is still null if the cell never showed a record.
NewFeedListCell::~NewFeedListCell()
{
    // The text view goes with the children, after this body: it must not ask
    // a delegate that is being destroyed.
    if (m_titleLbl)
        m_titleLbl->setDelegate(nullptr);
}

// Labels start with width 0 and the sex mark with x = 0; layoutHeader() fills these in for each
// record. The y positions and heights set here are kept.
void NewFeedListCell::buildHeader(double w)
{
    m_headerView = new NewFeedListCellGroupView(ui::Rect(0, 0, w, kNewFeedCellHeaderHeight));
    contentView()->addSubview(m_headerView);

    m_avatarButton = new AvatarButton(kNewFeedCellAvatarFrame);
    m_avatarButton->addTarget(ui::TouchUpInside, this, [this] { headFunc(); });
    m_headerView->addSubview(m_avatarButton);

    m_nameLbl = new ui::Label(ui::Rect(kNewFeedCellNameX, kNewFeedCellNameY, 0, kNewFeedCellNameHeight));
    m_nameLbl->setFont(ui::Font::systemFont(kNewFeedCellNameFontSize));
    m_nameLbl->setBackgroundColor(Qt::transparent);
    // The name answers taps like the avatar does: both run headFunc().
    m_nameLbl->setUserInteractionEnabled(true);
    auto *nameTap = new ui::TapGestureRecognizer();
    nameTap->addTarget(this, [this](ui::GestureRecognizer &) { headFunc(); });
    m_nameLbl->addGestureRecognizer(nameTap);
    m_headerView->addSubview(m_nameLbl);

    // Centred on the name's line: 12 + (18 - 12) / 2 gives y = 15.
    m_genderImage = new ui::ImageView(ui::Rect(0, kNewFeedCellNameY + (kNewFeedCellNameHeight - kNewFeedCellGenderSide) / 2,
                                               kNewFeedCellGenderSide, kNewFeedCellGenderSide));
    m_headerView->addSubview(m_genderImage);

    m_timeInfoLbl = new ui::Label(ui::Rect(kNewFeedCellNameX, kNewFeedCellTimeY, 0, kNewFeedCellTimeBoxHeight));
    m_timeInfoLbl->setFont(ui::Font::systemFont(kNewFeedCellSmallFontSize));
    m_timeInfoLbl->setBackgroundColor(Qt::transparent);
    m_headerView->addSubview(m_timeInfoLbl);

    m_regional = new ui::Label(ui::Rect(kNewFeedCellNameX, kNewFeedCellTimeY, 0, kNewFeedCellTimeBoxHeight));
    m_regional->setFont(ui::Font::systemFont(kNewFeedCellSmallFontSize));
    m_regional->setBackgroundColor(Qt::transparent);
    m_headerView->addSubview(m_regional);
}

// The children are placed relative to the bar and to the space strip, so layoutBar() only has to
// move those two containers.
void NewFeedListCell::buildBar(double w)
{
    m_upCommentsView = new NewFeedListCellGroupView(ui::Rect(0, 0, w, kNewFeedCellBarHeight));
    contentView()->addSubview(m_upCommentsView);
    // Each button takes half the screen width and the full bar height, so the whole bar is
    // touchable, not just the icon and number.
    const auto countButton = [&](double x, const std::function<void()> &action) {
        auto *button = new ui::Button(ui::Rect(x, 0, w / 2, kNewFeedCellBarHeight));
        button->titleLabel()->setFont(ui::Font::systemFont(kNewFeedCellCountFontSize));
        button->addTarget(ui::TouchUpInside, this, action);
        m_upCommentsView->addSubview(button);
        return button;
    };
    m_goodBtn = countButton(0, [this] { likeFunc(); });
    m_comments = countButton(w / 2, [this] { argumentsFunc(); });
    m_horLine = new LineView(ui::Rect(0, 0, w, LineView::LineWidth));
    m_upCommentsView->addSubview(m_horLine);
    // (30 - 16) / 2 = 7 points stay free above and below the line between the two buttons.
    m_colLine = new ui::View(ui::Rect(w / 2, (kNewFeedCellBarHeight - kNewFeedCellColLineHeight) / 2,
                                      kNewFeedCellSeparatorWidth, kNewFeedCellColLineHeight));
    m_upCommentsView->addSubview(m_colLine);

    m_spaceView = new NewFeedListCellGroupView(ui::Rect(0, 0, w, kNewFeedCellSpaceHeight));
    contentView()->addSubview(m_spaceView);
    // Sits on the strip's lower edge, from 9.5 to 10.
    m_spaceLine = new ui::View(ui::Rect(0, kNewFeedCellSpaceHeight - kNewFeedCellSeparatorWidth, w,
                                        kNewFeedCellSeparatorWidth));
    m_spaceView->addSubview(m_spaceLine);
}

NewFeedListCellDelegate *NewFeedListCell::delegate() const { return m_delegate.get(); }

void NewFeedListCell::setDelegate(NewFeedListCellDelegate *delegate) { m_delegate.set(delegate); }

// Null both when there is no delegate and when the delegate does not implement the interface,
// since dynamic_cast of a null pointer gives null. A delegate can therefore implement just the
// interfaces it needs, and each caller has to test the result.
template <class Interface>
Interface *NewFeedListCell::answering() const
{
    return dynamic_cast<Interface *>(delegate());
}

ui::ImageView *NewFeedListCell::pictureView(int index) const
{
    return index >= 0 && index < MaximumPictures ? m_pictures[size_t(index)] : nullptr;
}

// --- Showing a record ---------------------------------------------------------------

void NewFeedListCell::setData(std::any record)
{
    // The pointer form of any_cast gives null for another type instead of throwing.
    if (const auto *shown = std::any_cast<Record>(&record))
        setData(*shown);
}

void NewFeedListCell::setData(const Record &record)
{
    if (!record)
        return;
    // viewSwitchTheme() passes m_saveData itself, so the reference may point at the member that is
    // assigned below. The copy keeps the post alive and unchanged for the whole call.
    const Record keep = record;
    BaseTableViewCell::setData(std::any(keep));
    m_saveData = keep;
    // The theme's colours are written into the text.
    VZFeedHtmlParse::NewFeedListData(*keep);

    m_upImage->setHidden(keep->sticky_type != kNewFeedCellOn);
    m_goodBtn->setSelected(keep->is_up == kNewFeedCellOn);
    // Has to come before layoutText() and addImagesToSelf(), which both use m_titleLbl without a
    // null test.
    initTitle();
    layoutHeader(*keep);
    // Top to bottom: the text needs the header's bottom edge, the pictures the text's, and the bar
    // that of the last picture or, without pictures, of the text.
    const ui::Rect text = layoutText(*keep);
    const ui::Rect last = addImagesToSelf(*keep, text.maxY());
    const double w = newFeedCellW();
    // The highlight ends where the bar begins, so pressing the row does not tint the like and
    // comment buttons.
    m_highlightView->setFrame(ui::Rect(0, 0, w, last.maxY() + kNewFeedCellBarGap));
    layoutBar(*keep, last.maxY() + kNewFeedCellBarGap);
}

void NewFeedListCell::initTitle()
{
    // The text is set once, by layoutText(): emptying it first would lay it
    // out and rebuild its link and emoji views twice for every record.
    if (m_titleLbl)
        return;
    m_titleLbl = new ui::RichTextView(ui::Rect(kNewFeedCellTextX, 0, frame().width() - kNewFeedCellTextInset,
                                               kNewFeedCellInitialTextHeight));
    // Makes this cell supply the link buttons and the image views inside the text, through
    // viewForLink() and viewForAttachment().
    m_titleLbl->setDelegate(this);
    m_titleLbl->setUserInteractionEnabled(true);
    m_titleLbl->setBackgroundColor(Qt::transparent);
    m_titleLbl->setNumberOfLines(kNewFeedCellTextLines);
    m_titleLbl->setScrollEnabled(false);
    m_titleLbl->setScrollsToTop(false);
    contentView()->addSubview(m_titleLbl);
}

// Widths are settled from left to right: the time before the region, the name before the sex mark,
// because each right-hand neighbour is placed from the other's right edge.
void NewFeedListCell::layoutHeader(const NewFeedListData &record)
{
    const double w = newFeedCellW();
    m_avatarButton->setAvatarUrl(record.avatar_url, kxplaceholder::imageWithType(KXPlaceholderTypeSmallAvatar));
    m_avatarButton->setAvatarCover(kxscan::leadingInteger<qint64>(record.userLogoFrameId));

    if (record.gender == kNewFeedCellFemale)
        m_genderImage->setImage(ui::imageNamed(kNewFeedCellFemaleImage));
    else if (record.gender == kNewFeedCellMale)
        m_genderImage->setImage(ui::imageNamed(kNewFeedCellMaleImage));
    // With any other value the image of an earlier record may still be set, so the view is hidden
    // rather than emptied.
    m_genderImage->setHidden(record.gender != kNewFeedCellFemale && record.gender != kNewFeedCellMale);

    const QString time = kxdate::formatteStringSince1970(kxscan::leadingDouble(record.publish_time));
    m_timeInfoLbl->setText(time);
    // The width is measured within W and the height stays at the fixed 13, so only the width of
    // the result is used.
    const QRectF box = kxstring::boundingRectWithSize(time, QSizeF(w, kNewFeedCellTimeBoxHeight),
                                                      ui::Font::systemFont(kNewFeedCellSmallFontSize));
    ui::Rect timeFrame = m_timeInfoLbl->frame();
    timeFrame.size = ui::Size(box.width(), kNewFeedCellTimeBoxHeight);
    m_timeInfoLbl->setFrame(timeFrame);

    QString region = record.service_area_name;
    const QString career = record.career();
    // Without a role the area stands alone, with no trailing dash. The two-argument arg() fills
    // both places in one pass, so a "%1" or "%2" inside the area name is not taken for a
    // placeholder.
    if (!career.isEmpty())
        region = QStringLiteral("%1-%2").arg(region, career);
    m_regional->setText(region);
    ui::Rect regionFrame = m_regional->frame();
    // The x moves first and the width is fitted afterwards, which leaves x alone.
    regionFrame.origin.x = timeFrame.maxX() + kNewFeedCellRegionGap;
    m_regional->setFrame(regionFrame);
    newFeedCellFitWidth(m_regional);

    m_nameLbl->setText(record.user_name);
    newFeedCellFitWidth(m_nameLbl);
    ui::Rect genderFrame = m_genderImage->frame();
    genderFrame.origin.x = m_nameLbl->frame().maxX() + kNewFeedCellGenderGap;
    m_genderImage->setFrame(genderFrame);
}

ui::Rect NewFeedListCell::layoutText(const NewFeedListData &record)
{
    const double w = newFeedCellW();
    // With W = 375 the text starts at 57 + 10 = 67. The size stays 0 by 0 for a post without text,
    // so maxY() is then this same y and the pictures follow directly.
    ui::Rect frame(kNewFeedCellTextX, m_headerView->frame().maxY() + w * kNewFeedCellTextGapShare, 0, 0);
    if (!record.content.isEmpty()) {
        m_titleLbl->setRichText(record.attString);
        frame.size = m_titleLbl->suggestedSizeForWidth(w - kNewFeedCellTextInset);
        // Keeps the view within W - 24 even if the suggested width comes out larger.
        frame.size.width = std::min(frame.size.width, w - kNewFeedCellTextInset);
    } else {
        // A reused row would otherwise keep the text of the post before.
        m_titleLbl->setRichText(ui::RichText());
    }
    m_titleLbl->setFrame(frame);
    m_titleLbl->layoutIfNeeded();
    return frame;
}

// Works on the texts of width and height, and is shared by the layout and cellHeight(). With W =
// 375 the long side is 198 and the short side 99. A picture of 600 by 400 has ratio 1.5 and
// becomes 198 by 132; one of 900 by 300 has ratio 3 and becomes 297 by 99. At ratio 2 both
// formulas give 198 by 99, so the size does not jump there.
ui::Size NewFeedListCell::singlePictureSize(const NewFeedListDataImages &picture, double *scale)
{
    const double w = newFeedCellW();
    const qint64 pw = kxscan::leadingInteger<qint64>(picture.width);
    const qint64 ph = kxscan::leadingInteger<qint64>(picture.height);
    const double square = w * kNewFeedCellSingleLongShare;
    // A picture without a size of its own shows as the square.
    if (pw <= 0 || ph <= 0) {
        // Ratio 1 stays below kNewFeedCellFillRatio, so such a picture is stretched to the square.
        if (scale)
            *scale = 1;
        return ui::Size(square, square);
    }
    // Long side over short side, so at least 1 whatever the orientation; both sides are above 0
    // here, so the division is defined.
    const double ratio = pw >= ph ? double(pw) / double(ph) : double(ph) / double(pw);
    if (scale)
        *scale = ratio;
    if (pw == ph)
        return ui::Size(square, square);
    const double shortSide = w * kNewFeedCellSingleShortShare;
    // Below ratio 2 the long side is fixed and the short one shrinks; from 2 on the short side is
    // fixed and the long one grows, so the picture does not become too thin.
    if (pw > ph)
        return ratio < 2 ? ui::Size(square, square / ratio) : ui::Size(shortSide * ratio, shortSide);
    return ratio < 2 ? ui::Size(square / ratio, square) : ui::Size(shortSide, shortSide * ratio);
}

// Changes only the size, so the caller sets the origin first. It leaves the ratio in m_scale and
// the matching mode in m_singleImageMode, which the load callback in addImagesToSelf() reads
// later.
void NewFeedListCell::cacImageViewFrame(const NewFeedListDataImages &picture, ui::ImageView *imageView)
{
    ui::Rect frame = imageView->frame();
    frame.size = singlePictureSize(picture, &m_scale);
    imageView->setFrame(frame);
    m_singleImageMode = m_scale >= kNewFeedCellFillRatio ? ui::ContentMode::ScaleAspectFill : ui::ContentMode::ScaleToFill;
}

ui::Rect NewFeedListCell::addImagesToSelf(const NewFeedListData &record, double textBottom)
{
    const auto pictures = newFeedCellPictures(record);
    const int n = int(pictures.size());
    const double w = newFeedCellW();
    // Returned as it is when the post has no pictures, which puts the bar below the text.
    ui::Rect last = m_titleLbl->frame();
    // The views are reused, and the post before may have shown more pictures than this one.
    for (int i = 0; i < MaximumPictures; ++i)
        m_pictures[size_t(i)]->setHidden(true);
    if (n == 1) {
        ui::ImageView *view = m_pictures[0];
        const double first = w * kNewFeedCellSingleFirstShare;
        view->setFrame(ui::Rect(kNewFeedCellTextX, textBottom + kNewFeedCellPictureGap, first, first));
        cacImageViewFrame(*pictures.front(), view);
        // Also resets a fill mode left by an earlier post. A picture from ratio 2.5 up switches to
        // m_singleImageMode only once loading has ended.
        view->setContentMode(ui::ContentMode::ScaleToFill);
        view->setHidden(false);
        // Loading can end after the cell or its image view is gone; QPointer turns null then and
        // the callback does nothing.
        const QPointer<ui::ImageView> guard(view);
        const QPointer<NewFeedListCell> cell(this);
        kxwebimage::kx_setWiFiImageWithURL(view, pictures.front()->small_url, KXPlaceholderTypePictureMedium,
                                           [guard, cell](const img::LoadResult &) {
                                               if (guard && cell && cell->m_scale >= kNewFeedCellFillRatio)
                                                   guard->setContentMode(cell->m_singleImageMode);
                                           });
        return view->frame();
    }
    // Also covers the empty list, where the loop does not run. Pictures after the ninth are left
    // out, as in newFeedCellPicturesHeight().
    for (int i = 0; i < std::min(n, MaximumPictures); ++i) {
        ui::ImageView *view = m_pictures[size_t(i)];
        view->setFrame(newFeedCellGridFrame(i, n, textBottom));
        view->setContentMode(ui::ContentMode::ScaleAspectFit);
        view->setHidden(false);
        const QPointer<ui::ImageView> guard(view);
        kxwebimage::kx_setWiFiImageWithURL(view, pictures[size_t(i)]->small_url, KXPlaceholderTypePictureSmall,
                                           [guard](const img::LoadResult &) {
                                               if (guard)
                                                   guard->setContentMode(ui::ContentMode::ScaleAspectFit);
                                           });
        // Rows fill from the top, so the last picture placed is in the lowest row and its maxY()
        // is the bottom of the grid.
        last = view->frame();
    }
    return last;
}

// Last step of setData(): only here are the bottom of the bar and with it the row's full height
// known.
void NewFeedListCell::layoutBar(const NewFeedListData &record, double barTop)
{
    const double w = newFeedCellW();
    ui::Rect bar = m_upCommentsView->frame();
    bar.origin.y = barTop;
    m_upCommentsView->setFrame(bar);
    // cellHeight() makes the same test; if the two differed, the row would be 10 points off.
    const bool gap = record.haveBackView.isEmpty();
    m_spaceView->setHidden(!gap);
    m_spaceView->setFrame(ui::Rect(0, bar.maxY(), w, kNewFeedCellSpaceHeight));
    // Ends at the bar's bottom edge, leaving the transparent space strip without the row's
    // background.
    m_bgView->setFrame(ui::Rect(0, 0, w, bar.maxY()));

    // Shortening starts above 10000, so a count of exactly 10000 keeps its digits, as in
    // likeSuccess().
    const auto shown = [](const QString &count) {
        return kxscan::leadingInteger<qint64>(count) <= kNewFeedCellCountLimit ? count : getCount(count);
    };
    m_goodBtn->setTitle(shown(record.good_count), ui::ControlStateNormal);
    m_comments->setTitle(shown(record.comment_count), ui::ControlStateNormal);

    const double height = bar.maxY() + (gap ? kNewFeedCellSpaceHeight : 0);
    // Keeps the origin, which is where the row stands in its parent, and changes only the size.
    setFrame(ui::Rect(frame().origin, ui::Size(w, height)));
    contentView()->setFrame(ui::Rect(0, 0, w, height));
}

double NewFeedListCell::cellHeight(const std::any &record)
{
    const auto *shown = std::any_cast<Record>(&record);
    return shown && *shown ? cellHeight(**shown) : 0;
}

// With W = 375 and no text or pictures, the sum is 10 + 57 + 10 + 30 = 107, or 117 with the space
// strip. Text 40 high and one square picture add 40 + 198 + 5, which makes 360.
double NewFeedListCell::cellHeight(const NewFeedListData &record)
{
    double height = newFeedCellW() * kNewFeedCellTextGapShare + kNewFeedCellHeaderHeight + kNewFeedCellBarGap
                    + kNewFeedCellBarHeight;
    if (record.haveBackView.isEmpty())
        height += kNewFeedCellSpaceHeight;
    // Comes from the record's contentSize, whereas layoutText() asks the text view. The two have
    // to agree for the bar to end at the bottom of the row.
    if (!record.content.isEmpty())
        height += record.contentSize.height;
    return height + newFeedCellPicturesHeight(record);
}

QString NewFeedListCell::getCount(const QString &count)
{
    // Worked cases: 123456 gives "12.3W", 990000 gives "99.0W" and 990001 gives "99W+". The upper
    // limit is tested first, as it would also pass the second test.
    const qint64 n = kxscan::leadingInteger<qint64>(count);
    if (n >= kNewFeedCellCountCap)
        return QStringLiteral("99W+");
    if (n >= kNewFeedCellCountLimit)
        return QString::asprintf("%.1fW", double(n) / kNewFeedCellCountLimit);
    return count;
}

// The delegate raises good_count in the very record it was given; m_saveData shares that object,
// so the new number is read from there.
void NewFeedListCell::likeSuccess()
{
    if (!m_saveData)
        return;
    const qint64 n = kxscan::leadingInteger<qint64>(m_saveData->good_count);
    // Up to 10000 the number parsed from the text is written out, not the text itself as in
    // layoutBar().
    m_goodBtn->setTitle(n > kNewFeedCellCountLimit ? getCount(m_saveData->good_count) : QString::number(n),
                        ui::ControlStateNormal);
    // The liked picture waits for the next render: the animation gives the
    // button its selected state back as it was.
    const bool selected = m_goodBtn->isSelected();
    // The animation may finish after the button is gone, so the callback checks the pointer first.
    const QPointer<ui::Button> button(m_goodBtn);
    KXCommons::buttonClickAnimation(m_goodBtn, true, [button, selected] {
        if (button)
            button->setSelected(selected);
    });
}

// --- Touches ------------------------------------------------------------------------

void NewFeedListCell::headFunc()
{
    // Without a record there is no author to pass on, so a tap before the first setData() does
    // nothing.
    if (auto *target = answering<NewFeedListCellUserFunc>(); target && m_saveData)
        target->userFunc(m_saveData);
}

void NewFeedListCell::likeFunc()
{
    // Checked first, so a tap without a network shows the message even when the post is already
    // liked.
    if (fnd::Reachability::shared().status() == fnd::Reachability::Status::NotReachable) {
        ui::Toast::showError(kNewFeedCellOffline);
        return;
    }
    auto *target = answering<NewFeedListCellLike>();
    // A post that is already liked is not sent again; there is no way to take a like back from
    // here.
    if (!target || !m_saveData || m_saveData->is_up == kNewFeedCellOn)
        return;
    // The cell goes along so that the receiver can call likeSuccess() on it once the like has been
    // counted.
    target->like(m_saveData, this);
}

void NewFeedListCell::argumentsFunc()
{
    if (auto *target = answering<NewFeedListCellGoArguments>(); target && m_saveData)
        target->goArguments(m_saveData);
}

void NewFeedListCell::pushFunc()
{
    // talkLink() serves two kinds of tap, told apart by the type in the any: a Record for the
    // whole row here, a QString for a link in linkPushed().
    if (auto *target = answering<NewFeedListCellTalkLink>(); target && m_saveData)
        target->talkLink(std::any(m_saveData));
}

void NewFeedListCell::linkPushed(const QString &target)
{
    if (auto *receiver = answering<NewFeedListCellTalkLink>())
        receiver->talkLink(std::any(target));
}

void NewFeedListCell::setHighlighted(bool highlighted, bool)
{
    // The animated argument is ignored: the highlight appears and disappears at once.
    ui::TableViewCell::setHighlighted(highlighted, false);
    m_highlightView->setHidden(!highlighted);
}

ui::View *NewFeedListCell::hitTest(const ui::Point &point, const ui::Event *event)
{
    ui::View *hit = BaseTableViewCell::hitTest(point, event);
    // m_titleLbl is tested first because it does not exist before the first record. Handing the
    // touch to contentView() lets a tap on plain text reach the row's recognizer and run
    // pushFunc(); link buttons are a different hit view and pass through unchanged.
    if (m_titleLbl && (hit == m_titleLbl || hit == m_titleLbl->contentView()))
        return contentView();
    return hit;
}

// Runs from the constructor and on each theme change. Images are set again as well as colours, so
// both are looked up under the current theme.
void NewFeedListCell::viewSwitchTheme()
{
    BaseTableViewCell::viewSwitchTheme();
    kxconfig::setConfigBackground(m_highlightView, kNewFeedCellHighlightKey);
    kxconfig::setConfigBackground(m_bgView, kNewFeedCellBackgroundKey);
    kxconfig::setConfigText(m_nameLbl, kNewFeedCellNameKey);
    kxconfig::setConfigText(m_timeInfoLbl, kNewFeedCellTimeKey);
    kxconfig::setConfigText(m_regional, kNewFeedCellTimeKey);
    m_spaceView->setBackgroundColor(Qt::transparent);
    kxconfig::setConfigBackground(m_spaceLine, kNewFeedCellSpaceLineKey);
    m_horLine->setConfigBackground(kNewFeedCellBarLineKey);
    kxconfig::setConfigBackground(m_colLine, kNewFeedCellColLineKey);
    kxconfig::setConfigNText(m_goodBtn, kNewFeedCellCountKey);
    m_goodBtn->setImage(ui::imageNamed(kNewFeedCellLikeImage), ui::ControlStateNormal);
    m_goodBtn->setImage(ui::imageNamed(kNewFeedCellLikedImage), ui::ControlStateSelected);
    kxconfig::setConfigNText(m_comments, kNewFeedCellCountKey);
    m_comments->setImage(ui::imageNamed(kNewFeedCellCommentImage), ui::ControlStateNormal);
    m_comments->setImage(ui::imageNamed(kNewFeedCellCommentPressedImage), ui::ControlStateHighlighted);
    m_upImage->setImage(ui::imageNamed(kNewFeedCellStickyImage), ui::ControlStateNormal);
    // The text's colours are written into it: render the record again.
    if (m_saveData)
        setData(m_saveData);
}

// --- Views of the rich text ---------------------------------------------------------

ui::View *NewFeedListCell::viewForLink(ui::RichTextContentView &view, const ui::RichTextLinkRun &run)
{
    auto *button = new ui::LinkButton(run.frame, run.url, run.identifier);
    // A short link stays easy to hit: its touch area is at least 25 by 25, while the frame stays
    // that of the run.
    button->setMinimumHitSize(kNewFeedCellLinkHitSize);
    button->setImage(view.imageForFrame(run.frame), ui::ControlStateNormal);
    // A copy, because the tap comes long after this call and run is only a reference to the
    // caller's object.
    const QString target = run.url;
    button->addTarget(ui::TouchUpInside, this, [this, target] { linkPushed(target); });
    return button;
}

// Returns null for a missing attachment or one that is not an image. An image whose name is
// neither "local" nor "emoji" still gets a view, but one without a picture.
ui::View *NewFeedListCell::viewForAttachment(ui::RichTextContentView &, const std::shared_ptr<ui::HtmlAttachment> &attachment,
                                             const ui::Rect &frame)
{
    if (!attachment || attachment->kind() != ui::HtmlAttachment::Kind::Image)
        return nullptr;
    auto *imageView = new ui::ImageView(frame);
    imageView->setClipsToBounds(true);
    const QString name = attachment->attribute(kNewFeedCellNameAttribute);
    const QString src = attachment->contentUrl();
    if (name == kNewFeedCellLocalName) {
        imageView->setImage(ui::imageNamed(src));
    } else if (name == kNewFeedCellEmojiName) {
        imageView->setImage(KXEmoji::getEmoji().value(src));
        // Moved down by 3 points against the text's own frame; the size is kept.
        imageView->setFrame(ui::Rect(frame.x(), frame.y() + kNewFeedCellEmojiDrop, frame.width(), frame.height()));
    }
    return imageView;
}

// --- Picture viewer -------------------------------------------------------------------

int NewFeedListCell::numberImagesForImageViewer(ZKFacebookImageViewer &)
{
    // Counted from the record, without the limit of nine that applies to the row's own views.
    return m_saveData ? int(m_saveData->images.size()) : 0;
}

QUrl NewFeedListCell::imageURLAtIndex(int index, ZKFacebookImageViewer &)
{
    if (!m_saveData)
        return {};
    const auto picture = m_saveData->images.recordAt(index);
    // An index without a record gives an empty URL instead of failing.
    return picture ? kxwebimage::urlWithString(picture->url) : QUrl();
}

ui::Image NewFeedListCell::imageDefaultAtIndex(int index, ZKFacebookImageViewer &)
{
    if (m_saveData) {
        if (const auto picture = m_saveData->images.recordAt(index)) {
            const QUrl small = kxwebimage::urlWithString(picture->small_url);
            const std::shared_ptr<img::ImageLoader> loader = img::ImageLoader::shared();
            if (small.isValid() && loader) {
                const img::WebImage cached = loader->cachedImage(img::ImageLoader::cacheKey(small));
                if (!cached.isNull())
                    return cached;
            }
        }
    }
    return ui::imageNamed(kNewFeedCellViewerStandIn);
}
