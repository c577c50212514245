#pragma once

#include "ui/View.h"

#include <QColor>

// A bar in two colours: the whole width in progressBgColor, the leading
// `progress` of it in progressColor. Setting a value does not redraw; the
// owner asks for that (setNeedsDisplay). `progress` is not clamped: the
// bounds clip what lies beyond them.
class JVProgressView : public ui::View {
    Q_OBJECT

public:
    using ui::View::View;

    QColor progressBgColor() const { return m_progressBgColor; }
    void setProgressBgColor(const QColor &color) { m_progressBgColor = color; }
    QColor progressColor() const { return m_progressColor; }
    void setProgressColor(const QColor &color) { m_progressColor = color; }
    double progress() const { return m_progress; }
    void setProgress(double progress) { m_progress = progress; }

protected:
    void drawRect(QPainter &painter, const ui::Rect &rect) override;

private:
    QColor m_progressBgColor;
    QColor m_progressColor;
    double m_progress = 0;
};
