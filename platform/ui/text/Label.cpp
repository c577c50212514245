#include "ui/text/Label.h"

#include "ui/Screen.h"
#include "ui/text/Font.h"
#include "ui/text/LabelFrameCache.h"
#include "ui/text/TextMeasure.h"
#include "ui/text/TextPainting.h"

#include <QPainter>

#include <cmath>

namespace ui {

namespace {

constexpr double kLabelDefaultFontSize = 17;

double ceilToPixel(double v)
{
    const double scale = Screen::scale();
    return std::ceil(v * scale - 1e-6) / scale;
}

// Whether the attributed text is `text` with no attributes of its own, as
// setText() would make it.
// Whether a text of the same characters is shown as plain text already.
bool isPlainText(const AttributedString &attributed, const QString &text)
{
    const std::vector<AttributedString::Run> &runs = attributed.runs();
    if (text.isEmpty())
        return runs.empty();
    return runs.size() == 1 && runs.front().attributes == TextAttributes{};
}

} // namespace

Label::Label(const Rect &frame) : View(frame), m_font(Font::systemFont(kLabelDefaultFontSize))
{
    setUserInteractionEnabled(false);
}

Label::~Label() = default;

void Label::textLayoutChanged()
{
    m_frame.reset();
    invalidateIntrinsicContentSize();
    setNeedsDisplay();
}

void Label::setText(const QString &text)
{
    // Rows bound again and again set the same plain texts: known without
    // making the attributed form first.
    // A new text differs from the shown one in its characters: compared once.
    const bool sameCharacters = m_text.string() == text;
    if (sameCharacters && isPlainText(m_text, text))
        return;
    AttributedString plain(text);
    if (sameCharacters && m_text == plain)
        return;
    m_text = std::move(plain);
    textLayoutChanged();
}

void Label::setAttributedText(const AttributedString &text)
{
    if (m_text == text)
        return;
    m_text = text;
    textLayoutChanged();
}

// A text made for the label alone is taken over, its runs not copied.
void Label::setAttributedText(AttributedString &&text)
{
    if (m_text == text)
        return;
    m_text = std::move(text);
    textLayoutChanged();
}

void Label::setFont(const QFont &font)
{
    m_font = font;
    m_text.removeAttribute(TextAttribute::Font, m_text.fullRange());
    textLayoutChanged();
}

void Label::setTextColor(const QColor &color)
{
    m_textColor = color.isValid() ? color : QColor(Qt::black);
    m_text.removeAttribute(TextAttribute::ForegroundColor, m_text.fullRange());
    m_frame.reset();
    setNeedsDisplay();
}

void Label::setTextAlignment(TextAlignment alignment)
{
    m_alignment = alignment;
    m_text.modifyAttributes(m_text.fullRange(), [&](TextAttributes &a) {
        if (a.paragraphStyle)
            a.paragraphStyle->alignment = alignment;
    });
    m_frame.reset();
    setNeedsDisplay();
}

void Label::setNumberOfLines(int lines)
{
    m_numberOfLines = std::max(0, lines);
    textLayoutChanged();
}

void Label::setLineBreakMode(LineBreakMode mode)
{
    m_lineBreakMode = mode;
    textLayoutChanged();
}

void Label::setAdjustsFontSizeToFitWidth(bool on)
{
    m_adjustsFontSize = on;
    m_frame.reset();
    setNeedsDisplay();
}

void Label::setMinimumScaleFactor(double factor)
{
    m_minimumScaleFactor = std::clamp(factor, 0.0, 1.0);
    m_frame.reset();
    setNeedsDisplay();
}

void Label::setTextShadowColor(const QColor &color)
{
    m_shadowColor = color;
    setNeedsDisplay();
}

void Label::setTextShadowOffset(const Size &offset)
{
    m_shadowOffset = offset;
    setNeedsDisplay();
}

void Label::setHighlighted(bool highlighted)
{
    if (m_highlighted == highlighted)
        return;
    m_highlighted = highlighted;
    m_frame.reset();
    setNeedsDisplay();
}

void Label::setHighlightedTextColor(const QColor &color)
{
    m_highlightedTextColor = color;
    m_frame.reset();
    setNeedsDisplay();
}

void Label::setPreferredMaxLayoutWidth(double width)
{
    m_preferredMaxLayoutWidth = std::max(0.0, width);
    invalidateIntrinsicContentSize();
}

AttributedString Label::displayText(double scale) const
{
    AttributedString shown = m_text;
    const bool highlight = m_highlighted && m_highlightedTextColor.isValid();
    shown.modifyAttributes(shown.fullRange(), [&](TextAttributes &a) {
        QFont font = a.font.value_or(m_font);
        if (scale != 1.0)
            font = Font::withPointSize(font, Font::pointSize(font) * scale);
        a.font = font;
        if (highlight)
            a.foregroundColor = m_highlightedTextColor;
        else if (!a.foregroundColor)
            a.foregroundColor = m_textColor;
        if (!a.paragraphStyle)
            a.paragraphStyle = ParagraphStyle{.alignment = m_alignment};
    });
    return shown;
}

TextFrameOptions Label::frameOptions() const
{
    TextFrameOptions options;
    options.maximumLines = m_numberOfLines;
    options.lineBreakMode = m_lineBreakMode;
    options.includesFontLeading = true;
    options.firstLineAlwaysFits = true;
    return options;
}

// The largest factor, down to the minimum, at which nothing is left over.
double Label::fittingScale() const
{
    if (!m_adjustsFontSize || m_minimumScaleFactor <= 0 || m_minimumScaleFactor >= 1 || m_text.isEmpty())
        return 1;
    const Rect area(0, 0, bounds().width(), bounds().height());
    auto fits = [&](double scale) { return !TextFrame(displayText(scale), area, frameOptions()).isTruncated(); };
    if (fits(1))
        return 1;
    double lo = m_minimumScaleFactor, hi = 1;
    if (!fits(lo))
        return lo;
    for (int i = 0; i < 12; ++i) {
        const double mid = (lo + hi) / 2;
        (fits(mid) ? lo : hi) = mid;
    }
    return lo;
}

const TextFrame &Label::textFrame() const
{
    const Size size = bounds().size;
    if (!m_frame || m_frameSize != size) {
        const bool fits = m_adjustsFontSize && m_minimumScaleFactor > 0 && m_minimumScaleFactor < 1;
        const LabelFrameCache::Key key{.text = displayText(),
                                       .size = size,
                                       .maximumLines = m_numberOfLines,
                                       .lineBreakMode = m_lineBreakMode,
                                       .adjustsFontSize = fits,
                                       .minimumScaleFactor = fits ? m_minimumScaleFactor : 0,
                                       .screenScale = Screen::scale()};
        const LabelFrameCache::Entry entry = LabelFrameCache::lookup(key, [&] {
            const double scale = fittingScale();
            const AttributedString shown = scale == 1.0 ? key.text : displayText(scale);
            return LabelFrameCache::Entry{TextFrame(shown, Rect(0, 0, size.width, size.height), frameOptions()), scale};
        });
        m_frame = entry.frame;
        m_frameScale = entry.scale;
        m_frameSize = size;
    }
    return *m_frame;
}

double Label::actualScaleFactor() const
{
    textFrame();
    return m_frameScale;
}

Point Label::textOrigin() const
{
    const Rect b = bounds();
    return {b.x(), b.y() + (b.height() - textFrame().usedSize().height) / 2};
}

Size Label::sizeThatFits(const Size &size) const
{
    if (m_text.isEmpty())
        return {};
    const double width = m_numberOfLines == 1 ? 0 : size.width;
    TextMeasureOptions options;
    options.numberOfLines = m_numberOfLines;
    options.lineBreakMode = m_lineBreakMode;
    const Size measured = TextMeasure::size(displayText(), {width, 0}, options);
    return {ceilToPixel(measured.width), ceilToPixel(measured.height)};
}

Size Label::intrinsicContentSize() const
{
    const double width = m_numberOfLines != 1 ? m_preferredMaxLayoutWidth : 0;
    return sizeThatFits({width, 0});
}

void Label::drawRect(QPainter &painter, const Rect &)
{
    const TextFrame &frame = textFrame();
    if (frame.lineCount() == 0)
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    drawText(painter, frame, textOrigin());
    painter.restore();
}

void Label::drawText(QPainter &painter, const TextFrame &frame, const Point &origin)
{
    if (m_shadowColor.isValid() && m_shadowColor.alpha() > 0) {
        text::OffscreenLayer shadow(painter, text::inkRect(frame, origin));
        frame.draw(shadow.painter(), origin);
        shadow.tint(m_shadowColor);
        shadow.drawInto(painter, {m_shadowOffset.width, m_shadowOffset.height});
    }
    frame.draw(painter, origin);
}

} // namespace ui
