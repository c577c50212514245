#include "widgets/CoreTextLabel/CoreTextLabel.h"

#include <QPainter>

#include <optional>

namespace {

// Tall enough for any one line the last line is remade as.
constexpr double kCoreTextTokenLineHeight = 10000;
constexpr double kCoreTextWidthSlack = 0.01;
const QString kCoreTextToken = QStringLiteral("\u2026");

ui::TextFrame coreTextSingleLine(const ui::AttributedString &text, double width, bool truncating)
{
    ui::TextFrameOptions options;
    options.singleLine = true;
    if (truncating)
        options.lineBreakMode = ui::LineBreakMode::TruncateTail;
    return ui::TextFrame(text, ui::Rect(0, 0, width, kCoreTextTokenLineHeight), options);
}

// The text from `from` to the end as one line no wider than `width`, ended
// by "…" in the token's look when it is cut; none when not even "…" fits.
std::optional<ui::TextFrame> coreTextTruncatedLine(const ui::AttributedString &text, int from, double width,
                                                   const ui::TextAttributes &token)
{
    const ui::AttributedString rest = text.substring({from, text.length() - from});
    const ui::TextFrame cut = coreTextSingleLine(rest, width, true);
    if (cut.lines().empty())
        return std::nullopt;
    const QString &shown = cut.lines().front().text;
    if (!cut.lines().front().truncated || !shown.endsWith(kCoreTextToken))
        return cut;
    // The layer's "…" takes the look of the character before it; this one
    // takes the token's, which may be wider: give up characters until it fits.
    for (int kept = int(shown.size()) - int(kCoreTextToken.size()); kept >= 0; --kept) {
        ui::AttributedString line = rest.substring({0, kept});
        line.append(kCoreTextToken, token);
        ui::TextFrame candidate = coreTextSingleLine(line, width, false);
        if (!candidate.lines().empty() && candidate.lines().front().width <= width + kCoreTextWidthSlack)
            return candidate;
    }
    return std::nullopt;
}

} // namespace

// Each column takes the text the one before left over; the last shows what
// is left of it on its last line, cut by "…" where it does not fit.
void CoreTextLabel::drawRect(QPainter &painter, const ui::Rect &rect)
{
    ui::View::drawRect(painter, rect);
    if (!m_string || m_string->isEmpty() || rect.isEmpty())
        return;
    const CoreTextFramesetter *setter = framesetter();
    const std::vector<QPainterPath> paths = columnPaths();
    if (!setter || paths.empty())
        return;
    int start = 0;
    for (size_t i = 0; i < paths.size(); ++i) {
        const ui::TextFrame frame = setter->frame(paths[i], start);
        if (i + 1 < paths.size())
            frame.draw(painter);
        else
            drawLastColumn(painter, frame, ui::Rect::fromQRectF(paths[i].boundingRect()));
        start += frame.visibleRange().length;
    }
}

void CoreTextLabel::drawLastColumn(QPainter &painter, const ui::TextFrame &frame, const ui::Rect &column)
{
    const std::vector<ui::TextFrameLine> &lines = frame.lines();
    if (lines.empty())
        return;
    const ui::TextFrameLine &last = lines.back();
    const std::optional<ui::TextFrame> shortened =
        coreTextTruncatedLine(*m_string, last.range.location, column.width(), m_string->attributesAt(0));
    if (!shortened) {
        frame.draw(painter);
    } else {
        if (lines.size() > 1)
            framesetter()->frame(frame.path(), frame.visibleRange().location, int(lines.size()) - 1).draw(painter);
        const ui::TextFrameLine &line = shortened->lines().front();
        shortened->draw(painter, {last.origin.x - line.origin.x, last.origin.y - line.origin.y});
    }
    m_textIsTruncated = true;
}
