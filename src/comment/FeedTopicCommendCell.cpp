/*
 * Shows one comment as a table row: a 50-point header with avatar, name, time and like count, the
 * rich text below it, and a separator line. setData() empties the cell, parses the record, fills
 * the header, places the text and writes the resulting height back into the record, where the
 * static cellHeight() finds it. Touches are sorted into header, like area, free strip, comment
 * text and quoted parent text, and each goes to the delegate through an optional interface.
 * Highlighting is kept in the record, not in the views: a flag is set on the comment or its
 * parent, then the record is parsed and shown again. The text view calls back into the cell for
 * the views of links, pictures, frames and quote marks, and the pictures numbered on that path
 * feed the image viewer.
 */
#include "comment/FeedTopicCommendCell.h"

#include "comment/FeedTopicCommendCellDelegate.h"
#include "comment/ImageViewZKFacebookImageViewer.h"
#include "comment/model/KXEmoji.h"
#include "comment/KXFrameView.h"

#include "core/kxscan.h"
#include "core/KXCommons.h"
#include "core/kxconfig.h"
#include "core/kxdate.h"
#include "core/kxplaceholder.h"
#include "core/kxwebimage.h"
#include "news/model/NewsHotCommentModelData.h"
#include "news/model/NewsHotCommentModelDataParent.h"
#include "widgets/AvatarButton.h"
#include "core/BaseLabel.h"
#include "core/LineView.h"

#include "foundation/Reachability.h"
#include "ui/GestureRecognizer.h"
#include "ui/LongPressGestureRecognizer.h"
#include "ui/Screen.h"
#include "ui/TapGestureRecognizer.h"
#include "ui/controls/Button.h"
#include "ui/controls/Control.h"
#include "ui/controls/ImageNamed.h"
#include "ui/controls/ImageView.h"
#include "ui/overlays/Toast.h"
#include "ui/richtext/HtmlAttachment.h"
#include "ui/richtext/LinkButton.h"
#include "ui/richtext/RichTextContentView.h"
#include "ui/richtext/RichTextView.h"
#include "ui/text/Font.h"
#include "ui/text/TextMeasure.h"

#include <QColor>
#include <QPointer>
#include <QUrl>
#include <QVariant>

#include <algorithm>
#include <limits>

namespace {

// Fractions of the screen's width W.
constexpr double kFeedTopicCommendCellMargin = 0.04;
constexpr double kFeedTopicCommendCellGap = 0.02666666666666667;
// "引用2" sits this far in from the right: W - 0.192 W - 25.
constexpr double kFeedTopicCommendCellQuoteEndFraction = 0.192;
constexpr double kFeedTopicCommendCellQuoteEndInset = 25;

constexpr double kFeedTopicCommendCellAvatarTop = 10;
constexpr double kFeedTopicCommendCellAvatarSide = 30;
constexpr double kFeedTopicCommendCellNameTop = 10;
const ui::Size kFeedTopicCommendCellNameSize(200, 15);
constexpr double kFeedTopicCommendCellTimeTop = 30;
const ui::Size kFeedTopicCommendCellTimeSize(200, 13);
constexpr double kFeedTopicCommendCellHeadHeight = 50;
constexpr double kFeedTopicCommendCellCountTop = 18;
constexpr double kFeedTopicCommendCellIconTop = 20;
constexpr double kFeedTopicCommendCellIconSide = 11;
constexpr double kFeedTopicCommendCellLikeAreaPadding = 20;
constexpr double kFeedTopicCommendCellSpaceViewAlpha = 0.2;
constexpr double kFeedTopicCommendCellBottomPadding = 15;
// Before a cell has laid the record out: the header and both paddings.
constexpr double kFeedTopicCommendCellEstimateExtra = 60 + 15;
constexpr double kFeedTopicCommendCellSeparatorHeight = 1;

constexpr double kFeedTopicCommendCellNameFontSize = 14;
constexpr double kFeedTopicCommendCellTimeFontSize = 12;
constexpr double kFeedTopicCommendCellCountFontSize = 13;
constexpr double kFeedTopicCommendCellUserNameFontSize = 14;
constexpr double kFeedTopicCommendCellUserNameMeasureHeight = 21;
constexpr double kFeedTopicCommendCellUserNameHeight = 15;
constexpr double kFeedTopicCommendCellUserNameLeft = 35;
constexpr double kFeedTopicCommendCellQuoteStartLeft = 12;
constexpr double kFeedTopicCommendCellQuoteSide = 12;
const ui::Size kFeedTopicCommendCellLinkHitSize(25, 25);
const QString kFeedTopicCommendCellCountTemplate = QStringLiteral("0000");

// These are keys, not colours: applyTheme() hands them to kxconfig again after a theme switch, so
// nothing here holds a colour that could go stale.
const QString kFeedTopicCommendCellBackgroundKey = QStringLiteral("B2");
const QString kFeedTopicCommendCellNameKey = QStringLiteral("T1");
const QString kFeedTopicCommendCellTimeKey = QStringLiteral("T2");
const QString kFeedTopicCommendCellCountKey = QStringLiteral("T2");
const QString kFeedTopicCommendCellUserNameKey = QStringLiteral("T5");
const QString kFeedTopicCommendCellLineKey = QStringLiteral("L1");

const QString kFeedTopicCommendCellLikeImage = QStringLiteral("动态-赞-常态");
const QString kFeedTopicCommendCellLikedImage = QStringLiteral("动态-赞-已赞");
const QString kFeedTopicCommendCellQuoteStartImage = QStringLiteral("引用1.png");
const QString kFeedTopicCommendCellQuoteEndImage = QStringLiteral("引用2.png");

const QString kFeedTopicCommendCellOffline = QStringLiteral("网络已断开，请连接后重试");
// Flags of the record are compared as whole strings, so only exactly "1" counts as liked, and
// likewise for a visible parent.
const QString kFeedTopicCommendCellLiked = QStringLiteral("1");
const QString kFeedTopicCommendCellParentVisible = QStringLiteral("1");

const QString kFeedTopicCommendCellNameAttribute = QStringLiteral("name");
const QString kFeedTopicCommendCellTypeAttribute = QStringLiteral("type");
const QString kFeedTopicCommendCellCountAttribute = QStringLiteral("count");
const QString kFeedTopicCommendCellLocalName = QStringLiteral("local");
const QString kFeedTopicCommendCellEmojiName = QStringLiteral("emoji");
const QString kFeedTopicCommendCellFirstColon = QStringLiteral("firstColon");
const QString kFeedTopicCommendCellLastColon = QStringLiteral("lastColon");
const QString kFeedTopicCommendCellUserName = QStringLiteral("userName");

double feedTopicCommendCellW()
{
    return ui::Screen::bounds().width();
}

// Measures without bounds, so the text is not wrapped, and changes the width alone. The left edge
// stays put, so a caller that aligns to the right must move origin.x afterwards.
void feedTopicCommendCellFitWidth(ui::Label *label)
{
    const ui::Size fitted = label->sizeThatFits(ui::Size(std::numeric_limits<double>::infinity(),
                                                         std::numeric_limits<double>::infinity()));
    ui::Rect frame = label->frame();
    frame.size.width = fitted.width;
    label->setFrame(frame);
}

} // namespace

FeedTopicCommendCell::FeedTopicCommendCell(ui::TableViewCellStyle style, const QString &reuseIdentifier)
    : BaseTableViewCell(style, reuseIdentifier)
{
    // With a 375-wide screen the margin is 15 and the gap 10, so the avatar spans 15 to 45 and the
    // name, time and text start at 55.
    const double w = feedTopicCommendCellW();
    const double margin = w * kFeedTopicCommendCellMargin;
    const double gap = w * kFeedTopicCommendCellGap;
    // Cell and content view are both widened to the screen first, because layoutGoodCount() and
    // praiseCommend() later derive the right edge from the content view's width, while the other
    // positions use the screen's.
    ui::Rect cellFrame = frame();
    cellFrame.size.width = w;
    setFrame(cellFrame);
    ui::Rect contentFrame = contentView()->frame();
    contentFrame.size.width = w;
    contentView()->setFrame(contentFrame);

    m_avatarButton = new AvatarButton(
        ui::Rect(margin, kFeedTopicCommendCellAvatarTop, kFeedTopicCommendCellAvatarSide, kFeedTopicCommendCellAvatarSide));
    contentView()->addSubview(m_avatarButton);

    const double textLeft = m_avatarButton->frame().maxX() + gap;
    m_nameLbl = new BaseLabel(ui::Rect(ui::Point(textLeft, kFeedTopicCommendCellNameTop), kFeedTopicCommendCellNameSize));
    m_nameLbl->setFont(ui::Font::systemFont(kFeedTopicCommendCellNameFontSize));
    contentView()->addSubview(m_nameLbl);

    m_timeLabel = new BaseLabel(ui::Rect(ui::Point(textLeft, kFeedTopicCommendCellTimeTop), kFeedTopicCommendCellTimeSize));
    m_timeLabel->setFont(ui::Font::systemFont(kFeedTopicCommendCellTimeFontSize));
    contentView()->addSubview(m_timeLabel);

    // The count is laid out once for four digits: the like area is sized from it.
    m_goodsNumberLabel = new BaseLabel(ui::Rect(0, kFeedTopicCommendCellCountTop, 0, 0));
    m_goodsNumberLabel->setFont(ui::Font::systemFont(kFeedTopicCommendCellCountFontSize));
    m_goodsNumberLabel->setTextAlignment(ui::TextAlignment::Right);
    m_goodsNumberLabel->setText(kFeedTopicCommendCellCountTemplate);
    m_goodsNumberLabel->sizeToFit();
    const double rightEdge = w - margin;
    ui::Rect countFrame = m_goodsNumberLabel->frame();
    countFrame.origin = ui::Point(rightEdge - countFrame.width(), kFeedTopicCommendCellCountTop);
    m_goodsNumberLabel->setFrame(countFrame);
    contentView()->addSubview(m_goodsNumberLabel);

    m_goodBtn = new ui::Button(ui::Rect(rightEdge - kFeedTopicCommendCellIconSide, kFeedTopicCommendCellIconTop,
                                        kFeedTopicCommendCellIconSide, kFeedTopicCommendCellIconSide));
    // The 11-point icon takes no touches itself; the larger m_bigGoodBtn around it receives the
    // tap.
    m_goodBtn->setUserInteractionEnabled(false);
    contentView()->addSubview(m_goodBtn);

    // Starts 20 left of the four-digit count and ends 11 past the right margin. On a 375-wide
    // screen with a template 30 wide, the count starts at 330 and this area runs from 310 to 371.
    // Its frame is not touched again, so the tap target stays the same for any count.
    m_bigGoodBtn = new ui::Button(ui::Rect(countFrame.x() - kFeedTopicCommendCellLikeAreaPadding, 0,
                                           kFeedTopicCommendCellIconSide + countFrame.width() +
                                               kFeedTopicCommendCellLikeAreaPadding,
                                           kFeedTopicCommendCellHeadHeight));
    m_bigGoodBtn->setBackgroundColor(Qt::transparent);
    m_bigGoodBtn->addTarget(ui::TouchUpInside, this, [this] { goodBtnClicked(); });
    contentView()->addSubview(m_bigGoodBtn);
    // The zeros served only for measuring and must go before the cell is first shown.
    m_goodsNumberLabel->setText(QString());

    // Begins at x 0, so avatar, name and time form a single target. The width here is for the full
    // 200-point labels; setData() narrows it to the actual texts.
    m_headBtn = new ui::Button(ui::Rect(0, 0, std::max(m_nameLbl->frame().maxX(), m_timeLabel->frame().maxX()),
                                        kFeedTopicCommendCellHeadHeight));
    m_headBtn->addTarget(ui::TouchUpInside, this, [this] { onTouchHead(); });
    contentView()->addSubview(m_headBtn);

    // Fills what is left between the head button and the like area, for instance 255 to 310 on a
    // 375-wide screen. The max() keeps the width from going negative when the two meet or overlap.
    m_showReplyBtn = new ui::View(ui::Rect(m_headBtn->frame().maxX(), m_headBtn->frame().y(),
                                           std::max(0.0, m_bigGoodBtn->frame().x() - m_headBtn->frame().maxX()),
                                           m_headBtn->frame().height()));
    m_showReplyBtn->setAlpha(kFeedTopicCommendCellSpaceViewAlpha);
    m_showReplyBtn->setUserInteractionEnabled(true);
    auto *spaceLongPress = new ui::LongPressGestureRecognizer();
    spaceLongPress->addTarget(this, [this](ui::GestureRecognizer &g) { spaceViewLongPress(g); });
    auto *spaceTap = new ui::TapGestureRecognizer();
    spaceTap->addTarget(this, [this](ui::GestureRecognizer &) { spaceViewTap(); });
    // The tap waits until the long press has failed; otherwise one hold could be reported both as
    // a press and as a tap.
    spaceTap->requireGestureRecognizerToFail(spaceLongPress);
    m_showReplyBtn->addGestureRecognizer(spaceTap);
    m_showReplyBtn->addGestureRecognizer(spaceLongPress);
    contentView()->addSubview(m_showReplyBtn);

    // Height 0 until setData() knows the record's contentSize.
    m_coreTextContentView =
        new ui::RichTextView(ui::Rect(textLeft, kFeedTopicCommendCellHeadHeight, contentWidth(), 0));
    m_coreTextContentView->setScrollEnabled(false);
    // From here on the text view asks this cell for its link and attachment views, which is why
    // the destructor has to withdraw the delegate.
    m_coreTextContentView->setDelegate(this);
    m_coreTextContentView->setBackgroundColor(Qt::transparent);
    auto *textTap = new ui::TapGestureRecognizer();
    textTap->addTarget(this, [this](ui::GestureRecognizer &g) { showGestureRecognizeForTap(g); });
    auto *textLongPress = new ui::LongPressGestureRecognizer();
    textLongPress->addTarget(this, [this](ui::GestureRecognizer &g) { showGestureRecognizeForLongPress(g); });
    m_coreTextContentView->addGestureRecognizer(textTap);
    m_coreTextContentView->addGestureRecognizer(textLongPress);
    contentView()->addSubview(m_coreTextContentView);

    m_separatorLine = new LineView(ui::Rect(0, 0, w, kFeedTopicCommendCellSeparatorHeight));
    contentView()->addSubview(m_separatorLine);

    applyTheme();
}

FeedTopicCommendCell::~FeedTopicCommendCell()
{
    // The text view outlives this body (children go last): it must not ask
    // a delegate that is being destroyed.
    m_coreTextContentView->setDelegate(nullptr);
}

// The space from the text's left edge to the right margin: on a 375-wide screen 375 - 30 - 30 - 10
// = 305, which is 55 to 360. It is static in effect, depending on the screen alone, so it can be
// used before a record is set.
double FeedTopicCommendCell::contentWidth()
{
    const double w = feedTopicCommendCellW();
    return w - 2 * kFeedTopicCommendCellMargin * w - kFeedTopicCommendCellAvatarSide - w * kFeedTopicCommendCellGap;
}

// --- Delegate -------------------------------------------------------------------------

FeedTopicCommendCellDelegate *FeedTopicCommendCell::delegate() const
{
    return m_delegate.get();
}

void FeedTopicCommendCell::setDelegate(FeedTopicCommendCellDelegate *delegate)
{
    m_delegate.set(delegate);
}

template <class Interface>
Interface *FeedTopicCommendCell::answering() const
{
    // Gives null both without a delegate and when the delegate does not derive from the asked
    // interface. That makes each callback optional, and callers must test the result before using
    // it.
    return dynamic_cast<Interface *>(delegate());
}

// --- Showing a record -------------------------------------------------------------------

void FeedTopicCommendCell::setData(std::any record)
{
    // any_cast matches the exact stored type, so an empty any or one holding another pointer type
    // leaves the cell cleared rather than showing the previous record.
    if (const auto *shown = std::any_cast<Record>(&record))
        setData(*shown);
    else
        recoverCell();
}

void FeedTopicCommendCell::setData(const Record &record)
{
    // The record may be the one shown now: keep it alive through the reset.
    const Record keep = record;
    recoverCell();
    if (!keep)
        return;
    // Stored before the layout starts, because layoutGoodCount() below takes the count and the
    // liked state from the member, not from an argument.
    m_hotCommendData = keep;
    BaseTableViewCell::setData(std::any(keep));
    // Has to come before attString, renderedHotCommentLayout and contentSize are read further
    // down.
    keep->htmlParse();

    m_avatarButton->setAvatarUrl(keep->avatar_url, kxplaceholder::imageWithType(KXPlaceholderTypeSmallAvatar));
    m_avatarButton->setAvatarCover(kxscan::leadingInteger<qint64>(keep->userLogoFrameId));

    m_nameLbl->setText(keep->user_name);
    feedTopicCommendCellFitWidth(m_nameLbl);
    m_timeLabel->setText(kxdate::formatteStringSince1970(kxscan::leadingDouble(keep->publish_time)));
    feedTopicCommendCellFitWidth(m_timeLabel);
    // The head button shrinks to the longer of the two texts, and the strip beside it grows by the
    // same amount. With texts starting at 55, a name 60 wide and a time 80 wide, the head button
    // ends at 135 and the strip begins there. Both labels must be fitted before this.
    ui::Rect head = m_headBtn->frame();
    head.size.width = std::max(m_nameLbl->frame().maxX(), m_timeLabel->frame().maxX());
    m_headBtn->setFrame(head);

    // Passing true lets the record's is_up decide whether the icon looks liked, which also
    // replaces any state left from an earlier record.
    layoutGoodCount(true);

    m_showReplyBtn->setFrame(ui::Rect(head.maxX(), head.y(), std::max(0.0, m_bigGoodBtn->frame().x() - head.maxX()),
                                      head.height()));

    m_coreTextContentView->setRichText(keep->attString, keep->renderedHotCommentLayout);
    ui::Rect text = m_coreTextContentView->frame();
    // Aligned with the time label and directly under the header, so y is 50.
    text.origin = ui::Point(m_timeLabel->frame().x(), head.maxY());
    text.size = ui::Size(contentWidth(), keep->contentSize.height);
    m_coreTextContentView->setFrame(text);
    m_coreTextContentView->layoutIfNeeded();

    // With a content height of 80 the text ends at 130, the row is 145 high and the separator sits
    // at 144. Storing the value in the record is what lets cellHeight() answer without a cell from
    // now on.
    keep->cellHeight = text.maxY() + kFeedTopicCommendCellBottomPadding;
    ui::Rect content = contentView()->frame();
    content.size.height = keep->cellHeight;
    contentView()->setFrame(content);
    m_separatorLine->setFrame(ui::Rect(0, keep->cellHeight - kFeedTopicCommendCellSeparatorHeight,
                                       feedTopicCommendCellW(), kFeedTopicCommendCellSeparatorHeight));
    // Anything in the row that reaches past the stored height is cut off instead of being drawn
    // over the next row.
    contentView()->setClipsToBounds(true);
}

double FeedTopicCommendCell::cellHeight(const std::any &record)
{
    const auto *shown = std::any_cast<Record>(&record);
    // Two checks are needed: the any may hold another type, and the pointer inside may be null.
    // Either way the height is 0.
    return shown && *shown ? cellHeight(**shown) : 0;
}

double FeedTopicCommendCell::cellHeight(const NewsHotCommentModelData &record)
{
    // Zero or less means that no cell has laid the record out yet.
    if (record.cellHeight > 0)
        return record.cellHeight;
    // The estimate for a content height of 80 is 80 + 75 = 155; it is used only until setData()
    // stores the laid-out height.
    return record.contentSize.height + kFeedTopicCommendCellEstimateExtra;
}

// Empties texts, selection and stored record but leaves the frames as they are; setData() places
// the views anew. Also the end state for a null or foreign record.
void FeedTopicCommendCell::recoverCell()
{
    m_nameLbl->setText(QString());
    m_timeLabel->setText(QString());
    m_goodsNumberLabel->setText(QString());
    m_goodBtn->setSelected(false);
    m_coreTextContentView->setRichText(ui::RichText());
    // Indices are handed out while attachments turn into views, so the list must be empty before
    // the next text is set, or the viewer would count pictures of the old record.
    m_pictures.clear();
    m_hotCommendData.reset();
    BaseTableViewCell::setData(std::any());
}

// The count right-aligned at the margin and the icon left of it, or the icon
// alone at the margin while nobody liked the comment.
void FeedTopicCommendCell::layoutGoodCount(bool selectByRecord)
{
    const double rightEdge = contentView()->frame().width() - feedTopicCommendCellW() * kFeedTopicCommendCellMargin;
    const QString count = m_hotCommendData ? m_hotCommendData->good_count : QString();
    ui::Rect countFrame = m_goodsNumberLabel->frame();
    // An absent record gives an empty count and takes the same path as "0": no number, and the
    // icon moves to the margin.
    if (kxscan::leadingInteger<qint64>(count) < 1) {
        m_goodsNumberLabel->setText(QString());
        placeGoodIcon(rightEdge, false);
    } else {
        m_goodsNumberLabel->setText(count);
        // The width must be fitted before origin.x is computed from it, since the right edge is
        // the fixed one.
        feedTopicCommendCellFitWidth(m_goodsNumberLabel);
        countFrame = m_goodsNumberLabel->frame();
        countFrame.origin.x = rightEdge - countFrame.width();
        m_goodsNumberLabel->setFrame(countFrame);
        placeGoodIcon(countFrame.x(), true);
    }
    // unPraiseCommend() passes false: it has just cleared the icon, and a record whose is_up is
    // still "1" would otherwise switch it on again.
    if (selectByRecord)
        m_goodBtn->setSelected(m_hotCommendData && m_hotCommendData->is_up == kFeedTopicCommendCellLiked);
}

// Without a count, countLeft is the right margin itself. On a 375-wide screen the icon then sits
// at 360 - 11 = 349; with a count 24 wide starting at 336 it sits at 336 - 10 - 11 = 315.
void FeedTopicCommendCell::placeGoodIcon(double countLeft, bool hasCount)
{
    ui::Rect icon = m_goodBtn->frame();
    icon.origin.x = countLeft - (hasCount ? feedTopicCommendCellW() * kFeedTopicCommendCellGap : 0) - icon.width();
    m_goodBtn->setFrame(icon);
}

// Shows the good_count the record holds at this moment and adds nothing to it, so a caller that
// wants a new number shown must change the record first. Unlike layoutGoodCount() it keeps the
// number visible at 0.
void FeedTopicCommendCell::praiseCommend()
{
    if (!m_hotCommendData)
        return;
    // The count as a number, whatever its text: "01" shows as 1.
    const double rightEdge = contentView()->frame().width() - feedTopicCommendCellW() * kFeedTopicCommendCellMargin;
    m_goodsNumberLabel->setText(QString::number(kxscan::leadingInteger<qint64>(m_hotCommendData->good_count)));
    feedTopicCommendCellFitWidth(m_goodsNumberLabel);
    ui::Rect countFrame = m_goodsNumberLabel->frame();
    countFrame.origin.x = rightEdge - countFrame.width();
    m_goodsNumberLabel->setFrame(countFrame);
    placeGoodIcon(countFrame.x(), true);
    // The tap animation selects a control on its way back; the liked look
    // waits for the next setData(), so the icon gets its state back then.
    const bool selected = m_goodBtn->isSelected();
    // The completion may run after the cell and its button are gone; the guarded pointer then
    // turns it into a no-op.
    const QPointer<ui::Button> icon(m_goodBtn);
    KXCommons::buttonClickAnimation(m_goodBtn, true, [icon, selected] {
        if (icon)
            icon->setSelected(selected);
    });
}

// Takes the count from the record as well, so the record should be up to date before the call. If
// the count has dropped to 0, the number vanishes and the icon slides back to the margin.
void FeedTopicCommendCell::unPraiseCommend()
{
    m_goodBtn->setSelected(false);
    layoutGoodCount(false);
}

void FeedTopicCommendCell::clearHighlightStatus()
{
    if (!m_hotCommendData)
        return;
    // A long press marks either the comment or its parent, so both flags are cleared without
    // asking which one was set. This has to happen before the parse, which builds the text from
    // the record.
    m_hotCommendData->isLongPress = false;
    if (m_hotCommendData->parent)
        m_hotCommendData->parent->isLongPress = false;
    m_hotCommendData->htmlParse();
    setData(m_hotCommendData);
}

// --- Theme ---------------------------------------------------------------------------------

void FeedTopicCommendCell::applyTheme()
{
    // Needs all the views to exist, hence the call at the very end of the constructor;
    // viewSwitchTheme() repeats it later.
    kxconfig::setConfigBackground(this, kFeedTopicCommendCellBackgroundKey);
    kxconfig::setConfigBackground(contentView(), kFeedTopicCommendCellBackgroundKey);
    kxconfig::setConfigText(m_nameLbl, kFeedTopicCommendCellNameKey);
    kxconfig::setConfigText(m_timeLabel, kFeedTopicCommendCellTimeKey);
    kxconfig::setConfigText(m_goodsNumberLabel, kFeedTopicCommendCellCountKey);
    kxconfig::setConfigBackground(m_separatorLine, kFeedTopicCommendCellLineKey);
    // With one image per state, setSelected() alone is enough to change between the plain and the
    // liked look.
    m_goodBtn->setBackgroundImage(ui::imageNamed(kFeedTopicCommendCellLikeImage), ui::ControlStateNormal);
    m_goodBtn->setBackgroundImage(ui::imageNamed(kFeedTopicCommendCellLikedImage), ui::ControlStateSelected);
}

void FeedTopicCommendCell::viewSwitchTheme()
{
    BaseTableViewCell::viewSwitchTheme();
    applyTheme();
    if (!m_hotCommendData)
        return;
    // The record is parsed again before attString is read, and the picture list is emptied before
    // the text is set, because setting it can ask for the attachment views and number them afresh.
    // Frames and the stored cellHeight are left alone.
    m_hotCommendData->htmlParse();
    // The new colours only; the row keeps its height.
    m_pictures.clear();
    m_coreTextContentView->setRichText(m_hotCommendData->attString);
}

// --- Touches ----------------------------------------------------------------------------------

void FeedTopicCommendCell::goodBtnClicked()
{
    // Offline, the tap ends with a toast and the delegate hears nothing. Online, the cell does not
    // change its own look here; that happens when praiseCommend() or unPraiseCommend() is called.
    if (fnd::Reachability::shared().status() == fnd::Reachability::Status::NotReachable) {
        ui::Toast::showError(kFeedTopicCommendCellOffline);
        return;
    }
    if (auto *target = answering<FeedTopicCommendCellPraiseTheCommend>())
        target->feedTopicCommendCellPraiseTheCommend(this);
}

void FeedTopicCommendCell::onTouchHead()
{
    if (auto *target = answering<FeedTopicCommendCellSeeUserInfo>())
        target->feedTopicCommendCellSeeUserInfo(this);
}

// Shared by the user name button built in viewForAttachment() and by links, which arrive through
// linkPushed().
void FeedTopicCommendCell::userNameBtnClicked()
{
    if (auto *target = answering<FeedTopicCommendCellSeeSubCommendUserInfo>())
        target->feedTopicCommendCellSeeSubCommendUserInfo(this);
}

// The record's only link is the quoted author's name, whatever its address.
void FeedTopicCommendCell::linkPushed()
{
    userNameBtnClicked();
}

void FeedTopicCommendCell::spaceViewTap()
{
    if (!m_hotCommendData)
        return;
    // Passes the constant SpaceViewTapPoint, not the touch location, since the strip lies outside
    // the text whose coordinates the other callers use.
    if (auto *target = answering<FeedTopicCommendCellContentDidTap>())
        target->feedTopicCommendCellContentDidTap(m_hotCommendData, SpaceViewTapPoint, this);
}

void FeedTopicCommendCell::spaceViewLongPress(ui::GestureRecognizer &gesture)
{
    // A long press passes through several states; reacting to Began alone makes one hold count
    // once, while the finger is still down.
    if (gesture.state() == ui::GestureRecognizer::State::Began)
        longPressComment(SpaceViewTapPoint);
}

// Returns a shared pointer, so the parent stays alive for the caller even if the cell is given
// another record meanwhile.
std::shared_ptr<NewsHotCommentModelDataParent> FeedTopicCommendCell::shownParent() const
{
    return m_hotCommendData ? m_hotCommendData->parent : nullptr;
}

bool FeedTopicCommendCell::hasParent() const
{
    const auto parent = shownParent();
    // A parent object whose id is nil counts as no parent, so touches on the text then belong to
    // the comment itself.
    return parent && !KXCommons::judgeNil(parent->id);
}

// Decides whose text was touched and calls exactly one of the two functions, before returning. The
// first paragraph is the comment, the later ones the quoted parent. If the paragraphs cover
// characters 0 to 11 and 12 to 31, index 5 goes to topLevelCommend and index 15 to subCommend.
void FeedTopicCommendCell::recognizeWithGesture(ui::Point point, const std::function<void(ui::Point)> &topLevelCommend,
                                                const std::function<void(ui::Point)> &subCommend)
{
    const int index = m_coreTextContentView->closestCursorIndexToPoint(point);
    int paragraph = -1;
    const std::vector<ui::TextRange> ranges = m_coreTextContentView->layoutFrame().paragraphRanges();
    // The emptiness test must come first, as front() on an empty vector is undefined.
    if (!ranges.empty() && index >= ranges.front().location) {
        for (size_t i = 0; i < ranges.size(); ++i) {
            if (ranges[i].contains(index)) {
                paragraph = int(i);
                break;
            }
        }
    }
    // An index found in no paragraph leaves -1, which counts as the parent when there is one and
    // as the comment otherwise.
    if (!hasParent() || paragraph == 0)
        topLevelCommend(point);
    else
        subCommend(point);
}

void FeedTopicCommendCell::showGestureRecognizeForTap(ui::GestureRecognizer &gesture)
{
    if (gesture.state() != ui::GestureRecognizer::State::Ended || !m_hotCommendData)
        return;
    recognizeWithGesture(
        gesture.locationInView(m_coreTextContentView),
        [this](ui::Point point) {
            if (auto *target = answering<FeedTopicCommendCellContentDidTap>())
                target->feedTopicCommendCellContentDidTap(m_hotCommendData, point, this);
        },
        [this](ui::Point point) {
            // Not checked for null: this branch runs only when hasParent() was true, which implies
            // a parent.
            const auto parent = shownParent();
            // A tap on a parent that is not visible is dropped; it does not fall back to the
            // comment.
            if (parent->status != kFeedTopicCommendCellParentVisible)
                return;
            if (auto *target = answering<FeedTopicCommendcellSubCommendDidTap>())
                target->feedTopicCommendcellSubCommendDidTap(parent, point, this);
        });
}

void FeedTopicCommendCell::showGestureRecognizeForLongPress(ui::GestureRecognizer &gesture)
{
    if (gesture.state() != ui::GestureRecognizer::State::Began || !m_hotCommendData)
        return;
    recognizeWithGesture(
        gesture.locationInView(m_coreTextContentView), [this](ui::Point point) { longPressComment(point); },
        [this](ui::Point point) { longPressParent(point); });
}

void FeedTopicCommendCell::longPressComment(ui::Point point)
{
    auto *target = answering<FeedTopicCommendCellMainCommendDidLongPrss>();
    // Checked before anything is marked: without a receiver for the press the row would be
    // highlighted with nobody told about it.
    if (!target || !m_hotCommendData)
        return;
    // This copy keeps the record alive through setData() and the callback, and the delegate gets
    // the pressed record even if the cell is given another one during the call.
    const Record record = m_hotCommendData;
    // The order matters: flag, parse, show, tell. The parse must see the flag, and the delegate is
    // told when the row already shows the highlight.
    record->isLongPress = true;
    record->htmlParse();
    setData(record);
    target->feedTopicCommendCellMainCommendDidLongPrss(record, point, this);
}

void FeedTopicCommendCell::longPressParent(ui::Point point)
{
    // A parent can only come from a stored record, so m_hotCommendData needs no check of its own
    // below.
    const auto parent = shownParent();
    if (!parent || parent->status != kFeedTopicCommendCellParentVisible)
        return;
    auto *target = answering<FeedTopicCommendCellSubCommendDidLongPrss>();
    if (!target)
        return;
    const Record record = m_hotCommendData;
    parent->isLongPress = true;
    // The flag sits on the parent, but the whole record is parsed and shown, because the parent's
    // text is part of the comment's rich text.
    record->htmlParse();
    setData(record);
    target->feedTopicCommendCellSubCommendDidLongPrss(parent, point, this);
}

// --- Views of the rich text -----------------------------------------------------------------------

ui::View *FeedTopicCommendCell::viewForLink(ui::RichTextContentView &view, const ui::RichTextLinkRun &run)
{
    // The button carries the link's address and identifier, yet linkPushed() uses neither. Its
    // picture is taken from the text view's rendering of the same frame, and a run only 15 high
    // still answers touches over 25.
    auto *button = new ui::LinkButton(run.frame, run.url, run.identifier);
    button->setMinimumHitSize(kFeedTopicCommendCellLinkHitSize);
    button->setImage(view.imageForFrame(run.frame), ui::ControlStateNormal);
    button->addTarget(ui::TouchUpInside, this, [this] { linkPushed(); });
    return button;
}

ui::View *FeedTopicCommendCell::viewForAttachment(ui::RichTextContentView &, const std::shared_ptr<ui::HtmlAttachment> &attachment,
                                                  const ui::Rect &frame)
{
    if (!attachment)
        return nullptr;
    switch (attachment->kind()) {
    case ui::HtmlAttachment::Kind::Image: {
        auto *imageView = new ui::ImageView(frame);
        imageView->setClipsToBounds(true);
        const QString name = attachment->attribute(kFeedTopicCommendCellNameAttribute);
        const QString src = attachment->contentUrl();
        // The "name" attribute decides how src is read: as the name of a bundled image, as a key
        // into the emoji table, or, for any other value, as an address to load with a placeholder.
        if (name == kFeedTopicCommendCellLocalName) {
            imageView->setImage(ui::imageNamed(src));
        } else if (name == kFeedTopicCommendCellEmojiName) {
            imageView->setImage(KXEmoji::getEmoji().value(src));
        } else {
            kxwebimage::kx_setImageWithURL(imageView, src, KXPlaceholderTypePictureMedium);
            // Only pictures accepted by opensViewer() get an index, so local images, emoji and
            // rejected pictures do not appear as pages in the viewer.
            if (KXCommentPictures::opensViewer(frame, src))
                ImageViewZKFacebookImageViewer::setupImageViewerWithDatasource(
                    imageView, this, m_pictures.indexFor(attachment.get(), src));
        }
        return imageView;
    }
    case ui::HtmlAttachment::Kind::Frame: {
        auto *frameView = new KXFrameView(frame);
        const QPointer<FeedTopicCommendCell> cell(this);
        // Set before loadAttachment() starts, so the end of a quick load is not missed. The
        // guarded pointer covers a load that finishes after the cell is gone.
        frameView->setLoadFinished([cell](KXFrameView *loaded) {
            if (cell)
                cell->webViewDidFinishLoad(loaded);
        });
        frameView->loadAttachment(*attachment);
        frameView->addPlaceholder();
        return frameView;
    }
    case ui::HtmlAttachment::Kind::Object: {
        const QString type = attachment->attribute(kFeedTopicCommendCellTypeAttribute);
        const double w = feedTopicCommendCellW();
        if (type == kFeedTopicCommendCellFirstColon || type == kFeedTopicCommendCellLastColon) {
            const bool first = type == kFeedTopicCommendCellFirstColon;
            // Only y follows the text; x is fixed for both marks. On a 375-wide screen the closing
            // mark starts at 375 - 72 - 25 = 278.
            const double x = first ? kFeedTopicCommendCellQuoteStartLeft
                                   : w - w * kFeedTopicCommendCellQuoteEndFraction - kFeedTopicCommendCellQuoteEndInset;
            auto *quote = new ui::ImageView(
                ui::Rect(x, frame.y(), kFeedTopicCommendCellQuoteSide, kFeedTopicCommendCellQuoteSide));
            quote->setImage(ui::imageNamed(first ? kFeedTopicCommendCellQuoteStartImage : kFeedTopicCommendCellQuoteEndImage));
            return quote;
        }
        if (type == kFeedTopicCommendCellUserName) {
            // Despite its name, the "count" attribute holds the text shown on the button.
            const QString title = attachment->attribute(kFeedTopicCommendCellCountAttribute);
            const QFont font = ui::Font::systemFont(kFeedTopicCommendCellUserNameFontSize);
            // Measured with unlimited width, so a long name stays on one line and the button
            // becomes as wide as the name. It starts at 35, which is 11 past the end of an opening
            // mark at 12 + 12 = 24.
            const double width =
                ui::TextMeasure::size(title, font,
                                      ui::Size(std::numeric_limits<double>::infinity(),
                                               kFeedTopicCommendCellUserNameMeasureHeight))
                    .width;
            auto *button = new ui::Button(ui::Rect(kFeedTopicCommendCellUserNameLeft, frame.y(), width,
                                                   kFeedTopicCommendCellUserNameHeight));
            button->setTitle(title, ui::ControlStateNormal);
            button->titleLabel()->setFont(font);
            kxconfig::setConfigNText(button, kFeedTopicCommendCellUserNameKey);
            button->addTarget(ui::TouchUpInside, this, [this] { userNameBtnClicked(); });
            return button;
        }
        // Objects of any other type get no view.
        return nullptr;
    }
    }
    return nullptr;
}

void FeedTopicCommendCell::webViewDidFinishLoad(KXFrameView *webView)
{
    if (webView)
        webView->removePlaceholder();
}

// --- Picture viewer ---------------------------------------------------------------------------------

int FeedTopicCommendCell::numberImagesForImageViewer(ZKFacebookImageViewer &)
{
    // This and the next two methods answer the viewer from m_pictures, so their indices are those
    // given out in viewForAttachment(). They hold only until the list is cleared by a new record
    // or a theme switch.
    return m_pictures.count();
}

QUrl FeedTopicCommendCell::imageURLAtIndex(int index, ZKFacebookImageViewer &)
{
    return m_pictures.urlAt(index);
}

ui::Image FeedTopicCommendCell::imageDefaultAtIndex(int index, ZKFacebookImageViewer &)
{
    return m_pictures.placeholderAt(index);
}
