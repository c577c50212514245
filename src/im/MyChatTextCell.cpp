/*
 * Measures and draws a chat row of text with its bubble. heightForModel converts and measures the
 * text for the table, setContent fills the label from the same record, and layoutSubviews puts the
 * bubble around the label, next to headView. The first two share contentSize and attString through
 * the record. setContent has to run before layoutSubviews, which takes the label's size as it
 * finds it.
 */
#include "im/MyChatTextCell.h"

#include "im/ChatEmojiText.h"
#include "im/MyMsgTextModel.h"

#include "core/KXAppEngine.h"

#include "ui/GestureRecognizer.h"
#include "ui/Screen.h"
#include "ui/controls/ImageView.h"
#include "ui/text/Font.h"
#include "ui/text/Label.h"
#include "ui/text/TextMeasure.h"

namespace {

constexpr double kTextWidthShare = 0.5866666666666667; // 220 of 375 points
constexpr double kTextMinRowHeight = 62;
constexpr double kTextMinHeight = 22;
constexpr double kTextRowExtra = 40;
constexpr double kTextLabelTop = 9;
constexpr double kBubbleExtraWidth = 30;
constexpr double kBubbleExtraHeight = 18;
constexpr double kLabelInsetTail = 17; // on the bubble's pointer side
constexpr double kLabelInsetOwn = 13;
const QString kReceivedColorKey = QStringLiteral("T3");
const QString kOwnColorKey = QStringLiteral("T4");

} // namespace

MyChatTextCell::MyChatTextCell(const QString &reuseIdentifier) : MyChatBaseCell(reuseIdentifier) {}

double MyChatTextCell::textWidth() { return ui::Screen::bounds().width() * kTextWidthShare; }

ui::AttributedString MyChatTextCell::textModelAttString(MyMsgTextModel &record)
{
    return chatemoji::convertCaching(record.textMsg, record.contentSize, textWidth());
}

double MyChatTextCell::heightForModel(MyMsgTextModel &record)
{
    // A record not yet measured holds no height (Qt's empty size is -1 high).
    double h = record.contentSize.height();
    if (h <= 0) {
        // The row shows this same text: converting it once is enough.
        ui::AttributedString converted;
        record.contentSize = chatemoji::measuredSize(record.textMsg, textWidth(), &converted);
        h = record.contentSize.height();
        // Kept only while the record holds no converted text, so an existing one is not replaced;
        // setContent then skips its own conversion.
        if (record.attString.isEmpty() && !converted.isEmpty())
            record.attString = std::move(converted);
    }
    const double n = nickViewHeightWithType(record.chatType, record.inMsg);
    // The branches meet at 22 points: 21 gives the least row of 62, 22 gives 22 + 40 = 62, and 38
    // gives 78.
    return h + n < kTextMinHeight ? kTextMinRowHeight : h + n + kTextRowExtra;
}

double MyChatTextCell::heightForContent(const MyMsgTextModel &record, double width)
{
    return ui::TextMeasure::size(record.textMsg, ui::Font::systemFont(FontSize), ui::Size(width, 0)).height;
}

void MyChatTextCell::checkHave()
{
    if (contentLbl)
        return;
    contentLbl = new ui::Label();
    contentLbl->setUserInteractionEnabled(true);
    contentLbl->setNumberOfLines(0);
    contentView()->addSubview(contentLbl);
}

void MyChatTextCell::setContent(const std::shared_ptr<MyMsgBaseModel> &record)
{
    MyChatBaseCell::setContent(record);
    auto *text = dynamic_cast<MyMsgTextModel *>(record.get());
    if (!text)
        return;
    checkHave();
    if (text->attString.isEmpty())
        text->attString = textModelAttString(*text);
    // Applied on each call, not only after a conversion, because the stored text may still carry
    // the colour of an earlier theme.
    ui::TextAttributes look;
    look.font = ui::Font::systemFont(FontSize);
    look.foregroundColor = KXAppEngine::colorForColorKey(text->inMsg ? kReceivedColorKey : kOwnColorKey);
    text->attString.addAttributes(look, text->attString.fullRange());
    // The colour does not move a glyph: the size measured for the row's
    // height is this text's size in this font and width.
    if (text->contentSize.height() <= 0) {
        // Needed when the record brought attString without a size: the conversion that would have
        // measured it was skipped above.
        const ui::Size measured = ui::TextMeasure::size(text->attString, ui::Size(textWidth(), 0));
        text->contentSize = QSizeF(measured.width, measured.height);
    }
    const ui::Size size(text->contentSize.width(), text->contentSize.height());
    ui::Rect f = contentLbl->frame();
    contentLbl->setFrame(ui::Rect(f.x(), f.y(), size.width, size.height));
    contentLbl->setAttributedText(text->attString);
}

void MyChatTextCell::layoutSubviews()
{
    MyChatBaseCell::layoutSubviews();
    if (!model || !contentLbl)
        return;
    setBackgroundColor(Qt::transparent);
    contentView()->setBackgroundColor(Qt::transparent);
    const double t = headView->frame().y();
    const double n = nickViewHeightWithType(chatType, inMsg);
    ui::Rect label = contentLbl->frame();
    // A line of 19 points is raised to 22, which gives a bubble of 22 + 18 = 40. A second pass
    // finds 22 and changes nothing.
    const double labelHeight = std::max(label.height(), kTextMinHeight);
    const double bubbleWidth = label.width() + kBubbleExtraWidth;
    // The own bubble is placed from its right edge: with headView at x = 320, a gap of 5 and a
    // width of 130, it starts at 185 and ends at 315.
    const double bubbleX = inMsg ? headView->frame().maxX() + BubbleGap
                                 : headView->frame().x() - BubbleGap - bubbleWidth;
    bubble->setFrame(ui::Rect(bubbleX, t + n, bubbleWidth, labelHeight + kBubbleExtraHeight));
    contentLbl->setFrame(ui::Rect(bubbleX + (inMsg ? kLabelInsetTail : kLabelInsetOwn), t + n + kTextLabelTop,
                                  label.width(), labelHeight));
    placeStatusView();
}

void MyChatTextCell::bubblePressed(ui::GestureRecognizer &tap)
{
    // Read before the base handler runs, so that nothing it moves can shift the point.
    const ui::Point where = tap.locationInView(contentView());
    MyChatBaseCell::bubblePressed(tap);
    handleTap(where);
}
