#pragma once

#include "ui/Geometry.h"
#include "ui/text/AttributedString.h"
#include "ui/text/ParagraphStyle.h"
#include "ui/text/TextFrame.h"

#include <QColor>
#include <QFont>
#include <QString>

#include <optional>

class QPainter;

// One line of text a tile draws in its own paint, laid out and placed as a
// one-line label of the same font, colour, alignment and break mode would
// be in the same frame (vertically centred, cut at the frame's edges). The
// layout is kept until the text, font, colour or frame size changes, and is
// shared with every label and tile showing the same line.
class VideoTileText {
public:
    VideoTileText(const QFont &font, ui::TextAlignment alignment, ui::LineBreakMode lineBreakMode);

    const QString &text() const { return m_text; }
    // Each setter answers whether anything that is drawn changed.
    bool setText(const QString &text);
    const QColor &color() const { return m_color; }
    bool setColor(const QColor &color);
    const QFont &font() const { return m_font; }
    // In the owner's coordinates.
    const ui::Rect &frame() const { return m_frame; }
    bool setFrame(const ui::Rect &frame);

    // Where the line is laid out, when not in the frame's own size: a text
    // placed as wide as it needs is laid out in the room it may take, and
    // its frame then fitted to the line (see fittedSize()).
    void setLayoutSize(const std::optional<ui::Size> &size);
    // The frame a one-line label of the text would be sized to in the
    // layout size: the line's size rounded up to whole pixels, or all of the
    // width when the line had to be shortened.
    ui::Size fittedSize() const;
    // The laid-out line for the layout size, drawn at textOrigin().
    const ui::TextFrame &textFrame() const;
    ui::Point textOrigin() const;
    // Draws the line when the frame meets `dirty` (both in the owner's coordinates).
    void draw(QPainter &painter, const ui::Rect &dirty) const;

private:
    ui::AttributedString shownText() const;
    ui::Size layoutSize() const { return m_layoutSize.value_or(m_frame.size); }

    QString m_text;
    QFont m_font;
    QColor m_color = Qt::black;
    ui::TextAlignment m_alignment;
    ui::LineBreakMode m_lineBreakMode;
    ui::Rect m_frame;
    std::optional<ui::Size> m_layoutSize;
    mutable std::optional<ui::TextFrame> m_layout;
};
