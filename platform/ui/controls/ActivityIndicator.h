#pragma once

#include "ui/View.h"

namespace ui {

// The spinning busy wheel: twelve spokes fading round, turned by a layer
// animation while animating. Hidden while stopped unless told otherwise
// (it starts stopped).
class ActivityIndicator : public View {
    Q_OBJECT

public:
    enum class Style { WhiteLarge, White, Gray };

    explicit ActivityIndicator(Style style = Style::White);
    ~ActivityIndicator() override;

    Style style() const { return m_style; }
    // Also resets the colour and the size to the style's.
    void setStyle(Style style);
    QColor color() const { return m_color; }
    void setColor(const QColor &color);

    void startAnimating();
    void stopAnimating();
    bool isAnimating() const { return m_animating; }
    bool hidesWhenStopped() const { return m_hidesWhenStopped; }
    void setHidesWhenStopped(bool on);

    static Size sizeForStyle(Style style);
    Size sizeThatFits(const Size &size) const override;
    Size intrinsicContentSize() const override;

    // The key of the spinning animation on the view.
    static constexpr const char *SpinAnimationKey = "ui.activity.spin";
    static constexpr double SecondsPerTurn = 1.0;

protected:
    void drawRect(QPainter &painter, const Rect &rect) override;

private:
    void spin();

    Style m_style;
    QColor m_color;
    bool m_animating = false;
    bool m_hidesWhenStopped = true;
};

} // namespace ui
