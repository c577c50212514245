#pragma once

namespace ui {

// The values follow the phone's numbering, so stored or scripted numbers map
// straight onto them.
enum class TextAlignment { Left = 0, Center = 1, Right = 2, Justified = 3, Natural = 4 };

enum class LineBreakMode {
    WordWrap = 0,       // wrap at word boundaries; a word longer than a line breaks anywhere
    CharWrap = 1,       // wrap at any character
    Clip = 2,           // no wrapping: the line is cut at the edge
    TruncateHead = 3,   // no wrapping: "…" replaces the start of what does not fit
    TruncateTail = 4,   // ... the end
    TruncateMiddle = 5, // ... the middle
};

constexpr bool isTruncating(LineBreakMode mode)
{
    return mode == LineBreakMode::TruncateHead || mode == LineBreakMode::TruncateTail
           || mode == LineBreakMode::TruncateMiddle;
}

// How the lines of a paragraph are set. The style of a paragraph's first
// character applies to the whole paragraph.
//
// In a text frame, a paragraph in the Clip or a truncating mode takes one
// line (what does not fit is cut or replaced by "…"); a label sets its own
// mode on top (see Label).
struct ParagraphStyle {
    TextAlignment alignment = TextAlignment::Natural;
    // Extra space between the bottom of one line and the top of the next.
    double lineSpacing = 0;
    LineBreakMode lineBreakMode = LineBreakMode::WordWrap;
    double firstLineHeadIndent = 0;
    double headIndent = 0;

    constexpr bool operator==(const ParagraphStyle &o) const = default;
};

} // namespace ui
