#pragma once

#include "ui/View.h"

#include <QColor>
#include <QFont>

namespace ui {
class Label;
}

// A ring gauge with the win rate written in its middle: the full ring in one
// colour, the played share as an arc from the top, clockwise, in another.
// Every change redraws at once; there is no animation.
class CircleProgressView : public ui::View {
    Q_OBJECT

public:
    explicit CircleProgressView(const ui::Rect &frame = ui::Rect());
    ~CircleProgressView() override;

    ui::Label *textLabel() const { return m_textLabel; }
    const QColor &progressBgColor() const { return m_progressBgColor; }
    void setProgressBgColor(const QColor &color);
    const QColor &progressColor() const { return m_progressColor; }
    void setProgressColor(const QColor &color);
    double progressWidth() const { return m_progressWidth; }
    // Insets the label by the width on every side.
    void setProgressWidth(double width);
    double progress() const { return m_progress; }
    // Kept within 0..1 (not a number counts as 0); the label shows it as
    // "胜率\n<percent>%".
    void setProgress(double progress);
    const QColor &textColor() const { return m_textColor; }
    void setTextColor(const QColor &color);
    const QFont &textFont() const { return m_textFont; }
    void setTextFont(const QFont &font);

    // Radius (min(w, h) - width) / 2 around the centre: the ring touches the
    // shorter sides.
    static double ringRadius(const ui::Rect &rect, double width);

    static constexpr double DefaultWidth = 7;
    static constexpr double DefaultProgress = 0.8;
    static constexpr double DefaultFontSize = 14;

protected:
    void drawRect(QPainter &painter, const ui::Rect &rect) override;
    void layoutSubviews() override;

private:
    ui::Label *m_textLabel = nullptr;
    QColor m_progressBgColor;
    QColor m_progressColor;
    double m_progressWidth = DefaultWidth;
    double m_progress = 0;
    QColor m_textColor;
    QFont m_textFont;
};
