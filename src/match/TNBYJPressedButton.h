#pragma once

#include "core/KXFadeColorButton.h"

#include "ui/controls/Image.h"

#include "ui/controls/ImageView.h"

#include <QPointer>


// A title with a small arrow beside it, the two centred together 3 pt apart;
// the arrow shows the pressed picture while the button is selected (a drop
// -down that is open) and the normal one otherwise.
class TNBYJPressedButton : public KXFadeColorButton {
    Q_OBJECT

public:
    // Null pictures stand for the default arrows "下拉按钮.png" and
    // "下拉按钮-press.png".
    explicit TNBYJPressedButton(const ui::Rect &frame = ui::Rect(), const ui::Image &normalImg = ui::Image(),
                                const ui::Image &pressedImg = ui::Image());
    ~TNBYJPressedButton() override;

    // As the base button's, then the title and the arrow are centred as one.
    void setTitle(const QString &title, ui::ControlStates state);
    // As the base button's; the normal and selected states load the default
    // arrow when theirs is missing.
    void setTitleColor(const TitleColor &color, ui::ControlStates state);
    void setSelected(bool selected) override;

    // Both arrows take the size, centred vertically.
    void setPressImageSize(const ui::Size &size);
    // Hidden: no arrow at all (the pressed one is hidden either way).
    void setPressImageHiden(bool hidden);
    bool isNoPress() const { return m_isNoPress; }

    ui::ImageView *normalArrow() const { return m_normalArrow; }
    ui::ImageView *pressedArrow() const { return m_pressedArrow; }
    ui::Image normalImg() const { return m_normalImg; }
    ui::Image pressedImg() const { return m_pressedImg; }

    static constexpr double ArrowGap = 3;
    static constexpr double ArrowX = 74;
    static constexpr ui::Size ArrowSize{11, 7};

private:
    void configView();
    void placeArrows();

    ui::Image m_normalImg;
    ui::Image m_pressedImg;
    QPointer<ui::ImageView> m_normalArrow;
    QPointer<ui::ImageView> m_pressedArrow;
    bool m_isNoPress = false;
};
