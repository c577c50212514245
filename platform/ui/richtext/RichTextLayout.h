#pragma once

#include "ui/Geometry.h"
#include "ui/controls/Image.h"
#include "ui/richtext/RichText.h"

#include <QColor>

#include <memory>
#include <vector>

class QPainter;

namespace ui {

// One line's piece of a link, where the view puts a link button.
struct RichTextLinkRun {
    TextRange range;
    Rect frame;
    QString url;
    QString identifier;
};

// Where an attachment sits: its box on its line, bottom on the baseline.
struct RichTextAttachmentFrame {
    int index = 0;
    std::shared_ptr<HtmlAttachment> attachment;
    Rect frame;
};

struct RichTextDrawingOptions {
    // Links drawn as pressed: a backdrop of `linkHighlightColor` under them.
    bool highlightLinks = false;
    QColor linkHighlightColor = QColor(0, 0, 0, 56);
    // The boxes' backgrounds (`p` and `div` ones; runs' own are always drawn).
    bool drawsBoxBackgrounds = true;
};

// Rich text laid out for a width: block boxes stacked top-down (margins and
// padding add up, as the application's markup expects, and are not
// collapsed), each paragraph set in lines inside its boxes by TextFrame with
// its line boxes as tall as its line height (the extra split above and below
// each line, as CSS does). Coordinates are the layout's own, y down, origin
// at the top-left of the width. An immutable value, cheap to copy.
class RichTextLayout {
public:
    RichTextLayout();
    // At most `maximumLines` lines (0: no limit); the last shown line ends
    // in "…" when text is left over.
    RichTextLayout(const RichText &text, double width, int maximumLines = 0);

    const RichText &text() const;
    double width() const;
    int maximumLines() const;
    // The widest line with its boxes' insets (at most the width), and the
    // height down to the bottom of the last box.
    Size size() const;
    bool isTruncated() const;

    // The paragraphs that got at least one line, their line ends included.
    std::vector<TextRange> paragraphRanges() const;
    std::vector<RichTextAttachmentFrame> attachmentFrames() const;
    std::vector<RichTextLinkRun> linkRuns() const;

    // The cursor position nearest to the point: the line nearest in y (a
    // point between lines counts for the line below), then the nearer edge
    // of the character under x; past a line's end, before its line end.
    // TextRange::NotFound when nothing is laid out.
    int closestCharacterIndex(const Point &point) const;
    // The caret before the character at `index`, 2 points wide, as tall as
    // its line, or as the attachment it stands before. Null when nothing is
    // laid out.
    Rect caretRect(int index) const;

    void draw(QPainter &painter, const Point &offset = {}, const RichTextDrawingOptions &options = {}) const;
    // A part of the drawing as a picture of `scale` pixels per point, the
    // boxes' backgrounds left out (what a link button shows over its run).
    // Kept with the layout: a record that keeps its layout draws each of its
    // link pictures once, however often a row shows it.
    Image imageForFrame(const Rect &frame, const RichTextDrawingOptions &options = {}, double scale = 2.0) const;

private:
    struct Impl;
    std::shared_ptr<const Impl> d;
};

} // namespace ui
