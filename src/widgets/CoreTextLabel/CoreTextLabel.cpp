#include "widgets/CoreTextLabel/CoreTextLabel.h"

#include "foundation/ClassRegistry.h"
#include "ui/Touch.h"
#include "ui/text/Font.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

[[maybe_unused]] const bool kCoreTextLabelRegistered =
    fnd::ClassRegistry::registerClass<CoreTextLabel, ui::View>(QStringLiteral("CoreTextLabel"));

// sizeToFit measures at the current width in an area this tall.
constexpr double kCoreTextFitHeight = 10000;

ui::TextAlignment coreTextAlignment(qint64 alignment)
{
    switch (alignment) {
    case 1: return ui::TextAlignment::Center;
    case 2: return ui::TextAlignment::Right;
    case 3: return ui::TextAlignment::Justified;
    case 4: return ui::TextAlignment::Natural;
    default: return ui::TextAlignment::Left;
    }
}

// The platform's text form of a rectangle, "{{x, y}, {w, h}}".
QString coreTextRectString(const ui::Rect &r)
{
    return QStringLiteral("{{%1, %2}, {%3, %4}}")
        .arg(QString::number(r.x()), QString::number(r.y()), QString::number(r.width()), QString::number(r.height()));
}

} // namespace

const QString CoreTextLabel::BlockKeyLinkPressed = QStringLiteral("CoreTextLabelBlockKeyLinkPressed");

CoreTextLabel::CoreTextLabel(const ui::Rect &frame) : ui::View(frame)
{
    setupInitDefaults();
}

CoreTextLabel::~CoreTextLabel() = default;

void CoreTextLabel::setupInitDefaults()
{
    m_linkArray.clear();
    setContentMode(ui::ContentMode::Redraw);
    setBackgroundColor(Qt::transparent);
    m_defaultFontSize = 18.0;
    m_lineSpacing = 0;
    m_textAlignment = 0;
    m_textIsTruncated = false;
}

// --- Text --------------------------------------------------------------------

void CoreTextLabel::setString(std::optional<ui::AttributedString> string)
{
    m_string = std::move(string);
    setNeedsDisplay();
}

// A new text drops the links of the one before: their ranges would answer
// taps on whatever characters of the new text happen to sit there.
void CoreTextLabel::setHtml(const QString &html)
{
    m_html = html;
    m_linkArray.clear();
    m_activeLink.reset();
    setString(attributedStringByHTML(html));
}

void CoreTextLabel::setText(const QString &text)
{
    m_text = text;
    m_linkArray.clear();
    m_activeLink.reset();
    setString(ui::AttributedString(text, defaultAttributedStringAttributes()));
}

QString CoreTextLabel::accessibleText() const
{
    return m_string ? m_string->string() : QString();
}

// --- Look --------------------------------------------------------------------

QFont CoreTextLabel::font() const
{
    if (!m_font)
        m_font = ui::Font::systemFont(m_defaultFontSize);
    return *m_font;
}

QFont CoreTextLabel::boldFont() const
{
    if (!m_boldFont)
        m_boldFont = ui::Font::boldSystemFont(m_defaultFontSize);
    return *m_boldFont;
}

QFont CoreTextLabel::italicFont() const
{
    if (!m_italicFont)
        m_italicFont = ui::Font::italicSystemFont(m_defaultFontSize);
    return *m_italicFont;
}

QFont CoreTextLabel::boldItalicFont() const
{
    if (!m_boldItalicFont)
        m_boldItalicFont = ui::Font::italicSystemFont(m_defaultFontSize);
    return *m_boldItalicFont;
}

QFont CoreTextLabel::linkFont() const
{
    if (!m_linkFont)
        m_linkFont = ui::Font::systemFont(m_defaultFontSize);
    return *m_linkFont;
}

QColor CoreTextLabel::textColor() const
{
    if (!m_textColor)
        m_textColor = QColor(Qt::black);
    return *m_textColor;
}

QColor CoreTextLabel::boldTextColor() const
{
    if (!m_boldTextColor)
        m_boldTextColor = textColor();
    return *m_boldTextColor;
}

QColor CoreTextLabel::italicTextColor() const
{
    if (!m_italicTextColor)
        m_italicTextColor = textColor();
    return *m_italicTextColor;
}

QColor CoreTextLabel::boldItalicTextColor() const
{
    if (!m_boldItalicTextColor)
        m_boldItalicTextColor = textColor();
    return *m_boldItalicTextColor;
}

QColor CoreTextLabel::linkTextColor() const
{
    if (!m_linkTextColor)
        m_linkTextColor = textColor();
    return *m_linkTextColor;
}

ui::TextAttributes CoreTextLabel::defaultAttributedStringAttributes()
{
    return attributesWith(font(), textColor());
}

ui::TextAttributes CoreTextLabel::attributesWith(const QFont &font, const QColor &color)
{
    if (m_lineSpacing < 0)
        m_lineSpacing = 0;
    ui::ParagraphStyle paragraph;
    paragraph.lineSpacing = m_lineSpacing;
    paragraph.alignment = coreTextAlignment(m_textAlignment);
    ui::TextAttributes attributes;
    attributes.font = font;
    attributes.foregroundColor = color;
    attributes.paragraphStyle = paragraph;
    return attributes;
}

// --- Links -------------------------------------------------------------------

void CoreTextLabel::setLinkPressedBlock(LinkPressedBlock block)
{
    if (!block)
        return;
    m_blocks[BlockKeyLinkPressed] = std::move(block);
}

void CoreTextLabel::addLink(const QUrl &url, ui::TextRange range)
{
    if (m_string)
        addLink(url, range, *m_string);
    setNeedsDisplay();
}

void CoreTextLabel::addLink(const QUrl &url, ui::TextRange range, ui::AttributedString &text)
{
    if (std::optional<CoreTextLink> link = markLink(url, range, text))
        m_linkArray.push_back(*link);
}

std::optional<CoreTextLink> CoreTextLabel::markLink(const QUrl &url, ui::TextRange range, ui::AttributedString &text)
{
    const bool inside = range.location >= 0 && range.location < text.length() && range.length >= 0
                        && range.end() <= text.length();
    if (text.isEmpty() || !url.isValid() || url.isEmpty() || !inside)
        return std::nullopt;
    ui::TextAttributes look;
    look.foregroundColor = linkTextColor();
    look.font = linkFont();
    text.addAttributes(look, range);
    return CoreTextLink{range, url};
}

std::optional<CoreTextLink> CoreTextLabel::linkAtCharacterIndex(int index) const
{
    for (auto it = m_linkArray.rbegin(); it != m_linkArray.rend(); ++it) {
        if (it->range.contains(index))
            return *it;
    }
    return std::nullopt;
}

std::optional<CoreTextLink> CoreTextLabel::linkAtPoint(const ui::Point &point) const
{
    return linkAtCharacterIndex(characterIndexAtPoint(point));
}

// --- Layout ------------------------------------------------------------------

const CoreTextFramesetter *CoreTextLabel::framesetter() const
{
    const bool stale = m_framesetter && m_string && !(m_framesetter->text() == *m_string);
    if (!m_framesetter || stale) {
        m_framesetter.reset();
        if (m_string)
            m_framesetter = std::make_unique<CoreTextFramesetter>(*m_string);
    }
    return m_framesetter.get();
}

std::vector<ui::Rect> CoreTextLabel::columnRects() const
{
    const quint64 count = std::max<quint64>(1, m_numberOfColumns);
    std::vector<ui::Rect> columns;
    ui::Rect rest = bounds();
    const double width = rest.width() / double(count);
    for (quint64 i = 1; i < count; ++i) {
        columns.emplace_back(rest.x(), rest.y(), width, rest.height());
        rest = ui::Rect(rest.x() + width, rest.y(), rest.width() - width, rest.height());
    }
    columns.push_back(rest);
    if (count >= 2) {
        for (ui::Rect &column : columns)
            column = ui::Rect(column.x() + m_columnMargin, column.y(), column.width() - 2 * m_columnMargin,
                              column.height());
    }
    return columns;
}

QStringList CoreTextLabel::columnFrames() const
{
    QStringList frames;
    for (const ui::Rect &column : columnRects())
        frames << coreTextRectString(column);
    return frames;
}

std::vector<QPainterPath> CoreTextLabel::columnPaths() const
{
    std::vector<QPainterPath> paths;
    for (const ui::Rect &column : columnRects()) {
        QPainterPath path;
        path.addRect(column.standardized().toQRectF());
        paths.push_back(path);
    }
    return paths;
}

ui::Size CoreTextLabel::sizeThatFits(const ui::Size &size) const
{
    if (!m_string || m_string->isEmpty() || (size.width == 0 && size.height == 0))
        return {};
    const CoreTextFramesetter *setter = framesetter();
    if (!setter)
        return {};
    const ui::TextFrame frame = setter->frame(ui::Rect(0, 0, size.width, size.height));
    const std::vector<ui::TextFrameLine> &lines = frame.lines();
    m_textIsTruncated = false;
    size_t counted = lines.size();
    if (m_numberOfLines != 0 && m_numberOfLines < counted) {
        m_textIsTruncated = true;
        counted = size_t(m_numberOfLines);
    }
    if (counted == 0)
        return {};
    double width = 0;
    for (size_t i = 0; i < counted; ++i)
        width = std::max(width, lines[i].width);
    const ui::TextFrameLine &last = lines[counted - 1];
    const double height = std::ceil(float(last.origin.y + last.descent));
    return {std::min(size.width, width), std::min(size.height, height)};
}

void CoreTextLabel::sizeToFit()
{
    const ui::Rect f = frame();
    setFrame({f.origin, sizeThatFits({bounds().width(), kCoreTextFitHeight})});
}

// Lines are taken from the top. A point above a line's top (in the gap
// between lines, or above the first) hits nothing, as does one beside or
// below the counted lines.
int CoreTextLabel::characterIndexAtPoint(const ui::Point &point) const
{
    const ui::Rect b = bounds();
    const CoreTextFramesetter *setter = m_string && b.contains(point) ? framesetter() : nullptr;
    if (!setter)
        return ui::TextRange::NotFound;
    const double height = b.height();
    const ui::TextFrame frame = setter->frame(ui::Rect(0, 0, b.width(), height));
    const std::vector<ui::TextFrameLine> &lines = frame.lines();
    size_t counted = lines.size();
    if (m_numberOfLines != 0)
        counted = std::min<size_t>(counted, size_t(m_numberOfLines));
    // Counted up from the bottom, as the lines' origins are compared.
    const double x = point.x - b.x();
    const double up = height - (point.y - b.y());
    for (size_t i = 0; i < counted; ++i) {
        const ui::TextFrameLine &line = lines[i];
        const double originUp = height - line.origin.y;
        if (up > std::ceil(originUp + line.ascent))
            return ui::TextRange::NotFound;
        if (x >= line.origin.x && x <= line.origin.x + line.width && up >= std::floor(originUp - line.descent)) {
            // The layer answers for a point inside the line's box, right edge outside.
            const double within = std::max(line.origin.x, std::min(x, line.origin.x + line.width - 0.001));
            return frame.characterIndexAtPoint({within, line.origin.y});
        }
    }
    return ui::TextRange::NotFound;
}

// --- Touches -----------------------------------------------------------------

void CoreTextLabel::touchesBegan(const ui::TouchSet &touches, const ui::Event &event)
{
    m_activeLink.reset();
    if (!touches.empty())
        m_activeLink = linkAtPoint(touches.front()->locationInView(this));
    if (!m_activeLink)
        ui::View::touchesBegan(touches, event);
}

void CoreTextLabel::touchesMoved(const ui::TouchSet &touches, const ui::Event &event)
{
    if (!m_activeLink) {
        ui::View::touchesMoved(touches, event);
        return;
    }
    if (touches.empty() || linkAtPoint(touches.front()->locationInView(this)) != m_activeLink)
        m_activeLink.reset();
}

void CoreTextLabel::touchesEnded(const ui::TouchSet &, const ui::Event &)
{
    const auto block = m_blocks.find(BlockKeyLinkPressed);
    if (!m_activeLink || block == m_blocks.end() || !block->second)
        return;
    // Copies: the block may set another block or another text.
    const LinkPressedBlock pressed = block->second;
    const CoreTextLink link = *m_activeLink;
    pressed(link);
}
