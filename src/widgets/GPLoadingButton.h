#pragma once

#include "ui/controls/Button.h"

#include <QColor>

#include <vector>

// A round button that, once tapped, disables itself and sends a trail of
// fading dots around its rim until the owner stops it.
class GPLoadingButton : public ui::Button {
    Q_OBJECT

public:
    explicit GPLoadingButton(const ui::Rect &frame = ui::Rect());

    // The running dots in creation order; empty while idle.
    const std::vector<ui::View *> &activityViewArray() const { return m_activityViewArray; }
    // Dark grey after creation.
    QColor rotatorColor() const { return m_rotatorColor; }
    void setRotatorColor(const QColor &color) { m_rotatorColor = color; }

    // Lays the trail out and sets it turning; the owner stops it.
    void startActivity();
    // Removes the trail (if any) and takes touches again.
    void stopActivity();

    static double degreesToRadians(double degrees);

    static constexpr int DotCount = 899;
    static constexpr double DotSize = 8;
    static constexpr double TrailDuration = 30;
    static inline const QString DotAnimationKey = QStringLiteral("myCircleAnimation");

private:
    void touchedDown();
    void touchedUpInside();
    void animateDot(ui::View *dot, int position);

    std::vector<ui::View *> m_activityViewArray;
    QColor m_rotatorColor = Qt::darkGray;
};
