/*
 * Lays out a single line lazily and paints it inside its owner's drawing. Setters only drop the
 * kept layout when an input to it changes; the next measuring or drawing call builds it again
 * through the shared frame cache. Layout size and frame are separate, so an owner can set the
 * room, read fittedSize() and then set the frame without a second layout.
 */
#include "video/VideoTileText.h"

#include "ui/Screen.h"
#include "ui/text/LabelFrameCache.h"

#include <QPainter>

#include <cmath>

namespace {

constexpr int kTileTextLines = 1;

// Rounds up to whole device pixels: at scale 2, 10.2 becomes 20.4, then 21, then 10.5. The small
// subtraction keeps floating-point noise just above a whole pixel from adding another one.
double ceilToPixel(double v)
{
    const double scale = ui::Screen::scale();
    return std::ceil(v * scale - 1e-6) / scale;
}

} // namespace

VideoTileText::VideoTileText(const QFont &font, ui::TextAlignment alignment, ui::LineBreakMode lineBreakMode)
    : m_font(font), m_alignment(alignment), m_lineBreakMode(lineBreakMode)
{
}

bool VideoTileText::setText(const QString &text)
{
    if (m_text == text)
        return false;
    m_text = text;
    m_layout.reset();
    return true;
}

bool VideoTileText::setColor(const QColor &color)
{
    // An invalid colour counts as black, so setting one on black text answers false and keeps the
    // layout.
    const QColor shown = color.isValid() ? color : QColor(Qt::black);
    if (m_color == shown)
        return false;
    m_color = shown;
    m_layout.reset();
    return true;
}

bool VideoTileText::setFrame(const ui::Rect &frame)
{
    if (m_frame == frame)
        return false;
    // A pure move keeps the layout, as does any resize while an explicit layout size is set,
    // because the line does not depend on the frame then.
    if (!m_layoutSize && m_frame.size != frame.size)
        m_layout.reset();
    m_frame = frame;
    return true;
}

void VideoTileText::setLayoutSize(const std::optional<ui::Size> &size)
{
    // Compares the sizes in effect before and after, so naming the frame's own size explicitly
    // costs no new layout.
    if (layoutSize() != size.value_or(m_frame.size))
        m_layout.reset();
    m_layoutSize = size;
}

// What a label hands its layout: the text with the label's values.
ui::AttributedString VideoTileText::shownText() const
{
    if (m_text.isEmpty())
        return {};
    ui::TextAttributes attributes;
    attributes.font = m_font;
    attributes.foregroundColor = m_color;
    attributes.paragraphStyle = ui::ParagraphStyle{.alignment = m_alignment};
    return ui::AttributedString(m_text, attributes);
}

// A one-line label measures its whole line; where that is wider than the
// room, the shortened line laid out in the room is what it shows.
ui::Size VideoTileText::fittedSize() const
{
    if (m_text.isEmpty())
        return {};
    const ui::TextFrame &layout = textFrame();
    const ui::Size used = layout.usedSize();
    const double width = layout.isTruncated() ? layoutSize().width : ceilToPixel(used.width);
    return {width, ceilToPixel(used.height)};
}

// The reference points into the kept layout and holds only until a setter drops it.
const ui::TextFrame &VideoTileText::textFrame() const
{
    if (!m_layout) {
        const ui::Size size = layoutSize();
        const ui::LabelFrameCache::Key key{.text = shownText(),
                                           .size = size,
                                           .maximumLines = kTileTextLines,
                                           .lineBreakMode = m_lineBreakMode,
                                           .screenScale = ui::Screen::scale()};
        // Equal keys share one entry, so whatever varies in the layout built here must also be
        // part of the key.
        m_layout = ui::LabelFrameCache::lookup(key, [&] {
                       ui::TextFrameOptions options;
                       options.maximumLines = kTileTextLines;
                       options.lineBreakMode = m_lineBreakMode;
                       options.includesFontLeading = true;
                       options.firstLineAlwaysFits = true;
                       return ui::LabelFrameCache::Entry{
                           ui::TextFrame(key.text, ui::Rect(0, 0, size.width, size.height), options), 1};
                   }).frame;
    }
    return *m_layout;
}

// Only the vertical place is computed: a 14-high line in a 20-high frame at y 100 starts at 103. A
// line taller than the frame starts above it, and draw() clips the excess.
ui::Point VideoTileText::textOrigin() const
{
    return {m_frame.x(), m_frame.y() + (m_frame.height() - textFrame().usedSize().height) / 2};
}

void VideoTileText::draw(QPainter &painter, const ui::Rect &dirty) const
{
    if (m_text.isEmpty() || !m_frame.intersects(dirty))
        return;
    const ui::TextFrame &layout = textFrame();
    if (layout.lineCount() == 0)
        return;
    painter.save();
    painter.setClipRect(m_frame.toQRectF(), Qt::IntersectClip);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    layout.draw(painter, textOrigin());
    painter.restore();
}
