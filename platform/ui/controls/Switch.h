#pragma once

#include "ui/controls/Control.h"

namespace ui {

// An on/off switch of the platform's fixed size. A tap flips it; a drag
// leaves it on the side where the finger lets go. A change made by the user
// sends ValueChanged (a change from code does not); the knob slides and the
// track changes colour over a short animation.
class Switch : public Control {
    Q_OBJECT

public:
    explicit Switch(const Rect &frame = Rect());
    ~Switch() override;

    bool isOn() const { return m_on; }
    void setOn(bool on, bool animated = false);

    QColor onTintColor() const { return m_onTint; }
    void setOnTintColor(const QColor &color);
    // The track's outline while off.
    QColor tintColor() const { return m_tint; }
    void setTintColor(const QColor &color);
    QColor thumbTintColor() const { return m_thumbTint; }
    void setThumbTintColor(const QColor &color);

    static constexpr Size DefaultSize{51, 31};
    Size sizeThatFits(const Size &size) const override;
    Size intrinsicContentSize() const override { return DefaultSize; }

    static constexpr double AnimationDuration = 0.25;

protected:
    bool beginTrackingWithTouch(const Touch &touch, const Event &event) override;
    bool continueTrackingWithTouch(const Touch &touch, const Event &event) override;
    void endTrackingWithTouch(const Touch *touch, const Event &event) override;
    void cancelTrackingWithEvent(const Event *event) override;
    bool yieldsToSuperviewRecognizer(GestureRecognizer &recognizer) const override;
    void layoutSubviews() override;
    void stateDidChange() override;

private:
    void applyLook(bool on);
    Rect thumbFrame(bool on) const;

    bool m_on = false;
    QColor m_onTint;
    QColor m_tint;
    QColor m_thumbTint = Qt::white;
    View *m_track = nullptr;
    View *m_thumb = nullptr;
    double m_startX = 0;
    bool m_dragged = false;
};

} // namespace ui
