#include "ui/text/TextFrame.h"

#include "ui/text/Font.h"
#include "ui/text/PathSpans.h"
#include "ui/text/TextBlock.h"

#include <QFontMetricsF>
#include <QGlyphRun>
#include <QPainter>
#include <QRawFont>

#include <algorithm>
#include <cmath>
#include <limits>

namespace ui {

using text::PathSpans;
using text::Span;
using text::TextBlock;

namespace {

constexpr double kTextFrameSlack = 0.01;

struct Paragraph {
    int start = 0;
    int end = 0;             // before the separator
    int separatorLength = 0; // 0, 1, or 2 for "\r\n"
};

bool endsParagraph(QChar c)
{
    return c == u'\n' || c == u'\r' || c == QChar::ParagraphSeparator;
}

// A separator at the very end closes the last paragraph; it opens no empty one.
std::vector<Paragraph> splitParagraphs(const QString &s, int from, bool singleLine)
{
    std::vector<Paragraph> out;
    const int length = int(s.size());
    if (from >= length)
        return out;
    if (singleLine)
        return {{from, length, 0}};
    int start = from;
    for (int i = from; i < length; ++i) {
        if (!endsParagraph(s[i]))
            continue;
        const int separator = (s[i] == u'\r' && i + 1 < length && s[i + 1] == u'\n') ? 2 : 1;
        out.push_back({start, i, separator});
        i += separator - 1;
        start = i + 1;
    }
    if (start < length)
        out.push_back({start, length, 0});
    return out;
}

// Where the next line goes: the row's top, how far right the row is taken,
// and how far down its lines reach.
struct Row {
    double top = 0;
    double bottom = 0;
    double nextX = -std::numeric_limits<double>::infinity();
    double spacing = 0;
    bool used = false;
};

struct Metrics {
    double ascent = 0;
    double descent = 0;
    double leading = 0;
    double height() const { return ascent + descent + leading; }
};

// Qt's line breaking counts the blanks after a word as part of it, so a
// line laid out at exactly the width its words take (a label sized by its
// own measure) would break one word early. Trailing blanks hang past the
// edge on the phone; a little extra width lets them, and when the words
// themselves then overflow the real width, the real width decides.
void setWidth(TextBlock &block, QTextLine &line, double width, bool oneLine)
{
    if (!oneLine && block.layout->textOption().alignment() != Qt::AlignJustify) {
        if (block.blankRoom < 0)
            block.blankRoom = 2 * QFontMetricsF(block.layout->font()).horizontalAdvance(QChar(u' '));
        line.setLineWidth(width + block.blankRoom);
        if (line.naturalTextWidth() <= width + kTextFrameSlack)
            return;
    }
    line.setLineWidth(std::max(0.0, width));
}

} // namespace

struct PlacedLine {
    int block = 0;
    int lineIndex = 0;
    double rowTop = 0;
    Span span;
    double indent = 0;
    bool clipped = false;
    Paragraph paragraph;
    ParagraphStyle style;
};

struct TextFrame::Impl {
    AttributedString text;
    QPainterPath path;
    TextFrameOptions options;
    int start = 0;
    std::vector<std::unique_ptr<TextBlock>> blocks;
    std::vector<PlacedLine> placed;
    std::vector<TextFrameLine> lines;
    bool truncated = false;
    Size used;
    Rect usedRect;

    void layout();
    bool place(const PathSpans &area, TextBlock &block, QTextLine &line, const PlacedLine &proto, bool oneLine,
               Row &row, PlacedLine &out);
    Metrics metrics(const TextBlock &block, const QTextLine &line) const;
    double alignmentOffset(const PlacedLine &proto, const QTextLine &line, double width) const;
    void replaceLine(size_t index, std::unique_ptr<TextBlock> block, bool clipped);
    void shortenOverflowingLine(size_t index, LineBreakMode mode);
    void treatLastLine();
    void finish();
    QTextLine qtLine(const PlacedLine &p) const { return blocks[p.block]->layout->lineAt(p.lineIndex); }
};

Metrics TextFrame::Impl::metrics(const TextBlock &block, const QTextLine &line) const
{
    Metrics m{line.ascent(), line.descent(), options.includesFontLeading ? std::max(0.0, line.leading()) : 0.0};
    block.attachmentExtents(line.textStart(), line.textLength(), m.ascent, m.descent);
    return m;
}

// Wrapped lines are laid out flush left (their Qt width may exceed the
// stretch, see setWidth); their alignment is applied here.
double TextFrame::Impl::alignmentOffset(const PlacedLine &proto, const QTextLine &line, double width) const
{
    if (blocks[proto.block]->layout->textOption().wrapMode() == QTextOption::NoWrap)
        return 0;
    const double room = std::max(0.0, width - line.naturalTextWidth());
    switch (proto.style.alignment) {
    case TextAlignment::Center: return room / 2;
    case TextAlignment::Right: return room;
    default: return 0;
    }
}

// Finds the first stretch of the area, in this row or the rows below, that
// holds the line over its whole height, and sets the line there.
bool TextFrame::Impl::place(const PathSpans &area, TextBlock &block, QTextLine &line, const PlacedLine &proto,
                            bool oneLine, Row &row, PlacedLine &out)
{
    const QRectF bounds = area.bounds();
    const bool mayOverflow = options.firstLineAlwaysFits && lines.empty();
    if (block.fontLineHeight < 0)
        block.fontLineHeight = Font::lineHeight(block.layout->font(), options.includesFontLeading);
    double height = std::max(1.0, block.fontLineHeight);
    // The line as last set: a taller band over the same stretch sets it
    // again at the same width, which would give the same line.
    double setAt = std::numeric_limits<double>::quiet_NaN();
    for (int guard = 0; guard < 100000; ++guard) {
        if (row.top >= bounds.bottom() - kTextFrameSlack && !mayOverflow)
            return false;
        const double bandBottom = mayOverflow ? std::min(row.top + height, bounds.bottom()) : row.top + height;
        bool taller = false;
        for (const Span &span : area.spans(row.top, bandBottom)) {
            if (span.x0 < row.nextX - kTextFrameSlack)
                continue;
            const double width = span.width() - proto.indent;
            if (width <= kTextFrameSlack)
                continue;
            if (width != setAt) {
                setWidth(block, line, width, oneLine);
                setAt = width;
            }
            const Metrics m = metrics(block, line);
            if (m.height() > height + kTextFrameSlack) {
                height = m.height();
                taller = true;
                break;
            }
            if (row.top + m.height() > bounds.bottom() + kTextFrameSlack && !mayOverflow)
                return false;
            const bool widest = span.width() >= bounds.width() - kTextFrameSlack;
            if (!oneLine && line.naturalTextWidth() > width + kTextFrameSlack && !widest)
                continue;
            // Qt sets the baseline at the line's top plus its font ascent;
            // attachments may need more room above it.
            line.setPosition(QPointF(span.x0 + proto.indent + alignmentOffset(proto, line, width),
                                     row.top + m.ascent - line.ascent()));
            out = proto;
            out.lineIndex = line.lineNumber();
            out.rowTop = row.top;
            out.span = span;
            row.nextX = span.x1;
            row.bottom = std::max(row.bottom, row.top + m.height());
            row.spacing = proto.style.lineSpacing;
            row.used = true;
            return true;
        }
        if (taller)
            continue;
        if (row.used) {
            row.top = row.bottom + row.spacing;
            row.used = false;
            row.nextX = -std::numeric_limits<double>::infinity();
        } else {
            row.top = std::min(area.nextVertexBelow(row.top), row.top + height);
        }
    }
    return false;
}

void TextFrame::Impl::layout()
{
    const PathSpans area(path);
    const QRectF bounds = area.bounds();
    start = std::clamp(start, 0, text.length());
    if (bounds.width() <= 0 || bounds.height() <= 0)
        return;
    Row row;
    row.top = row.bottom = bounds.top();
    bool stopped = false;
    for (const Paragraph &p : splitParagraphs(text.string(), start, options.singleLine)) {
        const TextAttributes first = text.attributesAt(p.start < text.length() ? p.start : std::max(0, p.start - 1));
        const ParagraphStyle style = text::resolvedParagraphStyle(first);
        const LineBreakMode mode = options.lineBreakMode.value_or(style.lineBreakMode);
        const bool oneLine = options.singleLine
                             || (!options.lineBreakMode && (mode == LineBreakMode::Clip || isTruncating(mode)));
        const QTextOption::WrapMode wrap = oneLine                         ? QTextOption::NoWrap
                                           : mode == LineBreakMode::CharWrap ? QTextOption::WrapAnywhere
                                                                             : QTextOption::WrapAtWordBoundaryOrAnywhere;
        // Wrapped lines are aligned here, not by Qt (see setWidth).
        ParagraphStyle layoutStyle = style;
        if (!oneLine && style.alignment != TextAlignment::Justified)
            layoutStyle.alignment = TextAlignment::Left;
        blocks.push_back(text::makeBlock(text, {p.start, p.end - p.start}, text::textOption(layoutStyle, wrap),
                                         options.singleLine));
        TextBlock &block = *blocks.back();
        if (row.used) {
            row.top = row.bottom + row.spacing;
            row.used = false;
            row.nextX = -std::numeric_limits<double>::infinity();
        }

        PlacedLine proto;
        proto.block = int(blocks.size()) - 1;
        proto.paragraph = p;
        proto.style = style;
        int laid = 0; // characters of the paragraph set so far
        bool firstInParagraph = true;
        block.layout->beginLayout();
        for (;;) {
            if (options.maximumLines > 0 && int(lines.size()) >= options.maximumLines) {
                stopped = firstInParagraph || laid < p.end - p.start;
                break;
            }
            QTextLine line = block.layout->createLine();
            if (!line.isValid())
                break;
            proto.indent = firstInParagraph ? style.firstLineHeadIndent : style.headIndent;
            PlacedLine placedLine;
            if (!place(area, block, line, proto, oneLine, row, placedLine)) {
                stopped = true;
                break;
            }
            TextFrameLine info;
            info.range = {block.toSource(line.textStart()), line.textLength()};
            placed.push_back(placedLine);
            lines.push_back(info);
            laid = line.textStart() + line.textLength();
            firstInParagraph = false;
            if (oneLine && line.naturalTextWidth() > placedLine.span.width() - proto.indent + kTextFrameSlack)
                shortenOverflowingLine(lines.size() - 1, mode);
        }
        block.layout->endLayout();
        if (stopped)
            break;
        if (!lines.empty())
            lines.back().range.length = p.end + p.separatorLength - lines.back().range.location;
    }
    truncated = stopped;
    if (truncated)
        treatLastLine();
    finish();
}

void TextFrame::Impl::replaceLine(size_t index, std::unique_ptr<TextBlock> block, bool clipped)
{
    PlacedLine &p = placed[index];
    blocks.push_back(std::move(block));
    p.block = int(blocks.size()) - 1;
    p.lineIndex = 0;
    p.clipped = clipped;
    QTextLine line = qtLine(p);
    const Metrics m = metrics(*blocks.back(), line);
    line.setPosition(QPointF(line.position().x(), p.rowTop + m.ascent - line.ascent()));
}

// A one-line paragraph wider than its stretch: "…" or cut at the edge.
void TextFrame::Impl::shortenOverflowingLine(size_t index, LineBreakMode mode)
{
    const PlacedLine p = placed[index];
    const QTextLine line = qtLine(p);
    if (!isTruncating(mode)) {
        placed[index].clipped = true;
        return;
    }
    const TextRange source{lines[index].range.location, p.paragraph.end - lines[index].range.location};
    replaceLine(index,
                text::truncatedLine(text, source, mode, p.span.width() - p.indent,
                                    false, text::textOption(p.style, QTextOption::NoWrap), line.position()),
                false);
    lines[index].truncated = true;
}

// Text is left over: the last line shows that by the view's mode.
void TextFrame::Impl::treatLastLine()
{
    if (lines.empty() || lines.back().truncated)
        return;
    std::optional<LineBreakMode> mode = options.lineBreakMode;
    if (!mode && options.truncatesLastVisibleLine)
        mode = LineBreakMode::TruncateTail;
    if (!mode || !(isTruncating(*mode) || *mode == LineBreakMode::Clip))
        return;
    const size_t index = lines.size() - 1;
    const PlacedLine p = placed[index];
    const QTextLine line = qtLine(p);
    TextFrameLine &info = lines[index];
    const TextRange source{info.range.location, p.paragraph.end - info.range.location};
    const QTextOption option = text::textOption(p.style, QTextOption::NoWrap);
    const QPointF position(p.span.x0 + p.indent, line.position().y());
    const double width = p.span.width() - p.indent;
    if (*mode == LineBreakMode::Clip) {
        auto block = text::makeBlock(text, source, option);
        text::layoutSingleLine(*block, width, position);
        replaceLine(index, std::move(block), true);
    } else {
        // The paragraph may end on this line with more paragraphs below:
        // the tail still gets "…" to say so.
        const bool paragraphShown = info.range.end() >= p.paragraph.end;
        replaceLine(index, text::truncatedLine(text, source, *mode, width, paragraphShown, option, position), false);
        info.truncated = true;
    }
    info.range.length = p.paragraph.end + p.paragraph.separatorLength - info.range.location;
}

void TextFrame::Impl::finish()
{
    double right = 0, bottom = path.boundingRect().top();
    for (size_t i = 0; i < lines.size(); ++i) {
        const PlacedLine &p = placed[i];
        const TextBlock &block = *blocks[p.block];
        const QTextLine line = qtLine(p);
        const Metrics m = metrics(block, line);
        TextFrameLine &info = lines[i];
        info.ascent = m.ascent;
        info.descent = m.descent;
        info.leading = m.leading;
        info.width = line.naturalTextWidth();
        info.origin = {line.naturalTextRect().x(), p.rowTop + m.ascent};
        info.text = block.shown.string().mid(line.textStart(), line.textLength());
        info.truncated = block.map.size() > 1; // shortened around "…"

        right = std::max(right, p.indent + info.width);
        bottom = std::max(bottom, info.bottom());
        usedRect = i == 0 ? info.rect() : usedRect.united(info.rect());
    }
    if (!lines.empty())
        used = {right, bottom - path.boundingRect().top()};
    truncated = truncated || std::any_of(lines.begin(), lines.end(), [](const TextFrameLine &l) { return l.truncated; });
}

// --- TextFrame ------------------------------------------------------------------

TextFrame::TextFrame() : d(std::make_shared<Impl>()) {}

TextFrame::TextFrame(const AttributedString &text, const QPainterPath &path, const TextFrameOptions &options,
                     int start)
{
    auto impl = std::make_shared<Impl>();
    impl->text = text;
    impl->path = path;
    impl->options = options;
    impl->start = start;
    impl->layout();
    d = std::move(impl);
}

static QPainterPath rectPath(const Rect &rect)
{
    QPainterPath path;
    path.addRect(rect.standardized().toQRectF());
    return path;
}

TextFrame::TextFrame(const AttributedString &text, const Rect &rect, const TextFrameOptions &options, int start)
    : TextFrame(text, rectPath(rect), options, start)
{
}

TextFrame::~TextFrame() = default;
TextFrame::TextFrame(const TextFrame &) = default;
TextFrame &TextFrame::operator=(const TextFrame &) = default;

const AttributedString &TextFrame::text() const { return d->text; }
const QPainterPath &TextFrame::path() const { return d->path; }
const std::vector<TextFrameLine> &TextFrame::lines() const { return d->lines; }
bool TextFrame::isTruncated() const { return d->truncated; }
Size TextFrame::usedSize() const { return d->used; }
Rect TextFrame::usedRect() const { return d->usedRect; }

TextRange TextFrame::visibleRange() const
{
    if (d->lines.empty())
        return {d->start, 0};
    return {d->start, d->lines.back().range.end() - d->start};
}

void TextFrame::draw(QPainter &painter, const Point &offset) const
{
    for (size_t i = 0; i < d->lines.size(); ++i) {
        const PlacedLine &p = d->placed[i];
        const TextBlock &block = *d->blocks[p.block];
        const QTextLine line = d->qtLine(p);
        const TextFrameLine &info = d->lines[i];
        painter.save();
        if (p.clipped)
            painter.setClipRect(QRectF(p.span.x0 + offset.x, info.top() + offset.y, p.span.width(),
                                       info.bottom() - info.top()),
                                Qt::IntersectClip);
        line.draw(&painter, offset.toQPointF());
        block.shown.forEachRun({line.textStart(), line.textLength()}, [&](const TextAttributes &a, TextRange part) {
            if (!a.attachment)
                return;
            for (int c = part.location; c < part.end(); ++c) {
                if (block.shown.string()[c] != QChar(0xFFFC))
                    continue;
                const Size size = a.attachment->size();
                const double x = line.cursorToX(c) + offset.x;
                const double bottom = info.origin.y + offset.y - a.attachment->baselineOffset();
                a.attachment->draw(painter, Rect(x, bottom - size.height, size.width, size.height));
            }
        });
        painter.restore();
    }
}

QPainterPath TextFrame::glyphOutlines(const Point &offset) const
{
    QPainterPath out;
    out.setFillRule(Qt::WindingFill);
    for (size_t i = 0; i < d->lines.size(); ++i) {
        const PlacedLine &p = d->placed[i];
        const TextBlock &block = *d->blocks[p.block];
        const QTextLine line = d->qtLine(p);
        QPainterPath linePath;
        linePath.setFillRule(Qt::WindingFill);
        block.shown.forEachRun({line.textStart(), line.textLength()}, [&](const TextAttributes &a, TextRange part) {
            if (a.attachment)
                return;
            for (const QGlyphRun &run : line.glyphRuns(part.location, part.length)) {
                const QRawFont font = run.rawFont();
                const QList<quint32> glyphs = run.glyphIndexes();
                const QList<QPointF> positions = run.positions();
                for (qsizetype g = 0; g < glyphs.size(); ++g) {
                    QPainterPath glyph = font.pathForGlyph(glyphs[g]);
                    glyph.translate(positions[g] + offset.toQPointF());
                    linePath.addPath(glyph);
                }
            }
        });
        if (p.clipped) {
            QPainterPath clip;
            clip.addRect(QRectF(p.span.x0 + offset.x, d->lines[i].top() + offset.y, p.span.width(),
                                d->lines[i].bottom() - d->lines[i].top()));
            linePath = linePath.intersected(clip);
        }
        out.addPath(linePath);
    }
    return out;
}

int TextFrame::characterIndexAtPoint(const Point &point) const
{
    for (size_t i = 0; i < d->lines.size(); ++i) {
        const TextFrameLine &info = d->lines[i];
        if (point.y < info.top() || point.y >= info.bottom() || point.x < info.origin.x
            || point.x >= info.origin.x + info.width)
            continue;
        const PlacedLine &p = d->placed[i];
        const QTextLine line = d->qtLine(p);
        if (line.textLength() == 0)
            return TextRange::NotFound;
        const int shown = std::clamp(line.xToCursor(point.x, QTextLine::CursorOnCharacter), line.textStart(),
                                     line.textStart() + line.textLength() - 1);
        return d->blocks[p.block]->toSource(shown);
    }
    return TextRange::NotFound;
}

std::vector<Rect> TextFrame::rectsForRange(TextRange range) const
{
    std::vector<Rect> out;
    for (size_t i = 0; i < d->lines.size(); ++i) {
        const PlacedLine &p = d->placed[i];
        const TextBlock &block = *d->blocks[p.block];
        const QTextLine line = d->qtLine(p);
        const TextFrameLine &info = d->lines[i];
        Rect lineRect;
        bool any = false;
        for (const text::Segment &s : block.map) {
            if (s.token)
                continue;
            const int from = std::max(range.location, s.sourceStart), to = std::min(range.end(), s.sourceStart + s.length);
            const int a = std::max(from - s.sourceStart + s.shownStart, line.textStart());
            const int b = std::min(to - s.sourceStart + s.shownStart, line.textStart() + line.textLength());
            if (a >= b)
                continue;
            const double x0 = line.cursorToX(a), x1 = line.cursorToX(b);
            const Rect piece(std::min(x0, x1), info.top(), std::abs(x1 - x0), info.bottom() - info.top());
            lineRect = any ? lineRect.united(piece) : piece;
            any = true;
        }
        if (any)
            out.push_back(lineRect);
    }
    return out;
}

} // namespace ui
