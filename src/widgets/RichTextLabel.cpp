#include "widgets/RichTextLabel.h"

#include "core/KXCommons.h"

#include "ui/text/Font.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace {

constexpr double kDefaultFontSize = 14;
// Square pictures are drawn one point larger than the font and a little
// below the top; others at their own size, standing on that line.
constexpr double kSquareImageTop = 2.5;
constexpr double kImageGrowth = 1;

constexpr double kMeasureAreaHeight = 1000;
constexpr double kMeasureLineSpacing = 4;
constexpr double kMeasureEmptyHeight = 20;
constexpr double kMeasureBottomMargin = 2;

// The area text may take: the rectangle less the strip at its top left that
// `imageCount` pictures of side `side` need (the path's even-odd rule makes
// the second rectangle a hole).
QPainterPath textArea(double width, double height, qint64 imageCount, double side)
{
    QPainterPath path;
    path.addRect(0, 0, width, height);
    if (imageCount > 0)
        path.addRect(0, 0, imageCount * side + imageCount * RichTextLabel::ImageGap, side);
    return path;
}

ui::LineBreakMode breakMode(quint8 mode)
{
    return mode <= quint8(ui::LineBreakMode::TruncateMiddle) ? ui::LineBreakMode(mode)
                                                              : ui::LineBreakMode::TruncateTail;
}

} // namespace

RichTextLabel::RichTextLabel(const ui::Rect &frame)
    : ui::View(frame), m_font(ui::Font::systemFont(kDefaultFontSize))
{
    setBackgroundColor(Qt::white);
}

// Every setter asks for a paint; only a value that changed lays the text out again.
void RichTextLabel::setText(const ui::AttributedString &text)
{
    if (m_text != text) {
        m_text = text;
        m_frame.reset();
    }
    setNeedsDisplay();
}

void RichTextLabel::setFont(const QFont &font)
{
    if (m_font != font) {
        m_font = font;
        m_frame.reset();
    }
    setNeedsDisplay();
}

void RichTextLabel::setLinkBreakMode(quint8 mode)
{
    if (m_linkBreakMode != mode) {
        m_linkBreakMode = mode;
        m_frame.reset();
    }
    setNeedsDisplay();
}

// The text flows around the pictures' strip, which only their count sizes.
void RichTextLabel::setImagesArray(std::vector<ui::Image> images)
{
    if (images.size() != m_imagesArray.size())
        m_frame.reset();
    m_imagesArray = std::move(images);
    setNeedsDisplay();
}

void RichTextLabel::setHighlightString(const QString &text)
{
    if (m_highlightString != text) {
        m_highlightString = text;
        m_frame.reset();
    }
    setNeedsDisplay();
}

void RichTextLabel::setTextColor(const QColor &color)
{
    const QColor shown = color.isValid() ? color : QColor(Qt::black);
    if (m_textColor != shown) {
        m_textColor = shown;
        m_frame.reset();
    }
    setNeedsDisplay();
}

void RichTextLabel::setHighlightStringColor(const QColor &color)
{
    if (m_highlightStringColor != color) {
        m_highlightStringColor = color;
        m_frame.reset();
    }
    setNeedsDisplay();
}

void RichTextLabel::didMoveToSuperview()
{
    setNeedsDisplay();
}

ui::AttributedString RichTextLabel::styledText() const
{
    ui::AttributedString text = m_text;
    const ui::TextRange all = text.fullRange();
    text.addAttributes({.font = m_font}, all);
    const int at = m_highlightString.isEmpty() ? -1 : int(text.string().indexOf(m_highlightString));
    if (at >= 0) {
        const int end = at + int(m_highlightString.size());
        text.addAttributes({.foregroundColor = m_textColor}, {0, at});
        text.addAttributes({.foregroundColor = m_highlightStringColor}, {at, int(m_highlightString.size())});
        text.addAttributes({.foregroundColor = m_textColor}, {end, text.length() - end});
    } else {
        text.addAttributes({.foregroundColor = m_textColor}, all);
    }
    ui::ParagraphStyle paragraph;
    paragraph.lineSpacing = 0;
    paragraph.lineBreakMode = breakMode(m_linkBreakMode);
    text.addAttributes({.paragraphStyle = paragraph}, all);
    return text;
}

ui::TextFrame RichTextLabel::drawnTextFrame() const { return laidOutText(); }

const ui::TextFrame &RichTextLabel::laidOutText() const
{
    const ui::Size size = frame().size;
    if (!m_frame || m_frameSize != size) {
        const double side = ui::Font::pointSize(m_font);
        m_frame = ui::TextFrame(styledText(), textArea(size.width, size.height, qint64(m_imagesArray.size()), side));
        m_frameSize = size;
    }
    return *m_frame;
}

ui::Rect RichTextLabel::imageRect(int index) const
{
    if (index < 0 || index >= int(m_imagesArray.size()))
        return {};
    const double side = ui::Font::pointSize(m_font);
    const double x = index * (side + ImageGap);
    const ui::Size size = m_imagesArray[size_t(index)].size();
    if (size.width == size.height)
        return {x, kSquareImageTop, side + kImageGrowth, side + kImageGrowth};
    return {x, side + kImageGrowth - size.height, size.width, size.height};
}

void RichTextLabel::drawRect(QPainter &painter, const ui::Rect &)
{
    if (!m_imagesArray.empty()) {
        painter.save();
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        for (int i = 0; i < int(m_imagesArray.size()); ++i)
            m_imagesArray[size_t(i)].draw(painter, imageRect(i));
        painter.restore();
    }
    laidOutText().draw(painter);
}

double RichTextLabel::labelHeightWithText(const QVariant &text, const QFont &font, qint64 width, qint64 imageCount)
{
    ui::AttributedString measured(KXCommons::getRealString(text), {.font = font});
    ui::ParagraphStyle paragraph;
    paragraph.lineSpacing = kMeasureLineSpacing;
    paragraph.lineBreakMode = ui::LineBreakMode::WordWrap;
    measured.addAttributes({.paragraphStyle = paragraph}, measured.fullRange());
    const double side = ui::Font::pointSize(font);
    const ui::TextFrame frame(measured, textArea(double(width), kMeasureAreaHeight, imageCount, side));
    if (frame.lines().empty())
        return kMeasureEmptyHeight;
    // The layout engine this measure was written for counts line origins up
    // from the bottom of the area, in whole points.
    const ui::TextFrameLine &last = frame.lines().back();
    const double originFromBottom = std::trunc(kMeasureAreaHeight - last.origin.y);
    return kMeasureAreaHeight - originFromBottom + last.descent + kMeasureBottomMargin;
}
