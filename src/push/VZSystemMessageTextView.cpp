/*
 * Sizes and builds the bubble of a text announcement. bubbleSize decides the frame from the text
 * and the link's text, and the constructor measures the text again in the same way, so the label
 * fits the frame it was given. The link itself is handed to the base class.
 */
#include "push/VZSystemMessageTextView.h"

#include "push/VZSystemMessageListData.h"

#include "core/kxconfig.h"
#include "core/kxstring.h"

#include "ui/Screen.h"
#include "ui/text/Font.h"
#include "ui/text/Label.h"

#include <algorithm>
#include <limits>

namespace {

const QString kTextBubbleKey = QStringLiteral("T3");

constexpr double kTextMeasureWidth = 0.64;
constexpr double kTextWideBubble = 268.0 / 375;
constexpr double kTextOneLineHigh = 30;
constexpr double kTextPadding = 28;
constexpr double kTextVerticalPadding = 20;
constexpr double kTextLeft = 16;
constexpr double kTextTop = 10;

ui::Size textSize(const QString &text)
{
    // Text wraps at 0.64 of the screen's width, which is 240 on a screen 375 wide: the wide
    // bubble's 268 less the padding of 28.
    const QRectF box = kxstring::boundingRectWithSize(
        text, QSizeF(ui::Screen::bounds().width() * kTextMeasureWidth, std::numeric_limits<double>::max()),
        ui::Font::systemFont(VZSystemMessageBGView::FontSize));
    return ui::Size(box.width(), box.height());
}

} // namespace

ui::Size VZSystemMessageTextView::bubbleSize(const VZSystemMessageListData &record)
{
    const double w = ui::Screen::bounds().width();
    const ui::Size text = textSize(record.text);
    const ui::Size link = linkTextSize(record.link, w * kTextMeasureWidth);
    // On that screen a text 100 wide and 20 high with a link text 60 wide gives 100 + 28 = 128,
    // while a text 40 high gives 268 whatever its width.
    const double width = text.height > kTextOneLineHigh ? w * kTextWideBubble
                                                        : std::max(text.width, link.width) + kTextPadding;
    // A text 20 high and a link text 18 high make 20 + 18 + 20 = 58, and the link button brings it
    // to 76.
    double height = text.height + link.height + kTextVerticalPadding;
    if (hasLinkText(record.link))
        height += link.height;
    return ui::Size(width, height);
}

VZSystemMessageTextView::VZSystemMessageTextView(const std::shared_ptr<VZSystemMessageListData> &record)
    : VZSystemMessageBGView(ui::Rect(ui::Point(), bubbleSize(*record)), record->link)
{
    const ui::Size text = textSize(record->text);
    m_textLabel = new ui::Label(ui::Rect(kTextLeft, kTextTop, text.width, text.height));
    m_textLabel->setFont(ui::Font::systemFont(FontSize));
    m_textLabel->setNumberOfLines(0);
    m_textLabel->setText(record->text);
    m_textLabel->setBackgroundColor(Qt::transparent);
    m_textLabel->setUserInteractionEnabled(false);
    kxconfig::setConfigText(m_textLabel, kTextBubbleKey);
    addSubview(m_textLabel);
}

VZSystemMessageTextView::~VZSystemMessageTextView() = default;
