#pragma once

#include "ui/Geometry.h"
#include "ui/text/AttributedString.h"
#include "ui/text/ParagraphStyle.h"

#include <QPainterPath>

#include <memory>
#include <optional>
#include <vector>

class QPainter;

namespace ui {

struct TextFrameOptions {
    // At most this many lines; 0 is no limit.
    int maximumLines = 0;
    // A view's own line-break mode, over the paragraphs' modes: every line
    // wraps by words (by characters for CharWrap), and when text is left
    // over, the last line shows it by the mode: "…" for the truncating modes,
    // the rest of its paragraph cut at the edge for Clip, nothing more for
    // the wrapping modes. Unset, each paragraph follows its own style.
    std::optional<LineBreakMode> lineBreakMode;
    // With the paragraphs' modes: the last line ends in "…" when text is
    // left over.
    bool truncatesLastVisibleLine = false;
    // Lines are ascent + descent + the font's leading tall (without: no leading).
    bool includesFontLeading = true;
    // The first line is laid out even when the area is too short for it
    // (views draw one line in a frame shorter than the font).
    bool firstLineAlwaysFits = false;
    // The whole text as one unwrapped line, line breaks shown as blanks.
    bool singleLine = false;
};

// One line of a laid-out frame. Coordinates are those of the frame's path,
// y pointing down: `origin` is the left end of the line's baseline. (Code
// written for a text engine that counts y up from the area's bottom reads
// its origin y as area bottom - origin.y.)
struct TextFrameLine {
    // The characters of the text the line stands for: its own, its trailing
    // blanks and line break, or, for a truncated line, the rest of its
    // paragraph.
    TextRange range;
    Point origin;
    double ascent = 0;
    double descent = 0;
    double leading = 0;
    // The typographic width of the drawn glyphs.
    double width = 0;
    // What the line shows, "…" included where it was truncated.
    QString text;
    bool truncated = false;

    double top() const { return origin.y - ascent; }
    double bottom() const { return origin.y + descent + leading; }
    Rect rect() const { return {origin.x, top(), width, bottom() - top()}; }
};

// Attributed text laid out in lines inside an area (QTextLayout underneath):
// the layout every label, measure and rich-text view of the layer draws
// with, so that what is measured is what is drawn.
//
// The area is a path filled by its own rule (QPainterPath's default is the
// even-odd rule, so a rectangle with a second rectangle added inside it is
// that rectangle with a hole). Lines go top-down; each line takes the first
// stretch of the area that is free over the line's whole height, left to
// right (several stretches of one row each take a line), and text stops at
// the first line that no longer fits above the area's bottom. A paragraph
// starts a new row.
//
// A frame is an immutable value, cheap to copy.
class TextFrame {
public:
    TextFrame();
    // Lays out `text` from character `start` to its end.
    TextFrame(const AttributedString &text, const QPainterPath &path, const TextFrameOptions &options = {},
              int start = 0);
    TextFrame(const AttributedString &text, const Rect &rect, const TextFrameOptions &options = {}, int start = 0);
    ~TextFrame();
    TextFrame(const TextFrame &);
    TextFrame &operator=(const TextFrame &);

    const AttributedString &text() const;
    const QPainterPath &path() const;
    const std::vector<TextFrameLine> &lines() const;
    int lineCount() const { return int(lines().size()); }

    // From `start` to the end of the last line's range.
    TextRange visibleRange() const;
    // Whether some of the text from `start` on is not shown, or shown
    // shortened by "…".
    bool isTruncated() const;

    // The room the lines take: the widest line with its indent, and the
    // height from the top of the area to the bottom of the last line.
    Size usedSize() const;
    // The union of the line rectangles.
    Rect usedRect() const;

    // Draws the lines (with attachments and backgrounds) moved by `offset`.
    void draw(QPainter &painter, const Point &offset = {}) const;
    // The outlines of the drawn glyphs (colour emoji and attachments have
    // none), moved by `offset`.
    QPainterPath glyphOutlines(const Point &offset = {}) const;

    // The character drawn under `point` (a line's box, between its start and
    // end), or TextRange::NotFound. Within a truncated line, "…" answers the
    // first character it hides.
    int characterIndexAtPoint(const Point &point) const;
    // One rectangle per line for the characters of `range` the lines show.
    std::vector<Rect> rectsForRange(TextRange range) const;

private:
    struct Impl;
    std::shared_ptr<const Impl> d;
};

} // namespace ui
