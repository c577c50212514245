#pragma once

#include "ui/View.h"
#include "ui/text/AttributedString.h"
#include "ui/text/ParagraphStyle.h"
#include "ui/text/TextFrame.h"

#include <QColor>
#include <QFont>

#include <functional>
#include <optional>

namespace ui {

// Read-only text in one or more lines, plain or attributed, laid out by
// TextFrame and drawn vertically centred in the bounds, as on the phone.
//
//  - Plain text takes the label's font, colour and alignment. Attributed
//    text keeps its own attributes and takes the label's where it has none;
//    setting the font, the colour or the alignment afterwards applies it to
//    the whole text.
//  - numberOfLines limits the lines (0: as many as the bounds hold; 1 by
//    default). Lines wrap by words (by characters in CharWrap); the last
//    line shows left-over text by lineBreakMode: "…" at the tail (default),
//    head or middle, the rest of its paragraph cut at the edge (Clip), or
//    nothing more (the wrapping modes).
//  - adjustsFontSizeToFitWidth shrinks every font by the same factor, down
//    to minimumScaleFactor (0 or 1: no shrinking), until the text fits;
//    what still does not fit is truncated.
//  - Sizes (sizeThatFits, intrinsicContentSize) are the measured text size
//    rounded up to whole device pixels; a single-line label measures its
//    whole line whatever width it is offered. The intrinsic size of a
//    multi-line label wraps at preferredMaxLayoutWidth (when set).
//  - A label takes no touches (user interaction is off), so taps reach the
//    view below it.
class Label : public View {
    Q_OBJECT

public:
    explicit Label(const Rect &frame = Rect());
    ~Label() override;

    QString text() const { return m_string; }
    void setText(const QString &text);
    // The text in `attributes`, the characters in `range` in
    // `rangeAttributes` (a search hit in a title, say). Kept as given until
    // the attributed form is read or laid out, so setting such texts one
    // after the other costs no more than setting plain ones.
    void setMarkedText(const QString &text, const TextAttributes &attributes, TextRange range,
                       const TextAttributes &rangeAttributes);
    // As set: the attributes the label supplies are not in it.
    const AttributedString &attributedText() const;
    void setAttributedText(const AttributedString &text);
    void setAttributedText(AttributedString &&text);

    // The system font of 17 points by default.
    QFont font() const { return m_font; }
    void setFont(const QFont &font);
    QColor textColor() const { return m_textColor; }
    void setTextColor(const QColor &color);
    TextAlignment textAlignment() const { return m_alignment; }
    void setTextAlignment(TextAlignment alignment);
    int numberOfLines() const { return m_numberOfLines; }
    void setNumberOfLines(int lines);
    LineBreakMode lineBreakMode() const { return m_lineBreakMode; }
    void setLineBreakMode(LineBreakMode mode);

    bool adjustsFontSizeToFitWidth() const { return m_adjustsFontSize; }
    void setAdjustsFontSizeToFitWidth(bool on);
    double minimumScaleFactor() const { return m_minimumScaleFactor; }
    void setMinimumScaleFactor(double factor);

    // A hard copy of the glyphs in this colour, moved by the offset, under
    // the text. No shadow while the colour is invalid (the default).
    QColor textShadowColor() const { return m_shadowColor; }
    void setTextShadowColor(const QColor &color);
    Size textShadowOffset() const { return m_shadowOffset; }
    void setTextShadowOffset(const Size &offset);

    // While highlighted, every run is drawn in the highlighted text colour
    // (when one is set).
    bool isHighlighted() const { return m_highlighted; }
    void setHighlighted(bool highlighted);
    QColor highlightedTextColor() const { return m_highlightedTextColor; }
    void setHighlightedTextColor(const QColor &color);

    double preferredMaxLayoutWidth() const { return m_preferredMaxLayoutWidth; }
    void setPreferredMaxLayoutWidth(double width);

    // The text as it is drawn in the current bounds: its lines (with "…"
    // where truncated), placed at textOrigin() in own coordinates.
    const TextFrame &textFrame() const;
    Point textOrigin() const;
    // The factor adjustsFontSizeToFitWidth applies to the fonts now (1: none).
    double actualScaleFactor() const;

    Size sizeThatFits(const Size &size) const override;
    Size intrinsicContentSize() const override;
    QString accessibleText() const override { return text(); }

protected:
    void drawRect(QPainter &painter, const Rect &rect) override;
    // Draws the laid-out text at `origin`, its shadow included. Subclasses
    // that fill glyphs differently replace it.
    virtual void drawText(QPainter &painter, const TextFrame &frame, const Point &origin);
    // The text with the label's values in place of missing attributes, the
    // highlight colour applied and fonts scaled by `scale`.
    AttributedString displayText(double scale = 1.0) const;
    // Everything that depends on the text must be laid out and drawn again.
    void textLayoutChanged();

private:
    // How the characters were given: plain and marked texts are stored as
    // given and made attributed only when that form is needed.
    enum class TextForm { Plain, Marked, Attributed };

    TextFrameOptions frameOptions() const;
    double fittingScale() const;
    // Changes the attributes of the text as given, in whatever form it is.
    void modifyTextAttributes(const std::function<void(TextAttributes &)> &change);

    QString m_string;
    TextForm m_form = TextForm::Plain;
    TextAttributes m_markBase;
    TextAttributes m_mark;
    TextRange m_markRange;
    // The attributed form; stale while m_textPending.
    mutable AttributedString m_text;
    mutable bool m_textPending = false;
    QFont m_font;
    QColor m_textColor = Qt::black;
    TextAlignment m_alignment = TextAlignment::Natural;
    int m_numberOfLines = 1;
    LineBreakMode m_lineBreakMode = LineBreakMode::TruncateTail;
    bool m_adjustsFontSize = false;
    double m_minimumScaleFactor = 0;
    QColor m_shadowColor;
    Size m_shadowOffset{0, -1};
    bool m_highlighted = false;
    QColor m_highlightedTextColor;
    double m_preferredMaxLayoutWidth = 0;

    // The layout for the bounds size it was made for.
    mutable std::optional<TextFrame> m_frame;
    mutable Size m_frameSize;
    mutable double m_frameScale = 1;
};

} // namespace ui
