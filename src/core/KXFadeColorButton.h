#pragma once

#include "ui/controls/Button.h"

#include <QColor>
#include <QList>
#include <QPointer>

#include <variant>

namespace ui {
class OutlineLabel;
}

// A button whose title is drawn by its own outlined label, so a title colour
// may be a two-colour gradient with a soft shadow (the colour table gives
// navigation-bar text colours as such pairs). The button's own title label
// still measures and places the title; after each layout it leaves the
// button and the outlined label takes its font and frame.
class KXFadeColorButton : public ui::Button {
    Q_OBJECT

public:
    // Nothing, one plain colour, or a list: two or more colours make a
    // gradient from the second (top) to the first (bottom).
    using TitleColor = std::variant<std::monostate, QColor, QList<QColor>>;

    explicit KXFadeColorButton(const ui::Rect &frame = ui::Rect());
    ~KXFadeColorButton() override;

    // Kept per state (normal, highlighted, disabled, selected; other states
    // are ignored); the normal colour shows at once, the others at the next
    // state change. These stand in for ui::Button's title colours.
    void setTitleColor(const TitleColor &color, ui::ControlStates state);
    void setTitleColor(const QColor &color, ui::ControlStates state) { setTitleColor(TitleColor(color), state); }
    void setTitleColor(const QList<QColor> &colors, ui::ControlStates state)
    {
        setTitleColor(TitleColor(colors), state);
    }
    TitleColor normalColor() const { return m_normalColor; }
    TitleColor highlightColor() const { return m_highlightColor; }
    TitleColor disableColor() const { return m_disableColor; }
    TitleColor selectColor() const { return m_selectColor; }

    // As ui::Button's, then the shown title goes into the outlined label.
    void setTitle(const QString &title, ui::ControlStates state);

    void setHighlighted(bool highlighted) override;
    void setEnabled(bool enabled) override;
    void setSelected(bool selected) override;

    // Made on first use with the title label's frame and font; put back into
    // the button whenever it was taken out.
    ui::OutlineLabel *newTitleLabel();

    // Draws `color` into `label` by the button's rule: a gradient for two or
    // more colours, a plain text colour for one, white text otherwise.
    static void applyTitleColor(ui::OutlineLabel *label, const TitleColor &color);

    static constexpr double ShadowAlpha = 0.3;
    static constexpr double ShadowOffsetY = 1.5;

protected:
    void layoutSubviews() override;

private:
    TitleColor colorForCurrentState() const;
    void applyCurrentState();
    void applyPlatformTitleColor();

    QPointer<ui::OutlineLabel> m_newTitleLabel;
    TitleColor m_normalColor;
    TitleColor m_highlightColor;
    TitleColor m_disableColor;
    TitleColor m_selectColor;
};
