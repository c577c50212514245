#include "ui/text/TextBlock.h"

#include "ui/text/Font.h"

#include <QFontMetricsF>

#include <algorithm>
#include <deque>

namespace ui::text {

namespace {

constexpr char16_t kTextBlockObjectReplacement = 0xFFFC;
// Qt's layout knows inline objects only inside a text document, so an
// attachment is laid out as a stand-in character: an ideograph, which allows
// a line break on both sides as an inline picture does, drawn transparent and
// stretched (by letter spacing) to the attachment's width.
constexpr char16_t kAttachmentStandIn = 0x4E00;
constexpr double kSlack = 0.01;

const QString &ellipsis()
{
    static const QString text(QChar(0x2026));
    return text;
}

bool isParagraphSeparator(QChar c)
{
    return c == u'\n' || c == u'\r' || c == QChar::ParagraphSeparator || c == QChar::LineSeparator;
}

// A run in the layout's own font carries no font in its format: Qt then
// takes the layout's font object, whose resolved engines it keeps, instead
// of building and resolving a font for every item it shapes and breaks.
QTextCharFormat charFormat(const TextAttributes &a, const QFont &layoutFont)
{
    QTextCharFormat format;
    if (const QFont font = resolvedFont(a); !(font == layoutFont))
        format.setFont(font);
    format.setForeground(resolvedForeground(a));
    if (a.backgroundColor && a.backgroundColor->isValid())
        format.setBackground(*a.backgroundColor);
    if (a.underline == UnderlineStyle::Single)
        format.setFontUnderline(true);
    if (a.strikethrough == UnderlineStyle::Single)
        format.setFontStrikeOut(true);
    if (a.kern) {
        format.setFontLetterSpacingType(QFont::AbsoluteSpacing);
        format.setFontLetterSpacing(*a.kern);
    }
    return format;
}

// Runs that look alike share one format object, within a layout and across
// the layouts a thread builds: Qt hashes a format once and keeps the value
// in it, so a format met again costs neither building nor hashing. A layout
// taking a format stores its own copy (Qt detaches it to resolve its font
// against the layout's), so the kept ones stay as they were built; they are
// kept per thread because Qt's cached values inside a format are not
// guarded.
class SharedFormats {
public:
    // The formats of the runs of a layout in `layoutFont`.
    const QTextCharFormat &forRun(const TextAttributes &a, const QFont &layoutFont)
    {
        for (const Run &r : m_runs)
            if (r.looksLike(a) && r.layoutFont == layoutFont)
                return r.format;
        if (m_runs.size() >= kSharedFormatsKept)
            m_runs.clear();
        TextAttributes key = a;
        key.attachment.reset();
        key.link.reset();
        return m_runs.emplace_back(Run{std::move(key), layoutFont, charFormat(a, layoutFont)}).format;
    }

    // An attachment's stand-in: its run's format, transparent, stretched to
    // the attachment's width.
    const QTextCharFormat &standIn(const TextAttributes &a, const QTextCharFormat &runFormat, const QFont &layoutFont)
    {
        const QFont font = resolvedFont(a);
        const double width = a.attachment->size().width;
        for (const StandIn &s : m_standIns)
            if (s.width == width && s.font == font && s.layoutFont == layoutFont && s.base == runFormat)
                return s.format;
        if (m_standIns.size() >= kSharedFormatsKept)
            m_standIns.clear();
        const double advance = QFontMetricsF(font).horizontalAdvance(QChar(kAttachmentStandIn));
        QTextCharFormat format = runFormat;
        // In the layout's own font it stays without one, as its run is (see charFormat).
        if (!(font == layoutFont))
            format.setFont(font);
        format.setForeground(Qt::transparent);
        format.setFontUnderline(false);
        format.setFontStrikeOut(false);
        format.setFontLetterSpacingType(QFont::AbsoluteSpacing);
        format.setFontLetterSpacing(width - advance);
        // Nothing of it is seen: its one glyph needs no shaping, only its
        // advance, which is the one measured above.
        format.setFontStyleStrategy(QFont::StyleStrategy(font.styleStrategy() | QFont::PreferNoShaping));
        return m_standIns.emplace_back(StandIn{font, layoutFont, width, runFormat, format}).format;
    }

    static SharedFormats &ofThisThread()
    {
        thread_local SharedFormats formats;
        return formats;
    }

private:
    // Enough for the faces and colours of a screen's texts; a thread that
    // meets more starts again rather than searching a long list.
    static constexpr size_t kSharedFormatsKept = 48;

    struct Run {
        TextAttributes attributes; // without attachment and link
        QFont layoutFont;
        QTextCharFormat format;

        bool looksLike(const TextAttributes &a) const
        {
            return a.font == attributes.font && a.foregroundColor == attributes.foregroundColor
                   && a.backgroundColor == attributes.backgroundColor && a.paragraphStyle == attributes.paragraphStyle
                   && a.kern == attributes.kern && a.underline == attributes.underline
                   && a.strikethrough == attributes.strikethrough;
        }
    };
    struct StandIn {
        QFont font;
        QFont layoutFont;
        double width;
        QTextCharFormat base;
        QTextCharFormat format;
    };
    std::deque<Run> m_runs;
    std::deque<StandIn> m_standIns;
};

// `font` serves where no character says otherwise (an empty line). An
// attachment's character takes its stand-in format alone, not laid over its
// run's: each range Qt has to merge costs it a format lookup per item.
void buildLayout(TextBlock &block, const QTextOption &option, const QFont &font)
{
    QString text = block.shown.string();
    const QFont layoutFont = block.shown.isEmpty() ? font : resolvedFont(block.shown.attributesAt(0));
    SharedFormats &shared = SharedFormats::ofThisThread();
    QList<QTextLayout::FormatRange> formats;
    formats.reserve(qsizetype(block.shown.runs().size()));
    for (const AttributedString::Run &run : block.shown.runs()) {
        const QTextCharFormat format = shared.forRun(run.attributes, layoutFont);
        if (!run.attributes.attachment) {
            formats.append({run.range.location, run.range.length, format});
            continue;
        }
        const QTextCharFormat standIn = shared.standIn(run.attributes, format, layoutFont);
        int from = run.range.location;
        for (int i = run.range.location; i < run.range.end(); ++i) {
            if (text[i] != QChar(kTextBlockObjectReplacement))
                continue;
            if (i > from)
                formats.append({from, i - from, format});
            text[i] = QChar(kAttachmentStandIn);
            formats.append({i, 1, standIn});
            from = i + 1;
        }
        if (run.range.end() > from)
            formats.append({from, run.range.end() - from, format});
    }
    block.layout = std::make_unique<QTextLayout>(text, layoutFont);
    block.layout->setTextOption(option);
    block.layout->setFormats(formats);
    block.layout->setCacheEnabled(true);
}

std::unique_ptr<TextBlock> shortened(const AttributedString &source, TextRange range, int headEnd, int tailStart,
                                     int tokenFrom, const QTextOption &option)
{
    auto block = std::make_unique<TextBlock>();
    TextAttributes tokenAttributes =
        source.attributesAt(range.length > 0 ? std::clamp(tokenFrom, range.location, range.end() - 1) : range.location);
    tokenAttributes.attachment.reset();
    block->shown = source.substring({range.location, headEnd});
    block->shown.append(ellipsis(), tokenAttributes);
    block->shown.append(source.substring({range.location + tailStart, range.length - tailStart}));
    block->map = {{0, range.location, headEnd},
                  {headEnd, range.location + headEnd, 1, true},
                  {headEnd + 1, range.location + tailStart, range.length - tailStart}};
    buildLayout(*block, option, resolvedFont(tokenAttributes));
    return block;
}

double naturalWidth(const TextBlock &block)
{
    return block.layout->lineCount() > 0 ? block.layout->lineAt(0).naturalTextWidth() : 0;
}

} // namespace

QFont resolvedFont(const TextAttributes &attributes)
{
    return attributes.font ? *attributes.font : Font::systemFont(12);
}

QColor resolvedForeground(const TextAttributes &attributes)
{
    return attributes.foregroundColor && attributes.foregroundColor->isValid() ? *attributes.foregroundColor
                                                                               : QColor(Qt::black);
}

ParagraphStyle resolvedParagraphStyle(const TextAttributes &attributes)
{
    return attributes.paragraphStyle.value_or(ParagraphStyle{});
}

QTextOption textOption(const ParagraphStyle &style, QTextOption::WrapMode wrap)
{
    Qt::Alignment alignment = Qt::AlignLeft;
    switch (style.alignment) {
    case TextAlignment::Left:
    case TextAlignment::Natural: alignment = Qt::AlignLeft; break;
    case TextAlignment::Center: alignment = Qt::AlignHCenter; break;
    case TextAlignment::Right: alignment = Qt::AlignRight; break;
    case TextAlignment::Justified: alignment = Qt::AlignJustify; break;
    }
    QTextOption option(alignment);
    option.setWrapMode(wrap);
    option.setTextDirection(Qt::LeftToRight);
    return option;
}

int TextBlock::toSource(int shownIndex) const
{
    for (const Segment &s : map) {
        if (shownIndex >= s.shownStart && shownIndex < s.shownStart + s.length)
            return s.sourceStart + shownIndex - s.shownStart;
    }
    const Segment &last = map.back();
    return last.sourceStart + last.length + (shownIndex - last.shownStart - last.length);
}

int TextBlock::toShown(int sourceIndex) const
{
    for (const Segment &s : map) {
        if (!s.token && sourceIndex >= s.sourceStart && sourceIndex < s.sourceStart + s.length)
            return s.shownStart + sourceIndex - s.sourceStart;
    }
    return -1;
}

void TextBlock::attachmentExtents(int from, int length, double &ascent, double &descent) const
{
    // Asked for every line placed, often more than once: the runs are walked
    // as they are, without a callback object per call.
    const TextRange r = TextRange(from, length).clampedTo(shown.length());
    for (const AttributedString::Run &run : shown.runs()) {
        if (run.range.location >= r.end())
            break;
        const TextAttachment *attachment = run.attributes.attachment.get();
        if (!attachment)
            continue;
        for (int i = std::max(run.range.location, r.location); i < std::min(run.range.end(), r.end()); ++i) {
            if (shown.string()[i] != QChar(kTextBlockObjectReplacement))
                continue;
            ascent = std::max(ascent, attachment->size().height + attachment->baselineOffset());
            descent = std::max(descent, -attachment->baselineOffset());
        }
    }
}

std::unique_ptr<TextBlock> makeBlock(const AttributedString &source, TextRange range, const QTextOption &option,
                                     bool singleLine)
{
    auto block = std::make_unique<TextBlock>();
    const TextRange r = range.clampedTo(source.length());
    block->shown = source.substring(r);
    if (singleLine) {
        for (int i = 0; i < block->shown.length(); ++i) {
            if (isParagraphSeparator(block->shown.string()[i]))
                block->shown.replaceCharacters({i, 1}, QStringLiteral(" "));
        }
    }
    block->map = {{0, r.location, r.length}};
    // An empty paragraph is as tall as its line break's font.
    const int fontFrom = r.location < source.length() ? r.location : r.location - 1;
    buildLayout(*block, option, resolvedFont(source.attributesAt(fontFrom)));
    return block;
}

void layoutSingleLine(TextBlock &block, double width, const QPointF &position)
{
    block.layout->beginLayout();
    QTextLine line = block.layout->createLine();
    if (line.isValid()) {
        line.setLineWidth(std::max(0.0, width));
        line.setPosition(position);
    }
    block.layout->endLayout();
}

std::unique_ptr<TextBlock> truncatedLine(const AttributedString &source, TextRange range, LineBreakMode mode,
                                         double width, bool tokenAlways, const QTextOption &option,
                                         const QPointF &position)
{
    const TextRange r = range.clampedTo(source.length());
    QTextOption lineOption = option;
    lineOption.setWrapMode(QTextOption::NoWrap);
    QTextOption probeOption = lineOption;
    probeOption.setAlignment(Qt::AlignLeft);

    auto probe = makeBlock(source, r, probeOption);
    layoutSingleLine(*probe, 1e6, {0, 0});
    const double total = naturalWidth(*probe);
    if (!isTruncating(mode))
        mode = LineBreakMode::TruncateTail;
    const bool wantToken = tokenAlways && mode == LineBreakMode::TruncateTail;
    if (total <= width + kSlack && !wantToken) {
        auto block = makeBlock(source, r, lineOption);
        layoutSingleLine(*block, width, position);
        return block;
    }

    // Cursor positions (grapheme boundaries) and their x on the unbroken line.
    std::vector<int> stops{0};
    while (stops.back() < r.length) {
        const int next = probe->layout->nextCursorPosition(stops.back());
        if (next <= stops.back())
            break;
        stops.push_back(next);
    }
    if (stops.back() != r.length)
        stops.push_back(r.length);
    std::vector<double> xs;
    const QTextLine probeLine = probe->layout->lineAt(0);
    for (int stop : stops)
        xs.push_back(probeLine.cursorToX(stop));
    const int last = int(stops.size()) - 1;
    const QString &text = source.string();
    auto space = [&](int i) { return text[r.location + i].isSpace(); };

    const double tokenWidth =
        QFontMetricsF(resolvedFont(source.attributesAt(std::max(r.location, r.end() - 1)))).horizontalAdvance(ellipsis());
    int kh = 0, kt = last;
    switch (mode) {
    case LineBreakMode::TruncateHead:
        kh = 0;
        kt = last;
        for (int k = 0; k <= last; ++k) {
            if (total - xs[k] + tokenWidth <= width + kSlack) {
                kt = k;
                break;
            }
        }
        break;
    case LineBreakMode::TruncateMiddle: {
        const double room = std::max(0.0, width - tokenWidth);
        while (kh < last && xs[kh + 1] <= room / 2 + kSlack)
            ++kh;
        kt = last;
        while (kt > kh && total - xs[kt - 1] <= room - xs[kh] + kSlack)
            --kt;
        break;
    }
    default:
        kt = last;
        kh = 0;
        while (kh < last && xs[kh + 1] + tokenWidth <= width + kSlack)
            ++kh;
        break;
    }

    // Shaping across the cut can differ from the unbroken line: verify, and
    // give up one more character until the shortened line fits.
    for (;;) {
        int headEnd = stops[kh], tailStart = stops[kt];
        if (mode != LineBreakMode::TruncateHead)
            while (headEnd > 0 && space(headEnd - 1))
                --headEnd;
        if (mode != LineBreakMode::TruncateTail)
            while (tailStart < r.length && space(tailStart))
                ++tailStart;
        const int tokenFrom = mode == LineBreakMode::TruncateHead ? r.location + tailStart
                                                                  : r.location + std::max(0, headEnd - 1);
        auto block = shortened(source, r, headEnd, tailStart, tokenFrom, lineOption);
        layoutSingleLine(*block, width, position);
        const bool fits = naturalWidth(*block) <= width + kSlack;
        const bool canShrink = mode == LineBreakMode::TruncateTail    ? kh > 0
                               : mode == LineBreakMode::TruncateHead ? kt < last
                                                                      : (kh > 0 || kt < last);
        if (fits || !canShrink)
            return block;
        if (mode == LineBreakMode::TruncateTail)
            --kh;
        else if (mode == LineBreakMode::TruncateHead)
            ++kt;
        else if ((xs[kh] >= total - xs[kt] && kh > 0) || kt == last)
            --kh;
        else
            ++kt;
    }
}

} // namespace ui::text
