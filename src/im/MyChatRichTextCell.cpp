/*
 * Lays out a message that can hold a title, emoji text and a picture in one bubble. setContent
 * converts and styles the text and leaves its measured size in the content label's frame;
 * layoutSubviews reads that size back, picks the bubble for the parts present and then places the
 * parts against the bubble. heightForModel estimates the row from the record alone and stores
 * sizes it had to work out there. The labels are made by checkHave, which both setContent and the
 * layout call first.
 */
#include "im/MyChatRichTextCell.h"

#include "im/ChatEmojiText.h"
#include "im/KeyboardHiding.h"
#include "im/MyChatTextCell.h"
#include "im/MyMsgRichTextModel.h"

#include "core/KXAppEngine.h"

#include "ui/GestureRecognizer.h"
#include "ui/Screen.h"
#include "ui/controls/ActivityIndicator.h"
#include "ui/controls/ImageNamed.h"
#include "ui/controls/ImageView.h"
#include "ui/text/Font.h"
#include "ui/text/Label.h"
#include "ui/text/TextMeasure.h"

namespace {

constexpr double kRichFontSize = 16;
constexpr double kRichTitleShare = 0.7;
constexpr double kRichTitleInset = 30;
constexpr double kRichMinText = 22;
constexpr double kRichMinRow = 62;
constexpr double kRichTextExtra = 40;
constexpr double kRichPicExtra = 22;
constexpr double kRichRowExtra = 4;
constexpr double kRichMaxThumbHeight = 160;
constexpr double kRichMaxThumbWidth = 125;
constexpr double kRichPicCorner = 5;
const QString kRichDefaultPicture = QStringLiteral("default.jpg");

// Both branches meet at 22, where the result is 62 either way, so the height has no jump there.
// Text 60 high under a nick line of 20 gives 120.
double textPart(double h, double n) { return h + n < kRichMinText ? kRichMinRow : h + n + kRichTextExtra; }

} // namespace

MyChatRichTextCell::MyChatRichTextCell(const QString &reuseIdentifier) : MyChatBaseCell(reuseIdentifier) {}

// On a screen 375 wide this is 262.5 - 30 = 232.5 points.
double MyChatRichTextCell::titleWidth() { return ui::Screen::bounds().width() * kRichTitleShare - kRichTitleInset; }

ui::ImageView *MyChatRichTextCell::chatPic()
{
    if (!m_chatPic) {
        m_chatPic = new ui::ImageView();
        m_chatPic->setClipsToBounds(true);
        m_chatPic->setCornerRadius(kRichPicCorner);
        contentView()->addSubview(m_chatPic);
    }
    return m_chatPic;
}

ui::Size MyChatRichTextCell::heightForString(const QString &text, double fontSize, double width) const
{
    return ui::TextMeasure::size(text, ui::Font::systemFont(fontSize), ui::Size(width, 0));
}

// Adds up title, text and, when picPath is set, the picture. A title 20 high, text 44 high and no
// nick line give 20 + 84 + 4 = 108; a 250 x 320 picture shrinks to 160 high and adds 182, making
// 290. The text part counts at least 62 even for empty text.
double MyChatRichTextCell::heightForModel(MyMsgRichTextModel &record)
{
    const double n = nickViewHeightWithType(record.chatType, record.inMsg);
    const double th =
        ui::TextMeasure::size(record.titleMsg, ui::Font::systemFont(kRichFontSize), ui::Size(titleWidth(), 0)).height;
    // Measured once and kept in the record, so later height requests skip the work.
    if (record.contentSize.height() <= 0)
        record.contentSize = chatemoji::measuredSize(record.textMsg, MyChatTextCell::textWidth());
    const double text = textPart(std::max(0.0, record.contentSize.height()), n);
    if (record.picThumbWidth == 0 || record.picThumbHeight == 0) {
        record.picThumbWidth = record.picWidth;
        record.picThumbHeight = record.picHeight;
    }
    double thumb = record.picThumbHeight;
    if (thumb > kRichMaxThumbHeight || record.picThumbWidth > kRichMaxThumbWidth)
        thumb *= std::min(kRichMaxThumbHeight / record.picThumbHeight, kRichMaxThumbWidth / record.picThumbWidth);
    const double picture = thumb + n < kRichMinText ? kRichMinRow : thumb + n + kRichPicExtra;
    return th + text + (record.picPath.isEmpty() ? 0 : picture) + kRichRowExtra;
}

// layoutSubviews deletes a title label without text, so the labels are checked before every use. A
// title label made again starts empty.
void MyChatRichTextCell::checkHave()
{
    if (!titleLbl) {
        titleLbl = new ui::Label();
        titleLbl->setFont(ui::Font::systemFont(kRichFontSize));
        titleLbl->setTextColor(Qt::white);
        titleLbl->setUserInteractionEnabled(true);
        titleLbl->setNumberOfLines(0);
        contentView()->addSubview(titleLbl);
    }
    if (!contentLbl) {
        contentLbl = new ui::Label();
        contentLbl->setFont(ui::Font::systemFont(kRichFontSize));
        contentLbl->setUserInteractionEnabled(true);
        contentLbl->setNumberOfLines(0);
        contentView()->addSubview(contentLbl);
    }
}

void MyChatRichTextCell::setContent(const std::shared_ptr<MyMsgBaseModel> &record)
{
    MyChatBaseCell::setContent(record);
    auto *rich = dynamic_cast<MyMsgRichTextModel *>(record.get());
    if (!rich)
        return;
    picWidth = rich->picWidth;
    picHeight = rich->picHeight;
    picThumbWidth = rich->picThumbWidth;
    picThumbHeight = rich->picThumbHeight;
    checkHave();
    // The converted string stays in the record and is built only while empty. Font and colour are
    // applied on every call, and before measuring, because the size depends on the font.
    if (rich->attString.isEmpty())
        rich->attString = chatemoji::convertCaching(rich->textMsg, rich->contentSize, MyChatTextCell::textWidth());
    ui::TextAttributes look;
    look.font = ui::Font::systemFont(kRichFontSize);
    look.foregroundColor = KXAppEngine::colorForColorKey(rich->inMsg ? QStringLiteral("T3") : QStringLiteral("T4"));
    rich->attString.addAttributes(look, rich->attString.fullRange());
    const ui::Size size = ui::TextMeasure::size(rich->attString, ui::Size(MyChatTextCell::textWidth(), 0));
    // Only the size matters here; layoutSubviews takes width and height from this frame and sets
    // the position.
    contentLbl->setFrame(ui::Rect(0, 0, size.width, size.height));
    contentLbl->setAttributedText(rich->attString);
}

void MyChatRichTextCell::layoutSubviews()
{
    MyChatBaseCell::layoutSubviews();
    if (!model)
        return;
    checkHave();
    setBackgroundColor(Qt::transparent);
    contentView()->setBackgroundColor(Qt::transparent);
    const double y0 = headView->frame().y() + nickViewHeightWithType(chatType, inMsg);
    // A set url counts as a picture even before chatPic has an image; hasImage below tells the two
    // states apart.
    const bool hasPicture = !url.toString().isEmpty();
    const bool hasText = !contentLbl->attributedText().isEmpty();
    ui::Size title;
    if (titleLbl && !titleLbl->text().isEmpty()) {
        title = heightForString(titleLbl->text(), kRichFontSize, titleWidth());
    } else if (titleLbl) {
        titleLbl->removeFromSuperview();
        delete titleLbl;
        // Null tells the rest of the layout that there is no title.
        titleLbl = nullptr;
    }
    ui::Rect content = contentLbl->frame();
    // Text is given at least 22 points. The raised height goes back into the label's frame, so a
    // second layout pass gets the same result.
    const double ch = std::max(content.height(), kRichMinText);
    const double cw = content.width();
    double picX = 0;
    double picY = 0;
    if (hasPicture) {
        picX = hasText || title.height == 0 ? 11 : 19;
        picY = hasText ? y0 + 11 + ch + title.height + 6 : y0 + 11 + (title.height > 0 ? title.height + 6 : 0);
    }
    ui::Rect pic = hasPicture ? ui::Rect(picX, picY, PictureSide, PictureSide) : ui::Rect();
    double thPrime = 0;
    if (titleLbl) {
        // A title higher than 20 points gets 10 more: 38 becomes 48, while 19 stays 19. The text
        // below starts from this padded height.
        thPrime = title.height > 20 ? title.height + 10 : title.height;
        titleLbl->setFrame(ui::Rect(0, y0 + 9, title.width, thPrime));
    }
    // The widest part decides. Text 60 wide and a title 100 wide give 130, with or without a
    // picture, since a picture asks for only 123.
    const double W = std::max({hasPicture ? 123.0 : 0.0, cw + 30, titleLbl ? title.width + 30 : 0.0});
    const bool hasImage = hasPicture && !chatPic()->image().isNull();
    double bw = W;
    double bh = 0;
    bool placeBubble = true;
    if (hasText) {
        bw = hasPicture ? W : W + 11;
        // With a padded title of 19 and text of 40 the bubble is 77 high without a picture, 190
        // with a loaded one and 81 while the image is still absent.
        bh = !hasPicture ? thPrime + ch + 18 : (hasImage ? thPrime + ch + 131 : thPrime + ch + 22);
    } else if (!hasPicture) {
        bw = W + 11;
        bh = thPrime + 18;
    } else if (!titleLbl) {
        bw = hasImage ? W + 11 : W;
        bh = hasImage ? 127 : 121;
    } else if (hasImage) {
        bw = W + 11;
        bh = thPrime + 127;
    } else {
        placeBubble = false; // left as it was until the feedback chat gives the picture
    }
    const ui::Rect avatar = headView->frame();
    if (placeBubble) {
        // An own bubble grows to the left from the avatar, so its final width must be known first.
        const double bx = inMsg ? avatar.maxX() + BubbleGap : avatar.x() - BubbleGap - bw;
        bubble->setFrame(ui::Rect(bx, y0, bw, bh));
    }
    // Read back from the view, since the bubble may have kept its earlier frame; text, picture and
    // spinner follow it in either case.
    const ui::Rect b = bubble->frame();
    const double labelX = inMsg ? b.x() + 17 : b.x() + 13;
    contentLbl->setFrame(ui::Rect(labelX, y0 + thPrime + 11, cw, ch));
    if (titleLbl)
        titleLbl->setFrame(ui::Rect(labelX, titleLbl->frame().y(), titleLbl->frame().width(), thPrime));
    // Replaces the x chosen earlier, now that the bubble's edges are known: 11 points from the
    // right edge when received, from the left when own. Without a picture the view gets the
    // default rectangle.
    if (hasPicture)
        pic.origin.x = inMsg ? b.maxX() - 11 - PictureSide : b.x() + 11;
    chatPic()->setFrame(pic);
    placeStatusView();
    if (!activityIndicator) {
        activityIndicator = new ui::ActivityIndicator(ui::ActivityIndicator::Style::White);
        activityIndicator->setHidesWhenStopped(true);
        contentView()->insertSubviewAboveSubview(activityIndicator, chatPic());
    }
    const ui::Size s = activityIndicator->frame().size;
    activityIndicator->setFrame(ui::Rect(b.midX() - s.width / 2, b.midY() - s.height / 2, s.width, s.height));
}

void MyChatRichTextCell::bubblePressed(ui::GestureRecognizer &tap)
{
    const ui::Point where = tap.locationInView(contentView());
    MyChatBaseCell::bubblePressed(tap);
    // Unlike in the picture row, every tap is passed on, wherever it falls.
    handleTap(where);
}

void MyChatRichTextCell::closeKeyboard() { KeyboardHiding::hideAlong(this); }

ui::Image MyChatRichTextCell::imageDefaultAtIndex(int) const
{
    return thumbImage.isNull() ? ui::imageNamed(kRichDefaultPicture) : thumbImage;
}
