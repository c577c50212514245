#pragma once

#include "ui/controls/Slider.h"

#include <QList>
#include <QPointer>

#include <functional>

// The player bars' progress slider: it can mark parts of the timeline
// (segments read in pairs of start and end, fractions of its length) and
// takes taps, moving to the tapped place before telling its action.
class VSegmentSlider : public ui::Slider {
    Q_OBJECT

public:
    using TapAction = std::function<void(VSegmentSlider *)>;

    explicit VSegmentSlider(const ui::Rect &frame);

    const QList<double> &segments() const { return m_segments; }
    void setSegments(QList<double> segments);
    // The first call only; the action is dropped with its context.
    void addTapGestureWithTarget(QObject *context, TapAction action);
    // A tap at x of the slider's own width.
    void tap(double x);

protected:
    void drawRect(QPainter &painter, const ui::Rect &rect) override;

private:
    QList<double> m_segments;
    QPointer<QObject> m_tapContext;
    TapAction m_tapAction;
    bool m_tapAdded = false;
};
