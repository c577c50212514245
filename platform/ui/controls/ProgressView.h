#pragma once

#include "ui/View.h"

namespace ui {

// A thin bar filled from the left by the progress (0..1). The fill is a
// subview, so an animated change moves it with the view animations.
class ProgressView : public View {
    Q_OBJECT

public:
    enum class Style { Default, Bar };

    explicit ProgressView(Style style = Style::Default, const Rect &frame = Rect());
    ~ProgressView() override;

    Style style() const { return m_style; }
    void setStyle(Style style);
    double progress() const { return m_progress; }
    // Clamped to 0..1.
    void setProgress(double progress, bool animated = false);

    QColor progressTintColor() const { return m_progressTint; }
    void setProgressTintColor(const QColor &color);
    // The bar style has a clear track unless given a colour.
    QColor trackTintColor() const { return m_trackTint; }
    void setTrackTintColor(const QColor &color);

    static constexpr double DefaultHeight = 2;
    static constexpr double AnimationDuration = 0.25;
    Size sizeThatFits(const Size &size) const override;
    Size intrinsicContentSize() const override;

    // The fill's frame for the current progress.
    Rect fillRect() const;

protected:
    void layoutSubviews() override;
    void drawRect(QPainter &painter, const Rect &rect) override;

private:
    Style m_style;
    double m_progress = 0;
    QColor m_progressTint;
    QColor m_trackTint;
    View *m_fill = nullptr;
};

} // namespace ui
