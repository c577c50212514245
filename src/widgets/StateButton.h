#pragma once

#include "ui/controls/Button.h"

#include <QtGlobal>

#include <functional>

namespace ui {
class ImageView;
}

// A two-state toggle with an indicator picture at its right: each tap flips
// the state (0 to 1, anything else to 0) and tells the state block.
class StateButton : public ui::Button {
    Q_OBJECT

public:
    using StateBlock = std::function<void(quint64 state, StateButton *button)>;

    explicit StateButton(const ui::Rect &frame = ui::Rect());

    ui::ImageView *btnImage() const { return m_btnImage; }
    quint64 buttonState() const { return m_buttonState; }
    // Without calling the block.
    void setButtonState(quint64 state) { m_buttonState = state; }
    // Sets the state and calls the block, as a tap does.
    void changeStateOutSide(quint64 state);
    const StateBlock &behavourInState() const { return m_behavourInState; }
    void setBehavourInState(StateBlock block) { m_behavourInState = std::move(block); }

    // Sets the title and centres title and indicator together, 3 points apart.
    void setAutoFixTitle(const QString &title, ui::ControlStates state);

    static constexpr double IndicatorGap = 3;

private:
    void tapped();

    ui::ImageView *m_btnImage = nullptr;
    quint64 m_buttonState = 0;
    StateBlock m_behavourInState;
};
