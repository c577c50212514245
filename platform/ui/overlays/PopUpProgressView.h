#pragma once

#include "ui/View.h"

#include <QColor>
#include <QFont>
#include <QList>

namespace ui {

class ProgressView;
class PopUpBubble;

// A progress bar with a pop-up above the end of its fill that shows the
// progress in percent ("42%"). The pop-up's colour, and the fill's, passes
// through the given colours as the bar fills (evenly spaced from 0 to 1).
// The bar runs across the middle of the view; the pop-up stands above it.
class PopUpProgressView : public View {
    Q_OBJECT

public:
    explicit PopUpProgressView(const Rect &frame = Rect());
    ~PopUpProgressView() override;

    double progress() const { return m_progress; }
    // Clamped to 0..1.
    void setProgress(double progress, bool animated = false);

    QFont font() const { return m_font; }
    void setFont(const QFont &font);
    QColor textColor() const { return m_textColor; }
    void setTextColor(const QColor &color);
    QList<QColor> popUpViewColors() const { return m_colors; }
    void setPopUpViewColors(const QList<QColor> &colors);

    bool isPopUpViewVisible() const { return m_popUpVisible; }
    void showPopUpView(bool animated);
    void hidePopUpView(bool animated);

    // What the pop-up shows now.
    QString popUpText() const;
    QColor popUpColor() const;
    // The colour for a progress, from the colour list.
    QColor colorForProgress(double progress) const;
    Rect popUpFrame() const;
    ProgressView *bar() const { return m_bar; }

    static constexpr double BarHeight = 4;
    static constexpr double FadeDuration = 0.5;

protected:
    void layoutSubviews() override;

private:
    void refresh();
    Rect bubbleFrame() const;

    ProgressView *m_bar = nullptr;
    PopUpBubble *m_bubble = nullptr;
    double m_progress = 0;
    QFont m_font;
    QColor m_textColor = Qt::white;
    QList<QColor> m_colors;
    bool m_popUpVisible = false;
};

} // namespace ui
