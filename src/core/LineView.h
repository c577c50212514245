#pragma once

#include "core/KXThemeProtocol.h"
#include "core/kxconfig.h"
#include "ui/View.h"

#include <optional>

// The hairline separator of lists, settings and headers: a 0.6-point line in
// its colour key's colour, along the top edge, or down the left edge when the
// view is more than 1 point high. Follows the theme while it lives.
class LineView : public ui::View, public KXThemeProtocol, public kxconfig::ConfigBackgroundReceiver {
    Q_OBJECT

public:
    explicit LineView(const ui::Rect &frame = ui::Rect());
    ~LineView() override;

    // Keeps the key (kxconfig::configBackground reads it) and draws the line
    // in its colour over a clear background.
    void setConfigBackground(const QString &colorKey) override;
    void viewSwitchTheme() override;

    static constexpr double LineWidth = 0.6;

protected:
    virtual void awakeFromNib();
    void drawRect(QPainter &painter, const ui::Rect &rect) override;

private:
    QColor lineColor();

    // Without a key the line takes the background colour once, then keeps it
    // while the background shows clear.
    QColor m_backgroundLineColor;
    // The key's colour as last looked up; kept only while the theme tells
    // this line of a switch, since only a switch changes it.
    std::optional<QColor> m_keyedColor;
    bool m_followsTheme = false;
};
