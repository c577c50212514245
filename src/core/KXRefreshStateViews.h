#pragma once

#include "ui/controls/ActivityIndicator.h"

#include <QString>

namespace ui {
class Label;
class View;
}

// The state text and the spinner of the application's refresh rows (the
// pull-to-refresh header, the load-more footer), with their look: a centred
// bold text in a theme colour, a spinner white at night and grey by day.
class KXRefreshStateViews {
public:
    // Adds the text, then the spinner, to the row.
    void build(ui::View *row, const QString &idleText, ui::ActivityIndicator::Style spinnerStyle);

    ui::Label *label() const { return m_label; }
    ui::ActivityIndicator *spinner() const { return m_spinner; }

    void switchTheme(const QString &textColorKey);

    static constexpr double FontSize = 12;

private:
    ui::Label *m_label = nullptr;
    ui::ActivityIndicator *m_spinner = nullptr;
};
