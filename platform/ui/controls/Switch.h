#pragma once

#include "ui/controls/Control.h"

#include <any>
#include <functional>

namespace ui {

// An on/off switch of the platform's fixed size. A tap flips it; a drag
// leaves it on the side where the finger lets go. A change made by the user
// sends ValueChanged and calls the change handler with the switch and its
// parameter object (a change from code does neither, unless asked to); the
// knob slides and the track changes colour over a short animation.
class Switch : public Control {
    Q_OBJECT

public:
    explicit Switch(const Rect &frame = Rect());
    ~Switch() override;

    using ChangeHandler = std::function<void(Switch *, const std::any &parameter)>;

    bool isOn() const { return m_on; }
    // Calls neither the targets nor the change handler.
    void setOn(bool on, bool animated = false);
    // The same, then the change handler when the state changed (no targets).
    void setOnCallingHandler(bool on, bool animated = false);

    QColor onTintColor() const { return m_onTint; }
    void setOnTintColor(const QColor &color);
    // The track's outline while off.
    QColor tintColor() const { return m_tint; }
    void setTintColor(const QColor &color);
    QColor thumbTintColor() const { return m_thumbTint; }
    void setThumbTintColor(const QColor &color);
    // The track's fill while off (white unless set).
    QColor contrastColor() const { return m_contrast; }
    void setContrastColor(const QColor &color);

    // Whatever the owner wants back in the change handler (a row's record).
    const std::any &parameter() const { return m_parameter; }
    void setParameter(std::any parameter) { m_parameter = std::move(parameter); }
    ChangeHandler changeHandler() const { return m_changeHandler; }
    void setChangeHandler(ChangeHandler handler) { m_changeHandler = std::move(handler); }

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
    void callChangeHandler();

    bool m_on = false;
    QColor m_onTint;
    QColor m_tint;
    QColor m_thumbTint = Qt::white;
    QColor m_contrast = Qt::white;
    std::any m_parameter;
    ChangeHandler m_changeHandler;
    View *m_track = nullptr;
    View *m_thumb = nullptr;
    double m_startX = 0;
    bool m_dragged = false;
};

} // namespace ui
