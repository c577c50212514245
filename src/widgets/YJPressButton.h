#pragma once

#include "ui/controls/Button.h"

namespace ui {
class ImageView;
class Label;
} // namespace ui

// The filter button that opens a panel: a title followed by a small arrow,
// the pair centred as one unit, one arrow for the normal state and another
// for the selected (open) one. Titles and images set on it go to its own
// label and arrows; the button's own stay empty.
class YJPressButton : public ui::Button {
    Q_OBJECT

public:
    explicit YJPressButton(const ui::Rect &frame = ui::Rect());
    ~YJPressButton() override;

    // Any state's title goes to the one label.
    void setTitle(const QString &title, ui::ControlStates state);
    // The normal state's to the normal arrow, the selected state's to the pressed one (untinted).
    void setImage(const ui::Image &image, ui::ControlStates state);
    // The arrows of those two states are tinted again; the label follows at the next setSelected.
    void setTitleColor(const QColor &color, ui::ControlStates state);
    void setSelected(bool selected) override;

    void setPressImageSize(const ui::Size &size);
    // YES hides both arrows until the next setSelected; the pressed one is always hidden.
    void setPressImageHiden(bool hidden);
    bool isNoPress() const { return m_isNoPress; }

    ui::Label *contentLabel() const { return m_label; }
    ui::ImageView *normalArrow() const { return m_normalArrow; }
    ui::ImageView *pressedArrow() const { return m_pressedArrow; }
    ui::View *contentGroup() const { return m_group; }

    static constexpr double ArrowSize = 11;

private:
    void awakeFromNib();
    void initContent();
    void refreshContentFrame();

    ui::Label *m_label = nullptr;
    ui::ImageView *m_normalArrow = nullptr;
    ui::ImageView *m_pressedArrow = nullptr;
    ui::View *m_group = nullptr;
    bool m_isNoPress = false;
    bool m_pressed = false;
};
