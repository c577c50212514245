#pragma once

// Internal: attributed text turned into a QTextLayout, with the map from the
// characters it shows back to the characters of the source text (they differ
// where a line was truncated).

#include "ui/text/AttributedString.h"

#include <QTextLayout>
#include <QTextOption>

#include <memory>
#include <vector>

namespace ui::text {

// Shown characters [shownStart, shownStart + length) stand for the source
// characters from sourceStart on ("…" is one shown character standing for
// the first character it hides).
struct Segment {
    int shownStart = 0;
    int sourceStart = 0;
    int length = 0;
    bool token = false; // the segment is "…"
};

QFont resolvedFont(const TextAttributes &attributes);
QColor resolvedForeground(const TextAttributes &attributes);
ParagraphStyle resolvedParagraphStyle(const TextAttributes &attributes);
QTextOption textOption(const ParagraphStyle &style, QTextOption::WrapMode wrap);

struct TextBlock {
    AttributedString shown;
    std::vector<Segment> map;
    std::unique_ptr<QTextLayout> layout;
    // The layout font's measures, taken once a block: every line placed
    // asks for them, often more than once. Negative until taken.
    double blankRoom = -1;
    double fontLineHeight = -1;

    int toSource(int shownIndex) const;
    // The shown index of a source character, or -1 when it is hidden.
    int toShown(int sourceIndex) const;
    // The room above and below the baseline that attachments in the shown
    // characters [from, from + length) need.
    void attachmentExtents(int from, int length, double &ascent, double &descent) const;
};

// A block over source[range], shown as it is (singleLine: line breaks as
// blanks). The layout is ready for beginLayout().
std::unique_ptr<TextBlock> makeBlock(const AttributedString &source, TextRange range, const QTextOption &option,
                                     bool singleLine = false);

// source[range] as one unwrapped line no wider than `width`, shortened by a
// truncating `mode` ("…" at the head, middle or tail) when it is wider, or
// always ending in "…" with `tokenAlways` (TruncateTail: text follows that
// is not shown). The line is laid out at `position`.
std::unique_ptr<TextBlock> truncatedLine(const AttributedString &source, TextRange range, LineBreakMode mode,
                                         double width, bool tokenAlways, const QTextOption &option,
                                         const QPointF &position);

// The block's layout as one line of `width` at `position`.
void layoutSingleLine(TextBlock &block, double width, const QPointF &position);

} // namespace ui::text
