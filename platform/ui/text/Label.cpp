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
    // Rows bound again and again set the same plain texts: known from the
    // characters alone.
    if (m_string == text) {
        if (m_form == TextForm::Plain)
            return;
        if (m_form == TextForm::Attributed && isPlainText(m_text, text)) {
            m_form = TextForm::Plain;
            return;
        }
    }
    m_string = text;
    m_form = TextForm::Plain;
    m_textPending = true;
    textLayoutChanged();
}

void Label::setMarkedText(const QString &text, const TextAttributes &attributes, TextRange range,
                          const TextAttributes &rangeAttributes)
{
    const TextRange r = range.clampedTo(int(text.size()));
    if (m_form == TextForm::Marked && m_markRange == r && m_string == text && m_markBase == attributes
        && m_mark == rangeAttributes)
        return;
    m_string = text;
    m_form = TextForm::Marked;
    m_markRange = r;
    // Rows given the same looks again and again keep them as they are.
    if (!(m_markBase == attributes))
        m_markBase = attributes;
    if (!(m_mark == rangeAttributes))
        m_mark = rangeAttributes;
    m_textPending = true;
    textLayoutChanged();
}

const AttributedString &Label::attributedText() const
{
    if (m_textPending) {
        m_textPending = false;
        m_text = m_form == TextForm::Marked ? AttributedString::withRange(m_string, m_markBase, m_markRange, m_mark)
                                            : AttributedString(m_string);
    }
    return m_text;
}

void Label::setAttributedText(const AttributedString &text)
{
    if (attributedText() == text)
        return;
    m_text = text;
    m_string = m_text.string();
    m_form = TextForm::Attributed;
    textLayoutChanged();
}

// A text made for the label alone is taken over, its runs not copied.
void Label::setAttributedText(AttributedString &&text)
{
    if (attributedText() == text)
        return;
    m_text = std::move(text);
    m_string = m_text.string();
    m_form = TextForm::Attributed;
    textLayoutChanged();
}

// A plain text has no attributes to change; a marked one changes its two
// sets, which is what changing its attributed form would give.
void Label::modifyTextAttributes(const std::function<void(TextAttributes &)> &change)
{
    switch (m_form) {
    case TextForm::Plain:
        return;
    case TextForm::Marked:
        change(m_markBase);
        change(m_mark);
        m_textPending = true;
        return;
    case TextForm::Attributed:
        m_text.modifyAttributes(m_text.fullRange(), change);
        return;
    }
}

void Label::setFont(const QFont &font)
{
    m_font = font;
    modifyTextAttributes([](TextAttributes &a) { a.remove(TextAttribute::Font); });
    textLayoutChanged();
}

void Label::setTextColor(const QColor &color)
{
    m_textColor = color.isValid() ? color : QColor(Qt::black);
    modifyTextAttributes([](TextAttributes &a) { a.remove(TextAttribute::ForegroundColor); });
    m_frame.reset();
    setNeedsDisplay();
}

void Label::setTextAlignment(TextAlignment alignment)
{
    m_alignment = alignment;
    modifyTextAttributes([&](TextAttributes &a) {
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
    AttributedString shown = attributedText();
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
    if (!m_adjustsFontSize || m_minimumScaleFactor <= 0 || m_minimumScaleFactor >= 1 || m_string.isEmpty())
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
    if (m_string.isEmpty())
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
