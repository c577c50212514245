#pragma once

#include "ui/controls/Button.h"

#include <QColor>

// A button that draws its own rounded bar: a track, an optional outline and
// a fill from the left. Only a new progress redraws it; the other properties
// show at the next redraw. Progress is not clamped: a fill past the width is
// cut off at the bounds.
class KXProgressButton : public ui::Button {
    Q_OBJECT

public:
    explicit KXProgressButton(const ui::Rect &frame = ui::Rect());
    ~KXProgressButton() override;

    double progress() const { return m_progress; }
    void setProgress(double progress);
    double cornerRadius() const { return m_cornerRadius; }
    void setCornerRadius(double radius) { m_cornerRadius = radius; }
    double borderWidth() const { return m_borderWidth; }
    void setBorderWidth(double width) { m_borderWidth = width; }
    QColor borderColor() const { return m_borderColor; }
    void setBorderColor(const QColor &color) { m_borderColor = color; }
    QColor progressColor() const { return m_progressColor; }
    void setProgressColor(const QColor &color) { m_progressColor = color; }
    QColor progressBgColor() const { return m_progressBgColor; }
    void setProgressBgColor(const QColor &color) { m_progressBgColor = color; }

    void drawRect(QPainter &painter, const ui::Rect &rect) override;

private:
    void awakeFromNib();

    double m_progress = 0.5;
    double m_cornerRadius = 4;
    double m_borderWidth = 0;
    QColor m_borderColor = Qt::darkGray;
    QColor m_progressColor = Qt::red;
    QColor m_progressBgColor = QColor(255, 128, 0);
};
