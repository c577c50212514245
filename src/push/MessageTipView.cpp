#include "push/MessageTipView.h"

#include "core/kxstring.h"

#include "ui/text/Font.h"
#include "ui/text/Label.h"

namespace {

constexpr double kTipCornerRadius = 10;
constexpr double kTipFontSize = 14;
constexpr double kTipSide = 20;
constexpr double kTipMeasureWidth = 30;
constexpr double kTipPadding = 12;
const QString kTipHiddenText = QStringLiteral("0");

} // namespace

MessageTipView::MessageTipView(const ui::Rect &frame) : ui::View(frame)
{
    m_initCenter = center();
    setCornerRadius(kTipCornerRadius);
    setClipsToBounds(true);
    m_infoLabel = new ui::Label(bounds());
    m_infoLabel->setTextAlignment(ui::TextAlignment::Center);
    m_infoLabel->setFont(ui::Font::systemFont(kTipFontSize));
    m_infoLabel->setTextColor(Qt::white);
    m_infoLabel->setText(kTipHiddenText);
    addSubview(m_infoLabel);
    setHidden(true);
}

MessageTipView::~MessageTipView() = default;

MessageTipView *MessageTipView::initWithInfoString(const QString &text)
{
    return new MessageTipView(ui::Rect(0, 0, kTipSide * double(text.size()), kTipSide));
}

void MessageTipView::setInfoString(const QString &text)
{
    if (text.isEmpty() || text == kTipHiddenText) {
        setHidden(true);
        return;
    }
    setHidden(false);
    const double height = frame().height();
    const QRectF needed = kxstring::boundingRectWithSize(text, QSizeF(kTipMeasureWidth, height),
                                                         ui::Font::systemFont(kTipFontSize));
    const double width = needed.width() + kTipPadding;
    const ui::Rect box = frame();
    setFrame(ui::Rect(box.x(), box.y(), width, height));
    m_infoLabel->setFrame(ui::Rect(0, 0, width, height));
    setCenter(m_initCenter);
    m_infoString = text;
    m_infoLabel->setText(text);
}

void MessageTipView::setBgColor(const QColor &color)
{
    m_bgColor = color;
    setBackgroundColor(color);
}
