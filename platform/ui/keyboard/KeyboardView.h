#pragma once

#include "ui/View.h"
#include "ui/controls/TextInputTraits.h"

namespace ui {

// The keyboard area as the phone draws it: rows of letter keys, or the
// digit grid of the number pads. It takes the touches that land on it, so
// they do not reach the screen beneath, as on the phone. Its return key is
// the return key of the text input being edited (a line break, or the
// input's own return action such as send); the other keys draw only, as
// typing comes from the desktop keyboard.
class KeyboardView : public View {
    Q_OBJECT

public:
    explicit KeyboardView(const Rect &frame = Rect());
    ~KeyboardView() override;

    KeyboardType keyboardType() const { return m_type; }
    void setKeyboardType(KeyboardType type);
    // Whether the type shows the digit grid.
    static bool isPad(KeyboardType type);
    // Where the return key is drawn (in the view's coordinates); empty on the pads.
    Rect returnKeyFrame() const;

    void touchesEnded(const TouchSet &touches, const Event &event) override;

protected:
    void drawRect(QPainter &painter, const Rect &rect) override;

private:
    void drawLetters(QPainter &painter) const;
    void drawPad(QPainter &painter) const;

    KeyboardType m_type = KeyboardType::Default;
};

} // namespace ui
