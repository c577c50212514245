#pragma once

#include "ui/controls/Control.h"
#include "ui/controls/Image.h"

#include <map>

namespace ui {

class ImageView;

// A value between a minimum and a maximum chosen by dragging the thumb along
// a track; the part of the track before the thumb has the minimum tint.
// Dragging starts only on the thumb. A continuous slider sends ValueChanged
// while the value moves, otherwise once when the finger lifts; changes from
// code send nothing.
class Slider : public Control {
    Q_OBJECT

public:
    explicit Slider(const Rect &frame = Rect());
    ~Slider() override;

    double value() const { return m_value; }
    // Clamped to [minimum, maximum].
    void setValue(double value, bool animated = false);
    double minimumValue() const { return m_min; }
    void setMinimumValue(double value);
    double maximumValue() const { return m_max; }
    void setMaximumValue(double value);
    bool isContinuous() const { return m_continuous; }
    void setContinuous(bool on) { m_continuous = on; }

    QColor minimumTrackTintColor() const { return m_minTint; }
    void setMinimumTrackTintColor(const QColor &color);
    QColor maximumTrackTintColor() const { return m_maxTint; }
    void setMaximumTrackTintColor(const QColor &color);
    QColor thumbTintColor() const { return m_thumbTint; }
    void setThumbTintColor(const QColor &color);

    // Per state, falling back to the normal state's; a null image draws the round default thumb.
    void setThumbImage(const Image &image, ControlStates state);
    Image thumbImage(ControlStates state) const;
    Image currentThumbImage() const;
    // Pictures stretched along the track in place of the tints, per state like
    // the thumb's; the track takes the picture's height.
    void setMinimumTrackImage(const Image &image, ControlStates state);
    Image minimumTrackImage(ControlStates state) const;
    void setMaximumTrackImage(const Image &image, ControlStates state);
    Image maximumTrackImage(ControlStates state) const;

    // Geometry, in the slider's own coordinates.
    virtual Rect trackRectForBounds(const Rect &bounds) const;
    virtual Rect thumbRectForBounds(const Rect &bounds, const Rect &trackRect, double value) const;

    Size sizeThatFits(const Size &size) const override;
    Size intrinsicContentSize() const override;

    static constexpr double DefaultHeight = 31;
    static constexpr double DefaultThumbSide = 28;
    static constexpr double AnimationDuration = 0.2;

protected:
    bool beginTrackingWithTouch(const Touch &touch, const Event &event) override;
    bool continueTrackingWithTouch(const Touch &touch, const Event &event) override;
    void endTrackingWithTouch(const Touch *touch, const Event &event) override;
    void cancelTrackingWithEvent(const Event *event) override;
    bool yieldsToSuperviewRecognizer(GestureRecognizer &recognizer) const override;
    void layoutSubviews() override;
    void stateDidChange() override;

private:
    Size thumbSize() const;
    double valueForX(double x) const;
    void updateThumbLook();
    void updateTrackLook();
    static Image imageFor(const std::map<ControlStates, Image> &images, ControlStates state);

    double m_value = 0;
    double m_min = 0;
    double m_max = 1;
    bool m_continuous = true;
    QColor m_minTint;
    QColor m_maxTint;
    QColor m_thumbTint = Qt::white;
    std::map<ControlStates, Image> m_thumbImages;
    std::map<ControlStates, Image> m_minTrackImages;
    std::map<ControlStates, Image> m_maxTrackImages;
    ImageView *m_maxTrack = nullptr;
    ImageView *m_minTrack = nullptr;
    ImageView *m_thumb = nullptr;
    double m_grabOffset = 0;   // finger x minus thumb centre x at touch-down
    double m_valueAtStart = 0;
};

} // namespace ui
