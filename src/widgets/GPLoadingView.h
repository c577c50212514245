#pragma once

#include "foundation/Timer.h"
#include "ui/controls/Button.h"

#include <QColor>
#include <QPointer>

#include <functional>

// A fixed gradient ring (an open arc fading from clear to solid red) that,
// once started, spins once a second until stopped: a short start-up phase
// driven by a timer, then a rotation of the view, then a fade-out on stop.
class GPLoadingView : public ui::Button {
    Q_OBJECT

public:
    using RadiusBlock = std::function<double(double fraction)>;
    using ColorBlock = std::function<QColor(double fraction)>;

    explicit GPLoadingView(const ui::Rect &frame = ui::Rect());

    bool isAnimating() const { return m_isAnimating; }
    // Progress of the start-up phase, 0 to 1; setting it redraws.
    double anglePer() const { return m_anglePer; }
    void setAnglePer(double anglePer);
    // The start-up timer while it runs, else null.
    fnd::Timer *timer() const { return m_timer; }

    // Starting while animating starts over from the start-up phase.
    void startAnimation();
    void stopAnimation();

    // A ring sector of `subdivisions` quadrilaterals from `startAngle` to
    // `endAngle` (radians), each filled in the colour of its fraction, the
    // radii given per fraction, each quadrilateral scaled by `scale` about
    // its own middle; then hairline edges in black.
    static void drawGradientInContext(QPainter &context, float startAngle, float endAngle,
                                      const RadiusBlock &intRadius, const RadiusBlock &outRadius,
                                      const ColorBlock &colorBlock, int subdivisions, const ui::Point &center,
                                      float scale);
    static ui::Point pointForTrapezoidWithAngle(double angle, double radius, const ui::Point &center);

    static constexpr double TickSeconds = 0.02;
    static constexpr double StepPerTick = 0.03;
    static constexpr double TurnDuration = 1;
    static constexpr double FadeDuration = 0.3;
    static inline const QString SpinAnimationKey = QStringLiteral("keyFrameAnimation");

protected:
    void drawRect(QPainter &painter, const ui::Rect &rect) override;

private:
    void step();
    void stopTimer();

    bool m_isAnimating = false;
    double m_anglePer = 0;
    QPointer<fnd::Timer> m_timer;
};
