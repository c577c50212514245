#pragma once

#include "ui/text/Label.h"

#include <optional>

namespace ui {

// A label for titles on coloured bars: its glyphs filled with a vertical
// two-colour gradient (start colour at the top of the text, end colour at
// the bottom of its last line), over an optional base colour that shows
// where the gradient is translucent, with an optional outline, and the
// label's text shadow cast by the whole (outline and fill).
//
// Without both gradient colours the text is filled with the text colour as
// in any label. A gradient span pins the gradient to the label instead of
// the text: it runs from `start` to `end` times the label's height, measured
// from its top, and holds its end colours beyond.
class OutlineLabel : public Label {
    Q_OBJECT

public:
    explicit OutlineLabel(const Rect &frame = Rect());
    ~OutlineLabel() override;

    QColor gradientStartColor() const { return m_gradientStart; }
    QColor gradientEndColor() const { return m_gradientEnd; }
    void setGradientColors(const QColor &start, const QColor &end);
    void clearGradient() { setGradientColors({}, {}); }
    bool hasGradient() const { return m_gradientStart.isValid() && m_gradientEnd.isValid(); }

    // Fractions of the label's height; unset (the default) spans the text.
    struct GradientSpan {
        double start = 0;
        double end = 1;
        bool operator==(const GradientSpan &) const = default;
    };
    std::optional<GradientSpan> gradientSpan() const { return m_gradientSpan; }
    void setGradientSpan(std::optional<GradientSpan> span);

    // Laid under the gradient; invalid (the default) is none.
    QColor baseColor() const { return m_baseColor; }
    void setBaseColor(const QColor &color);

    // Stroked around the glyphs, `width` points outside their edge; no
    // outline while the width is 0 (the default) or the colour invalid.
    QColor strokeColor() const { return m_strokeColor; }
    void setStrokeColor(const QColor &color);
    double strokeWidth() const { return m_strokeWidth; }
    void setStrokeWidth(double width);

protected:
    void drawText(QPainter &painter, const TextFrame &frame, const Point &origin) override;

private:
    void drawBody(QPainter &painter, const TextFrame &frame, const Point &origin, const Rect &area) const;

    QColor m_gradientStart;
    QColor m_gradientEnd;
    std::optional<GradientSpan> m_gradientSpan;
    QColor m_baseColor;
    QColor m_strokeColor;
    double m_strokeWidth = 0;
};

} // namespace ui
