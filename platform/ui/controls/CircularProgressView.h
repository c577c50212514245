#pragma once

#include "ui/View.h"

#include <QColor>

class QVariantAnimation;

namespace ui {

// A ring filled clockwise from the top by a percentage (0..100) in the
// progress colour over the remaining track's colour, with the percentage as
// text in the middle when asked. An animated change sweeps to the new value
// (at once while animations complete immediately).
class CircularProgressView : public View {
    Q_OBJECT

public:
    explicit CircularProgressView(const Rect &frame = Rect());
    ~CircularProgressView() override;

    // The value set last; clamped to 0..100.
    double percent() const { return m_percent; }
    void setPercent(double percent, bool animated = false);
    // What is drawn now: the percent, or on its way there while animating.
    double shownPercent() const { return m_shown; }

    QColor progressColor() const { return m_progressColor; }
    void setProgressColor(const QColor &color);
    QColor trackColor() const { return m_trackColor; }
    void setTrackColor(const QColor &color);
    bool showsText() const { return m_showsText; }
    void setShowsText(bool on);
    double lineWidth() const { return m_lineWidth; }
    void setLineWidth(double width);

    static constexpr double AnimationDuration = 0.2;
    static constexpr double DefaultLineWidth = 2;

protected:
    void drawRect(QPainter &painter, const Rect &rect) override;

private:
    void show(double value);

    double m_percent = 0;
    double m_shown = 0;
    QColor m_progressColor;
    QColor m_trackColor;
    bool m_showsText = false;
    double m_lineWidth = DefaultLineWidth;
    QVariantAnimation *m_sweep = nullptr;
};

} // namespace ui
