#include "ui/richtext/RichTextLayout.h"

#include "ui/text/Font.h"
#include "ui/text/TextFrame.h"
#include "ui/text/TextMeasure.h"

#include <QMutex>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace ui {

namespace {

constexpr double kRichTextCaretWidth = 2;

struct RichTextPlacedParagraph {
    TextRange range;
    TextFrame frame;
    Point origin;
    double right = 0; // the insets of its boxes on the right
};

struct RichTextPlacedBox {
    Rect rect;
    QColor background;
    int box = -1; // its index in the text's boxes: parents come first
};

bool isRichTextLineEnd(QChar c)
{
    return c == u'\n' || c == u'\r' || c == QChar::LineSeparator || c == QChar::ParagraphSeparator;
}

} // namespace

struct RichTextLayoutPicture {
    Rect frame;
    bool highlightLinks;
    QRgb linkHighlight;
    double scale;
    Image image;
};

struct RichTextLayout::Impl {
    RichText text;
    double width = 0;
    int maximumLines = 0;
    std::vector<RichTextPlacedParagraph> paragraphs;
    std::vector<RichTextPlacedBox> boxes;
    Size size;
    bool truncated = false;
    mutable QMutex picturesGuard;
    mutable std::vector<RichTextLayoutPicture> pictures;

    void layout();
    std::vector<int> chainOf(int box) const;
    const RichTextPlacedParagraph *paragraphAt(int index) const;
    int indexInLine(const RichTextPlacedParagraph &p, const TextFrameLine &line, double x) const;
};

std::vector<int> RichTextLayout::Impl::chainOf(int box) const
{
    std::vector<int> chain;
    const auto &all = text.boxes();
    // A parent always comes before its child, which also bounds the walk.
    while (box >= 0 && box < int(all.size()) && int(chain.size()) <= int(all.size())) {
        chain.push_back(box);
        box = all[size_t(box)].parent < box ? all[size_t(box)].parent : -1;
    }
    std::reverse(chain.begin(), chain.end());
    return chain;
}

void RichTextLayout::Impl::layout()
{
    struct Open {
        int box;
        double top;
        double left;
        double right;
    };
    std::vector<Open> open;
    double y = 0, left = 0, right = 0, widest = 0;
    int lines = 0;
    const auto &allBoxes = text.boxes();
    auto close = [&] {
        const Open o = open.back();
        const RichTextBox &b = allBoxes[size_t(o.box)];
        y += b.padding.bottom;
        const double x = o.left + b.margin.left;
        if (b.background.isValid() && b.background.alpha() > 0)
            boxes.push_back({Rect(x, o.top, std::max(0.0, width - o.right - b.margin.right - x), y - o.top),
                             b.background, o.box});
        y += b.margin.bottom;
        left = o.left;
        right = o.right;
        open.pop_back();
    };
    for (const RichTextParagraph &p : text.paragraphs()) {
        if (maximumLines > 0 && lines >= maximumLines) {
            truncated = true;
            break;
        }
        const std::vector<int> chain = chainOf(p.box);
        size_t common = 0;
        while (common < open.size() && common < chain.size() && open[common].box == chain[common])
            ++common;
        while (open.size() > common)
            close();
        for (size_t k = common; k < chain.size(); ++k) {
            const RichTextBox &b = allBoxes[size_t(chain[k])];
            y += b.margin.top;
            open.push_back({chain[k], y, left, right});
            y += b.padding.top;
            left += b.margin.left + b.padding.left;
            right += b.margin.right + b.padding.right;
        }

        AttributedString sub = text.attributedString().substring(p.range);
        if (sub.isEmpty())
            continue;
        const TextAttributes first = sub.attributesAt(0);
        const double natural = Font::lineHeight(first.font ? *first.font : Font::systemFont(12));
        const double extra = p.lineHeight > 0 ? std::max(0.0, p.lineHeight - natural) : 0;
        if (extra > 0) {
            sub.modifyAttributes(sub.fullRange(), [&](TextAttributes &a) {
                ParagraphStyle style = a.paragraphStyle.value_or(ParagraphStyle{});
                style.lineSpacing = extra;
                a.paragraphStyle = style;
            });
        }
        TextFrameOptions options;
        options.maximumLines = maximumLines > 0 ? maximumLines - lines : 0;
        options.truncatesLastVisibleLine = maximumLines > 0;
        const double columnWidth = width - left - right;
        if (columnWidth <= 0)
            continue;
        TextFrame frame(sub, Rect(0, 0, columnWidth, TextMeasure::Unlimited), options);
        if (frame.lineCount() == 0)
            continue;
        y += extra / 2;
        paragraphs.push_back({p.range, frame, Point(left, y), right});
        y += frame.usedSize().height + extra / 2;
        widest = std::max(widest, left + frame.usedSize().width + right);
        lines += frame.lineCount();
        truncated = truncated || frame.isTruncated();
    }
    while (!open.empty())
        close();
    // A box closes before the box around it, but is drawn over it: a
    // highlighted paragraph inside a tinted quote shows its own colour.
    std::stable_sort(boxes.begin(), boxes.end(),
                     [](const RichTextPlacedBox &a, const RichTextPlacedBox &b) { return a.box < b.box; });
    size = {std::min(widest, width), y};
}

const RichTextPlacedParagraph *RichTextLayout::Impl::paragraphAt(int index) const
{
    for (const RichTextPlacedParagraph &p : paragraphs)
        if (p.range.contains(index))
            return &p;
    return nullptr;
}

int RichTextLayout::Impl::indexInLine(const RichTextPlacedParagraph &p, const TextFrameLine &line, double x) const
{
    const QString &s = p.frame.text().string();
    const int start = line.range.location;
    int end = line.range.end();
    if (end > start && isRichTextLineEnd(s[end - 1]))
        --end;
    if (x <= line.origin.x)
        return start;
    if (x >= line.origin.x + line.width)
        return end;
    int index = p.frame.characterIndexAtPoint(Point(x, (line.top() + line.bottom()) / 2));
    if (index == TextRange::NotFound)
        return end;
    const std::vector<Rect> rects = p.frame.rectsForRange({index, 1});
    if (!rects.empty() && x > rects.front().midX())
        index += s[index].isHighSurrogate() ? 2 : 1;
    return std::clamp(index, start, end);
}

RichTextLayout::RichTextLayout() : d(std::make_shared<Impl>()) {}

RichTextLayout::RichTextLayout(const RichText &text, double width, int maximumLines)
{
    auto impl = std::make_shared<Impl>();
    impl->text = text;
    impl->width = std::max(0.0, width);
    impl->maximumLines = std::max(0, maximumLines);
    impl->layout();
    d = std::move(impl);
}

const RichText &RichTextLayout::text() const { return d->text; }
double RichTextLayout::width() const { return d->width; }
int RichTextLayout::maximumLines() const { return d->maximumLines; }
Size RichTextLayout::size() const { return d->size; }
bool RichTextLayout::isTruncated() const { return d->truncated; }

std::vector<TextRange> RichTextLayout::paragraphRanges() const
{
    std::vector<TextRange> out;
    for (const RichTextPlacedParagraph &p : d->paragraphs)
        out.push_back(p.range);
    return out;
}

std::vector<RichTextAttachmentFrame> RichTextLayout::attachmentFrames() const
{
    std::vector<RichTextAttachmentFrame> out;
    for (const RichTextPlacedParagraph &p : d->paragraphs) {
        const AttributedString &sub = p.frame.text();
        for (const TextFrameLine &line : p.frame.lines()) {
            for (int i = line.range.location; i < line.range.end() && i < sub.length(); ++i) {
                if (sub.string()[i] != QChar(0xFFFC))
                    continue;
                auto html = std::dynamic_pointer_cast<HtmlAttachment>(sub.attributesAt(i).attachment);
                const std::vector<Rect> rects = p.frame.rectsForRange({i, 1});
                if (!html || rects.empty())
                    continue; // hidden by "…"
                const Size s = html->size();
                const double bottom = line.origin.y - html->baselineOffset();
                const Rect box(rects.front().x(), bottom - s.height, s.width, s.height);
                out.push_back({p.range.location + i, html, box.offsetBy(p.origin.x, p.origin.y)});
            }
        }
    }
    return out;
}

std::vector<RichTextLinkRun> RichTextLayout::linkRuns() const
{
    std::vector<RichTextLinkRun> out;
    const auto &paragraphs = d->paragraphs;
    for (const RichTextLink &link : d->text.links()) {
        // Paragraphs are in text order: start at the first one the link reaches.
        auto first = std::lower_bound(paragraphs.begin(), paragraphs.end(), link.range.location,
                                      [](const RichTextPlacedParagraph &p, int at) { return p.range.end() <= at; });
        for (auto it = first; it != paragraphs.end() && it->range.location < link.range.end(); ++it) {
            const RichTextPlacedParagraph &p = *it;
            const int from = std::max(link.range.location, p.range.location);
            const int to = std::min(link.range.end(), p.range.end());
            if (from >= to)
                continue;
            for (const TextFrameLine &line : p.frame.lines()) {
                const int a = std::max(from - p.range.location, line.range.location);
                const int b = std::min(to - p.range.location, line.range.end());
                if (a >= b)
                    continue;
                for (const Rect &r : p.frame.rectsForRange({a, b - a}))
                    out.push_back({{p.range.location + a, b - a}, r.offsetBy(p.origin.x, p.origin.y), link.url,
                                   link.identifier});
            }
        }
    }
    return out;
}

int RichTextLayout::closestCharacterIndex(const Point &point) const
{
    const RichTextPlacedParagraph *lastParagraph = nullptr;
    const TextFrameLine *lastLine = nullptr;
    for (const RichTextPlacedParagraph &p : d->paragraphs) {
        for (const TextFrameLine &line : p.frame.lines()) {
            lastParagraph = &p;
            lastLine = &line;
            if (point.y < line.bottom() + p.origin.y)
                return p.range.location + d->indexInLine(p, line, point.x - p.origin.x);
        }
    }
    if (!lastLine)
        return TextRange::NotFound;
    return lastParagraph->range.location + d->indexInLine(*lastParagraph, *lastLine, point.x - lastParagraph->origin.x);
}

Rect RichTextLayout::caretRect(int index) const
{
    if (d->paragraphs.empty())
        return {};
    const RichTextPlacedParagraph *p = d->paragraphAt(index);
    if (!p) {
        p = index < d->paragraphs.front().range.location ? &d->paragraphs.front() : &d->paragraphs.back();
        index = index < p->range.location ? p->range.location : p->range.end();
    }
    const int local = index - p->range.location;
    const auto &lines = p->frame.lines();
    const TextFrameLine *line = &lines.back();
    for (const TextFrameLine &l : lines)
        if (l.range.contains(local)) {
            line = &l;
            break;
        }
    double x = line->origin.x + line->width;
    double top = line->top(), height = line->bottom() - line->top();
    if (local < line->range.end() && local < p->frame.text().length()) {
        const std::vector<Rect> rects = p->frame.rectsForRange({local, 1});
        if (!rects.empty())
            x = rects.front().x();
        const auto attachment = p->frame.text().attributesAt(local).attachment;
        if (attachment && p->frame.text().string()[local] == QChar(0xFFFC)) {
            height = attachment->size().height;
            top = line->origin.y - attachment->baselineOffset() - height;
        }
    }
    return Rect(x, top, kRichTextCaretWidth, height).offsetBy(p->origin.x, p->origin.y);
}

void RichTextLayout::draw(QPainter &painter, const Point &offset, const RichTextDrawingOptions &options) const
{
    for (const RichTextPlacedBox &box : options.drawsBoxBackgrounds ? d->boxes : std::vector<RichTextPlacedBox>{})
        painter.fillRect(box.rect.offsetBy(offset.x, offset.y).toQRectF(), box.background);
    if (options.highlightLinks) {
        for (const RichTextLinkRun &run : linkRuns())
            painter.fillRect(run.frame.offsetBy(offset.x, offset.y).toQRectF(), options.linkHighlightColor);
    }
    for (const RichTextPlacedParagraph &p : d->paragraphs)
        p.frame.draw(painter, p.origin + offset);
}

Image RichTextLayout::imageForFrame(const Rect &frame, const RichTextDrawingOptions &options, double scale) const
{
    const QRgb highlight = options.linkHighlightColor.rgba();
    const QMutexLocker lock(&d->picturesGuard);
    for (const RichTextLayoutPicture &p : d->pictures)
        if (p.frame == frame && p.highlightLinks == options.highlightLinks && p.scale == scale
            && (!p.highlightLinks || p.linkHighlight == highlight))
            return p.image;
    const int w = std::max(1, int(std::ceil(frame.width() * scale)));
    const int h = std::max(1, int(std::ceil(frame.height() * scale)));
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.scale(scale, scale);
    RichTextDrawingOptions glyphsOnly = options;
    glyphsOnly.drawsBoxBackgrounds = false;
    draw(painter, Point(-frame.x(), -frame.y()), glyphsOnly);
    painter.end();
    d->pictures.push_back({frame, options.highlightLinks, highlight, scale, Image(image, scale)});
    return d->pictures.back().image;
}

} // namespace ui
